// CCheckBoxCtrl: the descriptor of a check box.
#pragma once

#include "formmodel/TextBoxCtrl.h"
#include "formmodel/CheckBoxAttributes.h"

class CCheckBoxCtrl : public CTextBoxCtrl {
  DECLARE_SERIAL(CCheckBoxCtrl)
public:
  CCheckBoxCtrl() : CTextBoxCtrl(kCheckBox) {}

  // Control id and type, then the record.
  void Serialize(CArchive& ar) override;
  CCtrlAttributes* GetAttributes() override { return &m_CheckBoxAttributes; }
  BOOL EditAttributes(CVyrDoc& doc) override;
  CCheckBoxAttributes& GetRecord() { return m_CheckBoxAttributes; }

protected:
  explicit CCheckBoxCtrl(LONG nControlType) : CTextBoxCtrl(nControlType) {}

  CCheckBoxAttributes m_CheckBoxAttributes;
};
