// The designer's editable list: a report list that paints its own rows,
// edits one cell at a time in place (Tab and Shift+Tab walk the edit column
// down and up the rows), and can show a check box in front of every row.
// The parent hears of edits through the list view's own notifications, and
// of typing into a cell as of an edit box's change (EN_CHANGE).
// Its painting, check images and editor keys are shared with the user
// program's list; the click and Tab behaviour are the designer's own.
#pragma once

#include "commonui/ListHelpers.h"
#include "runtime/ListRows.h"
#include "ui/ImageList.h"
#include "ui/ListCtrl.h"

namespace vyr {

class CEditListCtrl;

// The in-place edit box; Tab passes on to the list with the Shift state.
class CListCellEdit : public CListCellEditCore {
public:
  explicit CListCellEdit(CEditListCtrl* pList);
  CEditListCtrl* m_pList;
  BOOL m_bShift = FALSE;

protected:
  BOOL m_bTabDown = FALSE;  // its character is not a second Tab

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void EndEdit() override;
  void OnTab() override;
  void OnHidden() override;
  UINT WantedKeys() const override { return DLGC_WANTALLKEYS | DLGC_WANTTAB; }
};

class CEditListCtrl : public CListCtrl {
public:
  CEditListCtrl();
  ~CEditListCtrl() override;

  BOOL m_bEditable = FALSE;  // in-place editing, set by the owner
  int m_nEditColumn = 0;  // -1: the column under the mouse
  int m_nEditRow = -1;  // the row the editor last opened on
  BOOL m_bShiftTab = FALSE;  // the next Tab moves up
  BOOL m_bOwnerDrawn = FALSE;
  COLORREF m_crText;
  COLORREF m_crTextBk;
  COLORREF m_crBk;

  // Check boxes in front of every row; owners give each row its state.
  void EnableCheckBoxes();
  BOOL IsCheckBoxMode() const { return m_bCheckBoxes; }
  // Opens the editor on the selected row at point (client coordinates).
  void EditCell(CPoint point);
  // Hides a shown editor (it writes its text as it loses the focus).
  void HideEditor();
  BOOL IsEditShown() const { return m_bEditShown; }
  CListCellEdit* GetCellEdit() const { return m_pEdit; }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnClick(WPARAM wParam, CPoint point);
  void OnDoubleClick(WPARAM wParam, CPoint point);
  BOOL OnTabKey();
  void ToggleCheck(int nRow);
  // Opens the editor over cell (nRow, nCol); nothing when the cell is
  // narrower than the editor's least width.
  void OpenEditor(int nRow, int nCol);
  int ColumnCount() const;

  friend class CListCellEdit;
  CListCellEdit* m_pEdit = nullptr;
  BOOL m_bEditShown = FALSE;
  int m_nPaintCount = 0;
  CRect m_rcEditRow;  // the edited row's bounds when its editor opened
  BOOL m_bCheckBoxes = FALSE;
  CImageList m_images;
};

// The object list, screen list, join, replacement-value, column-format and
// wizard tables' list: the same list under its own message map.
class CDataListCtrl : public CEditListCtrl {
  DECLARE_MESSAGE_MAP()
};

// Rows are compared by the user's locale (case, kana type and width
// ignored); equal texts keep their order before the sort.
using CListTextEntry = CListSortItem;
using CListSortParam = CListSortContext;
int CompareListTexts(const CListTextEntry& a, const CListTextEntry& b);
// The LVM_SORTITEMS comparison over a CListSortParam.
int CALLBACK SortListCallback(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

using ::FindListViewItem;
using ::GetListItemCheck;
using ::GetSelectedListItem;
using ::SelectListItem;
using ::SetListItemCheck;

}  // namespace vyr
