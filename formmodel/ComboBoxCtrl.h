// CComboBoxCtrl: the descriptor of a combo box; only its combo-box record is stored, not the text-box record of its base part.
#pragma once

#include <optional>

#include "formmodel/TextBoxCtrl.h"
#include "formmodel/ComboBoxAttributes.h"

class CComboBoxCtrl : public CTextBoxCtrl {
  DECLARE_SERIAL(CComboBoxCtrl)
public:
  CComboBoxCtrl() : CTextBoxCtrl(kComboBox) { m_ComboBoxAttributes.emplace(); }

  // Control id and type, then the record.
  void Serialize(CArchive& ar) override;
  CCtrlAttributes* GetAttributes() override { return &GetRecord(); }
  BOOL EditAttributes(CVyrDoc& doc) override;
  // The combo-box record; made on first request in the kinds built on the
  // combo box, as the text box's record is.
  CComboBoxAttributes& GetRecord() { return m_ComboBoxAttributes ? *m_ComboBoxAttributes : m_ComboBoxAttributes.emplace(); }

protected:
  explicit CComboBoxCtrl(LONG nControlType) : CTextBoxCtrl(nControlType) {}

  std::optional<CComboBoxAttributes> m_ComboBoxAttributes;
};
