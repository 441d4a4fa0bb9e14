// CSizingBar: the size grip's place, painting and the resizing drag.
#include "velmora/SizingBar.h"

#include <algorithm>

#include "ui/DC.h"
#include "ui/FrameWnd.h"
#include "ui/MsgCrackers.h"

IMPLEMENT_DYNAMIC(CSizingBar, CStatusBar)

BEGIN_MESSAGE_MAP(CSizingBar, CStatusBar)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_CAPTURECHANGED()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CFrameWnd* CSizingBar::SizedFrame() const {
  // The top-level frame is preferred, with the dock site as fallback; a frame whose window does
  // not exist yet counts as none.
  CFrameWnd* frame = GetTopLevelFrame();
  if (!frame) frame = m_pDockSite;
  return frame && frame->m_hWnd ? frame : nullptr;
}

CRect CSizingBar::GetGripRect() const {
  CFrameWnd* frame = SizedFrame();
  // A maximised (or floating) bar's window cannot be sized from here.
  if (!m_hWnd || !frame || frame->IsZoomed() || IsFloating()) return CRect(0, 0, 0, 0);
  CRect rc;
  const_cast<CSizingBar*>(this)->GetClientRect(&rc);
  // The grip is a square that shrinks to the bar's height when the bar is lower than kGrip.
  int side = std::min<int>(kGrip, rc.Height());
  return CRect(rc.right - side, rc.bottom - side, rc.right, rc.bottom);
}

void CSizingBar::PaintExtra(CDC* pDC) {
  CRect grip = GetGripRect();
  if (grip.IsRectEmpty()) return;
  // Three pairs of diagonal ridges, light over shadow, down to the corner.
  CPen light(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  CPen shadow(PS_SOLID, 2, ::GetSysColor(COLOR_BTNSHADOW));
  CPen* old = pDC->SelectObject(&shadow);
  for (int n = 0; n < 3; ++n) {
    // The distances from the corner are 4, 8 and 12 pixels, and each light line lies 2 pixels
    // further out than its shadow.
    int d = 4 + 4 * n;
    pDC->SelectObject(&shadow);
    pDC->MoveTo(grip.right - 1, grip.bottom - d);
    pDC->LineTo(grip.right - d, grip.bottom - 1);
    pDC->SelectObject(&light);
    pDC->MoveTo(grip.right - 1, grip.bottom - d - 2);
    pDC->LineTo(grip.right - d - 2, grip.bottom - 1);
  }
  // Both pens are local, so the DC gets its own pen back before they are destroyed.
  pDC->SelectObject(old);
}

void CSizingBar::OnLButtonDown(UINT nFlags, CPoint point) {
  CFrameWnd* frame = SizedFrame();
  if (!frame || !GetGripRect().PtInRect(point)) {
    CStatusBar::OnLButtonDown(nFlags, point);
    return;
  }
  CRect rc;
  frame->GetWindowRect(&rc);
  // The frame's size and the pointer's screen position at the press are the fixed base from which
  // every later move is computed.
  m_sizeAtPress = rc.Size();
  m_ptPress = point;
  ClientToScreen(&m_ptPress);
  m_sizing = true;
  // Capture keeps mouse moves coming to the bar when the pointer runs outside it, as it does when
  // the window is enlarged quickly.
  SetCapture();
}

void CSizingBar::OnMouseMove(UINT nFlags, CPoint point) {
  CFrameWnd* frame = SizedFrame();
  if (!m_sizing || !frame) {
    CStatusBar::OnMouseMove(nFlags, point);
    return;
  }
  // The bar moves with the window's bottom edge: the pointer is taken in
  // screen terms.
  CPoint at = point;
  ClientToScreen(&at);
  // Measuring from the press rather than the last move avoids accumulated error: a frame 800 wide
  // pressed at x 1000 becomes 830 at x 1030. At the minimum the size stops, and it grows again
  // only once the pointer is back past that point.
  int cx = std::max<int>(kMinWidth, m_sizeAtPress.cx + at.x - m_ptPress.x);
  int cy = std::max<int>(kMinHeight, m_sizeAtPress.cy + at.y - m_ptPress.y);
  CRect now;
  frame->GetWindowRect(&now);
  // Moves that leave the clamped size as it is cause no SetWindowPos call.
  if (now.Width() != cx || now.Height() != cy)
    frame->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSizingBar::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_sizing) {
    CStatusBar::OnLButtonUp(nFlags, point);
    return;
  }
  // The flag is cleared first because ReleaseCapture sends WM_CAPTURECHANGED at once, and
  // OnCaptureChanged then finds the drag already ended.
  m_sizing = false;
  if (GetCapture() == this) ::ReleaseCapture();
}

void CSizingBar::OnCaptureChanged(CWnd* pWnd) {
  // Losing capture to another window ends the drag without a button release; the frame keeps the
  // size it has reached.
  if (pWnd != this) m_sizing = false;
  CStatusBar::OnCaptureChanged(pWnd);
}

BOOL CSizingBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  CPoint pt;
  ::GetCursorPos(&pt);
  // The cursor position comes in screen coordinates, while the grip rectangle is in client ones.
  ScreenToClient(&pt);
  if (m_sizing || GetGripRect().PtInRect(pt)) {
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZENWSE));
    // TRUE ends the handling of the message, so the sizing arrow is not replaced by the default
    // cursor.
    return TRUE;
  }
  return CStatusBar::OnSetCursor(pWnd, nHitTest, message);
}
