// CVyrView: tracking by mouse, the scroll extent, anchors in preview, the
// grid and guides, scrolling a control into view, colours, grid and zoom.
#include "vyrapp/VyrView.h"

// ---- to be built (8.104 layout) ----
BOOL CVyrView::UpdateScrollExtent(int, int) { return FALSE; }
void CVyrView::ApplyAnchors(CCorvelOb*, int, int) {}
void CVyrView::ScrollChildIntoView(CWnd*) {}
void CVyrView::DrawGrid(CDC* pDC) { CCorvelFmtView::DrawGrid(pDC); }
void CVyrView::OnSize(UINT nType, int cx, int cy) { CCorvelFmtView::OnSize(nType, cx, cy); }
void CVyrView::OnBackColor() {}
void CVyrView::OnForeColor() {}
void CVyrView::OnGridShow() { CCorvelFmtView::OnGridShow(); }
void CVyrView::OnZoomRequest(UINT) {}
