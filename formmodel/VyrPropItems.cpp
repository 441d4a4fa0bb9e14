// The designer's property items: their destructors.
#include "formmodel/VyrPropItems.h"

namespace vyr {

CVyrPropCombo::~CVyrPropCombo() = default;
CVyrPropFile::~CVyrPropFile() = default;
CVyrPropBasic::~CVyrPropBasic() = default;

}  // namespace vyr
