// Small list and text helpers of the user program: a string looked up in a
// string array, a row looked up in a list view by its first column texts,
// the locale comparison that sorts list views (equal texts keep their
// order), and single selection and check boxes of list-view items.
#pragma once

#include "afx/Coll.h"
#include "afx/String.h"
#include "win32/WinTypes.h"

class CListCtrl;

// The index of the first element equal to text (case-sensitive), or -1.
int FindStringIndex(const CStringArray& array, const CString& text);

// The last row whose first nCount column texts equal the texts given, or
// -1 when none does.
int FindListViewItem(CListCtrl& list, int nCount, ...);

// One row of a list view being sorted: its text in the sorted column and
// its row number before the sort.
struct CListSortItem {
  CString strText;
  int nRow = 0;
};

// What the sort callback gets: the direction and one record per row,
// indexed by the row number each row's item data holds.
struct CListSortContext {
  BOOL bDescending = FALSE;
  const CListSortItem* pItems = nullptr;
};

// -1 or 1 by the user's locale (case, kana type and width ignored); equal
// texts are ordered by their row numbers before the sort.
int CompareItemTexts(const CListSortItem& a, const CListSortItem& b);
// The list view's sort callback (LVM_SORTITEMS) over a CListSortContext.
int CALLBACK CompareListItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

// The first selected item, or -1.
int GetSelectedListItem(CListCtrl& list);
// Moves the selection and the focus to nItem.
void SelectListItem(CListCtrl& list, int nItem);
// Appends an item with the text; its index.
int AppendListItem(CListCtrl& list, const CString& text);
// State image 2 when the low bit of nChecked is set, else 1.
void SetListItemCheck(CListCtrl& list, int nItem, int nChecked);
// 1 checked, 0 unchecked, -1 no state image.
int GetListItemCheck(CListCtrl& list, int nItem);

// Form wizard: a row of several texts.
// Inserts a row after the last one whose item text is texts[0] (at the end
// when none is), with texts[1], texts[2], ... as its sub-item texts; the
// new row's index, or -1 when the row cannot be inserted or texts is empty.
int AddListRow(CListCtrl& list, const CStringArray& texts);
