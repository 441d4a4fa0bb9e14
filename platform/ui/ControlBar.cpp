// CControlBar: creation, room taken in the frame's layout on its side, idle
// update.
#include "ui/ControlBar.h"

#include <algorithm>

#include "ui/DC.h"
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
END_MESSAGE_MAP()

// A bar object may go before its window is destroyed through it: the frame
// must not keep it.
CControlBar::~CControlBar() {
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
