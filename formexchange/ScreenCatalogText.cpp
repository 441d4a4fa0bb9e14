/*
 * Takes catalog text apart into names, numbers, positions and sizes, keeping no state of its own.
 * SplitText does the plain cutting for table names, join sides and column references, while
 * SplitJoinConditions first reads the shape of a condition, because the letters AND can also stand
 * within a name. Numbers held in text pass through LeadingNumber, whose clamping lets
 * NextFieldPosition add offsets in plain int. NextFieldPosition is the one function that depends
 * on the order of calls: it carries page, offset and last row from field to field in the caller's
 * CScreenLayout.
 */
#include "formexchange/ScreenCatalogText.h"

#include <algorithm>
#include <cstring>

#include "win32/Utf8.h"

namespace vyr {

void SplitText(const CString& strText, LPCTSTR lpszSeparator, CStringArray& out) {
  const int nSep = lpszSeparator ? int(std::strlen(lpszSeparator)) : 0;
  // A null separator counts as empty. Neither may reach the loop, where a separator of length 0
  // would leave nStart standing still.
  if (nSep == 0) {
    out.Add(strText);
    return;
  }
  int nStart = 0;
  // "HR.EMP." cut at "." gives "HR" (nStart 0, found at 2), "EMP" (nStart 3, found at 6) and then,
  // from nStart 7, the empty rest.
  for (int nAt; (nAt = strText.Find(lpszSeparator, nStart)) >= 0; nStart = nAt + nSep)
    out.Add(strText.Mid(nStart, nAt - nStart));
  out.Add(strText.Mid(nStart));
}

CString TrimmedRight(const CString& strText) {
  CString s = strText;
  s.TrimRight(' ');
  return s;
}

CString Trimmed(const CString& strText) {
  CString s = strText;
  s.Trim(' ');
  return s;
}

BOOL SplitTableName(const CString& strPiece, CString& strOwner, CString& strName) {
  CStringArray parts;
  SplitText(strPiece, ".", parts);
  // The outputs are written only on success, and the parts keep their blanks.
  if (parts.GetSize() < 2) return FALSE;
  strOwner = parts[0];
  strName = parts[1];
  return TRUE;
}

namespace {

// Takes unsigned char so that the bytes of a UTF-8 sequence compare as 0x80 and above; as signed
// char they would be negative and a non-ASCII name would be refused.
BOOL IsPlainIdentifierChar(unsigned char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' ||
         ch == '$' || ch == '#' || ch == '@' || ch >= 0x80;
}

}  // namespace

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// Clearing bit 0x20 makes the test blind to case, so "and" matches too. Only the character after
// the word is checked here; the caller makes sure that a blank stands before it.
bool IsWordAnd(const std::string& text, size_t nAt) {
  if (nAt + 3 > text.size()) return false;
  for (size_t k = 0; k < 3; ++k)
    if ((text[nAt + k] & ~0x20) != "AND"[k]) return false;
  return nAt + 3 == text.size() || IsBlank(text[nAt + 3]);
}

// Where the condition that starts at nStart ends and the next one starts,
// read from its shape "owner.table.column = owner.table.column": the right
// column runs into the next condition's owner when the catalog wrote AND
// with no blanks ("...DEPTNOANDHR.T.X = ..."), and then ends at the last AND
// within it. FALSE when the text has no such shape there.
bool FindConditionEnd(const std::string& text, size_t nStart, size_t& nEnd, size_t& nNext) {
  const size_t npos = std::string::npos, n = text.size();
  const size_t nEq = text.find('=', nStart);
  if (nEq == npos) return false;
  const size_t nDot1 = text.find('.', nEq + 1);
  const size_t nDot2 = nDot1 == npos ? npos : text.find('.', nDot1 + 1);
  const size_t nEq2 = text.find('=', nEq + 1);
  // A second "=" ahead of the second point means that the right side is no owner.table.column: in
  // "A=B.C=D.E.F" the "=" at 5 comes before the point at 7.
  if (nDot2 == npos || (nEq2 != npos && nEq2 < nDot2)) return false;
  const size_t nColumn = nDot2 + 1;
  size_t c = nColumn;
  // A quoted column is passed over whole up to its closing quote, so an AND inside it is not taken
  // for the separator.
  if (c < n && text[c] == '"') {
    const size_t nClose = text.find('"', c + 1);
    if (nClose == npos) return false;
    c = nClose + 1;
  } else {
    while (c < n && IsPlainIdentifierChar(static_cast<unsigned char>(text[c]))) ++c;
  }
  size_t m = c;
  while (m < n && IsBlank(text[m])) ++m;
  if (m == n) {
    nEnd = n;
    nNext = npos;
    return true;
  }
  // The blanks before AND stay in the piece; ColumnRef trims them later.
  if (m > c && IsWordAnd(text, m)) {
    nEnd = m;
    nNext = m + 3;
    return true;
  }
  // A point right after the column means that the next owner was read along with it. With
  // "BRANDANDHR." the run is 10 characters, so the search starts at offset 6 and finds the AND at
  // 5, giving "BRAND" and "HR"; the first AND, at 2, would have cut the name to "BR".
  if (m == c && text[c] == '.' && text[nColumn] != '"' && c >= nColumn + 4) {
    // The column and the next owner each keep at least one character.
    const size_t nAnd = text.rfind("AND", c - 4);
    if (nAnd != npos && nAnd > nColumn) {
      nEnd = nAnd;
      nNext = nAnd + 3;
      return true;
    }
  }
  return false;
}

}  // namespace

// Adds at least one piece: an empty text gives one empty piece, and a text ending in AND an empty
// last one. The loop ends because nNext lies beyond the AND just passed.
void SplitJoinConditions(const CString& strText, CStringArray& out) {
  const std::string& text = strText.str();
  size_t nStart = 0;
  for (;;) {
    size_t nEnd = 0, nNext = std::string::npos;
    if (!FindConditionEnd(text, nStart, nEnd, nNext)) {
      // No condition of names here: cut at the letters as they stand.
      const size_t nAnd = text.find("AND", nStart);
      nEnd = nAnd == std::string::npos ? text.size() : nAnd;
      nNext = nAnd == std::string::npos ? std::string::npos : nAnd + 3;
    }
    out.Add(strText.Mid(int(nStart), int(nEnd - nStart)));
    if (nNext == std::string::npos) return;
    nStart = nNext;
  }
}

BOOL IsPlainTableReference(const CString& strPiece) {
  const char* p = strPiece.GetString();
  const char* const pEnd = p + strPiece.GetLength();
  int nParts = 0;
  for (;;) {
    // Reached with an empty text and after a trailing point, as in "HR.".
    if (p == pEnd) return FALSE;
    if (*p == '"') {
      ++p;
      BOOL bClosed = FALSE;
      int nChars = 0;
      while (p < pEnd) {
        if (*p == '"') {
          // A doubled quote stands for one character of the name and does not close it.
          if (p + 1 < pEnd && p[1] == '"') {
            p += 2;
            ++nChars;
            continue;
          }
          ++p;
          bClosed = TRUE;
          break;
        }
        // A zero byte would end the text early for code that reads it as a C string.
        if (*p == '\0') return FALSE;
        ++p;
        ++nChars;
      }
      if (!bClosed || nChars == 0) return FALSE;
    } else {
      const char* pStart = p;
      while (p < pEnd && IsPlainIdentifierChar(static_cast<unsigned char>(*p))) ++p;
      if (p == pStart) return FALSE;
    }
    ++nParts;
    if (p == pEnd) return nParts >= 2 && nParts <= 3;
    if (*p != '.' || nParts == 3) return FALSE;
    ++p;
  }
}

namespace {

// Parts after the third are dropped and missing ones stay empty, but the point is put in
// regardless: "EMPNO" alone gives the table "EMPNO." and no column.
CScreenColumnRef ColumnRef(const CString& strSide) {
  CStringArray parts;
  SplitText(strSide, ".", parts);
  CString strPart[3];
  for (int i = 0; i < 3 && i < parts.GetSize(); ++i) strPart[i] = Trimmed(parts[i]);
  CScreenColumnRef ref;
  ref.strTable = strPart[0] + "." + strPart[1];
  ref.strColumn = strPart[2];
  return ref;
}

}  // namespace

void ParseJoinText(const CString& strJoin, CScreenColumnRef& left, CScreenColumnRef& right) {
  CStringArray sides;
  SplitText(strJoin, "=", sides);
  // SplitText adds at least one piece, so sides[0] exists even for an empty text.
  left = ColumnRef(sides[0]);
  right = ColumnRef(sides.GetSize() > 1 ? sides[1] : CString());
}

void ParseSortItem(const CString& strItem, CScreenSortItem& item) {
  item = CScreenSortItem();
  CString strExpression = strItem;
  if (const int nDesc = strItem.Find(" DESC"); nDesc > 0) {
    strExpression = strItem.Left(nDesc);
    item.bAscending = FALSE;
  } else if (const int nAsc = strItem.Find(" ASC"); nAsc > 0) {
    strExpression = strItem.Left(nAsc);
  }
  // "3 DESC" arrives here as "3" and becomes position 3, descending; an expression without digits
  // becomes position 0.
  if (strExpression.Find('.') < 0) {
    item.bPosition = TRUE;
    item.nPosition = LeadingNumber(strExpression, 0, 0x7FFF);
    return;
  }
  item.column = ColumnRef(strExpression);
}

int LeadingNumber(const CString& strText, int nMin, int nMax) {
  const char* p = strText.GetString();
  while (*p == ' ' || *p == '\t') ++p;
  BOOL bNegative = FALSE;
  if (*p == '+' || *p == '-') bNegative = *p++ == '-';
  long long n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    n = n * 10 + (*p - '0');
    // The cap keeps n * 10 within range however many digits follow. For 0..9999 it is 10000:
    // "123456" reaches 12345, is cut to 10000, grows to 100006, is cut again and returns 9999.
    if (n > nMax + 1LL - nMin) n = nMax + 1LL - nMin;  // far enough out to clamp either way
  }
  if (bNegative) n = -n;
  if (n < nMin) return nMin;
  if (n > nMax) return nMax;
  return int(n);
}

namespace {

// Character cells of a text: a wide character (Chinese, Japanese, Korean
// and the like) takes two, as it did on the screens these texts come from.
long long DisplayColumns(const CString& strText) {
  const char* p = strText.GetString();
  const char* const pEnd = p + strText.GetLength();
  long long nColumns = 0;
  while (p < pEnd) {
    char32_t cp = 0;
    // A byte that does not decode is stepped over here so that the loop moves on; as 0xFFFD it
    // counts two cells.
    if (!Utf8Decode(p, pEnd, cp)) {
      ++p;
      cp = 0xFFFD;
    }
    nColumns += cp >= 0x1100 ? 2 : 1;
  }
  return nColumns;
}

}  // namespace

void NextFieldPosition(CScreenLayout& layout, const CString& strRow, const CString& strColumn, LONG nPage, int& nRow,
                       int& nColumn) {
  const SHORT nFieldPage = SHORT(nPage);
  // Fields must come in page order. If the last field of page 1 stood in row 10, the first of page
  // 2 sets the offset to 12, and its row 3 becomes 15. A field of the same or an earlier page
  // keeps the offset.
  if (nFieldPage > layout.nPage) {
    layout.nPage = nFieldPage;
    layout.nRowOffset = std::min(layout.nLastRow + 2, kMaxRow);
  }
  nRow = std::min(LeadingNumber(strRow, 0, kMaxRow) + layout.nRowOffset, kMaxRow);
  layout.nLastRow = nRow;
  nColumn = LeadingNumber(strColumn, 0, kMaxColumn);
}

void GetScreenControlShape(const CString& strCode, LONG nLength, const CString& strText, CScreenControlShape& shape) {
  shape = CScreenControlShape();
  shape.bLabel = strCode == "PHS" || strCode == "PLS";
  for (const char* code : {"UHM", "ULM", "PHSM", "PHMS", "PLSM", "PLMS"})
    if (strCode == code) shape.bTextBox = TRUE;
  shape.bBold = strCode == "PHS" || strCode == "UHM" || strCode == "PHSM" || strCode == "PHMS";
  const SHORT nChars = SHORT(nLength);
  if (nChars != 0) {
    shape.nWidth = nChars * 8;
  } else {
    // Trailing blanks do not widen the control. "Name:" as "PHS" gives 9 * 5 = 45 pixels; "ID"
    // gives 18, which the minimum below raises to 24.
    const long long nTextWidth = (strCode == "PHS" ? 9LL : 8LL) * DisplayColumns(TrimmedRight(strText));
    shape.nWidth = int(std::min<long long>(nTextWidth, 8 * 0x7FFF));
  }
  shape.nWidth = std::max(shape.nWidth, 24);
  shape.nHeight = shape.bLabel ? 16 : 20;
}

}  // namespace vyr
