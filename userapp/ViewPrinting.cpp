// Printing and previewing a form. The form library lays a printed page out
// in document units (one to a pixel of the screen); the form is cut into
// pages 1000 units high, and each object prints whole on the page on which
// its bottom edge lies (one whose bottom lies exactly on a boundary belongs
// to the page above it). Pages after the first start 10 units down.
#include "afx/CmdTarget.h"
#include "ui/DC.h"
#include "ui/FrameWnd.h"
#include "ui/PrintInfo.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundView.h"

namespace {
constexpr int kPageHeight = 1000;
constexpr int kLaterPageTop = 10;
const char kGridStatusLine[] = "StatusBarForGrid";
}  // namespace

BOOL COrlundView::OnPreparePrinting(CPrintInfo* pInfo) {
  if (!CCorvelFmtView::OnPreparePrinting(pInfo)) return FALSE;
  CCorvelViewOb* pViewOb = GetViewOb();
  pInfo->SetMaxPage(UINT((pViewOb ? pViewOb->m_nHeight : 0) / kPageHeight + 1));
  if (pInfo->m_bPreview) {
    // The preview takes the whole frame; the frame's placement comes back
    // when it ends.
    if (CFrameWnd* pFrame = GetParentFrame()) {
      WINDOWPLACEMENT& wp = GetViewPlacement();
      wp.length = sizeof wp;
      pFrame->GetWindowPlacement(&wp);
      pFrame->ShowWindow(SW_SHOWMAXIMIZED);
    }
  }
  return DoPreparePrinting(pInfo);
}

void COrlundView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  const int nPage = int(pInfo->m_nCurPage);
  const int nBottomFrom = kPageHeight * (nPage - 1);
  const int nBottomTo = kPageHeight * nPage;
  // The page moves up under the objects, rather than the objects down the
  // page, so that live control windows stay where they are.
  pDC->OffsetWindowOrg(0, nBottomFrom - (nPage != 1 ? kLaterPageTop : 0));
  // Bottom first, as the form shows its objects.
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    if (!pOb->GetVisibleEx()) continue;
    if (IsKindOfClass(pOb, "CTextOb") && pOb->GetCode() == kGridStatusLine) continue;
    const CRect rc = pOb->GetRect();
    if (rc.bottom <= nBottomFrom || rc.bottom > nBottomTo) continue;
    const int nZoom = pOb->GetZoom();
    pOb->SetZoom(100);
    PaintObject(pOb, pDC);
    pOb->SetZoom(nZoom);
  }
  pDC->OffsetWindowOrg(0, -(nBottomFrom - (nPage != 1 ? kLaterPageTop : 0)));
}

void COrlundView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) {
  if (COrlundApp* pApp = OrlundApp()) pApp->m_bPrintPreview = FALSE;
  CCorvelFmtView::OnEndPrintPreview(pDC, pInfo, point, pView);
}

void COrlundView::OnFilePrint() { CView::OnFilePrint(); }

void COrlundView::OnFilePrintPreview() {
  COrlundApp* pApp = OrlundApp();
  if (pApp) pApp->m_bPrintPreview = TRUE;
  if (m_bGridLayout) CloseGridFindDialog();
  CView::OnFilePrintPreview();
  // A preview that could not start leaves the program as it was.
  if (pApp && GetParentFrame() && GetParentFrame()->GetActiveView() == this) pApp->m_bPrintPreview = FALSE;
}

void COrlundView::OnUpdateFilePrintPreview(CCmdUI* pCmdUI) {
  CFrameWnd* pFrame = GetParentFrame();
  pCmdUI->Enable(pFrame && !pFrame->IsIconic());
}
