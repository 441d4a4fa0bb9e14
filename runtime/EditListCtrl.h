// CEditListCtrl: a report list that draws its rows itself and edits one
// cell at a time in place, in an edit box or, for columns given a choice
// list, in a drop-down list. The owning dialog sets the public switches and
// hears of edits through three private messages; the list knows nothing of
// databases. Also here: CIconComboBox, CFocusButton, and the list-view,
// array and number helpers the dialogs share with it.
#pragma once

#include "afx/Array.h"
#include "afx/Coll.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/ImageList.h"
#include "ui/ListCtrl.h"
#include "runtime/ListRows.h"

// Sent to the list's parent.
#define WM_ELC_READONLY_ROW (WM_USER + 109)  // posted; wParam row
#define WM_ELC_DROPDOWN_CLOSED (WM_USER + 124)  // wParam column, lParam chosen index
#define WM_ELC_EDIT_STARTS (WM_USER + 125)  // wParam column

class CEditListCtrl;

// The in-place edit box: Enter keeps, Escape cancels, Tab stays.
class CListCellEdit : public CListCellEditCore {
public:
  CListCellEdit(CEditListCtrl* pList);
  CEditListCtrl* m_pList;

protected:
  void EndEdit() override;
  void OnHidden() override;
};

// The in-place drop-down list: Enter keeps, Escape cancels; typing is
// swallowed (the arrow keys still choose).
class CListCellCombo : public CComboBox {
public:
  CListCellCombo(CEditListCtrl* pList) : m_pList(pList) {}
  CEditListCtrl* m_pList;
  int m_nRow = -1;
  int m_nCol = -1;
  BOOL m_bCancelled = FALSE;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CEditListCtrl : public CListCtrl {
public:
  CEditListCtrl();
  ~CEditListCtrl() override;

  BOOL m_bEditable = FALSE;
  int m_nEditColumn = 0;  // -1: the column under the mouse
  BOOL m_bNoIcon = FALSE;  // labels start 16 pixels further left
  BOOL m_bOwnerDrawn = FALSE;
  int m_nEditRow = -1;
  COLORREF m_crText;
  COLORREF m_crTextBk;
  COLORREF m_crBk;
  COLORREF m_crHighlight = RGB(255, 0, 0);

  void EnableCheckBoxes();
  BOOL IsCheckBoxMode() const { return m_bCheckBoxes; }
  // Makes column nCol a drop-down column with a copy of choices; a selected
  // row's cell that holds no choice takes the first one (or "").
  void SetColumnChoices(int nCol, const CStringArray& choices);
  // bUnlock FALSE locks the cell (once), TRUE unlocks it.
  void SetCellLocked(int nRow, int nCol, BOOL bUnlock);
  BOOL IsCellLocked(int nRow, int nCol) const;
  void AddReadOnlyRow(int nRow) { m_readOnlyRows.Add(WORD(nRow)); }
  void AddHighlightRow(int nRow) { m_highlightRows.Add(WORD(nRow)); }
  void ClearHighlightRows() { m_highlightRows.RemoveAll(); }
  void EnableList(BOOL bEnable);
  BOOL IsListEnabled() const { return m_bEnabledLook; }
  // Forgets the locked cells and deletes every row; read-only and highlighted
  // rows stay marked.
  BOOL DeleteAllItems();
  // Opens the editor of the cell under point (client coordinates).
  void EditCellAt(CPoint point);

  BOOL IsEditShown() const { return m_bEditShown; }
  BOOL IsDropDownShown() const { return m_bDropDownShown; }
  CListCellEdit* GetCellEdit() const { return m_pEdit; }
  CListCellCombo* GetCellCombo() const { return m_pCombo; }
  // Hides whichever editor is shown (the editor writes back as it loses
  // the focus, unless cancelled).
  void HideEditors();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnClick(UINT message, WPARAM wParam, CPoint point);
  void OnFocusChange(UINT message, WPARAM wParam, LPARAM lParam);
  void OnPaintCount();
  int FirstSelectedRow() const;
  int ColumnCount() const;

  friend class CListCellEdit;
  friend class CListCellCombo;
  CListCellEdit* m_pEdit = nullptr;
  CImageList m_images;
  BOOL m_bCheckBoxes = FALSE;
  CListCellCombo* m_pCombo = nullptr;
  CObArray m_choices;  // per column: null or a CStringArray (owned)
  BOOL m_bEditShown = FALSE;
  BOOL m_bDropDownShown = FALSE;
  int m_nPaintCount = 0;
  CRect m_rcEditRow;  // the edited row's bounds when its editor opened
  CWordArray m_readOnlyRows;
  CWordArray m_highlightRows;
  BOOL m_bEnabledLook = TRUE;
  CPoint m_ptClick{0, 0};
  CWordArray m_lockedCells;  // (row, column) pairs
};

// A push button that never shows the default frame: it gives the focus up
// (or, keeping it, hands it to its parent when leaving).
class CFocusButton : public CButton {
public:
  BOOL m_bKeepsFocus = FALSE;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A combo box that shows a file's small icon in front of each item; items
// are "file,icon index" texts, a file in double quotes allowed.
class CIconComboBox : public CComboBox {
public:
  int m_nIconWidth = 16;
  int m_nIconHeight = 16;

  // The index of the new item, or -1 when the list refused it. The icon
  // location is "file,icon index" (the file may be in double quotes).
  int AddItem(const CString& strText, const CString& strIconSpec);
  // An item that is its own icon location.
  int AddItem(const CString& strItem) { return AddItem(strItem, strItem); }
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
  // The items' icons go with the window.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The index of the first element equal to value at or after nStart, or -1.
int FindWordInArray(const CWordArray& array, WORD value, int nStart);
int FindByteInArray(const CByteArray& array, BYTE value, int nStart);
// Keeps only digits, "-+Ee" and the locale's decimal separator; other
// non-ASCII characters go whole.
void KeepNumericChars(CString& text);
