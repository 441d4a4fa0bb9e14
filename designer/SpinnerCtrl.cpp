// The spinner's descriptor.
#include "designer/SpinnerCtrl.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CSpinnerCtrl, CFormCtrl)

}  // namespace vyr
