// CScrollView: scroll bars sized from the document's total size, scrolling
// by line, page, thumb and wheel, and the origin shift for drawing.
#include "ui/ScrollView.h"

#include <algorithm>
#include <climits>

#include "ui/DC.h"
#include "ui/MsgCrackers.h"

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
  // Only device units: other mapping modes are taken as MM_TEXT.
  m_nMapMode = nMapMode;
  m_totalDev = CSize(std::max<LONG>(sizeTotal.cx, 0), std::max<LONG>(sizeTotal.cy, 0));
  m_pageDev = CSize(sizePage.cx, sizePage.cy);
  m_lineDev = CSize(sizeLine.cx, sizeLine.cy);
  if (m_hWnd) {
    UpdateBars();
    Invalidate(TRUE);
  }
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
  CRect rc;
  const_cast<CScrollView*>(this)->GetClientRect(&rc);
  nMapMode = m_nMapMode;
  sizeTotal = m_totalDev;
  // The framework's defaults: a tenth of the total per page, a tenth of a
  // page per line.
  sizePage = CSize(m_pageDev.cx ? m_pageDev.cx : m_totalDev.cx / 10, m_pageDev.cy ? m_pageDev.cy : m_totalDev.cy / 10);
  sizeLine = CSize(m_lineDev.cx ? m_lineDev.cx : sizePage.cx / 10, m_lineDev.cy ? m_lineDev.cy : sizePage.cy / 10);
}

CPoint CScrollView::GetScrollPosition() const { return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)); }

void CScrollView::UpdateBars() {
  if (m_bInsideUpdate) return;
  m_bInsideUpdate = true;
  // Twice: one bar showing up narrows the room the other one has.
  for (int pass = 0; pass < 2; ++pass) UpdateBarsOnce();
  m_bInsideUpdate = false;
}

void CScrollView::UpdateBarsOnce() {
  CRect rc;
  GetClientRect(&rc);
  const CPoint old = GetScrollPosition();
  const CSize client(rc.Width(), rc.Height());
  const auto clamped = [](LONG pos, LONG total, LONG room) { return total > room ? std::clamp<LONG>(pos, 0, total - room) : 0; };
  const CPoint now(clamped(old.x, m_totalDev.cx, client.cx), clamped(old.y, m_totalDev.cy, client.cy));
  // A position the new size takes back moves the contents and the child
  // windows with it, as a scroll does, before a bar that shows or hides
  // resizes the view: what its size handler places meets them in step.
  if (now != old) {
    SetScrollPos(SB_HORZ, now.x, FALSE);
    SetScrollPos(SB_VERT, now.y, FALSE);
    const CPoint moved = GetScrollPosition();
    ScrollWindow(old.x - moved.x, old.y - moved.y);
  }
  for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
    const int total = bar == SB_HORZ ? m_totalDev.cx : m_totalDev.cy;
    const int room = bar == SB_HORZ ? client.cx : client.cy;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    if (total > room) {
      si.nMax = total - 1;
      si.nPage = UINT(std::max(room, 1));
      si.nPos = bar == SB_HORZ ? now.x : now.y;
    }
    SetScrollInfo(bar, &si, TRUE);
  }
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  if (pDC) {
    pDC->SetMapMode(MM_TEXT);
    // A printed page starts at the document's origin, wherever the window is scrolled.
    CPoint pos = pDC->IsPrinting() ? CPoint(0, 0) : GetScrollPosition();
    pDC->SetViewportOrg(-pos.x, -pos.y);
  }
  CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::ScrollToPosition(POINT pt) {
  CPoint pos = GetScrollPosition();
  OnScrollBy(CSize(pt.x - pos.x, pt.y - pos.y), TRUE);
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  CRect rc;
  GetClientRect(&rc);
  CPoint old = GetScrollPosition();
  CPoint now(std::clamp<LONG>(old.x + sizeScroll.cx, 0, std::max<LONG>(m_totalDev.cx - rc.Width(), 0)),
             std::clamp<LONG>(old.y + sizeScroll.cy, 0, std::max<LONG>(m_totalDev.cy - rc.Height(), 0)));
  if (now == old) return FALSE;
  if (bDoScroll) {
    SetScrollPos(SB_HORZ, now.x);
    SetScrollPos(SB_VERT, now.y);
    // The contents move as far as the bars did.
    const CPoint moved = GetScrollPosition();
    ScrollWindow(old.x - moved.x, old.y - moved.y);
  }
  return TRUE;
}

void CScrollView::OnScroll(int nBar, UINT nSBCode, UINT nPos) {
  int mapMode;
  SIZE total, page, line;
  GetDeviceScrollSizes(mapMode, total, page, line);
  int pageStep = nBar == SB_HORZ ? page.cx : page.cy, lineStep = nBar == SB_HORZ ? line.cx : line.cy;
  int cur = GetScrollPos(nBar), to = cur;
  switch (nSBCode) {
    case SB_TOP: to = 0; break;
    case SB_BOTTOM: to = INT_MAX / 2; break;
    case SB_LINEUP: to = cur - lineStep; break;
    case SB_LINEDOWN: to = cur + lineStep; break;
    case SB_PAGEUP: to = cur - pageStep; break;
    case SB_PAGEDOWN: to = cur + pageStep; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The 16-bit position of the message is cut; the bar's own is not.
      SCROLLINFO si{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
      to = GetScrollInfo(nBar, &si, SIF_TRACKPOS) ? si.nTrackPos : int(nPos);
      break;
    }
    default: return;
  }
  OnScrollBy(nBar == SB_HORZ ? CSize(to - cur, 0) : CSize(0, to - cur), TRUE);
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  UpdateBars();
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { OnScroll(SB_HORZ, nSBCode, nPos); }
void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) { OnScroll(SB_VERT, nSBCode, nPos); }

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint) {
  int mapMode;
  SIZE total, page, line;
  GetDeviceScrollSizes(mapMode, total, page, line);
  // Three lines a notch, as the desktop's default.
  int lines = -zDelta * 3 / WHEEL_DELTA;
  CRect rc;
  GetClientRect(&rc);
  bool vertical = m_totalDev.cy > rc.Height();
  return OnScrollBy(vertical ? CSize(0, lines * line.cy) : CSize(lines * line.cx, 0), TRUE);
}
