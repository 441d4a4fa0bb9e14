// CTabCtrl: the tab control (tabs over a display area) over QTabBar, with
// TCN_SELCHANGING (a non-zero answer keeps the old tab) and TCN_SELCHANGE
// for the user's clicks and arrow keys; tabs show images from the control's
// image list or are drawn by the parent (TCS_OWNERDRAWFIXED); TCM_ADJUSTRECT
// converts between window and display rectangles.
#pragma once

#include "ui/Wnd.h"

class CImageList;

class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)
public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  LONG InsertItem(int nItem, LPCSTR lpszItem);
  LONG InsertItem(int nItem, TCITEM* pTabCtrlItem) { return LONG(SendMessage(TCM_INSERTITEM, WPARAM(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem))); }
  BOOL DeleteItem(int nItem) { return BOOL(SendMessage(TCM_DELETEITEM, WPARAM(nItem))); }
  BOOL DeleteAllItems() { return BOOL(SendMessage(TCM_DELETEALLITEMS)); }
  BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const { return BOOL(SendMessage(TCM_GETITEM, WPARAM(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem))); }
  BOOL SetItem(int nItem, TCITEM* pTabCtrlItem) { return BOOL(SendMessage(TCM_SETITEM, WPARAM(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem))); }
  int GetItemCount() const { return int(SendMessage(TCM_GETITEMCOUNT)); }
  int GetCurSel() const { return int(SendMessage(TCM_GETCURSEL)); }
  int SetCurSel(int nItem) { return int(SendMessage(TCM_SETCURSEL, WPARAM(nItem))); }
  int GetCurFocus() const { return int(SendMessage(TCM_GETCURFOCUS)); }
  BOOL GetItemRect(int nItem, LPRECT lpRect) const { return BOOL(SendMessage(TCM_GETITEMRECT, WPARAM(nItem), reinterpret_cast<LPARAM>(lpRect))); }
  void AdjustRect(BOOL bLarger, LPRECT lpRect) { SendMessage(TCM_ADJUSTRECT, bLarger, reinterpret_cast<LPARAM>(lpRect)); }
  CImageList* SetImageList(CImageList* pImageList);
  CImageList* GetImageList() const;
  int HitTest(TCHITTESTINFO* pHitTestInfo) const;
  // Owner-drawn tabs (TCS_OWNERDRAWFIXED): the parent's WM_DRAWITEM comes
  // back here unless the parent handles it.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
