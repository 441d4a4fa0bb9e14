// The busy indicator's popup: one per connection, kept in a table by the
// connection that owns it.
#include "kolt/ui/KoltBusyWnd.h"

#include <algorithm>
#include <map>

#include "kolt/ui/KoltDialogIds.h"
#include "ui/DC.h"

namespace kolt {

namespace {

// Live indicators by connection. Windows delete themselves when destroyed.
std::map<const void*, CKoltBusyWnd*>& Indicators() {
  static auto* table = new std::map<const void*, CKoltBusyWnd*>;
  return *table;
}

const int kMarginX = 24, kMarginY = 14, kMinWidth = 200;

}  // namespace

void CKoltBusyWnd::Update(const KoltBusyState& state) {
  auto& table = Indicators();
  auto it = table.find(state.connection);
  CKoltBusyWnd* wnd = it == table.end() ? nullptr : it->second;
  if (!state.shown) {
    if (wnd) wnd->DestroyWindow();  // PostNcDestroy takes it out of the table
    return;
  }
  HWND owner = state.window ? AfxLongToHandle(DWORD(state.window)) : nullptr;
  if (owner && !::IsWindow(owner)) owner = nullptr;  // a stale handle is no owner
  if (!owner && AfxGetMainWnd()) owner = AfxGetMainWnd()->GetSafeHwnd();
  if (wnd && wnd->GetOwner() != CWnd::FromHandle(owner)) {
    // Another owner window: the popup belongs to that one from now on.
    wnd->DestroyWindow();
    wnd = nullptr;
  }
  if (!wnd) {
    wnd = new CKoltBusyWnd(state.connection);
    if (!wnd->Open(owner)) {
      delete wnd;
      return;
    }
    table[state.connection] = wnd;
    // While the indicator stands the pointer says so too, also over windows
    // the program did not mark busy; PostNcDestroy gives the cursor back.
    wnd->BeginWaitCursor();
    wnd->m_bWaitCursor = TRUE;
  }
  wnd->Apply(state);
  wnd->Place(owner);
  wnd->ShowWindow(SW_SHOWNOACTIVATE);
  wnd->UpdateWindow();
}

std::vector<CKoltBusyWnd*> CKoltBusyWnd::Shown() {
  std::vector<CKoltBusyWnd*> out;
  for (auto& [connection, wnd] : Indicators())
    if (wnd->IsWindowVisible()) out.push_back(wnd);
  return out;
}

BOOL CKoltBusyWnd::Open(HWND owner) {
  if (!CreateEx(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), "", WS_POPUP | WS_BORDER,
                0, 0, kMinWidth, 40, owner, nullptr))
    return FALSE;
  if (!m_label.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, 0, 0,
                        kMinWidth, 40, m_hWnd, reinterpret_cast<HMENU>(uintptr_t(IDC_KOLT_BUSY_TEXT)))) {
    DestroyWindow();
    return FALSE;
  }
  m_label.SetFont(CFont::FromHandle(HFONT(::GetStockObject(DEFAULT_GUI_FONT))), FALSE);
  return TRUE;
}

void CKoltBusyWnd::Apply(const KoltBusyState& state) {
  m_text = state.text.c_str();
  SetWindowText(m_text);
  m_label.SetWindowText(m_text);
  // Wide enough for the text on one line, never narrower than the minimum.
  CClientDC dc(&m_label);
  CFont* font = m_label.GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  CSize extent = dc.GetTextExtent(m_text.IsEmpty() ? CString(" ") : m_text);
  if (old) dc.SelectObject(old);
  int cx = std::max(kMinWidth, int(extent.cx) + 2 * kMarginX);
  int cy = int(extent.cy) + 2 * kMarginY;
  SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CRect client;
  GetClientRect(&client);
  m_label.MoveWindow(&client);
}

void CKoltBusyWnd::Place(HWND owner) {
  CRect over;
  if (owner) ::GetWindowRect(owner, &over);
  else over.SetRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  CRect me;
  GetWindowRect(&me);
  int x = over.left + (over.Width() - me.Width()) / 2;
  int y = over.top + (over.Height() - me.Height()) / 2;
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CKoltBusyWnd::PostNcDestroy() {
  if (m_bWaitCursor) EndWaitCursor();
  auto& table = Indicators();
  auto it = table.find(m_connection);
  if (it != table.end() && it->second == this) table.erase(it);
  delete this;
}

}  // namespace kolt
