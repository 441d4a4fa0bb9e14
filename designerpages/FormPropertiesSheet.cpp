#include "designerpages/FormPropertiesSheet.h"

namespace vyr {

BOOL EditFormProperties(CVyrDoc&, CWnd*) { return FALSE; }

}  // namespace vyr
