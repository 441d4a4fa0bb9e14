// CListViewRows: what the form view keeps of the rows a list view shows,
// made when its value list loads: the result columns (names as the list's
// own SELECT names them, SQL types, large-object kinds and type texts), the
// fetched row each list row shows, and the column the list is sorted by.
// A row change of the list (a row edited, inserted or deleted outside the
// form's bound controls) reads and keeps it.
#pragma once

#include "afx/Array.h"
#include "afx/Coll.h"

class CListViewRows {
public:
  CStringArray columnNames;
  CWordArray columnTypes;
  CWordArray lobKinds;     // 404, 408, 412, or 0xFFFF for none
  CStringArray typeTexts;  // the type name, with " NOT NULL" when NULL is refused
  CDWordArray rowMap;      // list row -> 0-based row of the list's SELECT
  int nSortColumn = -1;
  BOOL bSortAscending = TRUE;

  // The SELECT row that list row nRow shows (nRow itself when unmapped).
  int ResultRow(int nRow) const {
    return nRow >= 0 && nRow < rowMap.GetSize() ? int(rowMap[nRow]) : nRow;
  }
  BOOL HasLobColumn() const {
    for (INT_PTR i = 0; i < lobKinds.GetSize(); ++i)
      if (lobKinds[i] != 0xFFFF) return TRUE;
    return FALSE;
  }
};
