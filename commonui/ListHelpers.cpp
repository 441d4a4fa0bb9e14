// List and text helpers.
#include "commonui/ListHelpers.h"

#include <cstdarg>
#include <vector>

#include "ui/ListCtrl.h"
#include "win32/Win32.h"

int FindStringIndex(const CStringArray& array, const CString& text) {
  for (INT_PTR i = 0; i < array.GetSize(); ++i)
    if (array[i] == text) return int(i);
  return -1;
}

// Exactly nCount const char* arguments must follow; a null one is compared as an empty text.
int FindListViewItem(CListCtrl& list, int nCount, ...) {
  std::vector<CString> texts;
  va_list args;
  va_start(args, nCount);
  for (int i = 0; i < nCount; ++i) {
    const char* psz = va_arg(args, const char*);
    texts.emplace_back(psz ? psz : "");
  }
  va_end(args);
  // Searching upwards makes the lowest matching row win. With nCount 0 nothing is compared, so the
  // last row matches.
  for (int nItem = list.GetItemCount() - 1; nItem >= 0; --nItem) {
    BOOL bSame = TRUE;
    for (int i = 0; i < nCount && bSame; ++i) bSame = lstrcmpA(list.GetItemText(nItem, i), texts[size_t(i)]) == 0;
    if (bSame) return nItem;
  }
  return -1;
}

int CompareItemTexts(const CListSortItem& a, const CListSortItem& b) {
  const int n = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE | NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH,
                               a.strText, -1, b.strText, -1);
  if (n == CSTR_LESS_THAN) return -1;
  if (n == CSTR_GREATER_THAN) return 1;
  // Equal texts, and a comparison that failed with 0, are ordered by row number, since the list
  // view's sort does not itself promise to keep their order.
  return a.nRow < b.nRow ? -1 : a.nRow > b.nRow ? 1 : 0;
}

int CALLBACK CompareListItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort) {
  const auto* pContext = reinterpret_cast<const CListSortContext*>(lParamSort);
  // The item data is used as an index unchecked, so it must hold the row numbers before the sort
  // starts.
  const int n = CompareItemTexts(pContext->pItems[lParam1], pContext->pItems[lParam2]);
  return pContext->bDescending ? -n : n;
}

int GetSelectedListItem(CListCtrl& list) {
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) return i;
  return -1;
}

void SelectListItem(CListCtrl& list, int nItem) {
  const int nOld = GetSelectedListItem(list);
  if (nOld >= 0) list.SetItemState(nOld, 0, LVIS_SELECTED | LVIS_FOCUSED);
  list.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int AppendListItem(CListCtrl& list, const CString& text) {
  LVITEM item{};
  item.mask = LVIF_TEXT;
  item.iItem = list.GetItemCount();
  item.iSubItem = 0;
  // LVITEM has a non-const text pointer because other calls write through it; inserting only reads
  // it.
  item.pszText = const_cast<char*>(text.GetString());
  return list.InsertItem(&item);
}

void SetListItemCheck(CListCtrl& list, int nItem, int nChecked) {
  // The state image number sits in bits 12 to 15: checked is image 2, stored as 0x2000, and
  // unchecked is image 1, 0x1000.
  list.SetItemState(nItem, INDEXTOSTATEIMAGEMASK((nChecked & 1) ? 2 : 1), LVIS_STATEIMAGEMASK);
}

int GetListItemCheck(CListCtrl& list, int nItem) {
  // 0x2000 shifted down is 2 and gives 1; with no image the 0 gives -1.
  return int(list.GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) - 1;
}

// Form wizard: a row of several texts.
int AddListRow(CListCtrl& list, const CStringArray& texts) {
  if (texts.GetSize() == 0) return -1;
  int nAfter = -1;
  // Stops at the lowest row with the same first text, so such rows stay together in the order
  // added: in A, B, A, C a new A gets index 3.
  for (int i = list.GetItemCount() - 1; i >= 0 && nAfter < 0; --i)
    if (list.GetItemText(i, 0) == texts[0]) nAfter = i;
  LVITEM item{};
  item.mask = LVIF_TEXT;
  item.iItem = nAfter >= 0 ? nAfter + 1 : list.GetItemCount();
  item.pszText = const_cast<char*>(texts[0].GetString());
  const int nItem = list.InsertItem(&item);
  if (nItem < 0) return -1;
  for (int i = 1; i < texts.GetSize(); ++i) list.SetItemText(nItem, i, texts[i]);
  return nItem;
}
