// CLCGrid: the spreadsheet-like window that shows and edits the rows of one
// grid data source on a form of the user program. It paints only the row
// slots it shows, asks the data source for more rows only when the user
// scrolls or moves past the fetched ones, holds the edits of one row until
// the row is left (CCellEdit edits a cell in place), and turns every other
// user action into one of its numbered commands (ExecuteCommand).
//
// The run-time grid object creates the window, hands it the grid's record
// and the data source (which the grid owns from then on) and, through the
// form library's derived window, receives the notifications the grid posts
// to itself (WM_USER + 112 .. 122).
#pragma once

#include <vector>

#include "afx/Array.h"
#include "afx/String.h"
#include "engine/GridWindow.h"
#include "formmodel/ColumnLayout.h"
#include "formmodel/FilterCondition.h"
#include "ui/OleDropTarget.h"
#include "ui/Edit.h"
#include "ui/GdiObject.h"
#include "ui/Wnd.h"

class CCorvelOb;
class CDC;
class CFindReplaceDialog;
class CGridCtrlAttributes;
class CGridDataSource;
class CLCGrid;

// Notifications the grid posts to its own window.
enum : UINT {
  WM_GRID_COLUMN_KEY = WM_USER + 112,
  WM_GRID_LIST_HEADER_CLICK = WM_USER + 113,
  WM_GRID_HEADER_MENU = WM_USER + 114,
  WM_GRID_ROW_MENU = WM_USER + 115,
  WM_GRID_CELL_MENU = WM_USER + 116,
  WM_GRID_HEADER_CLICK = WM_USER + 117,
  WM_GRID_ROW_CLICK = WM_USER + 118,
  WM_GRID_CELL_CLICK = WM_USER + 119,
  WM_GRID_CELL_CHANGED = WM_USER + 120,
  WM_GRID_COLUMN_CHANGED = WM_USER + 121,
  WM_GRID_ROW_CHANGED = WM_USER + 122,
  WM_GRID_REBUILD_ROWS = WM_USER + 123,
};

// The grid's command codes (ExecuteCommand, IsCommandEnabled).
enum GridCommand : UINT {
  gridCut = 0, gridCopy = 1, gridPaste = 2, gridZoom = 3, gridFind = 4, gridReplace = 5, gridLaunch = 6,
  gridLobEnable = 7, gridRelatedEnable = 8, gridRefresh = 9, gridLines = 10, gridRowHeader = 11,
  gridHeaderFont = 12, gridDataFont = 13, gridRestoreAll = 14, gridUpdateAll = 15, gridDeleteRowEnable = 16,
  gridInsertRowEnable = 17, gridInsertCopyEnable = 18, gridRestoreRow = 19, gridUpdateRow = 20,
  gridTypeReplace = 21, gridRestrictInput = 22, gridLockRow = 23, gridRemoveFormulas = 25, gridSetFormula = 26,
  gridVariables = 29, gridResetFormulas = 30, gridSortEnable = 31, gridDecryptPassword = 32,
};

// The in-place cell editor.
class CCellEdit : public CEdit {
public:
  CLCGrid* m_pGrid = nullptr;
  BOOL m_bDiscard = FALSE;
  CString m_strStartText;
  BOOL m_bTyped = FALSE;
  BOOL m_bHexColumn = FALSE;

  // FALSE on a hex column for a text that is not hex pairs nor a formula.
  BOOL IsHexTextValid() const;

protected:
  // Tab, Enter or Escape acted on as its key went down: the character the
  // key then brings is the same key, not a second one.
  UINT m_nKeyChar = 0;
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

// The hint: a borderless pop-up with a short note or a cut cell's value.
class CHint : public CWnd {
public:
  explicit CHint(CLCGrid* pGrid);
  ~CHint() override;
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, CCreateContext* pContext = nullptr) override;
  // Mode 0 a note in the tooltip colours, 2 a cell value in the cell font.
  void Show(const CString& strText, const POINT* pScreenPos, BOOL bRestoreCapture, int nMode, int nMinWidth);
  void Hide();
  BOOL IsShown() const { return m_nTicks >= 0 && GetSafeHwnd() && IsWindowVisible(); }
  const CString& GetText() const { return m_strText; }

  CString m_strText;
  int m_nTicks = 0;
  POINT m_ptCursor{-1, -1};
  CFont m_font;
  int m_nMode = 0;
  CLCGrid* m_pGrid;
  int m_cxScreen = 0, m_cyScreen = 0;
  BOOL m_bRestoreCapture = FALSE;
  CWnd* m_pCaptureBefore = nullptr;

protected:
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  void PassClick(UINT nDown, UINT nUp, UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

// The grid's file drop target: files dragged from the desktop onto a cell.
class CGridDropTarget : public COleDropTarget {
public:
  // FALSE when already registered or for a window that is not a grid.
  BOOL Register(CWnd* pWnd);
  void Revoke() override;
  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
  void OnDragLeave(CWnd* pWnd) override;
  // A drag over the grid never scrolls it.
  DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) override;

  CLCGrid* m_pGrid = nullptr;
  BOOL m_bRegistered = FALSE;
};

class CLCGrid : public CWnd, public IGridWindow, public IFormGridWindow {
  DECLARE_DYNAMIC(CLCGrid)
public:
  CLCGrid();
  ~CLCGrid() override;

  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, CCreateContext* pContext = nullptr) override;
  BOOL DestroyWindow() override;

  // ---- data and record ----
  void SetDataSource(CGridDataSource* pSource) override;  // owned from now on
  // Closes and deletes the data source (its cursor and its own connection
  // end while the form view it reads through still exists).
  void ReleaseDataSource();
  // Hands the data source, open and with its changes, to the caller (the
  // window no longer knows it).
  CGridDataSource* DetachDataSource();
  CGridDataSource* GetDataSource() const { return m_pDataSource; }
  BOOL HasDataSource() const override { return m_pDataSource != nullptr; }
  void SetAttributes(CGridCtrlAttributes* pAttributes) { m_pAttributes = pAttributes; }
  CGridCtrlAttributes* GetAttributes() const { return m_pAttributes; }
  void SetOwnerObject(CCorvelOb* pOwner) { m_pOwner = pOwner; }
  CCorvelOb* GetOwnerObject() const { return m_pOwner; }
  void SetStatusTextObject(CCorvelOb* pText) { m_pStatusText = pText; }
  // Layouts in display order (adopted from the record); 0 without.
  int GetColumnCount() override;
  // The layout shown at a display position (null outside).
  CColumnLayout* GetLayout(int nColumn);
  // The data source's column shown at a display position: columns the user
  // moved keep their place in the record and the data source.
  int Src(int nColumn) const {
    return nColumn >= 0 && size_t(nColumn) < m_columnOrder.size() ? m_columnOrder[size_t(nColumn)] : nColumn;
  }
  int GetRowCount() const override;
  void GetColumnName(int nColumn, CString& strOut) const override;
  void GetColumnTypeName(int nColumn, CString& strOut) const;
  void GetCellText(long nRow, int nColumn, CString& strOut, int& nMatched) const override;
  void GetCellValue(long nRow, int nColumn, CString& strOut) const override;
  BOOL IsColumnUppercase(int nColumn);
  void GetColumnTextsByHeading(const CString& strHeading, CStringArray& out);
  void SetDialogLayout(const CWordArray& words) { m_dialogLayout.Copy(words); }
  void GetDialogLayout(CWordArray& words) const { words.Copy(m_dialogLayout); }
  BOOL IsCommitAtEnd() const;

  // ---- settings: -1 reads, any other value stores; the current value ----
  int GridShow(int n);
  int AllowHints(int n) { return Setting(m_bAllowHints, n, FALSE); }
  int EditBorder(int n) { return Setting(m_bEditBorder, n, FALSE); }
  int SmartAlign(int n) { return Setting(m_bSmartAlign, n, FALSE); }
  int SettingsValid(int n) { return Setting(m_bSettingsValid, n, FALSE); }
  int RestrictInput(int n) { return Setting(m_bRestrictInput, n, FALSE); }
  int TypeReplace(int n) { return Setting(m_bTypeReplace, n, FALSE); }
  int ResetFormulas(int n);
  COLORREF ItemFontColor(COLORREF c) { return ColorSetting(m_clrItemText, c); }
  COLORREF LockedRowsColor(COLORREF c) { return ColorSetting(m_clrLockedRows, c); }
  COLORREF FormulasColor(COLORREF c) { return ColorSetting(m_clrFormulas, c); }
  COLORREF MatchedRowsColor(COLORREF c) { return ColorSetting(m_clrMatchedRows, c); }
  COLORREF WindowColor(COLORREF c) { return ColorSetting(m_clrWindow, c); }
  COLORREF ColHeadersColor(COLORREF c) { return ColorSetting(m_clrHeaderText, c); }
  COLORREF GridLinesColor(COLORREF c) { return ColorSetting(m_clrGridLines, c); }
  int ShowEnhHeaders(int n);
  int ThreeDLook(int n) { return Setting(m_bThreeDLook, n, TRUE); }
  int RowHeader(int n);
  int PushStyle(int n) { return Setting(m_nPushStyle, n, TRUE); }
  COLORREF BackColHeadersColor(COLORREF c, BOOL bRepaint = TRUE);
  // The form title of a generated table form, kept by the form view the
  // grid lies on: its template, font and colour (-1 only reads). Outside
  // such a view the text and font stay as given and the colour is answered.
  void GetFormTitle(CString& strOut) const;
  void GetFormTitleFont(LOGFONT* pFont) const;
  COLORREF FormTitleColor(COLORREF c);
  int DrawStripe(int n) { return Setting(m_bDrawStripe, n, TRUE); }
  int HasEnhStatusBar(int n) { return Setting(m_bEnhStatusBar, n, TRUE); }
  void SetColumnFont(const LOGFONT* pFont);
  void SetItemFont(const LOGFONT* pFont);
  void GetColumnFont(LOGFONT* pFont) const { m_fontHeader.GetLogFont(pFont); }
  void GetItemFont(LOGFONT* pFont) const { m_fontItem.GetLogFont(pFont); }
  CFont* GetItemFontObject() { return &m_fontItem; }
  COLORREF GetWindowColorValue() const { return m_clrWindow; }
  COLORREF GetTextColor() const { return m_clrItemText; }
  void StoreWindowColor(COLORREF c) { m_clrWindow = c; }
  void StoreItemColor(COLORREF c) { m_clrItemText = c; }
  void SetAllowEdit(BOOL b) override { m_bAllowEdit = b; }
  BOOL IsAllowEdit() const override { return m_bAllowEdit; }
  void SetHeaderFlag(BOOL b);
  void SetShowRowHeader(BOOL b);
  int GetRowHeaderMode() const { return m_bRowHeader + m_bRowNumbers; }
  static void SetSharedCursor(HCURSOR hCursor);
  // The record's display values (colours, hints, edit border, header and
  // selection styles, stripe, grid lines, enhanced status line) become the
  // grid's when the record says they are meant for it; StoreDisplayInRecord
  // writes the grid's live ones back and says so, so that a window made
  // again over the record looks the same.
  void TakeRecordDisplay();
  void StoreDisplayInRecord();
  // The first paint took the record's settings: only from then on are the
  // live settings the grid's (before it, they are the defaults).
  BOOL HasRecordSettings() const { return m_bInitialized; }
  // TRUE when order shows each of nCount columns once.
  static BOOL IsColumnPermutation(const std::vector<int>& order, size_t nCount);

  // ---- drawing ----
  // Mode 1 the screen's off-screen bitmap; 0 and 2 an owner's device
  // context (2 clipped to the client area). Returns 1.
  int DrawGrid(CDC* pDC, int nMode);
  // Shortens a text to a width with "..."; the found position within the
  // shortened text.
  int FitText(CDC* pDC, CString& strText, int nWidth, int nFoundPos);
  void UpdateVScrollBar();
  void UpdateHScrollBar();
  void UpdateStatusText();
  void RedrawHeader();

  // ---- selection and cells ----
  BOOL HitTest(CPoint point, int cell[2], BOOL bCellsOnly, BOOL bClamp);
  void EnsureCellVisible(int nColumn, long nRow, BOOL bKeepColumn, BOOL bUpdateNow);
  int MoveCurrentCell(int nColumn, long nRow, BOOL bSetCorner, BOOL bCommit);
  void SetCurrentCell(int nColumn, long nRow) override;
  void RowsChanged() override;
  void GetCurrentCell(int& nColumn, long& nRow) const override {
    nColumn = m_nSelCol1;
    nRow = m_nSelRow1;
  }
  static BOOL IsKeyDown(int nVirtKey);
  BOOL HasRowEditChanges();
  BOOL IsInserting() const { return m_bInserting; }
  void RebuildRowMap();
  // Selection kinds, for the owner and tests.
  BOOL IsRowSelection() const { return m_bRowSelection; }
  BOOL IsColumnSelection() const { return m_bColumnSelection; }
  BOOL IsAllSelected() const { return m_bAllSelected; }
  int GetSelIndex() const { return m_nSelIndex; }
  void GetSelection(int& c1, long& r1, int& c2, long& r2) const {
    c1 = m_nSelCol1, r1 = m_nSelRow1, c2 = m_nSelCol2, r2 = m_nSelRow2;
  }
  void SelectRow(long nRow) override;
  void ShowRow(long nRow) override;
  // Scrolls down to the selected row nRow, not across.
  void ScrollToRow(long nRow);
  void SelectColumn(int nColumn);
  int GetTopRow() const { return m_nTopRow; }
  int GetVisibleRows() const { return m_nVisibleRows; }
  int GetRowHeight() const { return m_nRowHeight; }
  int GetHeaderHeight() const { return m_nHeaderHeight; }
  int GetRowHeaderWidth() const { return m_nRowHeaderWidth; }
  // The client rectangle of a cell as laid out now (empty when not shown).
  CRect GetCellRect(int nColumn, long nRow);

  // ---- editing ----
  void BeginCellEdit(UINT nKey, UINT nKeyData);
  int EndRowEdit(BOOL bSave);
  int EndInsert(BOOL bSave);
  // The single-row edit dialog's action on the selected row: FALSE when the
  // data source refused the values (told), so that what was typed stays.
  BOOL ApplyRowEdit(int nAction, CStringArray* pValues);
  CCellEdit* GetCellEdit() const { return m_pCellEdit; }
  BOOL IsCellEditing() const { return m_bCellEditing; }
  void HideCellEdit();
  // The held values, for the owner and tests.
  const CStringArray& GetEditValues() const { return m_editValues; }
  BOOL IsRowEdited() const { return m_bRowEdited; }
  long GetEditRow() const { return m_nEditRow; }

  // ---- commands ----
  BOOL ExecuteCommand(int nCode) override;
  int IsCommandEnabled(UINT nCode);
  void SortColumn(int nColumn, int nMode);
  int GetContextMenuId();
  // The context menu of a right-click notification (WM_USER + 114 to 116),
  // its commands sent to pTarget (null: the parent window).
  BOOL ShowContextMenu(UINT nMessage, WPARAM wParam, LPARAM lParam, CWnd* pTarget);
  void HighlightFound(int nColumn, long nRow, int nStart, int nLength);
  CFindReplaceDialog* GetFindDialog() const { return m_pFindDialog; }
  void CloseFindDialog();
  // Text of the selection in the tab or fixed-width layout, as Copy puts
  // it on the clipboard; FALSE when the copy was abandoned.
  BOOL CopySelectionText(CString& strOut, BOOL bFixedWidth, int& nResult);

  // ---- rows ----
  void Refresh() override;
  void InsertRow(BOOL bCopyCopied, BOOL bCopyCurrent);
  void DeleteRows(long nRow);
  void FetchRows(BOOL bAll);
  void HideHint();

  // ---- rows, columns and selection for the program's other parts ----
  // A copy of the layouts in display order; applying one (same count, new
  // order or settings; width -1 asks for a fit).
  void GetColumnLayout(std::vector<CColumnLayout>& out);
  void SetColumnLayout(const std::vector<CColumnLayout>& layouts);
  int GetSelectedRow() const override { return m_bRowSelection ? m_nSelIndex : -1; }
  void GetSelectionRect(RECT* pRect) const;
  // Moves a whole-row selection one row; FALSE when the row now selected
  // is deleted.
  BOOL StepSelectedRow(BOOL bForward);
  void ApplyFilter();
  void SetFilterConditions(const std::vector<CFilterCondition>& conditions);
  void GetFilterConditions(std::vector<CFilterCondition>& out) const;
  int GetPendingChangeCount() const;
  void RemoveAllRows() override;
  void SetStatementText(const CString& strSql) override;
  void GetStatementText(CString& strOut) const override;

  // ---- file drop ----
  DWORD OnFileDragEnter(BOOL bHasFiles, DWORD dwKeyState, CPoint point);
  DWORD OnFileDragOver(BOOL bHasFiles, DWORD dwKeyState, CPoint point);
  BOOL OnFileDrop(const CString& strFirstFile, CPoint point);
  void OnFileDragLeave();

  // Handlers the cell editor calls.
  UINT OnGetDlgCode();
  void StoreEditorText(CCellEdit& edit);

protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  void OnFocusChange();
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg LRESULT OnRebuildRows(WPARAM, LPARAM);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg LRESULT OnFindReplace(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
  // Answers EM_GETMODIFY and EM_SETMODIFY as an edit does, for a row the
  // user moved to since the program last placed the grid (a grid that
  // stands for a value, as a list does, is then changed by the user).
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
  friend class CCellEdit;
  friend class CHint;
  template <class T>
  int Setting(T& member, int n, BOOL bRepaint) {
    if (n != -1 && T(n) != member) {
      member = T(n);
      if (bRepaint && GetSafeHwnd()) Invalidate(FALSE);
    }
    return int(member);
  }
  COLORREF ColorSetting(COLORREF& member, COLORREF c);
  BOOL IsReady();
  void TakeRecordSettings(CDC* pDC);
  void FitColumns(CDC* pDC);
  // Column geometry: left and right edges of column c now (-1 when hidden).
  void ColumnEdges(int nColumn, int& nLeft, int& nRight);
  int AnchoredWidth();
  int TotalWidth();
  long SlotRow(int nSlot);
  BOOL CommitLeavingRow(long nTarget, BOOL bAlways);
  // CommitLeavingRow for a display row: the row's index once the row left
  // is written or dropped, -1 when the commit was refused.
  long CommitToRow(long nRow, BOOL bAlways);
  // Before the rows change places (a sort, a filter): the held row and the
  // new one are known by their place, so they are written (or refused)
  // first. FALSE when the write was refused.
  BOOL CommitBeforeReorder();
  // The display row of a hit test's row (the rows after a new row stand
  // one further down).
  long DisplayRowOfHit(long nRow) const;
  void ClearSelection();
  void LoadHeldValues(long nRow);
  void DropHeldEdits();
  void HeldText(int nColumn, long nRow, CString& strOut);
  void CellTextForDraw(int nColumn, long nRow, CString& strOut, int& nMatched);
  void DrawCells(CDC* pDC, int nColumn, int xLeft, int xRight, int nMode, const CRect& rcClient, BOOL bFirst);
  void DrawHeaderCell(CDC* pDC, int nColumn, const CRect& rc, BOOL bPressed);
  void DrawRowHeaderCell(CDC* pDC, long nRow, const CRect& rc, BOOL bNewRow);
  // The glyphs: the key of a key column, and the marks of a deleted,
  // updated and inserted row. FALSE when the bitmaps are not there.
  enum { glyphKey = 0, glyphDeleted = 1, glyphUpdated = 2, glyphInserted = 3 };
  BOOL DrawGlyph(CDC* pDC, int nGlyph, int x, int y);
  static void AcquireGlyphs();
  static void ReleaseGlyphs();
  void Raised(CDC* pDC, CRect rc, BOOL bInner);
  // A key down as the grid takes it (what OnKeyDown does after the default).
  void KeyDown(UINT nChar, UINT nFlags);
  void HandleKey(UINT nChar, UINT nFlags);
  void MoveTo(int nColumn, long nRow);
  long StepRow(long nRow, int nStep);
  void ScrollVertTo(int nPos);
  void ScrollHorzTo(int nPos);
  int HScrollPos() const;
  void DoCopy();
  void EndPanning();
  void LockRow();
  void ShowHint(const CPoint& ptClient);
  void ShowStatus(UINT nId, CString* pSaved);
  void MoveColumn(int nFrom, int nTo);
  // The display order into the record, which saving and a window made
  // again read.
  void StoreColumnOrder();
  void ShowStatusText(const CString& strText);
  int ShowRefused(int nResult, long nRow);
  // The display position of a data source column.
  int DisplayOf(int nSource) const;

  CColumnLayout& Lay(int nColumn) { return (*m_pColumnLayouts)[size_t(Src(nColumn))]; }

  std::vector<CColumnLayout>* m_pColumnLayouts = nullptr;
  std::vector<int> m_columnOrder;  // display position -> the record's layout
  CGridDataSource* m_pDataSource = nullptr;
  BOOL m_bRowsHandedOn = FALSE;  // the data source and its column layouts live on elsewhere
  CCorvelOb* m_pStatusText = nullptr;
  int m_nTopRow = 0;
  CFont m_fontHeader;
  CFont m_fontItem;
  CFont m_fontGlyphs;
  BOOL m_bGridShow = TRUE;
  BOOL m_bAllowEdit = TRUE;
  COLORREF m_clrShadow, m_clrHighlight, m_clrDarkShadow, m_clrLight, m_clrWindow, m_clrHeaderBack;
  COLORREF m_clrItemText, m_clrSelText, m_clrSelBack, m_clrHeaderText, m_clrGrayText;
  COLORREF m_clrGridLines = RGB(0, 0, 0);
  COLORREF m_clrDeleted = RGB(255, 0, 0);
  COLORREF m_clrInserted = RGB(255, 127, 0);
  COLORREF m_clrUpdated = RGB(0, 155, 0);
  COLORREF m_clrLockedRows = RGB(230, 230, 255);
  COLORREF m_clrFormulas = RGB(255, 30, 30);
  COLORREF m_clrMatchedRows = RGB(180, 255, 170);
  BOOL m_bVScroll = FALSE;
  BOOL m_bHScroll = FALSE;
  int m_nHeaderHeight = 0;
  int m_nRowHeight = 0;
  int m_nRowHeaderWidth = 0;
  int m_nVisibleRows = -1;
  // A row ShowRow selected before the grid was first drawn: it is brought
  // into view once the grid knows how many rows it shows.
  long m_nRowToShow = -1;
  int m_nHeaderCol = -1;
  int m_nResizeStartX = -1;
  int m_nResizeStartWidth = -1;
  int m_nSelIndex = -1;
  long m_nNewRow = -1;
  int m_nHeaderColRight = -1;
  long m_nCopiedRow = -1;
  BOOL m_bResizing = FALSE;
  BOOL m_bButtonDown = FALSE;
  BOOL m_bAutoFit = FALSE;
  BOOL m_bOverHeader = FALSE;
  BOOL m_bHeaderPressed = FALSE;
  BOOL m_bHeaderClick = FALSE;
  int m_nSelCol1 = -1;
  long m_nSelRow1 = -1;
  // The user moved to another row since the program last placed the grid.
  BOOL m_bRowPicked = FALSE;
  int m_nSelCol2 = -1;
  long m_nSelRow2 = -1;
  BOOL m_bHeaderFlag = TRUE;
  BOOL m_bRowHeader = FALSE;
  BOOL m_bRowNumbers = FALSE;
  CRect m_rcCurrentCell;
  CCellEdit* m_pCellEdit = nullptr;
  BOOL m_bCellEditing = FALSE;
  BOOL m_bSortDescending = FALSE;
  BOOL m_bFetchPending = FALSE;
  BOOL m_bRowSelection = FALSE;
  BOOL m_bColumnSelection = FALSE;
  BOOL m_bAllSelected = FALSE;
  BOOL m_bInserting = FALSE;
  BOOL m_bApplyingRow = FALSE;
  HCURSOR m_hCursor = nullptr;
  CStringArray m_editValues;
  CGridCtrlAttributes* m_pAttributes = nullptr;
  BOOL m_bRowEdited = FALSE;
  long m_nEditRow = -1;
  BOOL m_bBusy = FALSE;
  BOOL m_bHitBelowNewRow = FALSE;
  CWordArray m_editChanged;
  CFindReplaceDialog* m_pFindDialog = nullptr;
  BOOL m_bInitialized = FALSE;
  int m_nFoundPos = -1, m_nFoundLen = -1;
  int m_nFoundCol = -1;
  long m_nFoundRow = -1;
  CHint* m_pHint = nullptr;
  // Blits the shared glyph bitmaps; made at the first glyph drawn.
  CDC* m_pBitmapDC = nullptr;
  int m_nHintTicks = 0;
  POINT m_ptHintCursor{-1, -1};
  BOOL m_bDraggingColumn = FALSE;
  BOOL m_bHintRequested = FALSE;
  int m_nDropColumn = -1;
  CPoint m_ptMouse;
  BOOL m_bAutoFitClearsAll = FALSE;
  BOOL m_bTypeReplace = FALSE;
  CBrush m_hEditBrush;
  CGridDropTarget m_dropTarget;
  BOOL m_bRestrictInput = FALSE;
  BOOL m_bResetFormulas = FALSE;
  CCorvelOb* m_pOwner = nullptr;
  BOOL m_bFileDragOver = FALSE;
  BOOL m_bListMode = FALSE;
  CDWordArray m_lockedRows;
  CByteArray m_lockedSlots;
  CDWordArray m_displayRows;
  BOOL m_bPanning = FALSE;
  CPoint m_ptPanAnchor{-1, -1};
  BOOL m_bNoPaint = FALSE;
  BOOL m_bAllowHints = TRUE;
  BOOL m_bEditBorder = TRUE;
  BOOL m_bSmartAlign = FALSE;
  BOOL m_bSettingsValid = TRUE;
  BOOL m_bThreeDLook = TRUE;
  int m_nPushStyle = 1;
  BOOL m_bDrawStripe = TRUE;
  BOOL m_bEnhStatusBar = FALSE;
  BOOL m_bEnhHeaders = FALSE;
  int m_nEnhButton = 0;
  BOOL m_bEnhButtonsShown = FALSE;
  int m_nMinColWidth = 17;
  BOOL m_bCaptured = FALSE;
  CWordArray m_dialogLayout;
  UINT m_nForwardChar = 0;  // the key that opened the editor; its character follows
  // The texts of the row Ctrl+C copied, as copied: each cell as its column
  // shows it without hex and with it, the paste taking the form its column
  // shows then.
  CStringArray m_copiedValues;
  CStringArray m_copiedHexValues;
  void CopyKey();
  BOOL m_bRowPasteKey = FALSE;  // Ctrl+V pressed on the grid: the row is pasted on its release

  // ---- related rows, column passwords, launching a cell value ----
public:
  // Owner and table of each child table of the grid's table, two strings a
  // table.
  void GetRelatedTables(CStringArray& names);
  // The WHERE text selecting owner.table's rows that belong to the selected
  // row or current cell; empty while columns are selected, unchanged
  // without a row or cell.
  void BuildRelatedWhere(const CString& strOwner, const CString& strTable, CString& strWhere);
  // The enable rule of the related-items command.
  int RelatedItemsEnabled();

  // ---- the single-row edit dialog ----
public:
  // The dialog lies above the grid: the user program installs the call
  // that opens it on a row of a grid. Without one nothing opens.
  using RowEditOpener = void (*)(CLCGrid& grid, long nRow);
  static void SetRowEditOpener(RowEditOpener pOpener) { s_pRowEditOpener = pOpener; }
  void OpenRowEditDialog(long nRow) {
    if (s_pRowEditOpener) s_pRowEditOpener(*this, nRow);
  }

private:
  static inline RowEditOpener s_pRowEditOpener = nullptr;

public:
  // Filter and formula dialogs: the column types in display order, and a
  // typed formula checked for the current cell or the selected column.
  void GetColumnTypes(CWordArray& out) const override;
  int ValidateFormula(CString& strFormula);
  // Forgets the decryption passwords given to columns (the next Refresh
  // reads them with the connection's password, or not decrypted).
  void ClearColumnPasswords();
  // The decryption-password command: asks for a password and gives it to
  // the selected columns of binary character data, then reads the rows
  // again.
  void AskColumnPassword();
  // Each display column's LOB locator kind (404, 408, 412) or -1.
  void GetLobLocatorTypes(CWordArray& out);
  // The rows become one row of the values.
  void LoadSingleRow(const CStringArray& values) override;
  // For the single-row edit dialog, while a whole row is selected: opens
  // the row's value of a column outside the grid; TRUE when it was opened.
  BOOL LaunchCellValue(int nColumn);
  // Opens a LOB cell's value outside the grid (Shift chooses the type
  // again); once opened, the value's file is held as the row's edit, to be
  // written when the user confirms.
  void LaunchLobCell(int nColumn, long nRow);

  // For the form the grid lies on: what its rows hold that is not written,
  // and writing it before the form moves or changes its own row.
  BOOL HasUnwrittenChanges() override;
  BOOL WriteUnwrittenChanges() override;
};
