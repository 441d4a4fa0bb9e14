// One step of the grid's Find and Replace dialog as the data source takes
// it: the range searched (display coordinates), where the search goes on,
// what the dialog asked, and the match found.
#pragma once

#include "afx/String.h"

struct CFindReplaceRequest {
  // One corner of the range and the other; after the range is prepared,
  // "start" is where the search begins (the bottom-right corner upwards).
  int nStartColumn = 0;
  long nStartRow = 0;
  int nEndColumn = 0;
  long nEndRow = 0;
  // Where the search goes on; set to the match found.
  int nCurrentColumn = 0;
  long nCurrentRow = 0;
  BOOL bFindOnly = TRUE;              // Find Next: nothing is replaced
  CString* pFindText = nullptr;       // upper-cased in place when case is ignored
  CString* pReplaceText = nullptr;
  BOOL bDown = TRUE;                  // down and right, else up and left
  BOOL bWholeCell = FALSE;            // the whole cell must equal the text
  BOOL bMatchCase = FALSE;
  BOOL bReplaceAll = FALSE;
  BOOL bRowMode = FALSE;              // whole rows selected: every column
  BOOL bColumnMode = FALSE;           // a column selected: every row
  int nMatchOffset = -1;              // answer: the match's offset in the cell text
  BOOL bRefused = FALSE;              // answer: Replace All could not write, and said why
};
