// CCorvelLOBImage and the LOB objects' window maker.
#include "grid/CorvelLOBImage.h"

// Lets the base window handle each message first, then offers it to the owner, whose nonzero
// answer replaces the base result; the two destruction messages are not passed on.
BOOL CCorvelLOBImage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  BOOL bHandled = CLOBImage::OnWndMsg(message, wParam, lParam, pResult);
  if (!m_pOwnerOb || message == WM_DESTROY || message == WM_NCDESTROY) return bHandled;
  if (LRESULT r = m_pOwnerOb->RerouteWndMsg(message, wParam, lParam)) {
    if (pResult) *pResult = r;
    return TRUE;
  }
  return bHandled;
}

void RegisterLOBImageWindow() {
  SetLOBImageWndFactory([](orlund::CLOBImageRt* pOwner) -> CWnd* { return new CCorvelLOBImage(pOwner); });
}
