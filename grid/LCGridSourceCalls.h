// Calls the grid makes of its data source that the data source does not
// offer yet (sorting, find and replace, column lengths, formulas), each
// with the least behaviour that keeps the grid's commands sound: what a
// data source without sorting, formulas or declared lengths would answer.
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
  CString strFind, strReplace;
  // Answer: the cell and position of the match, replacements made.
  int nFoundColumn = -1;
  long nFoundRow = -1;
  int nFoundPos = -1;
  int nReplaced = 0;
};

// The declared length of a text column; 0 (no limit) while the data source
// keeps none for the grid.
int GridSourceTextColumnLength(CGridDataSource& source, int nColumn);
// Sorting by columns first..last: rows keep their fetched order until the
// data source sorts.
BOOL GridSourceSortRows(CGridDataSource& source, int nFirst, int nLast, BOOL bAscending);
// Whether a column holds formulas: none until the data source keeps them.
BOOL GridSourceHasFormulas(CGridDataSource& source, int nColumn, BOOL bAny);
// Searches the displayed texts (unformatted) and replaces through row
// updates; TRUE when a match was found (or, for Replace All, replaced).
BOOL GridSourceFindReplace(CGridDataSource& source, CGridFindRequest& request);

// The text the program shows for NULL ("Options"/"DisplayNullAs"), kept by
// the data source's support.
const CString& GridDisplayNullAs();
