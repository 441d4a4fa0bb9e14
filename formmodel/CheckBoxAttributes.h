// CCheckBoxAttributes: the record of a check box: a text-box record with
// seven texts (state and operator captions and comparison value of its
// search condition, the values written for checked and unchecked, the
// values a reference to the control gives), or none of them.
#pragma once

#include "formmodel/TextBoxAttributes.h"

class CCheckBoxAttributes : public CTextBoxAttributes {
  DECLARE_SERIAL(CCheckBoxAttributes)
public:
  CCheckBoxAttributes() = default;
  CCheckBoxAttributes(const CCheckBoxAttributes&) = delete;
  CCheckBoxAttributes& operator=(const CCheckBoxAttributes& other);

  void Serialize(CArchive& ar) override;

  BOOL HasValues() const { return m_checkValues.GetSize() == 7; }
  // Copies the seven texts; changes nothing unless the record holds seven.
  void GetCheckBoxValues(CString& strState, CString& strOperator, CString& strValue, CString& strChecked,
                         CString& strUnchecked, CString& strReferChecked, CString& strReferUnchecked) const;
  void SetCheckBoxValues(const CString& strState, const CString& strOperator, const CString& strValue,
                         const CString& strChecked, const CString& strUnchecked, const CString& strReferChecked,
                         const CString& strReferUnchecked);

  // The search condition, by the host's captions.
  BOOL HasCondition() const;
  BOOL IsCheckedState(BOOL bChecked) const;
  BOOL GetOperatorText(CString& strOut) const;
  // 7 =, 9 >, 10 >=, 11 <, 12 <=, 23 IS NULL, 24 IS NOT NULL, 28 none.
  int GetOperatorCode() const;
  BOOL GetConditionValue(CString& strOut) const;
  void GetDataValues(CString& strChecked, CString& strUnchecked) const;
  void GetReferBackValues(CString& strChecked, CString& strUnchecked) const;

  CStringArray m_checkValues;
};
