// CControlBar: creation, room taken in the frame's layout on its side, idle
// update, and dragging with the mouse (with CDockContext, which the small
// frame of a floating bar shares).
#include "ui/ControlBar.h"

#include <QRubberBand>

#include <algorithm>
#include <cstdlib>

#include "ui/DC.h"
#include "ui/DockContext.h"
#include "ui/FrameWnd.h"
#include "ui/MiniDockFrameWnd.h"
#include "ui/MsgCrackers.h"
#include "ui/WndState.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
  ON_WM_ERASEBKGND()
  ON_WM_SHOWWINDOW()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

namespace {
// How far the pointer goes before a press becomes a drag.
const int kDragStart = 4;
}  // namespace

// A bar object may go before its window is destroyed through it: the frame
// must not keep it.
CControlBar::~CControlBar() {
  delete m_pDrag;
  m_pDrag = nullptr;
  // A floating bar's small frame goes first, while the bar is still whole;
  // it must not reach back into the bar once the bar is being taken apart.
  if (CMiniDockFrameWnd* mini = m_pDockFrame) {
    m_pDockFrame = nullptr;
    mini->ForgetBar();
    if (mini->m_hWnd) mini->DestroyWindow();
  }
  if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
}

BOOL CControlBar::CreateBar(LPCTSTR lpszWindowName, DWORD dwStyle, CWnd* pParentWnd, UINT nID) {
  m_dwStyle = dwStyle & CBRS_ALL;
  DWORD windowStyle = (dwStyle & ~DWORD(CBRS_ALL)) | WS_CHILD;
  if (!CreateEx(0, "AfxControlBar", lpszWindowName, windowStyle, 0, 0, 0, 0, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                reinterpret_cast<HMENU>(uintptr_t(nID))))
    return FALSE;
  // Commands and tips go to the frame, also once the bar floats.
  SetOwner(pParentWnd);
  AfxInstallToolTips();
  if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(pParentWnd)) {
    m_pDockSite = frame;
    frame->AddControlBar(this);
    frame->RecalcLayout();
  }
  return TRUE;
}

CFrameWnd* CControlBar::GetDockingFrame() const {
  if (m_pDockSite) return m_pDockSite;
  CWnd* parent = GetParent();
  auto* frame = dynamic_cast<CFrameWnd*>(parent);
  return frame ? frame : GetParentFrame();
}

UINT CControlBar::GetDockBarID() const {
  if (m_dwStyle & CBRS_ALIGN_TOP) return AFX_IDW_DOCKBAR_TOP;
  if (m_dwStyle & CBRS_ALIGN_BOTTOM) return AFX_IDW_DOCKBAR_BOTTOM;
  if (m_dwStyle & CBRS_ALIGN_LEFT) return AFX_IDW_DOCKBAR_LEFT;
  if (m_dwStyle & CBRS_ALIGN_RIGHT) return AFX_IDW_DOCKBAR_RIGHT;
  return AFX_IDW_DOCKBAR_TOP;
}

BOOL CControlBar::IsVertDocked() const {
  UINT side = GetDockBarID();
  return !IsFloating() && (side == AFX_IDW_DOCKBAR_LEFT || side == AFX_IDW_DOCKBAR_RIGHT);
}

UINT CControlBar::OnToolHitTest(CPoint) const { return 0; }

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  if (!layout || !IsWindowVisible() || IsFloating()) return 0;
  CRect free(layout->rect);
  UINT side = GetDockBarID();
  bool vert = IsVertDocked();
  CSize want = CalcFixedLayout(layout->bStretch, !vert);
  CRect place;
  if (vert) {
    // Upright along the left or the right edge, as tall as the room left.
    int cx = std::min<int>(want.cx, std::max<int>(free.Width(), 0));
    bool right = side == AFX_IDW_DOCKBAR_RIGHT;
    place = CRect(right ? free.right - cx : free.left, free.top, right ? free.right : free.left + cx, free.bottom);
    if (right) layout->rect.right -= cx;
    else layout->rect.left += cx;
    layout->sizeTotal.cx += cx;
    layout->sizeTotal.cy = std::max<LONG>(layout->sizeTotal.cy, want.cy);
  } else {
    int cy = std::min<int>(want.cy, std::max<int>(free.Height(), 0));
    bool bottom = side == AFX_IDW_DOCKBAR_BOTTOM;
    place = CRect(free.left, bottom ? free.bottom - cy : free.top, free.right, bottom ? free.bottom : free.top + cy);
    if (bottom) layout->rect.bottom -= cy;
    else layout->rect.top += cy;
    layout->sizeTotal.cy += cy;
    layout->sizeTotal.cx = std::max<LONG>(layout->sizeTotal.cx, want.cx);
  }
  CRect now;
  GetWindowRect(&now);
  GetParent()->ScreenToClient(&now);
  if (now != place) MoveWindow(&place);
  return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (!IsWindowVisible()) return 0;
  CFrameWnd* target = dynamic_cast<CFrameWnd*>(GetOwner());
  if (!target) target = GetDockingFrame();
  // The frame routes the update on to its active view and document (an
  // MDI frame to its active child first).
  if (target) OnUpdateCmdUI(target, BOOL(wParam));
  return 0;
}

BOOL CControlBar::OnEraseBkgnd(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CControlBar::OnShowWindow(BOOL bShow, UINT nStatus) {
  CWnd::OnShowWindow(bShow, nStatus);
  // A floating bar shows and hides with its small frame.
  if (m_pDockFrame && m_pDockFrame->m_hWnd) m_pDockFrame->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
  if (CFrameWnd* frame = GetDockingFrame()) frame->DelayRecalcLayout();
}

void CControlBar::OnDestroy() {
  if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
  m_pDockSite = nullptr;
  CWnd::OnDestroy();
}

BOOL CControlBar::CanDrag() const {
  return m_pDockSite && m_pDockSite->m_hWnd && m_dwDockStyle && m_pDockSite->m_dwDockStyle;
}

void CControlBar::OnLButtonDown(UINT nFlags, CPoint point) {
  if (IsFloating() || !CanDrag() || OnToolHitTest(point)) {
    CWnd::OnLButtonDown(nFlags, point);
    return;
  }
  delete m_pDrag;
  m_pDrag = new CDockContext(this);
  m_bDragStarted = false;
  m_ptGrab = point;
  m_ptPress = point;
  ClientToScreen(&m_ptPress);
  SetCapture();
}

// The small frame the bar would float in, the pointer over the same spot
// of the bar as at the press.
static CRect FloatRectAt(CControlBar* bar, CPoint ptScreen, CPoint ptGrab) {
  CSize size = bar->CalcFixedLayout(FALSE, TRUE);
  CPoint grab(std::clamp<int>(ptGrab.x, 0, std::max<int>(size.cx - 1, 0)),
              std::clamp<int>(ptGrab.y, 0, std::max<int>(size.cy - 1, 0)));
  CPoint topLeft(ptScreen.x - grab.x - CMiniDockFrameWnd::kBorder,
                 ptScreen.y - grab.y - CMiniDockFrameWnd::kBorder - CMiniDockFrameWnd::kCaption);
  return CRect(topLeft, CSize(size.cx + 2 * CMiniDockFrameWnd::kBorder,
                              size.cy + 2 * CMiniDockFrameWnd::kBorder + CMiniDockFrameWnd::kCaption));
}

void CControlBar::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_pDrag) {
    CWnd::OnMouseMove(nFlags, point);
    return;
  }
  CPoint at = point;
  ClientToScreen(&at);
  if (!m_bDragStarted && std::abs(at.x - m_ptPress.x) < kDragStart && std::abs(at.y - m_ptPress.y) < kDragStart) return;
  m_bDragStarted = true;
  m_pDrag->Track(at, FloatRectAt(this, at, m_ptGrab), (nFlags & MK_CONTROL) != 0);
}

void CControlBar::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_pDrag) {
    CWnd::OnLButtonUp(nFlags, point);
    return;
  }
  CPoint at = point;
  ClientToScreen(&at);
  const bool started = m_bDragStarted;
  CDockContext* drag = m_pDrag;
  m_pDrag = nullptr;
  if (GetCapture() == this) ::ReleaseCapture();
  if (started && m_pDockSite) {
    const BOOL ctrl = (nFlags & MK_CONTROL) != 0;
    // Dropped over a side it docks there; anywhere else it floats.
    if (!drag->Dock(at, ctrl))
      m_pDockSite->FloatControlBar(this, CFrameWnd::FloatPointOnScreen(FloatRectAt(this, at, m_ptGrab).TopLeft()));
  }
  delete drag;
}

void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (IsFloating() || !CanDrag() || OnToolHitTest(point)) {
    CWnd::OnLButtonDblClk(nFlags, point);
    return;
  }
  EndDrag();
  // Where it last floated, or where it stands now.
  CPoint at = m_ptMRUFloatPos;
  if (!HasFloated()) {
    CRect rc;
    GetWindowRect(&rc);
    at = rc.TopLeft();
  }
  m_pDockSite->FloatControlBar(this, at);
}

void CControlBar::OnCaptureChanged(CWnd* pWnd) {
  // The capture taken away ends a drag where it is: nothing moves.
  if (m_pDrag && pWnd != this) EndDrag();
  CWnd::OnCaptureChanged(pWnd);
}

void CControlBar::EndDrag() {
  CDockContext* drag = m_pDrag;
  m_pDrag = nullptr;
  delete drag;
  if (GetCapture() == this) ::ReleaseCapture();
}

// ---- CDockContext ----
CDockContext::CDockContext(CControlBar* pBar) : m_pBar(pBar) {}

CDockContext::~CDockContext() = default;

UINT CDockContext::SideAt(CPoint ptScreen, BOOL bCtrl) const {
  CFrameWnd* frame = m_pBar ? m_pBar->m_pDockSite : nullptr;
  if (bCtrl || !frame || !frame->m_hWnd) return 0;
  return frame->DockSideAt(m_pBar, ptScreen);
}

void CDockContext::Track(CPoint ptScreen, const CRect& rectFloat, BOOL bCtrl) {
  CRect shown = rectFloat;
  if (UINT side = SideAt(ptScreen, bCtrl)) shown = m_pBar->m_pDockSite->DockRectAt(m_pBar, side, ptScreen);
  if (shown.IsRectEmpty()) {
    if (m_band) m_band->hide();
    return;
  }
  if (!m_band) {
    // A top-level band of its own, above the frame and its small frames.
    m_band = std::make_unique<QRubberBand>(QRubberBand::Rectangle);
    m_band->setWindowFlags(m_band->windowFlags() | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    m_band->setAttribute(Qt::WA_ShowWithoutActivating);
  }
  m_band->setGeometry(shown.left, shown.top, shown.Width(), shown.Height());
  m_band->show();
  m_band->raise();
}

BOOL CDockContext::Dock(CPoint ptScreen, BOOL bCtrl) {
  if (m_band) m_band->hide();
  UINT side = SideAt(ptScreen, bCtrl);
  if (!side) return FALSE;
  CRect at(ptScreen, CSize(1, 1));
  m_pBar->m_pDockSite->DockControlBar(m_pBar, side, &at);
  return TRUE;
}
