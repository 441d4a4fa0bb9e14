// CActionBtnCtrl: the descriptor of a command button.
#pragma once

#include "formmodel/FormCtrl.h"
#include "formmodel/ActionBtnAttributes.h"

class CActionBtnCtrl : public CFormCtrl {
  DECLARE_SERIAL(CActionBtnCtrl)
public:
  CActionBtnCtrl() : CFormCtrl(kButton) {}

  // Control id and type, then the record.
  void Serialize(CArchive& ar) override;
  CCtrlAttributes* GetAttributes() override { return &m_ActionBtnAttributes; }
  BOOL EditAttributes(CVyrDoc& doc) override;
  CActionBtnAttributes& GetRecord() { return m_ActionBtnAttributes; }

protected:
  explicit CActionBtnCtrl(LONG nControlType) : CFormCtrl(nControlType) {}

  CActionBtnAttributes m_ActionBtnAttributes;
};
