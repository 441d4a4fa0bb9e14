// CCustToolBar: creation from a resource or a table, tips and docking.
#include "gannock/CustToolBar.h"

#include "ui/MiniDockFrameWnd.h"

IMPLEMENT_DYNAMIC(CCustToolBar, CToolBar)

BOOL CCustToolBar::CreateFromResource(CFrameWnd* pFrame, UINT nIDResource, UINT nID, DWORD dwStyle) {
  if (!pFrame || !CreateEx(pFrame, TBSTYLE_FLAT, dwStyle, CRect(0, 0, 0, 0), nID)) return FALSE;
  if (!LoadToolBar(nIDResource)) {
    DestroyWindow();
    return FALSE;
  }
  return Dock(pFrame);
}

BOOL CCustToolBar::SetupButtons(UINT nIDBitmap, const UINT* lpIDArray, int nIDCount) {
  if (!lpIDArray || nIDCount < 0) return FALSE;
  return SetButtons(lpIDArray, nIDCount) && LoadBitmap(nIDBitmap);
}

void CCustToolBar::SetCaption(LPCTSTR lpszCaption) {
  SetWindowText(lpszCaption ? lpszCaption : "");
  if (m_pDockFrame) m_pDockFrame->Invalidate();
}

void CCustToolBar::SetCaption(UINT nIDCaption) {
  CString caption;
  caption.LoadString(nIDCaption);
  SetCaption(caption);
}

BOOL CCustToolBar::Dock(CFrameWnd* pFrame) {
  SetBarStyle(GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  EnableDocking(CBRS_ALIGN_ANY);
  pFrame->DockControlBar(this);
  return TRUE;
}
