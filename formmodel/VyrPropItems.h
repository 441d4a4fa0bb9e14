// The designer's property items: the library's choice, file and
// expression items under the designer's own classes, so that an item the
// designer's objects make is freed by the designer's code. They add
// nothing else; the property dialog deletes them through the library's
// virtual destructor.
#pragma once

#include "velmora/PropOb.h"

namespace vyr {

class CVyrPropCombo : public CPropCombo {
public:
  using CPropCombo::CPropCombo;
  ~CVyrPropCombo() override;
};

class CVyrPropFile : public CPropFile {
public:
  using CPropFile::CPropFile;
  ~CVyrPropFile() override;
};

class CVyrPropBasic : public CPropBasic {
public:
  using CPropBasic::CPropBasic;
  ~CVyrPropBasic() override;
};

}  // namespace vyr
