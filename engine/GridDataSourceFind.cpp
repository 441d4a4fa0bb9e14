// Find and Replace in the grid: the data source searches the shown cells of
// a range, cell by cell and row by row in the dialog's direction, keeps the
// selected match between the dialog's steps, and replaces a match through
// the normal row update. Deleted rows are passed over; Replace leaves LOB
// and ROWID cells alone, while Find still searches their captions.
#include <algorithm>
#include <string>

#include "engine/GridDataSource.h"
#include "engine/GridDataSourceFind.h"
#include "engine/GridRow.h"
#include "formmodel/ColumnLayout.h"
#include "foundations/SqlTypes.h"
#include "foundations/ParseLocaleNumber.h"
#include "win32/Win32.h"

namespace {

// The user locale's upper case; the byte length stays.
void UpperCaseText(CString& strText) {
  std::string s = strText.str();
  CharUpperBuffA(s.data(), DWORD(s.size()));
  strText = CString(s.c_str(), int(s.size()));
}

}  // namespace

// Gives 0 both for a column outside the display order and for a column that holds no text, so a
// caller cannot tell the two apart.
int CGridDataSource::GetTextColumnLength(int nColumn) const {
  if (nColumn < 0 || nColumn >= m_columnOrder.GetSize()) return 0;
  const CColumnDescriptor& d = m_columns[Descriptor(nColumn)];
  return d.IsTextType() ? int(d.GetLength()) : 0;
}

BOOL CGridDataSource::IsUnreplaceable(int nColumn) const {
  return IsLobColumn(nColumn) || HasLayoutLobKind(nColumn) || IsRowIdColumn(nColumn);
}

// Makes the cell the current one of the search. m_strFindCell keeps the text in its own case, from
// which ReplaceCurrent builds the new value, while m_strFindSearched is the copy that is compared.
// The window opens over the whole text and a match selected earlier is forgotten.
void CGridDataSource::LoadFindCell(int nColumn, long nRow, const CFindReplaceRequest& request) {
  int nMatched = 0;
  CString strResult;
  const CGridRow* pRow = GetRowAt(nRow);
  const BOOL bFormula = pRow && pRow->GetFormulaResult(nColumn, strResult);
  GetCellText(nColumn, nRow, m_strFindCell, nMatched, !bFormula);
  GetCellText(nColumn, nRow, m_strFindSearched, nMatched, TRUE);
  if (!request.bMatchCase) UpperCaseText(m_strFindSearched);
  m_nFindWindowStart = 0;
  m_nFindWindowEnd = m_strFindSearched.GetLength();
  m_nFindMatch = -1;
  m_nFindCellColumn = nColumn;
  m_nFindCellRow = nRow;
}

// Searches the part of the loaded cell between m_nFindWindowStart and m_nFindWindowEnd, then
// shrinks it past the match, so that repeated calls step through one cell. Finding "bc" downwards
// in "abcabc" gives 1, then 4, then -1. A start of -1 marks the cell as used up until it is loaded
// again or the direction turns.
int CGridDataSource::FindInCell(CFindReplaceRequest& request) {
  const std::string& text = m_strFindSearched.str();
  const std::string find = request.pFindText ? request.pFindText->str() : std::string();
  const int nLength = int(find.size());
  int nFound = -1;
  if (request.bWholeCell) {
    if (m_nFindWindowStart >= 0 && text == find) nFound = 0;
    // A whole cell can match only once: the next call on the same load finds nothing.
    m_nFindWindowStart = -1;
  } else {
    // A turn of direction goes on from the selected match.
    if (m_nFindMatch >= 0 && request.bDown != m_bFindLastDown) {
      // With "bc" selected at 4 in "abcabc", a turn upwards sets the window to 0..4, and the match
      // at 1 comes next.
      if (request.bDown) m_nFindWindowStart = m_nFindMatch + nLength, m_nFindWindowEnd = int(text.size());
      else m_nFindWindowStart = 0, m_nFindWindowEnd = m_nFindMatch;
    }
    // The test for a negative start must come before substr, where -1 would become a huge offset.
    if (m_nFindWindowStart >= 0 && nLength > 0 && m_nFindWindowEnd - m_nFindWindowStart >= nLength) {
      const std::string window = text.substr(size_t(m_nFindWindowStart), size_t(m_nFindWindowEnd - m_nFindWindowStart));
      const size_t at = request.bDown ? window.find(find) : window.rfind(find);
      if (at != std::string::npos) nFound = m_nFindWindowStart + int(at);
    }
    // Going on after the match's end means matches never overlap: "aa" is found once in "aaa".
    if (nFound >= 0 && request.bDown) m_nFindWindowStart = nFound + nLength;
    else if (nFound >= 0) m_nFindWindowEnd = nFound;
    else m_nFindWindowStart = -1;
  }
  m_nFindMatch = nFound;
  request.nMatchOffset = nFound;
  m_bFindLastDown = request.bDown;
  return nFound;
}

// Turns the dialog's selection into a walk: the start fields become the corner where the search
// begins and the end fields the opposite one. While a match is pending the current cell is left
// alone, so that the next step goes on from it.
void CGridDataSource::PrepareFindRange(CFindReplaceRequest& request) {
  const long nRows = m_nRowsDisplayed;
  const int nColumns = int(m_columnOrder.GetSize());
  BOOL bRange = TRUE;
  if (request.bColumnMode) {
    request.nStartRow = 0;
    request.nEndRow = nRows - 1;
  } else if (request.bRowMode) {
    request.nStartColumn = 0;
    request.nEndColumn = nColumns - 1;
  } else if (request.nStartColumn == request.nEndColumn && request.nStartRow == request.nEndRow) {
    // One cell: the whole grid, from that cell on.
    if (!m_bMatchPending) {
      // This must be saved before the start fields are widened to the whole grid below.
      request.nCurrentColumn = request.nStartColumn;
      request.nCurrentRow = request.nStartRow;
    }
    request.nStartColumn = 0;
    request.nEndColumn = nColumns - 1;
    request.nStartRow = 0;
    request.nEndRow = nRows - 1;
    // Keeps the selected cell as the starting point; otherwise the last step here would move it to
    // the grid's corner.
    bRange = FALSE;
  }
  const int c1 = std::min(request.nStartColumn, request.nEndColumn), c2 = std::max(request.nStartColumn, request.nEndColumn);
  const long r1 = std::min(request.nStartRow, request.nEndRow), r2 = std::max(request.nStartRow, request.nEndRow);
  if (request.bDown) {
    request.nStartColumn = c1, request.nStartRow = r1, request.nEndColumn = c2, request.nEndRow = r2;
  } else {
    // Upwards, columns 2 to 5 of rows 1 to 9 start at column 5, row 9. FindNext returns to
    // nStartColumn on each new row, so it has to be the right edge here.
    request.nStartColumn = c2, request.nStartRow = r2, request.nEndColumn = c1, request.nEndRow = r1;
  }
  if (!m_bMatchPending && bRange) {
    request.nCurrentColumn = request.nStartColumn;
    request.nCurrentRow = request.nStartRow;
  }
}

BOOL CGridDataSource::FindNext(CFindReplaceRequest& request) {
  if (!request.pFindText || request.pFindText->IsEmpty()) return FALSE;
  // With a match pending, the loaded cell and its window are kept, and a further match in the same
  // cell is found before the walk moves on.
  BOOL bLoad = !m_bMatchPending;
  if (bLoad) m_bFindLastDown = request.bDown;
  const int nStep = request.bDown ? 1 : -1;
  const long nTop = std::min(request.nStartRow, request.nEndRow), nBottom = std::max(request.nStartRow, request.nEndRow);
  const int nLeft = std::min(request.nStartColumn, request.nEndColumn);
  const int nRight = std::max(request.nStartColumn, request.nEndColumn);
  if (request.bColumnMode && !request.bFindOnly && IsUnreplaceable(request.nCurrentColumn)) return FALSE;
  if (!request.bMatchCase) UpperCaseText(*request.pFindText);
  // A row needs an entry in the display map to be searched, whatever the displayed count says.
  const long nLoaded = std::min(m_nRowsDisplayed, long(m_displayMap.GetSize()));
  auto inRows = [&](long r) { return r >= nTop && r <= nBottom && r >= 0 && r < nLoaded; };
  auto deleted = [&](long r) { return GetRowState(r) == CGridRow::kDeleted; };

  long nRow = request.nCurrentRow;
  int nColumn = request.nCurrentColumn;
  if (inRows(nRow) && deleted(nRow)) {
    if (request.bRowMode) return FALSE;
    while (inRows(nRow) && deleted(nRow)) nRow += nStep;
    // The walk enters a different row, so it begins at the range's first column in the search
    // direction and drops the window of the old cell.
    nColumn = request.nStartColumn;
    bLoad = TRUE;
  }
  while (inRows(nRow)) {
    if (nColumn >= nLeft && nColumn <= nRight && (request.bFindOnly || !IsUnreplaceable(nColumn))) {
      if (bLoad || nColumn != m_nFindCellColumn || nRow != m_nFindCellRow) LoadFindCell(nColumn, nRow, request);
      bLoad = FALSE;
      if (FindInCell(request) >= 0) {
        request.nCurrentColumn = nColumn;
        request.nCurrentRow = nRow;
        return TRUE;
      }
    }
    bLoad = TRUE;
    nColumn += nStep;
    if (nColumn < nLeft || nColumn > nRight) {
      // Steps at least once, then on over deleted rows; leaving the range ends the outer loop too.
      do nRow += nStep;
      while (inRows(nRow) && deleted(nRow));
      nColumn = request.nStartColumn;
    }
  }
  request.nMatchOffset = -1;
  return FALSE;
}

// FALSE means that the cell does not exist or that UpdateRowValues returned -3. TRUE does not
// promise a replacement: it is also returned when the cell may not be changed or holds no match.
BOOL CGridDataSource::ReplaceCurrent(CFindReplaceRequest& request) {
  const long nRow = request.nCurrentRow;
  const int nColumn = request.nCurrentColumn;
  if (!GetRowAt(nRow) || nColumn < 0 || nColumn >= m_columnOrder.GetSize()) return FALSE;
  if (IsUnreplaceable(nColumn) || !request.pFindText) return TRUE;
  if (!m_bMatchPending || nColumn != m_nFindCellColumn || nRow != m_nFindCellRow) {
    if (!request.bMatchCase) UpperCaseText(*request.pFindText);
    LoadFindCell(nColumn, nRow, request);
    if (FindInCell(request) < 0) return TRUE;
    // FindNext then keeps the window set at the end of this method instead of loading the cell
    // afresh.
    m_bMatchPending = TRUE;
  }
  const int nMatch = request.bWholeCell ? 0 : m_nFindMatch;
  if (nMatch < 0) return TRUE;
  const CString strReplace = request.pReplaceText ? *request.pReplaceText : CString();
  // The update takes the texts of the whole row, so the other columns are passed with what they
  // hold now.
  CStringArray texts;
  for (int c = 0; c < m_columnOrder.GetSize(); ++c) {
    CString strText, strResult;
    int nMatched = 0;
    const CGridRow* pRow = GetRowAt(nRow);
    GetCellText(c, nRow, strText, nMatched, !(pRow && pRow->GetFormulaResult(c, strResult)));
    texts.Add(strText);
  }
  const int nFindLength = request.pFindText->GetLength();
  // A reference into the array: assigning to it changes the text that is passed to the update.
  CString& strCell = texts.ElementAt(nColumn);
  // An upper-case column takes its replacement upper-cased, as Replace All
  // and typing give it.
  CString strPut = strReplace;
  const CColumnLayout* pLayout = Layout(nColumn);
  if (pLayout) pLayout->ApplyCase(strPut);
  // Replacing "bc" at 4 in "abcabc" with "X" joins "abca", "X" and an empty rest to "abcaX".
  strCell = request.bWholeCell ? strPut : m_strFindCell.Left(nMatch) + strPut + m_strFindCell.Mid(nMatch + nFindLength);
  PlainNumberText(strCell, nColumn);
  if (UpdateRowValues(nRow, texts, request.bReplaceAll) == -3) return FALSE;
  // The search goes on around the replacement in the cell's new text.
  const int nStart = m_nFindWindowStart, nEnd = m_nFindWindowEnd;
  // Saved together with the window because loading the cell resets the window to the whole text.
  const BOOL bDown = m_bFindLastDown;
  LoadFindCell(nColumn, nRow, request);
  m_bFindLastDown = bDown;
  if (request.bWholeCell || nStart < 0) {
    m_nFindWindowStart = -1;
  } else if (bDown) {
    // Starting behind the replacement keeps it from being searched itself: "a" replaced by "aa"
    // would otherwise match without end. The limit covers a stored text that came out shorter.
    m_nFindWindowStart = std::min(nMatch + strReplace.GetLength(), m_strFindSearched.GetLength());
  } else {
    // Upwards only the text before the replacement is left to search.
    m_nFindWindowStart = std::min(nStart, nMatch);
    m_nFindWindowEnd = std::min(nEnd, nMatch);
  }
  m_nFindMatch = -1;
  return TRUE;
}

BOOL CGridDataSource::FindReplace(CFindReplaceRequest& request) {
  if (request.bWholeCell) request.nMatchOffset = 0;
  PrepareFindRange(request);
  if (request.bColumnMode && request.pFindText && !IsTextColumn(request.nCurrentColumn)) {
    // A plain number finds the cell that shows it formatted.
    CString strPlain;
    // Text that does not parse as a number is searched as typed.
    if (ParseLocaleNumber(request.pFindText->GetString(), "$", nullptr, nullptr, nullptr, &strPlain)) {
      FormatNumberText(strPlain, request.nCurrentColumn, FALSE);
      *request.pFindText = strPlain;
    }
  }
  BOOL bResult;
  if (request.bFindOnly) {
    bResult = FindNext(request);
    m_bMatchPending = bResult;
  } else if (request.bReplaceAll) {
    // Every match of the range, also those before the selected cell.
    if (!m_bMatchPending) {
      request.nCurrentColumn = request.nStartColumn;
      request.nCurrentRow = request.nStartRow;
    }
    bResult = ReplaceAll(request);
  } else {
    // The replacement comes first and the search then selects the next match, so the result tells
    // whether another match was found, not whether one was replaced.
    ReplaceCurrent(request);
    bResult = FindNext(request);
    m_bMatchPending = bResult;
  }
  return bResult;
}
