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

#include "afx/Array.h"
#include "ui/GdiObject.h"
#include "ui/ScrollView.h"
#include "velmora/CorvelCtrl.h"
#include "velmora/CorvelFormObs.h"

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
  // Deletes the object at nIdx (and its window).
  virtual void DeleteObject(INT_PTR nIdx);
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
};

class CFreeHandView : public CCorvelView {
  DECLARE_DYNCREATE(CFreeHandView)
};

class CCorvelFmtView : public CFreeHandView {
  DECLARE_DYNCREATE(CCorvelFmtView)
};
