// CComboBoxCtrl: the descriptor of a combo box; only its combo-box record is stored, not the text-box record of its base part.
#pragma once

#include "formmodel/TextBoxCtrl.h"
#include "formmodel/ComboBoxAttributes.h"

class CComboBoxCtrl : public CTextBoxCtrl {
  DECLARE_SERIAL(CComboBoxCtrl)
public:
  CComboBoxCtrl() : CTextBoxCtrl(kComboBox) {}

  // Control id and type, then the record.
  void Serialize(CArchive& ar) override;
  CCtrlAttributes* GetAttributes() override { return &m_ComboBoxAttributes; }
  BOOL EditAttributes(CVyrDoc& doc) override;
  CComboBoxAttributes& GetRecord() { return m_ComboBoxAttributes; }

protected:
  explicit CComboBoxCtrl(LONG nControlType) : CTextBoxCtrl(nControlType) {}

  CComboBoxAttributes m_ComboBoxAttributes;
};
