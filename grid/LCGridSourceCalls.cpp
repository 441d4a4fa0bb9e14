#include "grid/LCGridSourceCalls.h"

#include <algorithm>
#include <cctype>

#include "engine/GridDataSource.h"

int GridSourceTextColumnLength(CGridDataSource&, int) {
  return 0;
}

BOOL GridSourceSortRows(CGridDataSource&, int, int, BOOL) {
  return FALSE;
}

BOOL GridSourceHasFormulas(CGridDataSource&, int, BOOL) {
  return FALSE;
}

namespace {

BOOL IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (static_cast<unsigned char>(c) & 0x80);
}

// Position of the first match at or after nFrom (before nBefore searching
// up), -1 without one.
int FindInText(const CString& text, const CGridFindRequest& request, int nFrom, int nBefore) {
  std::string hay = text.GetString(), needle = request.strFind.GetString();
  if (needle.empty()) return -1;
  if (!request.bMatchCase) {
    auto lower = [](std::string& s) {
      for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    };
    lower(hay), lower(needle);
  }
  int nFound = -1;
  for (size_t at = hay.find(needle, size_t(std::max(nFrom, 0))); at != std::string::npos; at = hay.find(needle, at + 1)) {
    if (nBefore >= 0 && int(at) >= nBefore) break;
    size_t end = at + needle.size();
    if (request.bWholeWord && ((at > 0 && IsWordChar(hay[at - 1])) || (end < hay.size() && IsWordChar(hay[end]))))
      continue;
    nFound = int(at);
    if (request.bDown || nBefore < 0) break;
  }
  return nFound;
}

BOOL ReplaceInRow(CGridDataSource& source, long nRow, int nColumn, int nPos, const CGridFindRequest& request) {
  CStringArray texts;
  for (int c = 0; c < source.GetColumnCount(); ++c) {
    CString text;
    int nMatched = 0;
    source.GetCellText(c, nRow, text, nMatched, FALSE);
    texts.Add(text);
  }
  CString& cell = texts[nColumn];
  cell = cell.Left(nPos) + request.strReplace + cell.Mid(nPos + request.strFind.GetLength());
  return source.UpdateRowValues(nRow, texts, FALSE) == 0;
}

}  // namespace

BOOL GridSourceFindReplace(CGridDataSource& source, CGridFindRequest& request) {
  long nRows = source.GetDisplayedRowCount();
  int nCols = source.GetColumnCount();
  int c1 = std::max(request.nFirstColumn, 0), c2 = request.nLastColumn < 0 ? nCols - 1 : std::min(request.nLastColumn, nCols - 1);
  long r1 = std::max(request.nFirstRow, 0L), r2 = request.nLastRow < 0 ? nRows - 1 : std::min(request.nLastRow, nRows - 1);
  if (c1 > c2 || r1 > r2 || request.strFind.IsEmpty()) return FALSE;
  if (request.bReplaceAll) {
    for (long r = r1; r <= r2; ++r)
      for (int c = c1; c <= c2; ++c) {
        CString text;
        int nMatched = 0;
        source.GetCellText(c, r, text, nMatched, FALSE);
        int nPos = FindInText(text, request, 0, -1);
        if (nPos < 0 || !source.IsColumnEditable(c) || source.GetRowState(r) == 1) continue;
        // Every match of the cell at once.
        CString replaced;
        for (int from = 0; nPos >= 0; nPos = FindInText(text, request, from, -1)) {
          replaced += text.Mid(from, nPos - from) + request.strReplace;
          from = nPos + request.strFind.GetLength();
          if (FindInText(text, request, from, -1) < 0) replaced += text.Mid(from);
        }
        CGridFindRequest whole = request;
        whole.strFind = text;
        whole.strReplace = replaced;
        if (ReplaceInRow(source, r, c, 0, whole)) ++request.nReplaced;
      }
    return request.nReplaced > 0;
  }
  if (request.bReplace && request.nStartColumn >= 0 && request.nStartRow >= 0 && request.nFoundPos >= 0) {
    ReplaceInRow(source, request.nStartRow, request.nStartColumn, request.nFoundPos, request);
    request.nFoundPos = -1;
  }
  // Walk the cells from the start cell, inside a cell from the last match.
  long r = request.nStartRow < 0 ? (request.bDown ? r1 : r2) : request.nStartRow;
  int c = request.nStartColumn < 0 ? (request.bDown ? c1 : c2) : request.nStartColumn;
  BOOL bFirst = request.nStartRow >= 0 && !request.bIncludeStart;
  int nFromInCell = request.bDown ? request.nFoundPos + 1 : -1;
  int nBeforeInCell = request.bDown ? -1 : request.nFoundPos;
  for (long nSteps = 0; nSteps <= (r2 - r1 + 1) * (c2 - c1 + 1); ++nSteps) {
    if (r >= r1 && r <= r2 && c >= c1 && c <= c2 && source.GetRowState(r) != 1) {
      CString text;
      int nMatched = 0;
      source.GetCellText(c, r, text, nMatched, FALSE);
      int nPos = bFirst ? FindInText(text, request, nFromInCell, nBeforeInCell) : FindInText(text, request, 0, -1);
      if (!bFirst && !request.bDown) nPos = FindInText(text, request, 0, text.GetLength() + 1);
      if (nPos >= 0 && !(bFirst && request.nFoundPos < 0)) {
        request.nFoundColumn = c, request.nFoundRow = r, request.nFoundPos = nPos;
        return TRUE;
      }
    }
    bFirst = FALSE;
    if (request.bDown) {
      if (++c > c2) c = c1, ++r;
      if (r > r2) return FALSE;
    } else {
      if (--c < c1) c = c2, --r;
      if (r < r1) return FALSE;
    }
  }
  return FALSE;
}
