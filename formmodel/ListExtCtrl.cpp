// CListExtCtrl, its archive form and its rows.
#include "formmodel/ListExtCtrl.h"

#include "afx/Archive.h"

IMPLEMENT_SERIAL(CListExtCtrl, CComboBoxCtrl, VERSIONABLE_SCHEMA | 0)

void CListExtCtrl::Serialize(CArchive& ar) {
  CFormCtrl::Serialize(ar);
  GetRecord().Serialize(ar);
}

int CListExtCtrl::AddRowValue(const VARIANT& value) {
  m_rowValues.emplace_back(value);
  return int(m_rowValues.size() - 1);
}

BOOL CListExtCtrl::GetRowValue(int n, VARIANT& out) const {
  if (n < 0 || size_t(n) >= m_rowValues.size()) return FALSE;
  VariantClear(&out);
  return SUCCEEDED(VariantCopy(&out, &m_rowValues[size_t(n)]));
}

BOOL CListExtCtrl::GetRowText(int n, CString& strOut) const {
  if (n < 0 || n >= m_rowTexts.GetSize()) return FALSE;
  strOut = m_rowTexts[n];
  return TRUE;
}
