#include "grid/CorvelGridCtrl.h"

IMPLEMENT_DYNAMIC(CCorvelGridCtrl, CLCGrid)

BOOL CCorvelGridCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const BOOL bHandled = CLCGrid::OnWndMsg(message, wParam, lParam, pResult);
  // The window may be gone once the grid has handled the message.
  if (!GetSafeHwnd() || !m_pOwnerOb) return TRUE;
  if (message == WM_NCDESTROY) return bHandled;
  // A form's grid goes with its view: its rows are let go while the view
  // they were read through is still there.
  if (message == WM_DESTROY) {
    ReleaseDataSource();
    return bHandled;
  }
  if (m_pOwnerOb->RerouteWndMsg(message, wParam, lParam)) return TRUE;
  // An owner that leaves the right-click notifications alone gets the
  // grid's own context menus, with the form view as the command target.
  if (message >= WM_GRID_HEADER_MENU && message <= WM_GRID_CELL_MENU) return ShowContextMenu(message, wParam, lParam, GetParent());
  return bHandled;
}

void RegisterGridWindow() {
  SetGridWndFactory([](CCorvelCtrl* pOwner) -> CWnd* { return new CCorvelGridCtrl(pOwner); });
}
