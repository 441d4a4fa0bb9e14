// The combo-box record and its archive layouts.
#include "formmodel/ComboBoxAttributes.h"

#include "afx/Archive.h"
#include "formmodel/FormArchive.h"
#include "formmodel/FormListItems.h"
#include "formmodel/FormModelHost.h"
#include "gannock/VersionInfo.h"

// Archives a combo box, always writing the version 90 layout but still reading the earlier one.
// The older layout is a chain of optional marked blocks ahead of the text-box part, and the
// default results have to be split off its column names.
IMPLEMENT_SERIAL(CComboBoxAttributes, CTextBoxAttributes, VERSIONABLE_SCHEMA | 0)

CComboBoxAttributes& CComboBoxAttributes::operator=(const CComboBoxAttributes& other) {
  if (this == &other) return *this;
  CTextBoxAttributes::operator=(other);
  m_refreshControls.Copy(other.m_refreshControls);
  m_defaultResults.Copy(other.m_defaultResults);
  return *this;
}

CString CComboBoxAttributes::GetDefaultValue() const {
  // A leading tab marks a default given as an item index, which only a runtime object can turn
  // into text; without one the raw text is returned, tab included.
  if (m_strDefaultValue.IsEmpty() || m_strDefaultValue[0] != '\t' || !m_pRuntimeObject) return m_strDefaultValue;
  int nIndex = GetDefaultItemIndex();
  // The list may be shorter than the index expects; the default is then empty.
  if (nIndex < 0 || nIndex >= m_pRuntimeObject->GetItemCount()) return CString();
  return m_pRuntimeObject->GetItemText(nIndex);
}

void CComboBoxAttributes::Serialize(CArchive& ar) {
  CVersionInfo v10(ar, this, 10, 0);
  CVersionInfo v30(ar, this, 30, 0);
  CVersionInfo v40(ar, this, 40, 0);
  CVersionInfo v50(ar, this, 50, 0);
  CVersionInfo v90(ar, this, 90, 0);
  if (ar.IsStoring()) {
    v90.Mark();
    m_defaultResults.Serialize(ar);
    CTextBoxAttributes::Serialize(ar);
    return;
  }
  if (CFormArchive::IsMark(ar, v90)) {
    if (v90.GetVer() > 89) {
      m_defaultResults.Serialize(ar);
      CTextBoxAttributes::Serialize(ar);
      return;
    }
    v90.GotoMark();
  }
  // The layout before version 90.
  CFormArchive::LoadKeyword(ar, m_strValueSource);
  m_valueSourceTexts.Serialize(ar);
  // The blocks are tested in archive order, 10, 40, 50, 30, which is not numeric order and must
  // stay so.
  if (CFormArchive::IsMark(ar, v10)) {
    if (v10.GetVer() >= 10) {
      ar >> m_nRefreshFrequency;
      CFormArchive::LoadCountedTexts(ar, m_refreshControls);
      ar >> m_nBoundColumn;
    } else {
      v10.GotoMark();
    }
  }
  if (CFormArchive::IsMark(ar, v40)) {
    if (v40.GetVer() >= 40)
      CFormArchive::LoadCountedTexts(ar, m_resultColumnNames);
    else
      v40.GotoMark();
  }
  if (CFormArchive::IsMark(ar, v50)) {
    if (v50.GetVer() >= 50) {
      // The old writer kept the default results behind the column names in
      // one list; k of them are names.
      LONG k = CFormArchive::ReadCount(ar, 4);
      // Going from the end keeps the remaining indexes valid while entries are removed. With five
      // entries and k = 2, those at 4, 3 and 2 move over and 0 and 1 stay as names.
      for (INT_PTR i = m_resultColumnNames.GetSize() - 1; i >= k; --i) {
        m_defaultResults.Add(m_resultColumnNames[i]);
        m_resultColumnNames.RemoveAt(i);
      }
      for (LONG i = 0; i < k; ++i) {
        DWORD dwType = 0;
        ar >> dwType;
        m_resultColumnTypes.Add(dwType);
      }
    } else {
      v50.GotoMark();
    }
  }
  if (CFormArchive::IsMark(ar, v30)) {
    if (v30.GetVer() == 30) {
      ar >> m_bOptionalValuePresent;
      // The value follows in the archive only when the flag is set.
      if (m_bOptionalValuePresent) ar >> m_nOptionalValue;
    } else {
      v30.GotoMark();
    }
  }
  CTextBoxAttributes::Serialize(ar);
}
