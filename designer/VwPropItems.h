// The property items the designer objects make: the library's items, each
// a class of the designer's own so that the designer frees what it made.
#pragma once

#include "velmora/PropOb.h"

namespace vyr {

class CVwPropCombo : public CPropCombo {
public:
  using CPropCombo::CPropCombo;
  ~CVwPropCombo() override = default;
};

class CVwPropBasic : public CPropBasic {
public:
  using CPropBasic::CPropBasic;
  ~CVwPropBasic() override = default;
};

class CVwPropFile : public CPropFile {
public:
  using CPropFile::CPropFile;
  ~CVwPropFile() override = default;
};

}  // namespace vyr
