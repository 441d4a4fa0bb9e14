// The form library's views. CCorvelRunView shows a form document's objects:
// windowless objects painted in drawing order (first = bottom) and control
// objects as live child windows over them, at the view's zoom, scrolled over
// the view object's size. Notifications of the controls reach their
// object's CtrlEvent; a press over an object reaches DoMouseDown before any
// control under it; Tab walks the controls in array order. CCorvelView,
// CFreeHandView and CCorvelFmtView are the design levels the designer
// builds on; in the user program they behave as the run view.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "afx/Array.h"
#include "ui/GdiObject.h"
#include "ui/ScrollView.h"
#include "velmora/CorvelCodeSet.h"
#include "velmora/CorvelCtrl.h"
#include "velmora/CorvelFormObs.h"
#include "velmora/CorvelSelection.h"
#include "velmora/CorvelUndo.h"
#include "velmora/GridTracker.h"

class CCorvelDoc;
class CCorvelVBPSDlg;
class CEdit;
class CPrintInfo;

class CCorvelRunView : public CScrollView {
  DECLARE_DYNCREATE(CCorvelRunView)
public:
  CCorvelRunView();
  ~CCorvelRunView() override;

  CCorvelDoc* GetDocument() const;
  // The objects in drawing order: the document's array (a view without a
  // document has an empty array of its own).
  CObArray& GetObArray();
  INT_PTR GetObCount() { return GetObArray().GetSize(); }
  CCorvelOb* GetOb(INT_PTR i) { return static_cast<CCorvelOb*>(GetObArray()[i]); }
  CCorvelViewOb* GetViewOb() const;
  CCorvelFrameOb* GetFrameOb() const;

  // Adds an object on top (bTop) or at the bottom and takes ownership; in an
  // initialised view the object gets its window at once. pAfter, when given,
  // is the object the new one goes just above.
  virtual void Add(CCorvelOb* pOb, BOOL bTop = TRUE, CCorvelOb* pAfter = nullptr);
  // Deletes the object at nIdx (and its window); FALSE when there is none
  // there (the design view also when the deletion is refused).
  virtual BOOL DeleteObject(INT_PTR nIdx);
  INT_PTR ObToIdx(const CCorvelOb* pOb);
  CCorvelOb* GetObByCode(LPCTSTR lpszCode);
  // The top-most visible object at pt (document coordinates), or null.
  // nFlags 1 also finds invisible objects.
  virtual CCorvelOb* CheckClick(CPoint pt, UINT nFlags = 0);
  // TRUE when pWnd is a window of class lpszType ("ComboBox", "Edit"...,
  // case-insensitive).
  static BOOL IsCtrlType(CWnd* pWnd, LPCTSTR lpszType);
  // FALSE in run mode; the designer's edit mode answers TRUE.
  virtual BOOL IsEditMode() const { return m_bEditMode; }
  // Switches between edit and run mode: an initialised view gives its
  // controls live windows in run mode and takes them away in edit mode.
  virtual void SetEditMode(BOOL bEdit);
  // The document is about to delete its objects: forget them.
  virtual void OnDeleteContents();

  // Zoom in percent; document and client coordinates.
  int GetZoom() const { return m_nZoom; }
  virtual void SetZoom(int nZoom);
  CPoint ClientToDoc(CPoint pt) const;
  CRect ClientToDoc(const CRect& rect) const;
  CPoint DocToClient(CPoint pt) const;
  CRect DocToClient(const CRect& rect) const;

  // The child-window id of an object's control (stable while it lives).
  UINT GetCtrlWndID(const CCorvelOb* pOb);
  // The object whose control window is pWnd (or holds it), or null.
  CCorvelCtrl* ObFromCtrlWnd(CWnd* pWnd);
  // The control windows stack as their objects lie in the array, the last
  // on top, as the drawing order is: StackCtrlWnd puts one object's window
  // in its place, StackCtrlWnds all of them after the order changed.
  void StackCtrlWnd(CCorvelCtrl* pCtrl);
  void StackCtrlWnds();

  // Gives objects their windows, sizes the scroll area and calls
  // PreInitialize; run again after a load or a mode change.
  virtual void InitRunView();
  BOOL IsInitialized() const { return m_bInitialized; }
  // Called once the windows exist, before the form is shown.
  virtual void PreInitialize() {}
  // A press over pOb (button 1 left, 2 right, 3 middle; point in client
  // coordinates). TRUE keeps the press from the control.
  virtual BOOL DoMouseDown(CCorvelOb* pOb, int nButton, UINT nFlags, CPoint point) { return FALSE; }
  // Focus to the control of object nIdx; nIdx -1 keeps a focus already on a
  // control of the view and otherwise gives it to the first tab stop.
  virtual BOOL ReassignFocus(INT_PTR nIdx, UINT nFlags);
  // The next (or previous) tab-stop control after pFrom in array order,
  // wrapping; null when none takes the focus.
  CCorvelCtrl* NextTabCtrl(const CCorvelCtrl* pFrom, BOOL bPrevious);

  // The frame placement kept around print preview.
  WINDOWPLACEMENT& GetViewPlacement() { return m_wpPreview; }

  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  // Printing: every visible object paints its face (controls without their
  // windows) at 100 percent; the library leaves the printer to the caller.
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  // A printed page is laid out in document units, one to a pixel of the
  // screen, so the form keeps its size on paper.
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;
  // Paints pOb without a window into pDC (controls by PaintCtrl).
  static void PaintObject(CCorvelOb* pOb, CDC* pDC);
  // Whether a paint of the object can land within clip (the DC's clip box):
  // an object wholly outside costs nothing to paint.
  static BOOL PaintsInto(const CCorvelOb* pOb, const CRect& clip);
  // An object found while painting that it cannot show what it holds: the
  // view tells, as it does when the form is shown, once the paint is over.
  void RefusalFound();
  // The programs print a form in bands of kPrintBand document units, one
  // band a page: an object prints on the page its bottom edge falls on (a
  // bottom on a boundary goes to the page above), pages after the first
  // starting kPrintTopMargin above their band. A band is no taller than the
  // sheet's printable area holds; a page whose object reaches up across its
  // boundary starts high enough to print it whole (what that pushes below
  // the sheet goes on to the next band); a form wider than the sheet prints
  // on pages side by side (those with nothing on them left out), cut the
  // same way at objects' right edges, pages numbered across, then down. An
  // object too wide or tall for its page to hold whole also prints, cut, on
  // the pages before that show what its own page leaves out.
  // PreparePagedPrinting counts the pages on the sheet printing goes to as
  // things stand and lets a print preview take the whole frame (its end
  // gives the placement back), then runs the framework's preparation;
  // OnBeginPrinting counts them again for the printer's page; PrintBand
  // prints the current page, bottom object first.
  static constexpr int kPrintBand = 1000;
  static constexpr int kPrintTopMargin = 10;
  BOOL PreparePagedPrinting(CPrintInfo* pInfo);
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void PrintBand(CDC* pDC, CPrintInfo* pInfo);
  // One row (column) of pages: the objects whose bottom (right) edge lies
  // above or on to, and below the one before, print on it, with the page's
  // top (left) at origin; in document units.
  struct PrintSpan {
    int origin = 0, to = 0;
  };
  struct PrintPages {
    std::vector<PrintSpan> rows, columns;
    // What a page shows across and down, in document units.
    int nWide = 0, nHigh = 0;
    // The pages in print order, as (row, column): each row's first, and
    // those to its right that hold an object.
    std::vector<std::pair<size_t, size_t>> sheets;
  };
  // The pages of the form on pDC's sheet (a printer's or a preview's).
  PrintPages PagesFor(CDC* pDC);
  // Whether PrintBand prints the object (the visible ones).
  virtual BOOL PrintsObject(CCorvelOb* pOb) { return pOb->GetVisibleEx(); }

protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  // Live controls take their object's text and background colours.
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  // Sets the scroll sizes from the view object at the zoom.
  void UpdateScrollSizes();
  // Every object's GUIEvent after a notification of a control window,
  // posted so that it runs after the notification's handlers.
  void SendGUIEvent();
  afx_msg LRESULT OnGUIEventPosted(WPARAM wParam, LPARAM lParam);
  BOOL m_bGUIEventPosted = FALSE;
  afx_msg LRESULT OnRefusalsPosted(WPARAM wParam, LPARAM lParam);
  BOOL m_bRefusalsPosted = FALSE;
  void AttachOb(CCorvelOb* pOb);
  // Windows AttachOb made, counted so that many made in one go settle now
  // and then.
  int m_nWindowsAttached = 0;
  // pOb (at nIdx) has left the object array and is about to be deleted.
  virtual void OnObRemoved(CCorvelOb* pOb, INT_PTR nIdx) {}

  CObArray m_obOwn;
  int m_nZoom = 100;
  BOOL m_bEditMode = FALSE;
  BOOL m_bInitialized = FALSE;
  // InitRunView makes the windows in the array's order: each lands in place.
  BOOL m_bMakingWindows = FALSE;
  // The control windows were made or restacked, bAny when the view has one
  // (the design level keeps what it paints over them above them).
  virtual void OnCtrlWndsStacked(BOOL bAny) {}
  WINDOWPLACEMENT m_wpPreview{};
  std::map<const CCorvelOb*, UINT> m_ids;
  UINT m_nNextID = 1000;
  // Tells once which objects refuse what they hold (GetRefusal), naming the
  // form and the objects.
  void TellRefusals();
  std::set<const CCorvelOb*> m_refusalsTold;
  // Background brushes handed to controls, one per colour, alive with the view.
  std::map<COLORREF, std::unique_ptr<CBrush>> m_ctlBrushes;
  DECLARE_MESSAGE_MAP()
};

// Kinds of design edits, handed to OnObjectsChanging/OnObjectsChanged.
enum CorvelEditKind : UINT {
  CORVEL_EDIT_CREATE = 1,    // a new object drawn with a tool
  CORVEL_EDIT_MOVE = 2,      // the selection dragged
  CORVEL_EDIT_SIZE = 3,      // one object or the selection stretched
  CORVEL_EDIT_NUDGE = 4,     // the selection moved by the arrow keys
  CORVEL_EDIT_PROPERTY = 5,  // a property of the selection (the code name)
  CORVEL_EDIT_LAYOUT = 6,    // a layout command: align, size, order, group
};

// The design level: in edit mode the view keeps the selection (primary
// object first), draws tools' objects, tracks handles, snaps to the grid,
// zooms and edits a text object's text in place; control objects paint
// their faces unless they keep a design window (CCorvelCtrl::HasDesignWnd).
// Outside edit mode it is the run view.
// Implemented in CorvelDesignView.cpp.
class CCorvelView : public CCorvelRunView {
  DECLARE_DYNCREATE(CCorvelView)
public:
  CCorvelView();
  ~CCorvelView() override;

  // ---- tools ----
  // Makes nToolID a tool that draws objects of pClass (its tip: lpszTip).
  void RegisterObject(UINT nToolID, CRuntimeClass* pClass, LPCTSTR lpszTip = nullptr);
  // The library registers no tools; the programs register theirs here.
  virtual void RegisterDefaultObjects() {}
  CRuntimeClass* GetToolClass(UINT nToolID) const;
  BOOL IsTool(UINT nToolID) const { return GetToolClass(nToolID) != nullptr; }
  // The current drawing tool, -1 when the arrow selects.
  int GetTool() const { return m_nTool; }
  void SetTool(int nToolID);
  // Makes an object of tool nToolID over rcDoc (snapped), gives it a unique
  // code, adds it on top and selects it. One CORVEL_EDIT_CREATE edit.
  virtual CCorvelOb* CreateToolObject(UINT nToolID, const CRect& rcDoc);
  // Freehand tools draw point lists: FALSE for others.
  virtual BOOL IsPolyTool(UINT nToolID) const { return FALSE; }
  // The object a freehand drag made of its points, or null (refused).
  virtual CCorvelOb* NewPolyOb(UINT nToolID, const CPoint* pPoints, int nCount) { return nullptr; }

  // ---- code names ----
  // A code no other object has: lpszCode itself when free, else the stem
  // (the object's base code when lpszCode is empty) with the next number.
  CString MakeUniqueCode(const CCorvelOb* pOb, LPCTSTR lpszCode = nullptr);
  // The codes of every object but pExcept, for naming several new objects
  // with TakeUniqueCode: MakeUniqueCode for each, the code taken at once.
  CCorvelCodeSet GetCodeSet(const CCorvelOb* pExcept = nullptr);
  static CString TakeUniqueCode(CCorvelCodeSet& codes, const CCorvelOb* pOb, LPCTSTR lpszCode = nullptr);
  // Renames pOb; a name another object has goes to CodeDuplMsgBox first and
  // is refused unless it answers TRUE. One CORVEL_EDIT_PROPERTY edit.
  BOOL RenameObject(CCorvelOb* pOb, LPCTSTR lpszCode);
  // Shows the objects that share names (lpszText lists them, quoted) and
  // selects them; TRUE when the developer keeps the names anyway.
  virtual BOOL CodeDuplMsgBox(LPCTSTR lpszText, const CPtrArray& obs);

  // ---- selection ----
  INT_PTR GetSelCount() const { return INT_PTR(m_sel.size()); }
  // The selected object at selection position nPos (0: the primary one).
  CCorvelOb* GetSelOb(INT_PTR nPos = 0) const;
  // The primary selected object's index in the object array, or -1.
  INT_PTR GetSelIdx() { return m_sel.empty() ? -1 : ObToIdx(m_sel.front()); }
  BOOL IsSelected(const CCorvelOb* pOb) const;
  BOOL IsMultiSelect() const { return m_sel.size() > 1; }
  // Selects pOb alone, or adds it (bAdd; it becomes primary when it is the
  // first). Each change ends in SelectEvent.
  void Select(CCorvelOb* pOb, BOOL bAdd = FALSE);
  // Drops pOb (null: every object) from the selection.
  void Deselect(CCorvelOb* pOb = nullptr);
  void SelectAll();
  // Makes the selected pOb the primary object (it changes places with the
  // old primary one).
  void SetPrimary(CCorvelOb* pOb);
  // A Ctrl-click on the selected object at selection position nSelPos of a
  // multiple selection: it becomes primary. TRUE when handled.
  virtual BOOL CtrlMulti(INT_PTR nSelPos);
  // The selection changed: handles repaint and FireSelectionChanged runs.
  virtual void SelectEvent();

  // ---- notifications the programs override ----
  virtual void FireObjectAdded(CCorvelOb* pOb, BOOL bCopy) {}
  virtual void FireObjectDeleted(INT_PTR nIdx) {}
  virtual void FireObjectMoved(CCorvelOb* pOb) {}
  virtual void FireObjectUpdate(CCorvelOb* pOb) {}
  virtual void FireSelectionChanged() {}
  virtual void FireMouseClick(CPoint ptDoc) {}
  // Around every design edit (kind: CorvelEditKind); the objects concerned
  // are the selection (for a create: the new object, selected when the
  // edit ends). Pairs never nest. Each pair is one undo step: an override
  // calls the view's own.
  virtual void OnObjectsChanging(UINT nKind) { RecordEditBegin(nKind); }
  virtual void OnObjectsChanged(UINT nKind) { RecordEditEnd(nKind); }

  // Adds pOb as Add does and tells FireObjectAdded (bCopy: a copy of another
  // object, which the program may give its own data).
  void AddNew(CCorvelOb* pOb, BOOL bCopy);

  // ---- handles, moving and sizing ----
  // The handle of pOb under the client point: 0 to 7, CORVEL_HANDLE_BODY,
  // or CORVEL_HANDLE_NONE.
  int HitHandle(const CCorvelOb* pOb, CPoint ptClient);
  // A handle's square around the client rectangle rcClient (0 to 7; 8 the
  // move handle over the top-left corner).
  static CRect GetHandleRect(const CRect& rcClient, int nHandle);
  virtual BOOL CanMove() { return IsEditMode() && !m_sel.empty(); }
  virtual BOOL CanResize() { return IsEditMode() && !m_sel.empty(); }
  // A windowless object over the selection's bounds, to track a multiple
  // selection as one rectangle (the caller owns it; null without one).
  CCorvelOb* CreateDummyOb();
  // Moves the selection by the document distance (one CORVEL_EDIT_MOVE, or
  // CORVEL_EDIT_NUDGE from the keys).
  void MoveSelection(CSize dist, UINT nKind = CORVEL_EDIT_MOVE);
  // Copies of the selection, dist away, added on top with unique codes
  // (FireObjectAdded with bCopy) and selected in its place: a Ctrl-drag.
  // One CORVEL_EDIT_CREATE edit.
  void DuplicateSelection(CSize dist);
  // Stretches the selection from the bounds rcFrom to rcTo (one
  // CORVEL_EDIT_SIZE); a single object takes rcTo itself.
  void StretchSelection(const CRect& rcFrom, const CRect& rcTo);
  // The arrow keys: by the grid, with Ctrl by one unit.
  void Nudge(int dx, int dy) { MoveSelection(CSize(dx, dy), CORVEL_EDIT_NUDGE); }
  BOOL IsTracking() const;

  // ---- grid, snap, margins ----
  BOOL IsGridOn() const { return m_bGrid; }
  void SetGridOn(BOOL bOn);
  // The grid command: toggles the grid.
  void OnGridShow() { SetGridOn(!m_bGrid); }
  int GetGridSizeX() const { return m_sizeGrid.cx; }
  int GetGridSizeY() const { return m_sizeGrid.cy; }
  void SetGridSize(int cx, int cy);
  BOOL IsSnapOn() const { return m_bSnap; }
  void SetSnapOn(BOOL bOn) { m_bSnap = bOn; }
  // Created, moved and sized objects snap while both grid and snap are on.
  BOOL IsSnapActive() const { return m_bGrid && m_bSnap; }
  // The margins' widths (left, top, right, bottom), document units.
  const CRect& GetMarginRect() const { return m_rectMargin; }
  void SetMarginRect(const CRect& rc);
  // Grid dots and margin guides, drawn before the objects in edit mode.
  virtual void DrawGrid(CDC* pDC);

  // ---- checks ----
  // TRUE when the object array, selection, tool, trackers and windows agree;
  // else FALSE with the first fault in pWhy.
  BOOL CheckConsistency(CString* pWhy = nullptr);

  // Edit mode keeps the zoom within 25 to 400 percent.
  void SetZoom(int nZoom) override;
  void SetEditMode(BOOL bEdit) override;
  void OnDeleteContents() override;
  void OnDraw(CDC* pDC) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // A design window covers what the view paints under it. An object drawn
  // without a window that lies above a design window in the drawing order
  // is painted again, over the windows, by a layer that lies above them
  // and lets the mouse through: where it covers a design window below it
  // and no design window above it covers it; the handles, a drag's outline
  // and the tab order's numbers are painted there too. pDC draws in client
  // pixels.
  void PaintOverDesignWnds(CDC* pDC);

protected:
  void OnObRemoved(CCorvelOb* pOb, INT_PTR nIdx) override;
  void OnCtrlWndsStacked(BOOL bAny) override;
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg UINT OnGetDlgCode();
  // Ends the drag in progress (bApply FALSE: drops it).
  void FinishTrack(CPoint point, BOOL bApply);
  void DrawHandles(CDC* pDC);
  void DrawTracker(CDC* pDC);

  struct Tool {
    UINT nID;
    CRuntimeClass* pClass;
    CString strTip;
  };
  std::vector<Tool> m_tools;
  CCorvelSelection m_sel;
  int m_nTool = -1;
  BOOL m_bGrid = TRUE;
  BOOL m_bSnap = TRUE;
  CSize m_sizeGrid{8, 8};
  CRect m_rectMargin{0, 0, 0, 0};
  std::unique_ptr<CGridTracker> m_pTracker;
  std::vector<CPoint> m_freehand;  // document points of a freehand drag
  UINT m_nTrackTool = 0;           // the tool of a creating drag
  CCorvelOb* m_pCopyPress = nullptr;  // the object a Ctrl-press went down on
  DECLARE_MESSAGE_MAP()

  // ---- Object clipboard, deleting, undo and redo (CorvelViewClipboard.cpp) ----
public:
  // In edit mode an addition made outside an open undo step is a step of
  // its own.
  void Add(CCorvelOb* pOb, BOOL bTop = TRUE, CCorvelOb* pAfter = nullptr) override;
  // In this order, each refusal leaving the object in place and answering
  // FALSE: the index must lie in the array, the object's CanDelete and
  // PreDelete must agree, then the view's ConfirmDelete. Then the object is
  // deleted and FireObjectDeleted(nIdx) runs. In edit mode outside an open
  // undo step the deletion is a step of its own.
  BOOL DeleteObject(INT_PTR nIdx) override;

  // The selected objects, in drawing order, go to the clipboard in the
  // library's own format (their archive bytes). FALSE when nothing is
  // selected or the clipboard is busy.
  virtual BOOL DoEditCopy();
  // The clipboard's objects are added on top, moved by the paste offset,
  // renamed where their code names are taken, announced to
  // FireObjectAdded(pOb, TRUE) and selected; one undo step. FALSE, with
  // nothing added, when the clipboard holds none, or damaged bytes (which
  // a message says).
  virtual BOOL DoEditPaste();
  // Copy, then delete the copied objects (one undo step; inside a step the
  // program opened, that step).
  virtual BOOL DoEditCut();
  // Edit > Undo and Redo: one step of the stack. A program that refuses
  // what a step would leave takes it back and says why (FALSE). A step
  // that cannot be read back is dropped with a message, the form as it was.
  virtual BOOL DoEditUndo();
  virtual BOOL DoEditRedo();
  // Deletes the selected objects, the top one first, as one undo step (or
  // in the step the program opened); the first refusal stops it (what was
  // deleted before stays deleted).
  virtual BOOL DoEditClear();
  BOOL CanEditPaste() const;
  // The registered format of the library's clipboard data.
  static UINT GetClipboardFormat();
  // The clipboard's block of that format (FALSE: none, or the clipboard
  // is busy).
  static BOOL GetClipboardBytes(HWND hWnd, CCorvelBytes& bytes);

  // The paste offset. At the default, each paste of the same clipboard
  // data lands one offset further, so copies cover neither their
  // originals nor each other; an offset set for a paste (a drag-copy's
  // distance) serves that one paste and the default returns.
  static CSize GetDefaultPasteOffset() { return CSize(10, 10); }
  CSize GetPasteOffset() const { return m_sizePasteOffset; }
  void SetPasteOffset(CSize size) { m_sizePasteOffset = size; }

  CCorvelUndoStack& UndoStack() { return m_undo; }
  // The undo step being recorded (the outermost), or null.
  CCorvelUndo* GetOpenUndo() const { return m_openUndo.empty() ? nullptr : m_openUndo.front(); }

  // The selection by indices in drawing order; SelectIndices replaces it
  // (one SelectEvent).
  void GetSelectedIndices(CArray<INT_PTR, INT_PTR>& idx);
  void SelectIndices(const CArray<INT_PTR, INT_PTR>& idx);

  // CheckConsistency, and the undo stack holds together with the array;
  // else the first fault found in why. CheckEditStep is the same check
  // after one edit: of the undo stack it looks only at the steps changed
  // since the last check (CCorvelUndoStack::CheckChanged).
  BOOL CheckEditState(CString& why);
  BOOL CheckEditStep(CString& why);

  // Edit > Undo, Redo, Cut, Copy, Paste and Delete in edit mode (their
  // commands and update requests); FALSE for every other command.
  BOOL OnEditCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  // Forgets the undo steps (the document's objects go).
  void ResetEditState();

protected:
  // The program's own refusal of deleting object nIdx (after the object's).
  virtual BOOL ConfirmDelete(INT_PTR nIdx) { return TRUE; }
  // The program's own refusal of a gesture that adds objects (a tool
  // drawn, a Ctrl-drag copy), asked once before anything is added.
  virtual BOOL ConfirmAdd() { return TRUE; }
  // Undo and redo place objects made from bytes with these; the objects
  // they replace or remove are deleted.
  void InsertObAt(INT_PTR nIdx, CCorvelOb* pOb);
  void RemoveObAt(INT_PTR nIdx);
  void ReplaceObAt(INT_PTR nIdx, CCorvelOb* pOb);
  // Gives the object at nIdx from's place (its rectangle and the one before
  // it) and keeps the object with its window: undo and redo of an object
  // that only moved or resized.
  void PlaceObAt(INT_PTR nIdx, const CCorvelOb& from) { PlaceObAt(nIdx, from.GetRect(), from.GetOldRect()); }
  void PlaceObAt(INT_PTR nIdx, const CRect& rect, const CRect& rectOld);
  // After an undo or redo: the objects it touched become the selection.
  // bObjectsMade: the step made objects anew from their bytes (rather than
  // only placing or reordering the ones there).
  virtual void AfterUndoRedo(const CArray<INT_PTR, INT_PTR>& idx, BOOL bObjectsMade);
  // Every design edit is one undo step: the pair opens and pushes it. A
  // program that overrides them calls these.
  void RecordEditBegin(UINT nKind);
  void RecordEditEnd(UINT nKind);

private:
  friend class CCorvelUndo;
  friend class CCorvelUndoStack;
  void DropFromSelection(const CCorvelOb* pOb);
  void DetachOb(CCorvelOb* pOb);

  CCorvelUndoStack m_undo{this};
  std::vector<CCorvelUndo*> m_openUndo;
  CCorvelUndo* m_pEditStep = nullptr;  // opened by RecordEditBegin
  CSize m_sizePasteOffset = GetDefaultPasteOffset();
  int m_nPasteCount = 0;
  CCorvelBytes m_lastPaste;

  // ---- Layout commands (CorvelLayout.cpp) ----
public:
  // The layout commands (ID_CORVEL_LAYOUT_FIRST to ID_CORVEL_LAYOUT_LAST,
  // group, ungroup and regroup) work on the selection in edit mode, each as
  // one CORVEL_EDIT_LAYOUT edit. A group's selected members move and size
  // as one rectangle; the primary object's (or its group's) rectangle is
  // the one the others align to and take the size of.
  BOOL CanDoLayout(UINT nID);
  BOOL DoLayout(UINT nID);
  static BOOL IsLayoutCmd(UINT nID);

  // Groups: objects sharing a group number (0: none) select, move and size
  // as one. The members of pOb's group, in drawing order (pOb alone when
  // it has none).
  void GetGroupMembers(const CCorvelOb* pOb, std::vector<CCorvelOb*>& members);
  // Selects pOb with the rest of its group (bAdd: added to the selection;
  // pOb becomes primary when it is the first).
  void SelectGroupOf(CCorvelOb* pOb, BOOL bAdd = FALSE);
  void DeselectGroupOf(CCorvelOb* pOb);
  // Adds to the selection every object of the groups of obs (and obs).
  void SelectGroupsOf(const std::vector<CCorvelOb*>& obs);
  // The members of each group among obs form a group of a number no other
  // object of the form has: copies move apart from their originals (or
  // from a group of the same number elsewhere), groups made again stay
  // apart from each other.
  void GiveNewGroupNumbers(const std::vector<CCorvelOb*>& obs);

  // Tab order: while the mode lasts, clicks pick controls in the order the
  // form should walk them; Escape or Enter (or the command again, or the
  // last control picked) ends it and the picked controls take, in that
  // order, the array places they held between them: one undo step.
  BOOL IsTabOrderMode() const { return m_bTabOrder; }
  void BeginTabOrder();
  void EndTabOrder(BOOL bApply);
  // Adds a control to the order (FALSE: not a control, or picked before).
  BOOL PickTabOrder(CCorvelOb* pOb);
  INT_PTR GetTabOrderPickCount() const { return INT_PTR(m_tabPicks.size()); }

protected:
  BOOL OnLayoutCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  void DrawTabOrder(CDC* pDC);

private:
  struct LayoutUnit {
    std::vector<CCorvelOb*> obs;
    CRect rc;
  };
  // The selection as units (primary's first), one per group; without
  // bObjects only their rectangles (what the commands' states ask for).
  std::vector<LayoutUnit> GetLayoutUnits(BOOL bObjects = TRUE);
  // The new rectangle of each unit for a geometric command; FALSE when the
  // command does not apply to the selection.
  BOOL PlanLayout(UINT nID, const std::vector<LayoutUnit>& units, std::vector<CRect>& to);
  BOOL PlanLayoutFree(UINT nID, const std::vector<LayoutUnit>& units, std::vector<CRect>& to);
  // The number of units the selection makes, counted up to nUpTo.
  int CountLayoutUnits(int nUpTo) const;
  // The new array order for an order command (FALSE: nothing to change).
  BOOL PlanOrder(UINT nID, std::vector<CCorvelOb*>& order);
  // Whether PlanOrder would change the order, without planning it.
  BOOL OrderWouldChange(UINT nID);
  void SetArrayOrder(const std::vector<CCorvelOb*>& order);

  BOOL m_bTabOrder = FALSE;
  std::vector<CCorvelOb*> m_tabPicks;
  // The objects ungrouped last, by code name in upper case, each with the
  // group it left (regroup makes each of those groups again).
  std::unordered_map<std::string, UINT> m_lastUngrouped;
  // The objects ungrouped last still on the form and in no group, each
  // with the group it left, in drawing order; the walk over the form stops
  // once nUpTo are found.
  std::vector<std::pair<CCorvelOb*, UINT>> FindLastUngrouped(size_t nUpTo = SIZE_MAX);

  // ---- Format of the selection (CorvelFormat.cpp) ----
public:
  // Parts of an object's format, as masks.
  enum : UINT {
    fmtFace = 0x01,
    fmtSize = 0x02,
    fmtBold = 0x04,
    fmtItalic = 0x08,
    fmtUnderline = 0x10,
    fmtFore = 0x20,
    fmtBack = 0x40,
    fmtAlign = 0x80,
    fmtRotation = 0x100,
    fmtAll = 0x1FF,
  };
  // The selection's format: the primary object's values, and in nSame the
  // parts every selected object shares (a part left out is mixed).
  struct FormatState {
    INT_PTR nCount = 0;
    UINT nSame = 0;
    LOGFONT lf{};
    COLORREF crFore = 0;
    COLORREF crBack = 0;
    // The first of the selected objects that show an alignment, and how
    // many do (fmtAlign: every one of them has wAlign).
    WORD wAlign = 0;
    INT_PTR nAligned = 0;
    // The selected objects that can turn, and the first one's turn
    // (fmtRotation: every one of them has it).
    INT_PTR nRotatable = 0;
    LONG nRotation = 0;
  };
  FormatState GetSelFormat() const;
  // Sets the font parts of nMask (fmtFace to fmtUnderline) of every selected
  // object from lf: one undo step. FALSE (nothing changed) outside edit mode
  // or without a selection.
  BOOL OnFormatFont(UINT nMask, const LOGFONT& lf);
  // Sets a property of every selected object: BackColor, ForeColor or
  // TextColor (a COLORREF), Alignment (TA_LEFT, TA_CENTER, TA_RIGHT) or
  // Rotation (tenths of a degree; only objects that can turn take it). One
  // undo step; FALSE as OnFormatFont, for another property, and for a turn
  // no selected object can take.
  BOOL OnFormatDword(UINT nPropID, DWORD dwValue);
  // The format commands (bold, italic, underline, alignment) and the zoom
  // steps: their commands and update requests; FALSE for others.
  BOOL OnFormatCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  // The zoom one step in (bIn) or out from nZoom, within the edit range.
  static int StepZoom(int nZoom, BOOL bIn);
  // The zoom range of edit mode, in percent.
  static constexpr int kMinEditZoom = 25, kMaxEditZoom = 400;
  // Font sizes in points and the LOGFONT heights of the screen.
  static int HeightToPoints(LONG lfHeight);
  static LONG PointsToHeight(int nPoints);

  // ---- Text edited in place (CorvelTextEdit.cpp) ----
public:
  // Opens an edit box over pOb's face holding its text (edit mode, pOb on
  // the form): Enter, a press elsewhere, the focus going elsewhere, any
  // other command, saving or closing the form keep the text typed as one
  // undo step; Escape drops it; Ctrl+Enter starts a new line. While it is
  // open, Undo, Cut, Copy, Paste and Delete work on the text. FALSE when no
  // edit could open.
  BOOL BeginTextEdit(CCorvelOb* pOb);
  // Ends the edit in progress (bKeep: the text goes to the object).
  void EndTextEdit(BOOL bKeep);
  BOOL IsTextEditing() const { return m_pTextOb != nullptr; }
  CCorvelOb* GetTextEditOb() const { return m_pTextOb; }
  CEdit* GetTextEditWnd() const { return m_pTextEdit.get(); }

protected:
  // A message to the edit box that the view takes: Enter, Ctrl+Enter and
  // Escape (TRUE when taken).
  BOOL PreTranslateTextEdit(MSG* pMsg);
  BOOL IsTextEditWnd(HWND hWnd) const;
  // The edit commands while the edit box is open; others end the edit
  // first (FALSE: not the edit box's).
  BOOL OnTextEditCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
  std::unique_ptr<CEdit> m_pTextEdit;
  std::unique_ptr<CFont> m_pTextFont;
  CCorvelOb* m_pTextOb = nullptr;

  // ---- Property dialog (PropDlg.cpp) ----
public:
  // The dialog the contents command opens (the view owns it; the caller
  // does not create its window).
  virtual CCorvelVBPSDlg* NewPropDlg();
  // Edit mode, no drag, no tab-order picking, a form to show.
  virtual BOOL CanDoPropDlg();
  // Opens the dialog over the selection (or brings the open one up).
  BOOL OpenPropDlg();
  void ClosePropDlg();
  CCorvelVBPSDlg* GetPropDlg() const { return m_pPropDlg.get(); }
  // The form's own objects (view and frame objects) changed: by the
  // property dialog, or read back by undo and redo. The scroll sizes and
  // the picture follow; a program that keeps more of them overrides this
  // and calls it.
  virtual void OnFormRestored();
  // The contents command and its update request; FALSE for others.
  BOOL OnPropDlgCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

private:
  std::unique_ptr<CCorvelVBPSDlg> m_pPropDlg;
  // The layer PaintOverDesignWnds paints (CorvelDesignView.cpp).
  struct OverLayer;
  std::unique_ptr<OverLayer> m_pOverLayer;
};

// The freehand level: the poly-line tools draw point lists.
class CFreeHandView : public CCorvelView {
  DECLARE_DYNCREATE(CFreeHandView)
public:
  // Registers nToolID as a freehand tool of pClass (a poly-line class).
  void RegisterPolyObject(UINT nToolID, CRuntimeClass* pClass, LPCTSTR lpszTip = nullptr);
  BOOL IsPolyTool(UINT nToolID) const override;
  // An object of the tool's class holding the points (SetPoints), or null
  // when the class refuses them.
  CCorvelOb* NewPolyOb(UINT nToolID, const CPoint* pPoints, int nCount) override;

protected:
  std::vector<UINT> m_polyTools;
};

class CCorvelFmtView : public CFreeHandView {
  DECLARE_DYNCREATE(CCorvelFmtView)
};
