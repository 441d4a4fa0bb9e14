// The extended list record and its archive layout (groups 30 and 70).
#include "formmodel/ListExtCtrlAttributes.h"

#include <string>
#include <utility>

#include "afx/Archive.h"
#include "formmodel/FormArchive.h"
#include "gannock/VersionInfo.h"

IMPLEMENT_SERIAL(CListExtCtrlAttributes, CComboBoxAttributes, VERSIONABLE_SCHEMA | 0)

namespace {

// The element or the type's default when the list is shorter.
template <class ARRAY>
auto At(const ARRAY& a, INT_PTR i) -> std::remove_cvref_t<decltype(a[0])> {
  return i < a.GetSize() ? a[i] : std::remove_cvref_t<decltype(a[0])>();
}

// The fewest bytes one column takes in the newer layout.
constexpr ULONGLONG kMinColumnBytes = 4 + 2 * 4 + 4 * 4 + 3 * 2;

}  // namespace

CListExtCtrlAttributes& CListExtCtrlAttributes::operator=(const CListExtCtrlAttributes& other) {
  if (this == &other) return *this;
  CComboBoxAttributes::operator=(other);
  m_columnNames.Copy(other.m_columnNames);
  m_columnHeadings.Copy(other.m_columnHeadings);
  m_columnWidths.Copy(other.m_columnWidths);
  m_columnAlignments.Copy(other.m_columnAlignments);
  m_columnFormats.Copy(other.m_columnFormats);
  m_columnCurrencySymbols.Copy(other.m_columnCurrencySymbols);
  m_columnThousands.Copy(other.m_columnThousands);
  m_columnScientific.Copy(other.m_columnScientific);
  m_columnPercentage.Copy(other.m_columnPercentage);
  m_columnCurrency.Copy(other.m_columnCurrency);
  m_columnDecimals.Copy(other.m_columnDecimals);
  m_columnCurrencyPositions.Copy(other.m_columnCurrencyPositions);
  m_columnNegativeFormats.Copy(other.m_columnNegativeFormats);
  m_columnLocked.Copy(other.m_columnLocked);
  return *this;
}

void CListExtCtrlAttributes::RemoveAllColumns() {
  m_columnNames.RemoveAll();
  m_columnHeadings.RemoveAll();
  m_columnWidths.RemoveAll();
  m_columnAlignments.RemoveAll();
  m_columnFormats.RemoveAll();
  m_columnCurrencySymbols.RemoveAll();
  m_columnThousands.RemoveAll();
  m_columnScientific.RemoveAll();
  m_columnPercentage.RemoveAll();
  m_columnCurrency.RemoveAll();
  m_columnDecimals.RemoveAll();
  m_columnCurrencyPositions.RemoveAll();
  m_columnNegativeFormats.RemoveAll();
  m_columnLocked.RemoveAll();
}

void CListExtCtrlAttributes::AddColumn(const CString& strName, const CString& strHeading, UINT nWidth,
                                       UINT nAlignment) {
  m_columnNames.Add(strName);
  m_columnHeadings.Add(strHeading);
  m_columnWidths.Add(nWidth);
  m_columnAlignments.Add(nAlignment);
  m_columnFormats.Add("");
  m_columnCurrencySymbols.Add("");
  m_columnThousands.Add(1);
  m_columnScientific.Add(0);
  m_columnPercentage.Add(0);
  m_columnCurrency.Add(0);
  m_columnDecimals.Add(0);
  m_columnCurrencyPositions.Add(0);
  m_columnNegativeFormats.Add(0);
  m_columnLocked.Add(0);
}

void CListExtCtrlAttributes::GetCurrencySymbol(CString& strOut, int nColumn) const {
  strOut = nColumn >= 0 ? At(m_columnCurrencySymbols, nColumn) : CString();
}

void CListExtCtrlAttributes::Serialize(CArchive& ar) {
  CVersionInfo v30(ar, this, 30, 0);
  CVersionInfo v70(ar, this, 70, 0);
  if (ar.IsStoring())
    StoreColumns(ar, v30, v70);
  else
    LoadColumns(ar, v30, v70);
  CComboBoxAttributes::Serialize(ar);
}

void CListExtCtrlAttributes::StoreColumns(CArchive& ar, CVersionInfo& v30, CVersionInfo& v70) {
  const INT_PTR n = m_columnNames.GetSize();
  ar << LONG(n);
  v30.Mark();
  for (INT_PTR i = 0; i < n; ++i) {
    ar << m_columnNames[i] << At(m_columnHeadings, i) << At(m_columnFormats, i) << At(m_columnCurrencySymbols, i);
    ar << DWORD(At(m_columnWidths, i)) << DWORD(At(m_columnAlignments, i));
    ar << DWORD(At(m_columnThousands, i)) << DWORD(At(m_columnScientific, i)) << DWORD(At(m_columnPercentage, i))
       << DWORD(At(m_columnCurrency, i));
    ar << At(m_columnDecimals, i) << At(m_columnCurrencyPositions, i) << At(m_columnNegativeFormats, i);
  }
  v70.Mark();
  for (INT_PTR i = 0; i < n; ++i) ar << DWORD(At(m_columnLocked, i));
}

void CListExtCtrlAttributes::LoadColumns(CArchive& ar, CVersionInfo& v30, CVersionInfo& v70) {
  RemoveAllColumns();
  const LONG n = CFormArchive::ReadCount(ar, kMinColumnBytes);
  bool bNewLayout = false;
  if (CFormArchive::IsMark(ar, v30)) {
    if (v30.GetVer() >= 30)
      bNewLayout = true;
    else
      v30.GotoMark();
  }
  // Fourteen arrays per list: each grown once, not column by column.
  for (auto* a : {&m_columnNames, &m_columnHeadings, &m_columnFormats, &m_columnCurrencySymbols}) a->Reserve(n);
  for (auto* a : {&m_columnWidths, &m_columnAlignments}) a->Reserve(n);
  for (auto* a : {&m_columnThousands, &m_columnScientific, &m_columnPercentage, &m_columnCurrency, &m_columnLocked})
    a->Reserve(n);
  for (auto* a : {&m_columnDecimals, &m_columnCurrencyPositions, &m_columnNegativeFormats}) a->Reserve(n);
  std::string scratch;
  for (LONG i = 0; i < n; ++i) {
    // Each text is made once from where it lies and moved into its list;
    // a column reaches the lists only whole, so a failed read leaves them
    // the same length.
    CString strName(ar.ReadStringView(scratch));
    CString strHeading(ar.ReadStringView(scratch));
    CString strFormat(ar.ReadStringView(scratch));
    CString strSymbol(ar.ReadStringView(scratch));
    DWORD dwWidth = 0, dwAlignment = 0, dwThousands = 0, dwScientific = 0, dwPercentage = 0, dwCurrency = 0;
    WORD wDecimals = 0, wPosition = 0, wNegative = 0;
    ar >> dwWidth >> dwAlignment;
    ar >> dwThousands >> dwScientific >> dwPercentage >> dwCurrency >> wDecimals;
    if (!bNewLayout) ar.Skip(6);
    ar >> wPosition >> wNegative;
    m_columnNames.Add(std::move(strName));
    m_columnHeadings.Add(std::move(strHeading));
    m_columnFormats.Add(std::move(strFormat));
    m_columnCurrencySymbols.Add(std::move(strSymbol));
    m_columnWidths.Add(dwWidth);
    m_columnAlignments.Add(dwAlignment);
    m_columnThousands.Add(BYTE(dwThousands));
    m_columnScientific.Add(BYTE(dwScientific));
    m_columnPercentage.Add(BYTE(dwPercentage));
    m_columnCurrency.Add(BYTE(dwCurrency));
    m_columnDecimals.Add(wDecimals);
    m_columnCurrencyPositions.Add(wPosition);
    m_columnNegativeFormats.Add(wNegative);
  }
  bool bLocked = false;
  // An older locked-position group is stepped over by its own mark: the
  // version-30 group already ended where this mark stands, so stepping
  // over that one would leave this group's bytes to the combo part.
  if (CFormArchive::IsMark(ar, v70)) {
    if (v70.GetVer() >= 70)
      bLocked = true;
    else
      v70.GotoMark();
  }
  for (LONG i = 0; i < n; ++i) {
    DWORD dwLocked = 0;
    if (bLocked) ar >> dwLocked;
    m_columnLocked.Add(BYTE(dwLocked));
  }
}
