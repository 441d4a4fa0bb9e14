/*
 * Translates the grid's requests into calls on its data source. Sorting and column length pass
 * straight through, and the formula query answers FALSE without asking the source. Find and
 * replace copies the request into the source's own step structure, works out the range and the
 * starting cell, runs one step and writes the answer back into the same request.
 */
#include "grid/LCGridSourceCalls.h"

#include <algorithm>

#include "engine/GridDataSource.h"
#include "engine/GridDataSourceFind.h"

int GridSourceTextColumnLength(CGridDataSource& source, int nColumn) {
  return source.GetTextColumnLength(nColumn);
}

BOOL GridSourceSortRows(CGridDataSource& source, int nFirst, int nLast, BOOL bAscending) {
  return source.SortRows(nFirst, nLast, bAscending ? 1 : 2, TRUE);
}

BOOL GridSourceHasFormulas(CGridDataSource&, int, BOOL) {
  return FALSE;
}

BOOL GridSourceFindReplace(CGridDataSource& source, CGridFindRequest& request) {
  // The step keeps pointers to these two copies, so they must live until FindReplace has returned.
  CString strFind = request.strFind, strReplace = request.strReplace;
  CFindReplaceRequest step;
  step.pFindText = &strFind;
  step.pReplaceText = &strReplace;
  step.bDown = request.bDown;
  step.bWholeCell = request.bWholeWord;
  step.bMatchCase = request.bMatchCase;
  step.bReplaceAll = request.bReplaceAll;
  step.bFindOnly = !request.bReplace && !request.bReplaceAll;
  step.bColumnMode = request.bColumnMode;
  step.bRowMode = request.bRowMode;
  const long nRows = source.GetDisplayedRowCount();
  const int nColumns = source.GetColumnCount();
  // Nothing to search: the request goes back with its answer fields untouched.
  if (nRows <= 0 || nColumns <= 0 || strFind.IsEmpty()) return FALSE;
  // Where the search goes on: the last match or the selected cell, else
  // the range's first cell in the direction.
  const BOOL bCurrent = request.nStartColumn >= 0 && request.nStartRow >= 0;
  // Without a start cell, an upward search over 5 columns and 100 rows begins at column 4, row 99;
  // a downward one begins at 0, 0.
  step.nCurrentColumn = bCurrent ? request.nStartColumn : request.bDown ? 0 : nColumns - 1;
  step.nCurrentRow = bCurrent ? request.nStartRow : request.bDown ? 0 : nRows - 1;
  if (request.bColumnMode) {
    step.nStartColumn = step.nEndColumn = request.nFirstColumn;
  } else if (request.bRowMode) {
    step.nStartRow = step.nEndRow = request.nFirstRow;
  } else if (request.nLastColumn >= 0 && request.nLastRow >= 0) {
    step.nStartColumn = request.nFirstColumn, step.nEndColumn = request.nLastColumn;
    step.nStartRow = request.nFirstRow, step.nEndRow = request.nLastRow;
  } else {
    // One cell: the whole grid from that cell on.
    step.nStartColumn = step.nEndColumn = step.nCurrentColumn;
    step.nStartRow = step.nEndRow = step.nCurrentRow;
  }
  const BOOL bResult = source.FindReplace(step);
  if (bResult && !request.bReplaceAll) {
    request.nFoundColumn = step.nCurrentColumn;
    request.nFoundRow = step.nCurrentRow;
    // A negative offset is reported as position 0.
    request.nFoundPos = std::max(step.nMatchOffset, 0);
  }
  if (bResult && request.bReplaceAll) request.nReplaced = 1;
  request.bRefused = step.bRefused;
  return bResult;
}
