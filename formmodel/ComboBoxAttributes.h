// CComboBoxAttributes: the record of a combo box: a text-box record with
// the default results (one text per result column, shown when the source
// returns no rows; the user program's list values). Reads the older
// layouts that kept the list settings in groups 10 to 50.
#pragma once

#include "formmodel/TextBoxAttributes.h"

class CComboBoxAttributes : public CTextBoxAttributes {
  DECLARE_SERIAL(CComboBoxAttributes)
public:
  CComboBoxAttributes() = default;
  CComboBoxAttributes(const CComboBoxAttributes&) = delete;
  // The text-box copy, then the refresh controls and the default results.
  CComboBoxAttributes& operator=(const CComboBoxAttributes& other);

  void Serialize(CArchive& ar) override;

  // A TAB and row number n gives item n - 1 of the run-time object's window
  // (empty when it has no such item); otherwise the default value.
  CString GetDefaultValue() const override;
  CStringArray& GetListValues() { return m_defaultResults; }

  CStringArray m_defaultResults;
};
