// CView: a window that shows a document inside a frame. It paints through
// OnDraw, hears of document changes through OnUpdate and of activation
// through OnActivateView, and routes commands it does not handle to its
// document.
#pragma once

#include "ui/Wnd.h"

class CDocument;
class CFrameWnd;
class CDC;
class CPrintInfo;
class CPreviewView;

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
public:
  CView() = default;
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  virtual void OnDraw(CDC* pDC) = 0;
  virtual void OnInitialUpdate();
  // Repaints the whole view.
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) {}
  // Sets up the DC for drawing. When printing a document of unknown length
  // it prints the first page only: a view that knows better sets
  // m_bContinuePrinting itself.
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);

  // Printing. OnPreparePrinting sets the page range and calls
  // DoPreparePrinting (which it does by default); FALSE cancels the job.
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {}
  // Draws page pInfo->m_nCurPage; by default OnDraw.
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {}
  // Ends print preview: by default puts the frame back as it was and
  // deletes the preview.
  virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView);
  // Asks for the printer (the print dialog, unless printing directly or
  // previewing) and leaves its DC in pInfo->m_pPD; FALSE when cancelled or
  // when there is no printer to print on.
  BOOL DoPreparePrinting(CPrintInfo* pInfo);
  // Print preview in this view's frame, shown by a view of class
  // pPreviewViewClass (CPreviewView when null); FALSE when it cannot start.
  BOOL DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass, void* pState);

  // Command handlers a view's message map names (ID_FILE_PRINT,
  // ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW).
  afx_msg void OnFilePrint();
  afx_msg void OnFilePrintPreview();

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
  // Views belong to their window: they go when it goes.
  void PostNcDestroy() override { delete this; }

  CDocument* m_pDocument = nullptr;
  friend class CDocument;
  DECLARE_MESSAGE_MAP()
};
