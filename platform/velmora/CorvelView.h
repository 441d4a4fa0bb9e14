// The form library's views. CCorvelRunView shows a form document's objects:
// windowless objects painted in drawing order (first = bottom) and control
// objects as live child windows over them, at the view's zoom, scrolled over
// the view object's size. Notifications of the controls reach their
// object's CtrlEvent; a press over an object reaches DoMouseDown before any
// control under it; Tab walks the controls in array order. CCorvelView,
// CFreeHandView and CCorvelFmtView are the design levels the designer
// builds on; in the user program they behave as the run view.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "afx/Array.h"
#include "ui/GdiObject.h"
#include "ui/ScrollView.h"
#include "velmora/CorvelCtrl.h"
#include "velmora/CorvelFormObs.h"
#include "velmora/CorvelUndo.h"

class CCorvelDoc;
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

protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  // Live controls take their object's text and background colours.
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  // Sets the scroll sizes from the view object at the zoom.
  void UpdateScrollSizes();
  void AttachOb(CCorvelOb* pOb);

  CObArray m_obOwn;
  int m_nZoom = 100;
  BOOL m_bEditMode = FALSE;
  BOOL m_bInitialized = FALSE;
  WINDOWPLACEMENT m_wpPreview{};
  std::map<const CCorvelOb*, UINT> m_ids;
  UINT m_nNextID = 1000;
  // Background brushes handed to controls, one per colour, alive with the view.
  std::map<COLORREF, std::unique_ptr<CBrush>> m_ctlBrushes;
  DECLARE_MESSAGE_MAP()
};

class CCorvelView : public CCorvelRunView {
  DECLARE_DYNCREATE(CCorvelView)

  // ---- Object clipboard, deleting, undo and redo (CorvelViewClipboard.cpp) ----
public:
  CCorvelView();
  ~CCorvelView() override;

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
  // nothing added, when the clipboard holds none or damaged bytes.
  virtual BOOL DoEditPaste();
  // Copy, then delete the copied objects (one undo step).
  BOOL DoEditCut();
  // Deletes the selected objects, the top one first, as one undo step; the
  // first refusal stops it (what was deleted before stays deleted).
  BOOL DoEditClear();
  BOOL CanEditPaste() const;
  // The registered format of the library's clipboard data.
  static UINT GetClipboardFormat();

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

  // After an object came on the view by paste (bCopy TRUE) or by a tool,
  // and after object nIdx was deleted.
  virtual void FireObjectAdded(CCorvelOb* pOb, BOOL bCopy) {}
  virtual void FireObjectDeleted(INT_PTR nIdx) {}

  // The selection as the clipboard and undo see it: indices in drawing
  // order. Objects leave it when they leave the array.
  void GetSelectedIndices(CArray<INT_PTR, INT_PTR>& idx);
  void SelectIndices(const CArray<INT_PTR, INT_PTR>& idx);
  INT_PTR GetEditSelCount() const { return m_arrEditSel.GetSize(); }

  // TRUE when the object array, the selection and the undo stack hold
  // together; else the first fault found in why.
  BOOL CheckEditState(CString& why);

  // Edit > Undo, Redo, Cut, Copy, Paste and Delete in edit mode (their
  // commands and update requests); FALSE for every other command.
  BOOL OnEditCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  // Forgets the undo steps and the selection (the document's objects go).
  void ResetEditState();

  void OnDeleteContents() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
  // The program's own refusal of deleting object nIdx (after the object's).
  virtual BOOL ConfirmDelete(INT_PTR nIdx) { return TRUE; }
  // Undo and redo place objects made from bytes with these; the objects
  // they replace or remove are deleted.
  void InsertObAt(INT_PTR nIdx, CCorvelOb* pOb);
  void RemoveObAt(INT_PTR nIdx);
  void ReplaceObAt(INT_PTR nIdx, CCorvelOb* pOb);
  // After an undo or redo: the objects it touched become the selection.
  virtual void AfterUndoRedo(const CArray<INT_PTR, INT_PTR>& idx);

private:
  friend class CCorvelUndo;
  friend class CCorvelUndoStack;
  void DropFromSelection(const CCorvelOb* pOb);
  void DetachOb(CCorvelOb* pOb);

  CCorvelUndoStack m_undo{this};
  std::vector<CCorvelUndo*> m_openUndo;
  CObArray m_arrEditSel;
  CSize m_sizePasteOffset = GetDefaultPasteOffset();
  int m_nPasteCount = 0;
  CCorvelBytes m_lastPaste;
};

class CFreeHandView : public CCorvelView {
  DECLARE_DYNCREATE(CFreeHandView)
};

class CCorvelFmtView : public CFreeHandView {
  DECLARE_DYNCREATE(CCorvelFmtView)
};
