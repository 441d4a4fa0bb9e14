// CCorvelRulerBar: ticks at the active view's zoom and scroll.
#include "velmora/RulerBar.h"

#include <cstdio>

#include "ui/DC.h"
#include "ui/FrameWnd.h"
#include "ui/MsgCrackers.h"
#include "velmora/CorvelView.h"

IMPLEMENT_DYNAMIC(CCorvelRulerBar, CControlBar)

BEGIN_MESSAGE_MAP(CCorvelRulerBar, CControlBar)
  ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
constexpr int kRulerHeight = 18;
}

BOOL CCorvelRulerBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateBar(nullptr, dwStyle, pParentWnd, nID); }

// The length of 32767 asks for the whole side of the frame; only the thickness is the bar's own.
CSize CCorvelRulerBar::CalcFixedLayout(BOOL, BOOL bHorz) { return bHorz ? CSize(32767, kRulerHeight) : CSize(kRulerHeight, 32767); }

CCorvelRunView* CCorvelRulerBar::GetView() const {
  CFrameWnd* pFrame = GetDockingFrame();
  // The result is null when there is no frame or no active view, and also when the active view is
  // of another class, so callers must test it.
  return pFrame ? DYNAMIC_DOWNCAST(CCorvelRunView, pFrame->GetActiveView()) : nullptr;
}

void CCorvelRulerBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {
  // Repaints only when the view's zoom or scroll moved the ticks.
  CCorvelRunView* pView = GetView();
  int zoom = pView ? pView->GetZoom() : 0;
  int scroll = pView && pView->GetSafeHwnd() ? pView->GetScrollPosition().x : 0;
  // m_nScroll starts at -1, so the first update repaints at scroll 0 even without a view, whose
  // zoom of 0 equals the initial m_nZoom.
  if (zoom == m_nZoom && scroll == m_nScroll) return;
  m_nZoom = zoom;
  m_nScroll = scroll;
  Invalidate();
}

int CCorvelRulerBar::DocToRuler(const CCorvelRunView* pView, int nDoc) {
  return pView ? pView->DocToClient(CPoint(nDoc, 0)).x : nDoc;
}

void CCorvelRulerBar::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  // The background is filled before the view is looked up, so a bar without a view is blank rather
  // than showing old ticks.
  dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  CCorvelRunView* pView = GetView();
  if (!pView) return;
  // The view may sit lower or further right than the bar's origin.
  CPoint origin(0, 0);
  if (pView->GetSafeHwnd()) {
    // Going through screen coordinates gives the view's left edge in the bar's own coordinates,
    // which is added to every tick below.
    pView->ClientToScreen(&origin);
    ScreenToClient(&origin);
  }
  CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNTEXT));
  CPen* pOld = dc.SelectObject(&pen);
  dc.SetBkMode(TRANSPARENT);
  CPoint first = pView->ClientToDoc(CPoint(0, 0)), last = pView->ClientToDoc(CPoint(rc.right - origin.x, 0));
  // Starting on a multiple of 10 keeps ticks fixed to the document while it scrolls: a left edge
  // at 37 starts at 30, then 40, 50 and so on.
  for (int d = (first.x / 10) * 10; d <= last.x; d += 10) {
    int x = origin.x + DocToRuler(pView, d);
    // In a client area 18 high the lengths are 16 for multiples of 100, 9 for other multiples of
    // 50 and 4 for the rest.
    int len = d % 100 == 0 ? rc.Height() - 2 : d % 50 == 0 ? rc.Height() / 2 : rc.Height() / 4;
    dc.MoveTo(x, rc.bottom - 1);
    dc.LineTo(x, rc.bottom - 1 - len);
    if (d % 100 == 0) {
      char label[16];
      std::snprintf(label, sizeof label, "%d", d);
      dc.TextOut(x + 2, rc.top, CString(label));
    }
  }
  dc.MoveTo(rc.left, rc.bottom - 1);
  dc.LineTo(rc.right, rc.bottom - 1);
  // The local pen is destroyed on return and must not still be selected in the DC then.
  dc.SelectObject(pOld);
}
