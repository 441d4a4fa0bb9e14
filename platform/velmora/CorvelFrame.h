// CCorvelFrame: the form library's document frame. Its run side: the
// document's frame object (caption and design size), a title taken from that
// caption, and the switch between edit mode (the designer's) and run mode,
// which gives the views' controls their live windows and lays the frame out
// again. The object bar and the ruler belong to edit mode: a running frame
// shows neither.
#pragma once

#include "ui/MDIChildWnd.h"
#include "velmora/CorvelFormObs.h"

class CControlBar;
class CCustToolBar;
class CCorvelDoc;
class CCorvelRulerBar;
class CCorvelRunView;

class CCorvelFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CCorvelFrame)
public:
  CCorvelFrame();
  ~CCorvelFrame() override;

  CCorvelDoc* GetCorvelDoc();
  // The frame object of the frame's document, or null.
  CCorvelFrameOb* GetFrameOb();

  BOOL IsEditMode() const { return m_bEditMode; }
  // The ruler flag; the ruler shows only in edit mode.
  BOOL GetRulerFlag() const { return m_bRuler; }
  void SetRulerFlag(BOOL bRuler) { m_bRuler = bRuler; }
  BOOL IsRulerShown() const { return m_bEditMode && m_bRuler; }
  CControlBar* GetObjectBar() const { return m_pObjectBar; }
  // The ruler bar (design mode only), shown while IsRulerShown.
  CControlBar* GetRulerBar() const;

  // Switches the document's views to run mode (bRun) or to edit mode.
  virtual void DoRun(BOOL bRun);
  // Brings the frame object, the bars and the views up to date for the mode
  // (bEdit) and lays the frame out.
  virtual void DoShow(BOOL bEdit);

  // The document part of the caption is the frame object's caption (the
  // document's title when that is empty).
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;

protected:
  // Design side: the object bar, made in design mode only (TRUE: none is
  // needed or it was made), and a frame object for a document without one.
  virtual BOOL CreateObjectBar() { return TRUE; }
  // The object bar's parts for a program's CreateObjectBar: a new bar
  // (nID: its command id, the caller creates and keeps it), and its
  // buttons: the tools of GetObjectBarButtons, which the views register
  // (CCorvelView::RegisterObject) and which choose the drawing tool of the
  // active view. FALSE when there are no buttons.
  virtual CCustToolBar* NewObjectBar(UINT nID);
  virtual BOOL FillObjectBar(CCustToolBar* pBar);
  // The bar's tool ids (ID_SEPARATOR for gaps) and pictures (0: none).
  virtual void GetObjectBarButtons(const UINT*& pIDs, int& nCount, UINT& nIDBitmap) {
    pIDs = nullptr;
    nCount = 0;
    nIDBitmap = 0;
  }
  virtual CCorvelFrameOb* CreateFrameOb(CView* pView);
  template <class F>
  void ForEachRunView(F&& f);

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnViewRulerBar();
  afx_msg void OnUpdateViewRulerBar(CCmdUI* pCmdUI);
  afx_msg void OnRun();
  afx_msg void OnUpdateRun(CCmdUI* pCmdUI);

  BOOL m_bEditMode;
  BOOL m_bRuler = FALSE;
  CControlBar* m_pObjectBar = nullptr;
  CCorvelRulerBar* m_pRulerBar = nullptr;  // owned
  void ShowRulerBar();
  DECLARE_MESSAGE_MAP()
};
