// CSpinnerCtrl: the descriptor the designer view gives every spinner it
// adds: a control id and type 0, no attribute record. A spinner never
// writes or reads it, so it lives only while the form is edited, and the
// view's control lookups never return it.
#pragma once

#include "formmodel/FormCtrl.h"

namespace vyr {

class CSpinnerCtrl : public CFormCtrl {
  DECLARE_DYNCREATE(CSpinnerCtrl)
public:
  CSpinnerCtrl() : CFormCtrl(kPlain) {}
  CCtrlAttributes* GetAttributes() override { return nullptr; }
};

}  // namespace vyr
