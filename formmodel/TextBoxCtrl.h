// CTextBoxCtrl: the descriptor of a text box (single- and multi-line edits).
#pragma once

#include "formmodel/FormCtrl.h"
#include "formmodel/TextBoxAttributes.h"

class CTextBoxCtrl : public CFormCtrl {
  DECLARE_SERIAL(CTextBoxCtrl)
public:
  CTextBoxCtrl() : CFormCtrl(kTextBox) {}

  // Control id and type, then the record.
  void Serialize(CArchive& ar) override;
  CCtrlAttributes* GetAttributes() override { return &m_TextBoxAttributes; }
  CTextBoxAttributes& GetRecord() { return m_TextBoxAttributes; }

protected:
  explicit CTextBoxCtrl(LONG nControlType) : CFormCtrl(nControlType) {}

  CTextBoxAttributes m_TextBoxAttributes;
};
