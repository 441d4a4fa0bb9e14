// The grid's calls of its data source for sorting, find and replace and
// column lengths, in the grid's terms (source columns, ascending or not);
// formulas keep the least behaviour of a data source without them.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"

class CGridDataSource;

// One find or replace request and its answer.
struct CGridFindRequest {
  int nStartColumn = -1;  // the cell after (or before) which the search starts
  long nStartRow = -1;
  int nFirstColumn = 0, nLastColumn = -1;  // the columns searched (data source columns)
  long nFirstRow = 0, nLastRow = -1;       // the rows searched
  BOOL bDown = TRUE;
  BOOL bWholeWord = FALSE;
  BOOL bMatchCase = FALSE;
  BOOL bFindNext = TRUE;
  BOOL bReplace = FALSE;
  BOOL bReplaceAll = FALSE;
  BOOL bIncludeStart = FALSE;  // the start cell itself is searched (replace of the found text)
  BOOL bColumnMode = FALSE;    // a column is selected: nFirstColumn, every row
  BOOL bRowMode = FALSE;       // a row is selected: nFirstRow, every column
  CString strFind, strReplace;
  // Answer: the cell and position of the match, replacements made.
  int nFoundColumn = -1;
  long nFoundRow = -1;
  int nFoundPos = -1;
  int nReplaced = 0;
  BOOL bRefused = FALSE;  // Replace All could not write, and said why
};

// The declared length of a character column; 0 (no limit) for others.
int GridSourceTextColumnLength(CGridDataSource& source, int nColumn);
// Sorts the rows by columns first..last (typed keys, stable); the user's
// command sorts again even when the same sort is in force, since the rows
// may have changed since.
BOOL GridSourceSortRows(CGridDataSource& source, int nFirst, int nLast, BOOL bAscending);
// Whether a column holds formulas: none until the data source keeps them.
BOOL GridSourceHasFormulas(CGridDataSource& source, int nColumn, BOOL bAny);
// One step of the find dialog through the data source's search, which
// keeps the pending match between steps; TRUE when a match was found (or,
// for Replace All, replaced).
BOOL GridSourceFindReplace(CGridDataSource& source, CGridFindRequest& request);

// The text the program shows for NULL ("Options"/"DisplayNullAs"), kept by
// the data source's support.
const CString& GridDisplayNullAs();
