// Sorting the grid's rows on the client and moving its columns: both change
// only the display map and the column order; rows, values and pending
// changes stay where they are. Each row's keys are made comparable once
// (numbers parsed, texts turned into collation keys), then the rows are
// sorted stably, so that rows with equal keys keep their former order.
#include "engine/GridDataSourceSort.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/GridDataSource.h"
#include "foundations/SqlDate.h"
#include "foundations/SqlTime.h"
#include "foundations/SqlTypes.h"
#include "win32/Win32.h"

namespace {

constexpr DWORD kSortCompareFlags = NORM_IGNORECASE | NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH;

// The number characters of a text as the grid shows it: digits, signs,
// exponent letters and the decimal separator (written '.'); grouping
// separators, currency signs and other characters drop out.
std::string NumericChars(const CString& strText, char chDecimal) {
  std::string out;
  const char* p = strText.GetString();
  for (int i = 0, n = strText.GetLength(); i < n; ++i) {
    const char c = p[i];
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'E' || c == 'e') out += c;
    else if (c == chDecimal) out += '.';
  }
  return out;
}

bool HasDigit(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number exactly: sign, significant digits without leading or
// trailing zeros, and the exponent that puts the point before them.
void ParseDecimal(const std::string& s, CGridSortKey& key) {
  size_t i = 0;
  bool bNegative = false;
  while (i < s.size() && (s[i] == '-' || s[i] == '+')) bNegative = (s[i++] == '-') != bNegative;
  std::string digits;
  int64_t nExp = 0;
  bool bPoint = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digits += c;
      if (!bPoint) ++nExp;
    } else if (c == '.' && !bPoint) {
      bPoint = true;
    } else {
      break;
    }
  }
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) nExp += std::strtoll(s.c_str() + i + 1, nullptr, 10);
  size_t nLead = 0;
  while (nLead < digits.size() && digits[nLead] == '0') ++nLead;
  digits.erase(0, nLead);
  nExp -= int64_t(nLead);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  key.nKind = CGridSortKey::kDecimal;
  key.nSign = digits.empty() ? 0 : bNegative ? -1 : 1;
  key.n = digits.empty() ? 0 : nExp;
  key.s = std::move(digits);
}

template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

// The texts at key k compared in the user's locale.
int CompareTextsAt(CGridSortItem& a, CGridSortItem& b, int k) {
  const CString& x = a.m_keyTexts[k];
  const CString& y = b.m_keyTexts[k];
  return CompareStringA(LOCALE_USER_DEFAULT, kSortCompareFlags, x.GetString(), x.GetLength(), y.GetString(),
                        y.GetLength()) - CSTR_EQUAL;
}

}  // namespace

char CGridSortKey::LocaleDecimal() {
  char decimal[8] = {};
  ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, sizeof decimal);
  return decimal[0] ? decimal[0] : '.';
}

CGridSortKey CGridSortKey::Make(int nType, const CString& strText, char chDecimal) {
  CGridSortKey key;
  switch (SqlBaseType(nType)) {
    case SQLTYPE_DATE: {
      CSqlDate date;
      if (date.Parse(strText, sqlStyleLocal) || date.Parse(strText, sqlStyleIso)) {
        key.nKind = kInteger;
        key.n = int64_t(date.year) * 10000 + date.month * 100 + date.day;
      }
      return key;
    }
    case SQLTYPE_TIME: {
      CSqlTime time;
      if (time.Parse(strText, sqlStyleLocal) || time.Parse(strText, sqlStyleIso)) {
        key.nKind = kInteger;
        key.n = int64_t(time.hour) * 10000 + time.minute * 100 + time.second;
      }
      return key;
    }
    case SQLTYPE_FLOAT: {
      const std::string s = NumericChars(strText, chDecimal);
      if (HasDigit(s)) {
        key.nKind = kFloat;
        key.d = std::strtod(s.c_str(), nullptr);
      }
      return key;
    }
    case SQLTYPE_DECIMAL:
    case SQLTYPE_NUMERIC: {
      const std::string s = NumericChars(strText, chDecimal);
      if (HasDigit(s)) ParseDecimal(s, key);
      return key;
    }
    case SQLTYPE_BIGINT:
    case SQLTYPE_INTEGER:
    case SQLTYPE_SMALLINT: {
      const std::string s = NumericChars(strText, chDecimal);
      if (HasDigit(s)) {
        key.nKind = kInteger;
        key.n = std::strtoll(s.c_str(), nullptr, 10);
      }
      return key;
    }
    default: {
      key.nKind = kText;
      const DWORD dwFlags = kSortCompareFlags | LCMAP_SORTKEY;
      char buffer[256];
      int n = LCMapStringA(LOCALE_USER_DEFAULT, dwFlags, strText.GetString(), strText.GetLength(), buffer,
                           sizeof buffer);
      if (n > 0) {
        key.s.assign(buffer, size_t(n - 1));
      } else if ((n = LCMapStringA(LOCALE_USER_DEFAULT, dwFlags, strText.GetString(), strText.GetLength(), nullptr,
                                   0)) > 0) {
        key.s.resize(size_t(n));
        LCMapStringA(LOCALE_USER_DEFAULT, dwFlags, strText.GetString(), strText.GetLength(), key.s.data(), n);
        key.s.resize(size_t(n - 1));
      }
      return key;
    }
  }
}

int CGridSortKey::Compare(const CGridSortKey& a, const CGridSortKey& b) {
  if (a.nKind != b.nKind) return Sign(a.nKind, b.nKind);  // no value first
  switch (a.nKind) {
    case kInteger:
      return Sign(a.n, b.n);
    case kFloat:
      return Sign(a.d, b.d);
    case kDecimal: {
      if (a.nSign != b.nSign) return Sign(a.nSign, b.nSign);
      if (a.nSign == 0) return 0;
      int r = a.n != b.n ? Sign(a.n, b.n) : a.s.compare(b.s);
      r = r < 0 ? -1 : r > 0 ? 1 : 0;
      return a.nSign < 0 ? -r : r;
    }
    case kText: {
      const int r = a.s.compare(b.s);
      return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    default:
      return 0;
  }
}

int CompareKeyTexts(CGridSortItem& a, CGridSortItem& b) {
  const int k = a.m_nCurrentKey;
  const int r = CompareTextsAt(a, b, k);
  if (r == 0 && k == a.m_keyTexts.GetSize() - 1) return Sign(a.m_nPosition, b.m_nPosition);
  return r;
}

int CompareSortItems(CGridSortItem& a, CGridSortItem& b) {
  const int nKeys = int(std::min(a.m_keyTexts.GetSize(), b.m_keyTexts.GetSize()));
  const char chDecimal = CGridSortKey::LocaleDecimal();
  int r = 0;
  for (int k = a.m_nCurrentKey; k < nKeys && r == 0; ++k) {
    const int nType = k < a.m_keyTypes.GetSize() ? int(a.m_keyTypes[k]) : int(SQLTYPE_VARCHAR);
    const CGridSortKey x = CGridSortKey::Make(nType, a.m_keyTexts[k], chDecimal);
    if (x.nKind == CGridSortKey::kText) {
      r = CompareTextsAt(a, b, k);
    } else {
      r = CGridSortKey::Compare(x, CGridSortKey::Make(nType, b.m_keyTexts[k], chDecimal));
    }
    if (!a.m_bAscending) r = -r;
  }
  a.m_nCurrentKey = b.m_nCurrentKey = 0;
  return r != 0 ? r : Sign(a.m_nPosition, b.m_nPosition);
}

void SortIndexArray(CUIntArray& values) {
  std::vector<UINT> copy(values.GetData(), values.GetData() + values.GetSize());
  std::sort(copy.begin(), copy.end());
  for (size_t i = 0; i < copy.size(); ++i) values[INT_PTR(i)] = copy[i];
}

int FindPtrInArray(const CPtrArray& array, const void* p, int nStart) {
  for (INT_PTR i = std::max(nStart, 0); i < array.GetSize(); ++i)
    if (array[i] == p) return int(i);
  return -1;
}

BOOL CGridDataSource::SortRows(int nFirst, int nLast, int nDirection, BOOL bForce) {
  const int nColumns = int(m_columnOrder.GetSize());
  if (nFirst < 0 || nFirst >= nColumns || nLast < 0 || nLast >= nColumns) return FALSE;
  if (!bForce && m_bSorted && nFirst == m_nSortFirst && nLast == m_nSortLast && nDirection == m_nSortDirection)
    return FALSE;
  const long nRows = std::min(m_nRowsDisplayed, long(m_displayMap.GetSize()));
  const BOOL bAscending = nDirection != 2;
  try {
    std::vector<int> keyColumns, keyTypes;
    for (int c = nFirst;; c += nFirst < nLast ? 1 : -1) {
      keyColumns.push_back(c);
      keyTypes.push_back(m_columns[Descriptor(c)].GetSqlType());
      if (c == nLast) break;
    }
    const size_t nKeys = keyColumns.size();
    const char chDecimal = CGridSortKey::LocaleDecimal();
    // Each row's keys, made once from its unformatted cell texts (a formula
    // cell gives "=" and its expression).
    std::vector<CGridSortKey> keys(size_t(nRows) * nKeys);
    CString strText;
    for (long i = 0; i < nRows; ++i)
      for (size_t k = 0; k < nKeys; ++k) {
        int nMatched = 0;
        GetCellText(keyColumns[k], i, strText, nMatched, FALSE);
        keys[size_t(i) * nKeys + k] = CGridSortKey::Make(keyTypes[k], strText, chDecimal);
      }
    std::vector<uint32_t> order(static_cast<size_t>(nRows));
    for (long i = 0; i < nRows; ++i) order[size_t(i)] = uint32_t(i);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
      const CGridSortKey* a = &keys[size_t(x) * nKeys];
      const CGridSortKey* b = &keys[size_t(y) * nKeys];
      for (size_t k = 0; k < nKeys; ++k)
        if (int r = CGridSortKey::Compare(a[k], b[k])) return bAscending ? r < 0 : r > 0;
      return false;
    });
    CDWordArray sorted;
    sorted.SetSize(m_displayMap.GetSize());
    for (long i = 0; i < nRows; ++i) sorted[i] = m_displayMap[order[size_t(i)]];
    for (INT_PTR i = nRows; i < m_displayMap.GetSize(); ++i) sorted[i] = m_displayMap[i];
    m_displayMap.Copy(sorted);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  AdjustFormulas(-1, TRUE);
  m_bSorted = TRUE;
  m_nSortFirst = short(nFirst);
  m_nSortLast = short(nLast);
  m_nSortDirection = nDirection;
  return TRUE;
}

BOOL CGridDataSource::ReorderColumns(const CWordArray& newOrder) {
  CUIntArray old;
  old.Copy(m_columnOrder);
  for (INT_PTR i = 0; i < m_nColumnCount && i < old.GetSize() && i < newOrder.GetSize(); ++i)
    if (newOrder[i] < old.GetSize()) m_columnOrder[i] = old[newOrder[i]];
  return TRUE;
}
