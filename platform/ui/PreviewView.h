// CPreviewView: print preview in a frame's view area. It takes the place of
// the view being printed (which it hides, together with the frame's
// toolbars) and shows one or two pages as that view's OnPrepareDC and
// OnPrint draw them, scaled from the printer's page to fit, under a strip of
// buttons: Print, Next Page, Prev Page, One/Two Page, Zoom In, Zoom Out and
// Close. ESC closes it too; closing goes through the view's
// OnEndPrintPreview.
//
// Commands reach only what can do them: the preview's own handlers first,
// then the view it stands for, which routes to its document as it would
// outside preview. The document is never reached past that view, so that a
// command the view greys stays grey in preview.
#pragma once

#include <QImage>

#include <vector>

#include "ui/Button.h"
#include "ui/DC.h"
#include "ui/View.h"

#define AFX_ID_PREVIEW_CLOSE 0xE300
#define AFX_ID_PREVIEW_NUMPAGE 0xE301
#define AFX_ID_PREVIEW_NEXT 0xE302
#define AFX_ID_PREVIEW_PREV 0xE303
#define AFX_ID_PREVIEW_PRINT 0xE304
#define AFX_ID_PREVIEW_ZOOMIN 0xE305
#define AFX_ID_PREVIEW_ZOOMOUT 0xE306

class CControlBar;
class CScrollBar;

class CPreviewView : public CView {
  DECLARE_DYNCREATE(CPreviewView)
public:
  CPreviewView() = default;
  ~CPreviewView() override;

  // Shows from page nPage on (kept within the document).
  void SetCurrentPage(UINT nPage, BOOL bClearRatios);
  UINT GetCurrentPage() const { return m_nCurrentPage; }
  // Pages shown side by side: 1 or 2.
  UINT GetPagesShown() const { return m_nPages; }
  // 0 fits the page to the view; each step in doubles it.
  int GetZoomState() const { return m_nZoomState; }
  // Whether the document has page nPage.
  BOOL HasPage(UINT nPage);
  // Page nPage as the printed view draws it, scaled to widthPx pixels wide;
  // of that, part only (in the scaled page's pixels) when it is given.
  QImage RenderPage(UINT nPage, int widthPx, const QRect& part = QRect());
  // The printer page the preview shows (a default one without a printer).
  const AFX_PRINTER_PAGE& GetPage() const { return m_page; }
  // Puts the frame back as it was before preview and destroys this view.
  void EndPreviewMode();
  // The print preview a frame shows in its view area, or null: whether a
  // frame is in preview is the frame's own state.
  static CPreviewView* OfFrame(const CWnd* pFrame);

  void OnDraw(CDC* pDC) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  CPrintInfo* m_pPreviewInfo = nullptr;
  CView* m_pPrintView = nullptr;  // the view whose pages show
  CView* m_pOrigView = nullptr;   // the view preview replaced
  CDC* m_pPreviewDC = nullptr;    // the DC OnBeginPrinting and OnEndPrinting see

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPreviewClose();
  afx_msg void OnPreviewPrint();
  afx_msg void OnUpdatePrintPreview(CCmdUI* pCmdUI);
  afx_msg void OnNextPage();
  afx_msg void OnPrevPage();
  afx_msg void OnNumPageChange();
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void UpdateControls();
  void UpdateScrollBars();
  void Scroll(int nBar, UINT nSBCode, UINT nPos);
  CRect PageArea() const;
  // Where the pages go: the area under the strip, each page's column and
  // size at the zoom, and the size of all of them together.
  struct Layout {
    CRect area;
    UINT shown = 1;
    int column = 1;
    CSize pageSize;
    CSize content;
  };
  Layout GetLayout() const;
  int PageHeightPx(int widthPx) const;

  UINT m_nCurrentPage = 1;
  UINT m_nPages = 1;
  int m_nZoomState = 0;
  AFX_PRINTER_PAGE m_page;
  CButton m_buttons[7];
  std::vector<CControlBar*> m_hiddenBars;
  CFrameWnd* m_pFrame = nullptr;
  // The window of m_pOrigView: commands go to that view only while it lives.
  HWND m_hOrigView = nullptr;
  bool m_ownsPreviewHdc = false;
  DECLARE_MESSAGE_MAP()
  friend class CView;
};
