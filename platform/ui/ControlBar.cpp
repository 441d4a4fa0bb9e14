// CControlBar: creation, room taken in the frame's layout, idle update.
#include "ui/ControlBar.h"

#include <algorithm>

#include "ui/DC.h"
#include "ui/FrameWnd.h"
#include "ui/MsgCrackers.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
  ON_WM_ERASEBKGND()
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

BOOL CControlBar::CreateBar(LPCTSTR lpszWindowName, DWORD dwStyle, CWnd* pParentWnd, UINT nID) {
  m_dwStyle = dwStyle & CBRS_ALL;
  DWORD windowStyle = (dwStyle & ~DWORD(CBRS_ALL)) | WS_CHILD;
  if (!CreateEx(0, "AfxControlBar", lpszWindowName, windowStyle, 0, 0, 0, 0, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                reinterpret_cast<HMENU>(uintptr_t(nID))))
    return FALSE;
  if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(pParentWnd)) frame->RecalcLayout();
  return TRUE;
}

CFrameWnd* CControlBar::GetDockingFrame() const {
  CWnd* parent = GetParent();
  auto* frame = dynamic_cast<CFrameWnd*>(parent);
  return frame ? frame : GetParentFrame();
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  if (!layout || !IsWindowVisible()) return 0;
  CRect free(layout->rect);
  bool bottom = (m_dwStyle & CBRS_ALIGN_BOTTOM) != 0;
  CSize want = CalcFixedLayout(layout->bStretch, TRUE);
  int cy = std::min<int>(want.cy, std::max<int>(free.Height(), 0));
  CRect place(free.left, bottom ? free.bottom - cy : free.top, free.right, bottom ? free.bottom : free.top + cy);
  if (bottom) layout->rect.bottom -= cy;
  else layout->rect.top += cy;
  layout->sizeTotal.cy += cy;
  layout->sizeTotal.cx = std::max<LONG>(layout->sizeTotal.cx, want.cx);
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
  if (CFrameWnd* frame = GetDockingFrame()) frame->DelayRecalcLayout();
}
