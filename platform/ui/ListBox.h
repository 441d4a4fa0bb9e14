// CListBox: list boxes (single, multiple and extended selection, sorted,
// item data, owner-drawn) over QListWidget, answering LB_ messages and
// sending LBN_ notifications when the list has LBS_NOTIFY.
#pragma once

#include "ui/Wnd.h"

// Wraps a list box window in thin methods that each send one LB_ message and cast the result, so
// the object holds no list state of its own and the window must exist before they are called.
// Failures come back as the message's LB_ERR. Owner-draw requests travel the other way:
// OnChildNotify receives them and calls the virtual methods, which do nothing unless a derived
// class overrides them.
class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
public:
  using CWnd::Create;
  CListBox() = default;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCount() const { return int(SendMessage(LB_GETCOUNT)); }
  int GetCurSel() const { return int(SendMessage(LB_GETCURSEL)); }
  // Passing -1 clears the selection and returns LB_ERR, which is no failure in that case. Lists
  // with multiple or no selection refuse the message; use SetSel for multiple selection.
  int SetCurSel(int nSelect) { return int(SendMessage(LB_SETCURSEL, WPARAM(nSelect))); }
  int GetSel(int nIndex) const { return int(SendMessage(LB_GETSEL, WPARAM(nIndex))); }
  // The flag travels in wParam and the index in lParam, the reverse of the other calls. Index -1
  // addresses all items.
  int SetSel(int nIndex, BOOL bSelect = TRUE) { return int(SendMessage(LB_SETSEL, bSelect, nIndex)); }
  int GetSelCount() const { return int(SendMessage(LB_GETSELCOUNT)); }
  // rgIndex must have room for nMaxItems entries; the return value is the number actually filled
  // in.
  int GetSelItems(int nMaxItems, LPINT rgIndex) const { return int(SendMessage(LB_GETSELITEMS, WPARAM(nMaxItems), reinterpret_cast<LPARAM>(rgIndex))); }
  // Both ends are packed into 16 bits each, so indices above 65535 do not survive.
  int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) { return int(SendMessage(LB_SELITEMRANGE, bSelect, MAKELONG(nFirstItem, nLastItem))); }
  // The buffer needs GetTextLen(nIndex) + 1 bytes. The CString overload does this sizing itself.
  int GetText(int nIndex, LPSTR lpszBuffer) const { return int(SendMessage(LB_GETTEXT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszBuffer))); }
  void GetText(int nIndex, CString& rString) const;
  // Counts UTF-8 bytes without the terminator, so a text with accented letters is longer than its
  // number of characters.
  int GetTextLen(int nIndex) const { return int(SendMessage(LB_GETTEXTLEN, WPARAM(nIndex))); }
  DWORD_PTR GetItemData(int nIndex) const { return DWORD_PTR(SendMessage(LB_GETITEMDATA, WPARAM(nIndex))); }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) { return int(SendMessage(LB_SETITEMDATA, WPARAM(nIndex), LPARAM(dwItemData))); }
  void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
  int SetItemDataPtr(int nIndex, void* p) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(p)); }
  int GetItemRect(int nIndex, LPRECT lpRect) const { return int(SendMessage(LB_GETITEMRECT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpRect))); }
  int GetItemHeight(int nIndex) const { return int(SendMessage(LB_GETITEMHEIGHT, WPARAM(nIndex))); }
  int SetItemHeight(int nIndex, UINT cyItemHeight) { return int(SendMessage(LB_SETITEMHEIGHT, WPARAM(nIndex), cyItemHeight)); }
  int GetTopIndex() const { return int(SendMessage(LB_GETTOPINDEX)); }
  int SetTopIndex(int nIndex) { return int(SendMessage(LB_SETTOPINDEX, WPARAM(nIndex))); }
  int GetCaretIndex() const { return int(SendMessage(LB_GETCARETINDEX)); }
  int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) { return int(SendMessage(LB_SETCARETINDEX, WPARAM(nIndex), bScroll)); }
  void SetHorizontalExtent(int cxExtent) { SendMessage(LB_SETHORIZONTALEXTENT, WPARAM(cxExtent)); }
  UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;
  int AddString(LPCSTR lpszItem) { return int(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem))); }
  int DeleteString(UINT nIndex) { return int(SendMessage(LB_DELETESTRING, nIndex)); }
  int InsertString(int nIndex, LPCSTR lpszItem) { return int(SendMessage(LB_INSERTSTRING, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszItem))); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  // The search begins after nStartAfter and wraps round; -1 starts at the first item. It matches
  // beginnings of texts, ignoring case.
  int FindString(int nStartAfter, LPCSTR lpszItem) const { return int(SendMessage(LB_FINDSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(lpszItem))); }
  int FindStringExact(int nIndexStart, LPCSTR lpszFind) const { return int(SendMessage(LB_FINDSTRINGEXACT, WPARAM(nIndexStart), reinterpret_cast<LPARAM>(lpszFind))); }
  int SelectString(int nStartAfter, LPCSTR lpszItem) { return int(SendMessage(LB_SELECTSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(lpszItem))); }
  BOOL SetTabStops(int nTabStops, LPINT rgTabStops) { return BOOL(SendMessage(LB_SETTABSTOPS, WPARAM(nTabStops), reinterpret_cast<LPARAM>(rgTabStops))); }
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
