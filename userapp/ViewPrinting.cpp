// Printing and previewing a form through the form library's pages: bands
// of at most 1000 document units and no taller than the sheet's printable
// area, each object whole on the page of its bottom edge, pages side by side
// for a form wider than the sheet; the grid's status line left out.
#include "afx/CmdTarget.h"
#include "ui/DC.h"
#include "ui/FrameWnd.h"
#include "ui/PrintInfo.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundView.h"

namespace {
const char kGridStatusLine[] = "StatusBarForGrid";
}  // namespace

BOOL COrlundView::OnPreparePrinting(CPrintInfo* pInfo) {
  return CCorvelFmtView::OnPreparePrinting(pInfo) && PreparePagedPrinting(pInfo);
}

void COrlundView::OnPrint(CDC* pDC, CPrintInfo* pInfo) { PrintBand(pDC, pInfo); }

// The grid's status line is the screen's only.
BOOL COrlundView::PrintsObject(CCorvelOb* pOb) {
  return CCorvelFmtView::PrintsObject(pOb) && !(IsKindOfClass(pOb, "CTextOb") && pOb->GetCode() == kGridStatusLine);
}

void COrlundView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) {
  CCorvelFmtView::OnEndPrintPreview(pDC, pInfo, point, pView);
}

void COrlundView::OnFilePrint() { CView::OnFilePrint(); }

// Whether the form is in preview is its frame's: the preview view stands in
// its view area until it ends, however the frame or the program ends it.
void COrlundView::OnFilePrintPreview() {
  if (m_bGridLayout) CloseGridFindDialog();
  CView::OnFilePrintPreview();
}

void COrlundView::OnUpdateFilePrintPreview(CCmdUI* pCmdUI) {
  CFrameWnd* pFrame = GetParentFrame();
  pCmdUI->Enable(pFrame && !pFrame->IsIconic());
}
