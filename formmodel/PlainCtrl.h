// CPlainCtrl: the descriptor the designer gives objects of no data kind:
// type 0, no record, never stored.
#pragma once

#include "formmodel/FormCtrl.h"

class CPlainCtrl : public CFormCtrl {
public:
  CPlainCtrl() : CFormCtrl(kPlain) {}
  CCtrlAttributes* GetAttributes() override { return nullptr; }
};
