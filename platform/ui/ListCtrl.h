// CListCtrl: the list view over QTreeWidget, in report, icon, small-icon
// and list views (LVS_TYPEMASK of the style, switchable at run time): columns,
// items with sub-item texts, item data, images and state images (check
// boxes), selection and focus, sorting by callback, colours, extended
// styles and owner drawing (LVS_OWNERDRAWFIXED sends WM_DRAWITEM per row,
// reflected to DrawItem). Answers LVM_ messages and sends LVN_/NM_
// notifications with the Win32 structures.
#pragma once

#include "ui/Edit.h"
#include "ui/HeaderCtrl.h"
#include "ui/Wnd.h"

// Gives callers typed methods over a message-driven list window. The inline methods pack their
// arguments into WPARAM and LPARAM, send an LVM_ message and cast the LRESULT back, so the window
// must have been created first, and structures passed by pointer need to live only until the call
// returns. A report list is normally built in order: columns, then rows, then sub-item texts
// addressed by the index InsertItem returned. Painting requests travel the other way, entering
// through OnChildNotify and reaching the virtual DrawItem. The label edit and the header are
// exposed through wrapper objects held as members.
class CImageList;

class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)
public:
  using CWnd::Create;
  CListCtrl() = default;
  // Declaring this overload would hide the base class versions of Create, which is why the
  // using-declaration above brings them back into scope.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // Columns.
  int InsertColumn(int nCol, const LVCOLUMN* pColumn);
  int InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
  BOOL DeleteColumn(int nCol) { return BOOL(SendMessage(LVM_DELETECOLUMN, WPARAM(nCol))); }
  // The caller sets the mask in pColumn first, because it selects which fields are filled; for
  // text it must also supply the buffer and its size.
  BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const { return BOOL(SendMessage(LVM_GETCOLUMN, WPARAM(nCol), reinterpret_cast<LPARAM>(pColumn))); }
  BOOL SetColumn(int nCol, const LVCOLUMN* pColumn) { return BOOL(SendMessage(LVM_SETCOLUMN, WPARAM(nCol), reinterpret_cast<LPARAM>(pColumn))); }
  int GetColumnWidth(int nCol) const { return int(SendMessage(LVM_GETCOLUMNWIDTH, WPARAM(nCol))); }
  // MAKELPARAM keeps the low 16 bits of cx, so LVSCW_AUTOSIZE (-1) travels as 0xFFFF and the
  // receiver has to read that word as signed.
  BOOL SetColumnWidth(int nCol, int cx) { return BOOL(SendMessage(LVM_SETCOLUMNWIDTH, WPARAM(nCol), MAKELPARAM(cx, 0))); }
  BOOL GetColumnOrderArray(LPINT piArray, int iCount = -1);
  // The array lists column indexes from left to right: {2, 0, 1} shows column 2 first. It must
  // hold at least iCount entries.
  BOOL SetColumnOrderArray(int iCount, LPINT piArray) { return BOOL(SendMessage(LVM_SETCOLUMNORDERARRAY, WPARAM(iCount), reinterpret_cast<LPARAM>(piArray))); }

  // Items.
  int GetItemCount() const { return int(SendMessage(LVM_GETITEMCOUNT)); }
  // Returns the index the row really got, or -1 on failure. In a sorted list this can differ from
  // the requested iItem, so later calls should use the result.
  int InsertItem(const LVITEM* pItem) { return int(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem))); }
  int InsertItem(int nItem, LPCSTR lpszItem);
  int InsertItem(int nItem, LPCSTR lpszItem, int nImage);
  // The mask comes first here but third in SetItem, and both are integers, so swapped arguments
  // would still compile.
  int InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
  // Rows below the deleted one move up by one index, so a loop deleting several rows should run
  // from the highest index down.
  BOOL DeleteItem(int nItem) { return BOOL(SendMessage(LVM_DELETEITEM, WPARAM(nItem))); }
  BOOL DeleteAllItems() { return BOOL(SendMessage(LVM_DELETEALLITEMS)); }
  BOOL GetItem(LVITEM* pItem) const { return BOOL(SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem))); }
  BOOL SetItem(const LVITEM* pItem) { return BOOL(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem))); }
  BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCSTR lpszItem, int nImage, UINT nState, UINT nStateMask, LPARAM lParam);
  CString GetItemText(int nItem, int nSubItem) const;
  int GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const;
  BOOL SetItemText(int nItem, int nSubItem, LPCSTR lpszText);
  DWORD_PTR GetItemData(int nItem) const;
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  UINT GetItemState(int nItem, UINT nMask) const { return UINT(SendMessage(LVM_GETITEMSTATE, WPARAM(nItem), nMask)); }
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  BOOL SetItemState(int nItem, LVITEM* pItem) { return BOOL(SendMessage(LVM_SETITEMSTATE, WPARAM(nItem), reinterpret_cast<LPARAM>(pItem))); }
  // The state image index sits in bits 12 to 15: an unchecked box is image 1 (0x1000 >> 12, minus
  // 1, gives 0) and a checked box is image 2 (0x2000 gives 1).
  BOOL GetCheck(int nItem) const { return ((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) - 1) != 0; }
  // Image 2 becomes 0x2000 and image 1 becomes 0x1000. The mask limits the change to the state
  // image bits, so selection and focus stay as they are.
  BOOL SetCheck(int nItem, BOOL fCheck = TRUE) { return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK); }
  // The search begins after nItem, so -1 includes row 0; a result of -1 means no further match.
  int GetNextItem(int nItem, int nFlags) const { return int(SendMessage(LVM_GETNEXTITEM, WPARAM(nItem), MAKELPARAM(nFlags, 0))); }
  int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const { return int(SendMessage(LVM_FINDITEM, WPARAM(nStart), reinterpret_cast<LPARAM>(pFindInfo))); }
  UINT GetSelectedCount() const { return UINT(SendMessage(LVM_GETSELECTEDCOUNT)); }
  int GetSelectionMark() const { return int(SendMessage(LVM_GETSELECTIONMARK)); }
  int SetSelectionMark(int iIndex) { return int(SendMessage(LVM_SETSELECTIONMARK, 0, iIndex)); }
  // The framework's "POSITION" walk over selected items: position = index + 1.
  void* GetFirstSelectedItemPosition() const;
  // Takes pos by reference to advance it. Because row 0 is stored as 1, a null position is free to
  // mean the end of the walk.
  int GetNextSelectedItem(void*& pos) const;

  // Geometry and scrolling.
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
  BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref);
  int HitTest(LVHITTESTINFO* pHitTestInfo) const { return int(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo))); }
  int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  int SubItemHitTest(LVHITTESTINFO* pInfo) { return int(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(pInfo))); }
  BOOL GetItemPosition(int nItem, LPPOINT lpPoint) const { return BOOL(SendMessage(LVM_GETITEMPOSITION, WPARAM(nItem), reinterpret_cast<LPARAM>(lpPoint))); }
  BOOL GetViewRect(LPRECT lpRect) const { return BOOL(SendMessage(LVM_GETVIEWRECT, 0, reinterpret_cast<LPARAM>(lpRect))); }
  BOOL Arrange(UINT nCode) { return BOOL(SendMessage(LVM_ARRANGE, WPARAM(nCode))); }
  BOOL EnsureVisible(int nItem, BOOL bPartialOK) { return BOOL(SendMessage(LVM_ENSUREVISIBLE, WPARAM(nItem), bPartialOK)); }
  // Both distances travel whole, not packed into 16-bit halves, and may be negative to scroll
  // back.
  BOOL Scroll(CSize size) { return BOOL(SendMessage(LVM_SCROLL, WPARAM(size.cx), size.cy)); }
  int GetTopIndex() const { return int(SendMessage(LVM_GETTOPINDEX)); }
  int GetCountPerPage() const { return int(SendMessage(LVM_GETCOUNTPERPAGE)); }
  BOOL RedrawItems(int nFirst, int nLast) { return BOOL(SendMessage(LVM_REDRAWITEMS, WPARAM(nFirst), nLast)); }
  BOOL Update(int nItem) { return BOOL(SendMessage(LVM_UPDATE, WPARAM(nItem))); }
  int GetStringWidth(LPCSTR lpsz) const { return int(SendMessage(LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(lpsz))); }
  // Under the Win32 contract the callback receives the item data of two rows, not their indexes,
  // so SetItemData values must identify the rows before sorting. dwData is passed through as its
  // third argument.
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) { return BOOL(SendMessage(LVM_SORTITEMS, dwData, reinterpret_cast<LPARAM>(pfnCompare))); }

  // Looks.
  COLORREF GetBkColor() const { return COLORREF(SendMessage(LVM_GETBKCOLOR)); }
  BOOL SetBkColor(COLORREF cr) { return BOOL(SendMessage(LVM_SETBKCOLOR, 0, LPARAM(cr))); }
  COLORREF GetTextColor() const { return COLORREF(SendMessage(LVM_GETTEXTCOLOR)); }
  BOOL SetTextColor(COLORREF cr) { return BOOL(SendMessage(LVM_SETTEXTCOLOR, 0, LPARAM(cr))); }
  COLORREF GetTextBkColor() const { return COLORREF(SendMessage(LVM_GETTEXTBKCOLOR)); }
  BOOL SetTextBkColor(COLORREF cr) { return BOOL(SendMessage(LVM_SETTEXTBKCOLOR, 0, LPARAM(cr))); }
  DWORD GetExtendedStyle() const { return DWORD(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  // The zero WPARAM means no mask, so dwNewStyle replaces the whole set. To add one style, combine
  // it with GetExtendedStyle first.
  DWORD SetExtendedStyle(DWORD dwNewStyle) { return DWORD(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(dwNewStyle))); }
  CImageList* GetImageList(int nImageList) const;
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);

  // Label editing (LVS_EDITLABELS); the edit is the view's in-place window.
  CEdit* EditLabel(int nItem);
  CEdit* GetEditControl() const;
  // Index -1 names no row, which the message takes as a request to end the current edit.
  void CancelEditLabel() { SendMessage(LVM_EDITLABEL, WPARAM(-1)); }
  // Virtual lists (LVS_OWNERDATA).
  BOOL SetItemCountEx(int iCount, DWORD dwFlags = 0) { return BOOL(SendMessage(LVM_SETITEMCOUNT, WPARAM(iCount), LPARAM(dwFlags))); }
  void SetItemCount(int nItems) { SetItemCountEx(nItems); }
  // The header control of report view.
  CHeaderCtrl* GetHeaderCtrl() const;

  // Owner drawing (LVS_OWNERDRAWFIXED) arrives here.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
  mutable CEdit m_labelEdit;  // wraps the in-place edit window while it lives
  // Mutable, like the label edit, so that a const getter such as GetHeaderCtrl can update the
  // wrapper and return a non-const pointer to it; the view owns the object, so callers must not
  // delete it.
  mutable CHeaderCtrl m_headerCtrl;
};
