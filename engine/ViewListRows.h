// CListViewRows: what the form view keeps of the rows a list view shows,
// made when its value list loads: the result columns (names as the list's
// own SELECT names them, SQL types, large-object kinds and type texts), the
// fetched row each list row shows, and the column the list is sorted by.
// A row change of the list (a row edited, inserted or deleted outside the
// form's bound controls) reads and keeps it.
#pragma once

#include <vector>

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

  // A value as its row was read, by which a change of the row names it: a
  // FLOAT with every digit it needs, a date or time in the user's style,
  // and whether it was NULL (an empty text, or one that reads as the NULL
  // input text, is a value).
  struct CReadValue {
    CString strText;
    BOOL bNull = FALSE;
  };
  // By SELECT row, then column.
  std::vector<std::vector<CReadValue>> readRows;

  void SetReadValue(int nResultRow, INT_PTR nColumn, const CString& strText, BOOL bNull) {
    if (nResultRow < 0 || nColumn < 0) return;
    if (size_t(nResultRow) >= readRows.size()) readRows.resize(size_t(nResultRow) + 1);
    std::vector<CReadValue>& row = readRows[size_t(nResultRow)];
    if (size_t(nColumn) >= row.size()) row.resize(size_t(nColumn) + 1);
    row[size_t(nColumn)] = {strText, bNull};
  }
  // The values list row nRow was read as; null when they are not known.
  const std::vector<CReadValue>* ReadRow(int nRow) const {
    const int nResult = ResultRow(nRow);
    return nResult >= 0 && size_t(nResult) < readRows.size() ? &readRows[size_t(nResult)] : nullptr;
  }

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
