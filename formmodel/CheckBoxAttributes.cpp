// The check-box record: its seven texts and the search condition they give.
#include "formmodel/CheckBoxAttributes.h"

#include "afx/Archive.h"
#include "formmodel/FormModelHost.h"

// Keeps a check box's settings as seven texts in a fixed order and derives its search condition
// from them. The getters first ask HasValues, so a record without exactly seven texts has no
// condition and leaves the caller's strings alone. State and operator are stored as captions and
// are compared with the host's captions at each call; the operator table turns a caption into SQL
// text and a code.
IMPLEMENT_SERIAL(CCheckBoxAttributes, CTextBoxAttributes, VERSIONABLE_SCHEMA | 0)

namespace {

struct OperatorEntry {
  UINT nCaptionId;
  const char* pszSql;
  int nCode;
};

// The two null tests have a leading blank in their SQL text and the comparisons have none;
// GetOperatorText passes the text on unchanged.
const OperatorEntry kOperators[] = {
    {33246, "=", 7},         {33244, ">", 9},          {33243, ">=", 10},           {33251, "<", 11},
    {33250, "<=", 12},       {33247, " IS NULL", 23},  {33260, " IS NOT NULL", 24},
};

constexpr UINT IDS_CHECKED = 33228;
constexpr UINT IDS_UNCHECKED = 33269;
// Must differ from every code in the table, since it stands for no texts or an unknown caption.
constexpr int kNoOperator = 28;

// The result points into the static table and stays valid; it is null for a caption the host does
// not give for any entry.
const OperatorEntry* FindOperator(const CString& strCaption) {
  const IFormModelHost& host = FormModelHost();
  for (const OperatorEntry& e : kOperators)
    if (strCaption == host.GetCaption(e.nCaptionId)) return &e;
  return nullptr;
}

// Accepts null, so a FindOperator result can be passed in unchecked.
bool IsNullTest(const OperatorEntry* p) { return p && (p->nCode == 23 || p->nCode == 24); }

}  // namespace

CCheckBoxAttributes& CCheckBoxAttributes::operator=(const CCheckBoxAttributes& other) {
  if (this == &other) return *this;
  CTextBoxAttributes::operator=(other);
  m_checkValues.Copy(other.m_checkValues);
  return *this;
}

void CCheckBoxAttributes::Serialize(CArchive& ar) {
  // The texts come before the text-box part in both directions; swapping the calls would make
  // stored forms unreadable.
  m_checkValues.Serialize(ar);
  CTextBoxAttributes::Serialize(ar);
}

void CCheckBoxAttributes::GetCheckBoxValues(CString& strState, CString& strOperator, CString& strValue,
                                            CString& strChecked, CString& strUnchecked, CString& strReferChecked,
                                            CString& strReferUnchecked) const {
  if (!HasValues()) return;
  strState = m_checkValues[0];
  strOperator = m_checkValues[1];
  strValue = m_checkValues[2];
  strChecked = m_checkValues[3];
  strUnchecked = m_checkValues[4];
  strReferChecked = m_checkValues[5];
  strReferUnchecked = m_checkValues[6];
}

void CCheckBoxAttributes::SetCheckBoxValues(const CString& strState, const CString& strOperator,
                                            const CString& strValue, const CString& strChecked,
                                            const CString& strUnchecked, const CString& strReferChecked,
                                            const CString& strReferUnchecked) {
  m_checkValues.RemoveAll();
  // This order is the index order that all getters rely on: state 0, operator 1, value 2, data
  // values 3 and 4, refer-back values 5 and 6.
  for (const CString* p : {&strState, &strOperator, &strValue, &strChecked, &strUnchecked, &strReferChecked,
                           &strReferUnchecked})
    m_checkValues.Add(*p);
}

BOOL CCheckBoxAttributes::HasCondition() const {
  if (!HasValues()) return FALSE;
  // A null test needs no comparison value, so it is a condition even with an empty text, whereas
  // "=" with an empty value is none.
  return IsNullTest(FindOperator(m_checkValues[1])) || !m_checkValues[2].IsEmpty();
}

BOOL CCheckBoxAttributes::IsCheckedState(BOOL bChecked) const {
  if (!HasValues()) return FALSE;
  const IFormModelHost& host = FormModelHost();
  // A state that is neither caption gives FALSE for both questions, so FALSE for checked does not
  // mean unchecked.
  if (bChecked) return m_checkValues[0] == host.GetCaption(IDS_CHECKED);
  return m_checkValues[0] == host.GetCaption(IDS_UNCHECKED);
}

BOOL CCheckBoxAttributes::GetOperatorText(CString& strOut) const {
  if (!HasValues()) return FALSE;
  const OperatorEntry* p = FindOperator(m_checkValues[1]);
  if (!p) return FALSE;
  strOut = p->pszSql;
  return TRUE;
}

int CCheckBoxAttributes::GetOperatorCode() const {
  if (!HasValues()) return kNoOperator;
  const OperatorEntry* p = FindOperator(m_checkValues[1]);
  return p ? p->nCode : kNoOperator;
}

BOOL CCheckBoxAttributes::GetConditionValue(CString& strOut) const {
  if (!HasValues()) return FALSE;
  // A value left over beside a null test is not passed on; the result is still TRUE, with an empty
  // text.
  if (IsNullTest(FindOperator(m_checkValues[1])))
    strOut.Empty();
  else
    strOut = m_checkValues[2];
  return TRUE;
}

void CCheckBoxAttributes::GetDataValues(CString& strChecked, CString& strUnchecked) const {
  if (!HasValues()) return;
  strChecked = m_checkValues[3];
  strUnchecked = m_checkValues[4];
}

void CCheckBoxAttributes::GetReferBackValues(CString& strChecked, CString& strUnchecked) const {
  if (!HasValues()) return;
  strChecked = m_checkValues[5];
  strUnchecked = m_checkValues[6];
}
