// Sorting the grid's rows on the client and moving its columns: both change
// only the display map and the column order; rows, values and pending
// changes stay where they are. Each row's keys are made comparable once
// (numbers parsed, texts turned into collation keys), then the rows are
// sorted with their former position settling ties, so that rows with equal
// keys keep their former order.
#include "engine/GridDataSourceSort.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "engine/GridDataSource.h"
#include "engine/GridRow.h"
#include "foundations/SqlDate.h"
#include "foundations/SqlTime.h"
#include "foundations/SqlTypes.h"
#include "win32/Win32.h"

namespace {

constexpr DWORD kSortCompareFlags = NORM_IGNORECASE | NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH;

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

int CompareKeyTexts(CGridSortItem& a, CGridSortItem& b) {
  const int k = a.m_nCurrentKey;
  const int r = CompareTextsAt(a, b, k);
  if (r == 0 && k == a.m_keyTexts.GetSize() - 1) return Sign(a.m_nPosition, b.m_nPosition);
  return r;
}

int CompareSortItems(CGridSortItem& a, CGridSortItem& b) {
  const int nKeys = int(std::min(a.m_keyTexts.GetSize(), b.m_keyTexts.GetSize()));
  const char chDecimal = CTypedSortKey::LocaleDecimal();
  int r = 0;
  for (int k = a.m_nCurrentKey; k < nKeys && r == 0; ++k) {
    const int nType = k < a.m_keyTypes.GetSize() ? int(a.m_keyTypes[k]) : int(SQLTYPE_VARCHAR);
    const CTypedSortKey x = CTypedSortKey::Make(nType, a.m_keyTexts[k], chDecimal);
    if (x.nKind == CTypedSortKey::kText) {
      r = CompareTextsAt(a, b, k);
    } else {
      r = CTypedSortKey::Compare(x, CTypedSortKey::Make(nType, b.m_keyTexts[k], chDecimal));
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

namespace {

// A key folded into numbers where it fits (integers, dates, times, floats,
// decimals of up to 18 significant digits), so that one key column sorts as
// a flat array without looking anywhere else.
struct CPackedSortKey {
  int64_t a = 0;
  int64_t b = 0;
  uint32_t nPosition = 0;
  int8_t nClass = 0;  // 0 no value, then by value class (negative, zero, positive)
};

bool PackSortKey(const CTypedSortKey& key, CPackedSortKey& packed) {
  switch (key.nKind) {
    case CTypedSortKey::kNone:
      packed.nClass = 0;
      return true;
    case CTypedSortKey::kInteger:
      packed.nClass = 1;
      packed.a = key.n;
      return true;
    case CTypedSortKey::kFloat: {
      // The double's bits, turned so that integers order as the values do.
      int64_t bits = 0;
      if (key.d != 0) std::memcpy(&bits, &key.d, sizeof bits);  // -0 is 0
      packed.nClass = 1;
      packed.a = bits < 0 ? int64_t(uint64_t(bits) ^ 0x7FFFFFFFFFFFFFFFULL) : bits;
      return true;
    }
    case CTypedSortKey::kDecimal: {
      if (key.s.size() > 18) return false;
      int64_t nMantissa = 0;
      for (size_t i = 0; i < 18; ++i) nMantissa = nMantissa * 10 + (i < key.s.size() ? key.s[i] - '0' : 0);
      // Negative numbers: the larger the magnitude, the smaller the value.
      packed.nClass = int8_t(2 + key.nSign);
      packed.a = key.nSign < 0 ? -key.n : key.n;
      packed.b = key.nSign < 0 ? -nMantissa : nMantissa;
      return true;
    }
    default:
      return false;
  }
}

// The packed key of a numeric cell's stored text where it has the plain
// form the component fetches: an optional "-", digits and, for a decimal or
// a float, at most one "." (the locale's separator being "."). It is the
// key CTypedSortKey::Make and PackSortKey give that text, made without
// copying it; FALSE for any other text, which goes that way instead.
bool PackPlainNumber(int nBaseType, std::string_view text, char chDecimal, CPackedSortKey& packed) {
  const bool bNegative = !text.empty() && text[0] == '-';
  const std::string_view body = text.substr(bNegative ? 1 : 0);
  size_t nPoint = std::string_view::npos;
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '.' && nPoint == std::string_view::npos && nBaseType != SQLTYPE_BIGINT && nBaseType != SQLTYPE_INTEGER &&
        nBaseType != SQLTYPE_SMALLINT && chDecimal == '.')
      nPoint = i;
    else if (c < '0' || c > '9')
      return false;
  }
  const size_t nDigits = body.size() - (nPoint == std::string_view::npos ? 0 : 1);
  if (nDigits == 0) return false;
  switch (nBaseType) {
    case SQLTYPE_BIGINT:
    case SQLTYPE_INTEGER:
    case SQLTYPE_SMALLINT: {
      if (nDigits > 18) return false;
      int64_t n = 0;
      for (char c : body) n = n * 10 + (c - '0');
      packed.nClass = 1;
      packed.a = bNegative ? -n : n;
      return true;
    }
    case SQLTYPE_FLOAT: {
      double d = 0;
      const auto r = std::from_chars(body.data(), body.data() + body.size(), d);
      if (r.ec != std::errc() || r.ptr != body.data() + body.size()) return false;
      CTypedSortKey key;
      key.nKind = CTypedSortKey::kFloat;
      key.d = bNegative ? -d : d;
      return PackSortKey(key, packed);
    }
    case SQLTYPE_DECIMAL:
    case SQLTYPE_NUMERIC: {
      // Significant digits: leading zeros dropped (each moving the point),
      // trailing ones too.
      const size_t nWhole = nPoint == std::string_view::npos ? body.size() : nPoint;
      size_t nFirst = 0;
      while (nFirst < body.size() && (body[nFirst] == '0' || body[nFirst] == '.')) ++nFirst;
      size_t nEnd = body.size();
      while (nEnd > nFirst && (body[nEnd - 1] == '0' || body[nEnd - 1] == '.')) --nEnd;
      int64_t nMantissa = 0;
      size_t nCount = 0;
      for (size_t i = nFirst; i < nEnd; ++i) {
        if (body[i] == '.') continue;
        if (++nCount > 18) return false;
        nMantissa = nMantissa * 10 + (body[i] - '0');
      }
      if (nCount == 0) {
        packed.nClass = 2;  // zero, whatever its sign
        packed.a = packed.b = 0;
        return true;
      }
      for (size_t i = nCount; i < 18; ++i) nMantissa *= 10;
      // The exponent that puts the point before the first significant digit.
      const int64_t nExp = nFirst < nWhole ? int64_t(nWhole - nFirst) : -int64_t(nFirst - nWhole - 1);
      packed.nClass = int8_t(bNegative ? 1 : 3);
      packed.a = bNegative ? -nExp : nExp;
      packed.b = bNegative ? -nMantissa : nMantissa;
      return true;
    }
    default:
      return false;
  }
}

// A text key: its first 16 bytes as two numbers, then the whole key (a
// shorter key's missing bytes count as 0, below every byte of a key).
struct CTextSortKey {
  uint64_t nHigh = 0;
  uint64_t nLow = 0;
  uint32_t nPosition = 0;
  uint32_t nOffset = 0;  // where the whole key starts in the block of keys
  uint32_t nLength = 0;
};

uint64_t BigEndianBytes(const char* p, size_t nLength, size_t nAt) {
  uint64_t n = 0;
  for (size_t i = 0; i < 8; ++i) n = (n << 8) | (nAt + i < nLength ? uint8_t(p[nAt + i]) : 0);
  return n;
}

}  // namespace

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
    const char chDecimal = CTypedSortKey::LocaleDecimal();
    // The rows are read in the order they lie in memory, not in the order
    // they are shown: the display positions by row-array index.
    std::vector<uint32_t> byIndex, rowIndex;  // and the row-array index of each
    {
      std::vector<int32_t> shownAt(static_cast<size_t>(m_rows.GetSize()), -1);
      for (long i = 0; i < nRows; ++i)
        if (m_displayMap[i] < shownAt.size()) shownAt[m_displayMap[i]] = int32_t(i);
      byIndex.reserve(size_t(nRows));
      rowIndex.reserve(size_t(nRows));
      for (size_t k = 0; k < shownAt.size(); ++k)
        if (shownAt[k] >= 0) {
          byIndex.push_back(uint32_t(shownAt[k]));
          rowIndex.push_back(uint32_t(k));
        }
      if (long(byIndex.size()) != nRows) {
        byIndex.resize(size_t(nRows));
        for (long i = 0; i < nRows; ++i) byIndex[size_t(i)] = uint32_t(i);
        rowIndex.clear();
      }
    }
    // The row shown at byIndex[n], as GetRowAt finds it, reached by its
    // index rather than through the display map.
    auto rowAt = [&](size_t n) -> const CGridRow* {
      if (rowIndex.empty()) return GetRowAt(long(byIndex[n]));
      return long(byIndex[n]) < m_nRowsFetched ? GetRowOfIndex(long(rowIndex[n])) : nullptr;
    };
    // A cell's text is the bytes its row keeps unless it is NULL, a formula
    // shows its expression, a hexadecimal layout its digits, or the type
    // its own text (dates and times, large objects).
    const CColumnLayout* pLayout = Layout(keyColumns[0]);
    const bool bPlain = !(pLayout && pLayout->m_bHex);
    const int nBaseType = SqlBaseType(keyTypes[0]);
    const bool bPlainText = bPlain && nBaseType != SQLTYPE_DATE && nBaseType != SQLTYPE_TIME &&
                            nBaseType != SQLTYPE_LONG_VARCHAR && nBaseType != SQLTYPE_BLOB &&
                            nBaseType != SQLTYPE_CLOB && nBaseType != SQLTYPE_DBCLOB;
    // A cell's key, from its unformatted text (a formula cell gives "=" and
    // its expression).
    CString strText;
    auto cellKey = [&](uint32_t nRow, size_t k) {
      int nMatched = 0;
      GetCellText(keyColumns[k], long(nRow), strText, nMatched, FALSE);
      return CTypedSortKey::Make(keyTypes[k], strText, chDecimal);
    };

    // The new order: display positions of the rows before the sort. Equal
    // keys are settled by that position, so rows with equal keys keep their
    // order in either direction.
    std::vector<uint32_t> order(static_cast<size_t>(nRows));
    bool bSorted = false;
    if (nKeys == 1 && nRows > 0 && CTypedSortKey::IsTextType(keyTypes[0])) {
      // Collation keys, one after the other in one block.
      std::vector<CTextSortKey> text;
      std::string arena;
      const LCID lcid = GetUserDefaultLCID();  // once, not per text
      text.reserve(size_t(nRows));
      for (size_t n = 0; n < byIndex.size(); ++n) {
        const uint32_t i = byIndex[n];
        const CGridRow* pRow = bPlainText ? rowAt(n) : nullptr;
        std::string_view bytes;
        if (!pRow || !pRow->GetPlainValue(keyColumns[0], bytes)) {
          int nMatched = 0;
          GetCellText(keyColumns[0], long(i), strText, nMatched, FALSE);
          bytes = strText.str();
        }
        const size_t nAt = arena.size();
        CTypedSortKey::AppendTextKey(bytes, arena, lcid);
        const size_t nLength = arena.size() - nAt;
        // Room for keys like the first one and a quarter more, at once.
        if (nAt == 0) arena.reserve(size_t(nRows) * (nLength + nLength / 4 + 8));
        const char* p = arena.data() + nAt;
        text.push_back({BigEndianBytes(p, nLength, 0), BigEndianBytes(p, nLength, 8), i, uint32_t(nAt),
                        uint32_t(nLength)});
      }
      const char* pArena = arena.data();
      auto less = [&](const CTextSortKey& x, const CTextSortKey& y) {
        if (x.nHigh != y.nHigh) return bAscending ? x.nHigh < y.nHigh : x.nHigh > y.nHigh;
        if (x.nLow != y.nLow) return bAscending ? x.nLow < y.nLow : x.nLow > y.nLow;
        const int r = std::string_view(pArena + x.nOffset, x.nLength).compare(std::string_view(pArena + y.nOffset, y.nLength));
        if (r != 0) return bAscending ? r < 0 : r > 0;
        return x.nPosition < y.nPosition;
      };
      std::sort(text.begin(), text.end(), less);
      for (long i = 0; i < nRows; ++i) order[size_t(i)] = text[size_t(i)].nPosition;
      bSorted = true;
    } else if (nKeys == 1 && nRows > 0) {
      std::vector<CPackedSortKey> packed;
      packed.reserve(size_t(nRows));
      bool bPacked = true;
      for (size_t n = 0; n < byIndex.size() && bPacked; ++n) {
        CPackedSortKey p;
        p.nPosition = byIndex[n];
        const CGridRow* pRow = bPlain ? rowAt(n) : nullptr;
        std::string_view bytes;
        if (!pRow || !pRow->GetPlainValue(keyColumns[0], bytes) || !PackPlainNumber(nBaseType, bytes, chDecimal, p))
          bPacked = PackSortKey(cellKey(byIndex[n], 0), p);
        packed.push_back(p);
      }
      if (bPacked) {
        auto less = [bAscending](const CPackedSortKey& x, const CPackedSortKey& y) {
          if (x.nClass != y.nClass) return bAscending ? x.nClass < y.nClass : x.nClass > y.nClass;
          if (x.a != y.a) return bAscending ? x.a < y.a : x.a > y.a;
          if (x.b != y.b) return bAscending ? x.b < y.b : x.b > y.b;
          return x.nPosition < y.nPosition;
        };
        std::sort(packed.begin(), packed.end(), less);
        for (long i = 0; i < nRows; ++i) order[size_t(i)] = packed[size_t(i)].nPosition;
        bSorted = true;
      }
    }
    if (!bSorted) {
      std::vector<CTypedSortKey> keys(size_t(nRows) * nKeys);
      for (uint32_t i : byIndex)
        for (size_t k = 0; k < nKeys; ++k) keys[size_t(i) * nKeys + k] = cellKey(i, k);
      for (long i = 0; i < nRows; ++i) order[size_t(i)] = uint32_t(i);
      std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
        const CTypedSortKey* a = &keys[size_t(x) * nKeys];
        const CTypedSortKey* b = &keys[size_t(y) * nKeys];
        for (size_t k = 0; k < nKeys; ++k)
          if (int r = CTypedSortKey::Compare(a[k], b[k])) return bAscending ? r < 0 : r > 0;
        return x < y;
      });
    }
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
