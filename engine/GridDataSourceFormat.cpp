// Number formats of a grid's columns and the small column accessors the
// grid window uses, and the two operations that replace the row set
// without a query. A numeric cell is shown in the user's locale with the
// column's format from the grid's record: decimals, digit grouping,
// negative and currency forms, a percent sign or scientific notation.
#include <charconv>
#include <cstdlib>
#include <type_traits>

#include "engine/GridDataSource.h"
#include "engine/GridRow.h"
#include "engine/GridSupport.h"
#include "formmodel/ColumnLayout.h"
#include "formmodel/GridCtrlAttributes.h"
#include "foundations/SqlTypes.h"
#include "foundations/ParseLocaleNumber.h"
#include "engine/GridSourceView.h"
#include "win32/Win32.h"

namespace {

BOOL IsNumberSqlType(int nSqlType) {
  switch (SqlBaseType(nSqlType)) {
    case SQLTYPE_FLOAT:
    case SQLTYPE_DECIMAL:
    case SQLTYPE_BIGINT:
    case SQLTYPE_INTEGER:
    case SQLTYPE_SMALLINT:
    case SQLTYPE_NUMERIC: return TRUE;
    default: return FALSE;
  }
}

template <class ARRAY>
auto FormatAt(const ARRAY& a, int i) -> std::remove_cvref_t<decltype(a[0])> {
  return i >= 0 && i < a.GetSize() ? a[i] : std::remove_cvref_t<decltype(a[0])>{};
}

CString LocaleText(LCTYPE nType, int nChars) {
  char buf[16] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, nType, buf, nChars) <= 0) return CString();
  return CString(buf);
}

// The currency negative orders a form keeps (1 to 4) as the system numbers
// them; any other value is the system's first.
UINT CurrencyNegativeOrder(WORD wFormOrder) {
  switch (wFormOrder) {
    case 1: return 1;
    case 2: return 9;
    case 3: return 7;
    case 4: return 10;
    default: return 0;
  }
}

}  // namespace

void CGridDataSource::FormatNumberText(CString& strText, int nColumn, BOOL bNullText) {
  if (bNullText && strText.str() == GridEnterNullAs().str()) {
    strText = m_pView ? m_pView->GetDisplayNullText() : GridDisplayNullAs();
    return;
  }
  if (strText.IsEmpty() || nColumn < 0 || nColumn >= m_columnOrder.GetSize()) return;
  const int d = Descriptor(nColumn);
  CColumnDescriptor& descriptor = m_columns.ElementAt(d);
  // Only numbers take a number format, and only when the record gives the
  // column one (its format text, empty for a column without): a code kept
  // as text ("00123") or a date stays as it is, and so does a number of a
  // column whose record was made without formats.
  const CGridCtrlAttributes* pRecord = m_pAttributes;
  if (pRecord && IsNumberSqlType(descriptor.GetSqlType()) && d < pRecord->m_columnDecimals.GetSize() &&
      !FormatAt(pRecord->m_columnFormats, d).IsEmpty()) {
    CString s = strText;
    if (FormatAt(pRecord->m_columnScientific, d)) {
      // The C library's "%e" form, with "." whatever the process locale.
      double dValue = 0;
      const std::string& digits = strText.str();
      const size_t nSkip = digits.find_first_not_of(" +");
      if (nSkip != std::string::npos) std::from_chars(digits.data() + nSkip, digits.data() + digits.size(), dValue);
      char buf[64];
      const auto result = std::to_chars(buf, buf + sizeof buf, dValue, std::chars_format::scientific, 6);
      s = CString(buf, int(result.ptr - buf));
    }
    const UINT nLeadingZero = UINT(std::atoi(LocaleText(LOCALE_ILZERO, 2)));
    CString strDecimal = LocaleText(LOCALE_SDECIMAL, 8);
    const CColumnLayout* pLayout = Layout(nColumn);
    CString strThousand;
    if ((pLayout && pLayout->m_bSeparator) || pRecord->UsesThousandsSeparator())
      strThousand = LocaleText(LOCALE_STHOUSAND, 8);
    if (!strDecimal.IsEmpty() && strDecimal != ".") s.Replace(strDecimal, ".");
    const UINT nDigits = FormatAt(pRecord->m_columnDecimals, d);
    const UINT nGrouping = FormatAt(pRecord->m_columnThousands, d) ? 3 : 0;
    char out[32] = {};
    if (FormatAt(pRecord->m_columnCurrency, d)) {
      CString strSymbol;
      pRecord->GetCurrencySymbol(strSymbol, d);
      CURRENCYFMTA format{nDigits, nLeadingZero, nGrouping, strDecimal.GetBuffer(), strThousand.GetBuffer(),
                          CurrencyNegativeOrder(FormatAt(pRecord->m_columnNegativeFormats, d)),
                          UINT(FormatAt(pRecord->m_columnCurrencyPositions, d)), strSymbol.GetBuffer()};
      if (GetCurrencyFormatA(LOCALE_USER_DEFAULT, 0, s, &format, out, sizeof out) > 0) s = out;
    } else {
      NUMBERFMTA format{nDigits, nLeadingZero, nGrouping, strDecimal.GetBuffer(), strThousand.GetBuffer(),
                        UINT(FormatAt(pRecord->m_columnNegativeFormats, d))};
      if (GetNumberFormatA(LOCALE_USER_DEFAULT, 0, s, &format, out, sizeof out) > 0) s = out;
      if (FormatAt(pRecord->m_columnPercentage, d)) {
        const int nPercent = s.Find('%');
        if (nPercent < 0 || nPercent != s.GetLength() - 1) s += "%";
      }
    }
    strText = s;
  }
  if (descriptor.GetMaxDataLength() < strText.GetLength()) descriptor.SetMaxDataLength(strText.GetLength());
}

void CGridDataSource::PlainNumberText(CString& strText, int nColumn) const {
  if (nColumn < 0 || nColumn >= m_columnOrder.GetSize() || !IsNumberSqlType(m_columns[Descriptor(nColumn)].GetSqlType()))
    return;
  CString strSymbol, strPlain;
  if (m_pAttributes) m_pAttributes->GetCurrencySymbol(strSymbol, Descriptor(nColumn));
  if (ParseLocaleNumber(strText, strSymbol, nullptr, nullptr, nullptr, &strPlain)) strText = strPlain;
}

int CGridDataSource::GetColumnMaxDataLength(int nColumn) const {
  return int(m_columns[Descriptor(nColumn)].GetMaxDataLength());
}

void CGridDataSource::GetLobLocatorTypes(CWordArray& out) const {
  out.RemoveAll();
  for (INT_PTR i = 0; i < m_columnOrder.GetSize(); ++i) out.Add(WORD(m_columns[Descriptor(int(i))].GetLobKind()));
}

void CGridDataSource::GetColumnTexts(int nColumn, CStringArray& out) {
  out.RemoveAll();
  for (long r = 0; r < m_nRowsDisplayed; ++r) {
    CString text;
    int nMatched = 0;
    GetCellText(nColumn, r, text, nMatched, TRUE);
    out.Add(text);
  }
}

void CGridDataSource::RemoveAllRows() {
  DeleteAllRows();
  m_nRowsFetched = m_nRowsDisplayed = m_nRowsLoaded = 0;
  m_nUpdated = 0;
  m_bReposition = TRUE;
  m_nSortFirst = m_nSortLast = -1;
  m_nSortDirection = 1;
  m_bSorted = FALSE;
}

void CGridDataSource::LoadSingleRow(const CStringArray& values) {
  RemoveAllRows();
  if (values.IsEmpty()) return;
  auto* pRow = new CGridRow(m_pView, int(m_nRowsLoaded), &m_columnOrder);
  pRow->SetAllValues(values);
  m_displayMap.SetAtGrow(m_nRowsLoaded, DWORD(m_nRowsLoaded));
  m_rows.Add(pRow);
  ++m_nRowsFetched;
  ++m_nRowsLoaded;
  ++m_nRowsDisplayed;
  m_bReposition = TRUE;
}
