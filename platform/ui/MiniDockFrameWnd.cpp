// CMiniDockFrameWnd: layout, caption painting and the caption's mouse work.
#include "ui/MiniDockFrameWnd.h"

#include <algorithm>
#include <memory>

#include "ui/ControlBar.h"
#include "ui/DC.h"
#include "ui/DockContext.h"
#include "ui/FrameWnd.h"
#include "ui/MsgCrackers.h"

IMPLEMENT_DYNAMIC(CMiniDockFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CMiniDockFrameWnd::~CMiniDockFrameWnd() { delete m_pDrag; }

BOOL CMiniDockFrameWnd::Create(CFrameWnd* pDockSite, CControlBar* pBar, CPoint ptScreen) {
  m_pDockSite = pDockSite;
  m_pBar = pBar;
  CString title;
  pBar->GetWindowText(title);
  return CreateEx(WS_EX_TOOLWINDOW, "AfxMiniDockFrame", title, WS_POPUP, ptScreen.x, ptScreen.y, 40, 30,
                  pDockSite ? pDockSite->m_hWnd : nullptr, nullptr);
}

void CMiniDockFrameWnd::RecalcLayout() {
  if (!m_pBar || !m_pBar->m_hWnd) return;
  CSize size = m_pBar->CalcFixedLayout(FALSE, TRUE);
  m_pBar->MoveWindow(kBorder, kBorder + kCaption, size.cx, size.cy);
  SetWindowPos(nullptr, 0, 0, size.cx + 2 * kBorder, size.cy + kCaption + 2 * kBorder,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate();
}

CRect CMiniDockFrameWnd::CloseBoxRect() const {
  CRect rc;
  GetClientRect(&rc);
  return CRect(rc.right - kBorder - kCaption + 2, kBorder + 2, rc.right - kBorder - 2, kBorder + kCaption - 2);
}

void CMiniDockFrameWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  dc.Draw3dRect(&rc, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
  CRect caption(kBorder, kBorder, rc.right - kBorder, kBorder + kCaption);
  dc.FillSolidRect(&caption, ::GetSysColor(COLOR_ACTIVECAPTION));
  CString title;
  if (m_pBar && m_pBar->m_hWnd) m_pBar->GetWindowText(title);
  HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_CAPTIONTEXT));
  CRect text = caption;
  text.left += 3;
  text.right = CloseBoxRect().left - 2;
  dc.DrawText(title, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  // The close box: a cross on the caption.
  CRect box = CloseBoxRect();
  CPen pen(PS_SOLID, 2, ::GetSysColor(COLOR_CAPTIONTEXT));
  CPen* oldPen = dc.SelectObject(&pen);
  dc.MoveTo(box.left + 2, box.top + 2);
  dc.LineTo(box.right - 2, box.bottom - 2);
  dc.MoveTo(box.right - 2, box.top + 2);
  dc.LineTo(box.left + 2, box.bottom - 2);
  dc.SelectObject(oldPen);
  ::SelectObject(dc.GetSafeHdc(), oldFont);
}

void CMiniDockFrameWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  if (point.y >= kBorder + kCaption) {
    CWnd::OnLButtonDown(nFlags, point);
    return;
  }
  if (CloseBoxRect().PtInRect(point)) {
    SendMessage(WM_CLOSE);
    return;
  }
  m_dragging = true;
  m_moved = false;
  m_dragFrom = point;
  ClientToScreen(&m_dragFrom);
  CRect rc;
  GetWindowRect(&rc);
  m_origin = rc.TopLeft();
  delete m_pDrag;
  m_pDrag = m_pBar && m_pDockSite ? new CDockContext(m_pBar) : nullptr;
  SetCapture();
}

void CMiniDockFrameWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_dragging) {
    CWnd::OnMouseMove(nFlags, point);
    return;
  }
  CPoint at = point;
  ClientToScreen(&at);
  if (at != m_dragFrom) m_moved = true;
  SetWindowPos(nullptr, m_origin.x + at.x - m_dragFrom.x, m_origin.y + at.y - m_dragFrom.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The window itself shows where the bar floats; the rectangle only where
  // it would dock.
  if (m_pDrag) m_pDrag->Track(at, CRect(0, 0, 0, 0), (nFlags & MK_CONTROL) != 0);
}

void CMiniDockFrameWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_dragging) {
    CWnd::OnLButtonUp(nFlags, point);
    return;
  }
  CPoint at = point;
  ClientToScreen(&at);
  CDockContext* drag = m_pDrag;
  m_pDrag = nullptr;
  m_dragging = false;
  if (GetCapture() == this) ::ReleaseCapture();
  std::unique_ptr<CDockContext> hold(drag);
  if (!m_pBar) return;
  // Dropped over a side (after a move: a click is no drop) the bar docks
  // there, and this window goes with that: nothing of it may be touched
  // after.
  if (drag && m_moved && drag->Dock(at, (nFlags & MK_CONTROL) != 0)) return;
  CRect rc;
  GetWindowRect(&rc);
  m_pBar->m_ptMRUFloatPos = rc.TopLeft();
}

void CMiniDockFrameWnd::OnCaptureChanged(CWnd* pWnd) {
  if (m_dragging && pWnd != this) EndDrag();
  CWnd::OnCaptureChanged(pWnd);
}

void CMiniDockFrameWnd::EndDrag() {
  m_dragging = false;
  CDockContext* drag = m_pDrag;
  m_pDrag = nullptr;
  delete drag;
}

void CMiniDockFrameWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (point.y >= kBorder + kCaption || CloseBoxRect().PtInRect(point) || !m_pDockSite || !m_pBar) {
    CWnd::OnLButtonDblClk(nFlags, point);
    return;
  }
  EndDrag();
  if (GetCapture() == this) ::ReleaseCapture();
  // Back on the side it last docked on, or the first it may dock on (a bar
  // that has only floated). Docking destroys this window: nothing of it
  // may be touched after.
  m_pDockSite->DockControlBar(m_pBar, 0);
}

void CMiniDockFrameWnd::OnClose() {
  // Closing a floating bar hides it; it keeps floating.
  if (m_pDockSite && m_pBar) m_pDockSite->ShowControlBar(m_pBar, FALSE, FALSE);
  else ShowWindow(SW_HIDE);
}

void CMiniDockFrameWnd::OnDestroy() {
  if (m_pBar && m_pBar->m_pDockFrame == this) m_pBar->m_pDockFrame = nullptr;
  CWnd::OnDestroy();
}
