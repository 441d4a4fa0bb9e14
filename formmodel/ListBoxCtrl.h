// CListBoxCtrl: the descriptor of a list box: the combo box's type code under its own class name, with its own list-box record.
#pragma once

#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/ListBoxAttributes.h"

class CListBoxCtrl : public CComboBoxCtrl {
  DECLARE_SERIAL(CListBoxCtrl)
public:
  CListBoxCtrl() : CComboBoxCtrl(kComboBox) {}

  // Control id and type, then the record.
  void Serialize(CArchive& ar) override;
  CCtrlAttributes* GetAttributes() override { return &m_ListBoxAttributes; }
  BOOL EditAttributes(CVyrDoc& doc) override;
  CListBoxAttributes& GetRecord() { return m_ListBoxAttributes; }

protected:
  explicit CListBoxCtrl(LONG nControlType) : CComboBoxCtrl(nControlType) {}

  CListBoxAttributes m_ListBoxAttributes;
};
