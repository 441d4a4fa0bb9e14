// The grid sorts and filters its rows on the client by the texts its cells
// show, compared through each column's SQL type: numbers as numbers (exact
// for decimals, 64 bits for integers), dates and times by their fields,
// other texts by the user locale's collation, ignoring case, kana type and
// width. A text with no value of its type (NULL shown as its text, an
// empty cell) sorts before every value. CGridSortItem carries the keys of
// one row, or of one side of a filter test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "afx/Array.h"
#include "afx/String.h"
#include "runtime/TypedSortKey.h"
#include "win32/Win32.h"

class CGridSortItem {
public:
  CStringArray m_keyTexts;  // one per key column, in key order
  WORD m_nCurrentKey = 0;   // the key compared first; 0 between comparisons
  int m_nPosition = 0;      // display position before the sort: breaks ties
  CWordArray m_keyTypes;    // SQL type of each key, nullable bit cleared
  BOOL m_bAscending = TRUE;
  int m_nRowIndex = 0;      // the row-array index of the row
};

// Negative, 0 or positive: the items' keys compared by type from the
// current key on, in the direction of a; both current keys end at 0. Items
// whose every key is equal come out in their former order, whatever the
// direction.
int CompareSortItems(CGridSortItem& a, CGridSortItem& b);
// The current keys compared as texts in the user's locale (ignoring case,
// kana type and width); equal texts at the last key fall back on position.
int CompareKeyTexts(CGridSortItem& a, CGridSortItem& b);
// Sorts the values ascending.
void SortIndexArray(CUIntArray& values);
// The index of the first element equal to p at or after nStart; -1 when
// none (also when nStart is at or past the end).
int FindPtrInArray(const CPtrArray& array, const void* p, int nStart);

