// The busy indicator's popup: one per connection, kept in a table by the
// connection that owns it.
#include "kolt/ui/KoltBusyWnd.h"

#include <algorithm>
#include <map>

#include "kolt/ui/KoltDialogIds.h"
#include "ui/DC.h"

// Qt last: its keyword macros would break the headers above.
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

namespace kolt {

namespace {

// Live indicators by connection. Windows delete themselves when destroyed.
std::map<const void*, CKoltBusyWnd*>& Indicators() {
  static auto* table = new std::map<const void*, CKoltBusyWnd*>;
  return *table;
}

const int kMarginX = 24, kMarginY = 14, kMinWidth = 200, kGap = 8, kButtonWidth = 88, kButtonHeight = 26;

CKoltBusyWnd* Find(const void* connection) {
  auto& table = Indicators();
  auto it = table.find(connection);
  return it == table.end() ? nullptr : it->second;
}

// What a waiting statement waits for, in the user's words.
CString WaitText(const KoltBusyState& state) {
  const char* object = state.waitObject.c_str();
  CString strWaited, strText;
  if (state.limitSeconds > 0)
    strWaited.Format("已等候 %d 秒，%d 秒後放棄", state.waitedSeconds, state.limitSeconds);
  else
    strWaited.Format("已等候 %d 秒", state.waitedSeconds);
  if (state.waitLock) {
    if (state.waitObject.empty()) strText.Format("正在等候其他使用者釋放鎖定（%s）。", strWaited.GetString());
    else strText.Format("正在等候其他使用者釋放 %s 的鎖定（%s）。", object, strWaited.GetString());
  } else {
    if (state.waitObject.empty()) strText.Format("正在等候伺服器回應（%s）。", strWaited.GetString());
    else strText.Format("正在等候伺服器回應（%s）：%s 可能正被其他使用者鎖定。", strWaited.GetString(), object);
  }
  return strText;
}

}  // namespace

CKoltBusyWnd* CKoltBusyWnd::Ensure(const KoltBusyState& state) {
  CKoltBusyWnd* wnd = Find(state.connection);
  HWND owner = state.window ? AfxLongToHandle(DWORD(state.window)) : nullptr;
  if (owner && !::IsWindow(owner)) owner = nullptr;  // a stale handle is no owner
  if (!owner && AfxGetMainWnd()) owner = AfxGetMainWnd()->GetSafeHwnd();
  if (wnd && wnd->GetOwner() != CWnd::FromHandle(owner) && !wnd->m_bWaiting) {
    // Another owner window: the popup belongs to that one from now on.
    wnd->DestroyWindow();
    wnd = nullptr;
  }
  if (!wnd) {
    wnd = new CKoltBusyWnd(state.connection);
    if (!wnd->Open(owner)) {
      delete wnd;
      return nullptr;
    }
    Indicators()[state.connection] = wnd;
    // While the indicator stands the pointer says so too, also over windows
    // the program did not mark busy; PostNcDestroy gives the cursor back.
    wnd->BeginWaitCursor();
    wnd->m_bWaitCursor = TRUE;
  }
  return wnd;
}

void CKoltBusyWnd::Update(const KoltBusyState& state) {
  if (!state.shown && !state.waiting) {
    if (CKoltBusyWnd* wnd = Find(state.connection)) wnd->DestroyWindow();  // PostNcDestroy takes it out of the table
    return;
  }
  CKoltBusyWnd* wnd = Ensure(state);
  if (!wnd) return;
  if (!state.waiting && wnd->m_bWaiting) wnd->EndWait();
  wnd->Apply(state);
  wnd->Place(wnd->GetOwner() ? wnd->GetOwner()->GetSafeHwnd() : nullptr);
  wnd->ShowWindow(SW_SHOWNOACTIVATE);
  wnd->UpdateWindow();
}

namespace {

// The user's Cancel ends what the program was doing, not one statement of
// it: a lookup asks one connection after another, and the statements after
// a cancelled one would each wait again. Until the program's event loop
// runs again, every later wait ends at once, unshown.
bool g_bCancelHolds = false;

}  // namespace

bool CKoltBusyWnd::Wait(const KoltBusyState& state) {
  if (g_bCancelHolds) return false;
  CKoltBusyWnd* wnd = Ensure(state);
  if (!wnd) return true;
  if (!wnd->m_bWaiting) wnd->BeginWait();
  wnd->Apply(state);
  wnd->Place(wnd->GetOwner() ? wnd->GetOwner()->GetSafeHwnd() : nullptr);
  wnd->ShowWindow(SW_SHOWNOACTIVATE);
  // The windows are painted and the popup's Cancel pressed meanwhile; the
  // program's own windows take no input until the wait ends. Escape counts
  // when it is down or was pressed meanwhile (its toggle bit flipped).
  const SHORT escapeBefore = ::GetKeyState(VK_ESCAPE);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  wnd = Find(state.connection);
  if (!wnd) return true;
  const SHORT escape = ::GetAsyncKeyState(VK_ESCAPE);
  if (escape < 0 || ((escape ^ escapeBefore) & 1)) wnd->m_bCancelled = TRUE;
  if (!wnd->m_bCancelled) return true;
  if (!g_bCancelHolds) {
    g_bCancelHolds = true;
    QTimer::singleShot(0, [] { g_bCancelHolds = false; });
  }
  return false;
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
  const DWORD dwLabel = WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX;
  if (!m_label.CreateEx(0, "STATIC", "", dwLabel, 0, 0, kMinWidth, 40, m_hWnd,
                        reinterpret_cast<HMENU>(uintptr_t(IDC_KOLT_BUSY_TEXT))) ||
      !m_waitLabel.CreateEx(0, "STATIC", "", (dwLabel & ~DWORD(WS_VISIBLE)), 0, 0, kMinWidth, 20, m_hWnd,
                            reinterpret_cast<HMENU>(uintptr_t(IDC_KOLT_BUSY_WAIT))) ||
      !m_cancel.Create("取消", WS_CHILD | BS_PUSHBUTTON, CRect(0, 0, kButtonWidth, kButtonHeight), this,
                       IDC_KOLT_BUSY_CANCEL)) {
    DestroyWindow();
    return FALSE;
  }
  CFont* font = CFont::FromHandle(HFONT(::GetStockObject(DEFAULT_GUI_FONT)));
  for (CWnd* w : {static_cast<CWnd*>(&m_label), static_cast<CWnd*>(&m_waitLabel), static_cast<CWnd*>(&m_cancel)})
    w->SetFont(font, FALSE);
  return TRUE;
}

void CKoltBusyWnd::Apply(const KoltBusyState& state) {
  m_text = state.text.c_str();
  m_waitText = state.waiting ? WaitText(state) : CString();
  SetWindowText(m_text);
  m_label.SetWindowText(m_text);
  m_waitLabel.SetWindowText(m_waitText);
  // Wide enough for each line on one line, never narrower than the minimum.
  CClientDC dc(&m_label);
  CFont* font = m_label.GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  const CSize text = dc.GetTextExtent(m_text.IsEmpty() ? CString(" ") : m_text);
  const CSize wait = m_waitText.IsEmpty() ? CSize(0, 0) : dc.GetTextExtent(m_waitText);
  if (old) dc.SelectObject(old);
  const BOOL bWaiting = !m_waitText.IsEmpty();
  const int cx = std::max({kMinWidth, int(text.cx) + 2 * kMarginX, int(wait.cx) + 2 * kMarginX});
  int cy = int(text.cy) + 2 * kMarginY;
  if (bWaiting) cy += int(wait.cy) + kGap + kButtonHeight + kGap;
  SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CRect client;
  GetClientRect(&client);
  if (!bWaiting) {
    m_label.MoveWindow(&client);
    m_waitLabel.ShowWindow(SW_HIDE);
    m_cancel.ShowWindow(SW_HIDE);
    return;
  }
  int y = kMarginY / 2;
  m_label.MoveWindow(0, y, client.Width(), int(text.cy) + kMarginY / 2);
  y += int(text.cy) + kMarginY / 2;
  m_waitLabel.MoveWindow(0, y, client.Width(), int(wait.cy) + kGap / 2);
  y += int(wait.cy) + kGap;
  m_cancel.MoveWindow((client.Width() - kButtonWidth) / 2, y, kButtonWidth, kButtonHeight);
  m_waitLabel.ShowWindow(SW_SHOWNOACTIVATE);
  m_cancel.ShowWindow(SW_SHOWNOACTIVATE);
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

// The popup is modal to the program while a statement waits: every other
// window keeps painting but takes no input, so nothing the user does
// reaches the statement that waits, and Cancel stays pressable. (Disabling
// the owner window would disable the popup with it.)
void CKoltBusyWnd::SetModal(bool bModal) {
  QWidget* popup = GetFrameQWidget();
  if (!popup) return;
  const bool bVisible = popup->isVisible();
  if (bVisible) popup->hide();
  popup->setWindowModality(bModal ? Qt::ApplicationModal : Qt::NonModal);
  if (bVisible) popup->show();
}

void CKoltBusyWnd::BeginWait() {
  m_bWaiting = TRUE;
  m_bCancelled = FALSE;
  SetModal(true);
  // The keyboard comes to Cancel meanwhile (Escape, Space), and goes back
  // to where the user was when the wait ends.
  m_hFocusBefore = ::GetFocus();
  if (QWidget* popup = GetFrameQWidget()) popup->activateWindow();
  m_cancel.SetFocus();
}

void CKoltBusyWnd::EndWait() {
  if (!m_bWaiting) return;
  m_bWaiting = FALSE;
  m_waitText.Empty();
  if (m_hWnd) SetModal(false);
  if (m_hFocusBefore && ::IsWindow(m_hFocusBefore)) {
    CWnd* before = CWnd::FromHandle(m_hFocusBefore);
    if (CWnd* top = before->GetTopLevelParent())
      if (QWidget* window = top->GetFrameQWidget()) window->activateWindow();
    before->SetFocus();
  }
  m_hFocusBefore = nullptr;
}

BOOL CKoltBusyWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_KOLT_BUSY_CANCEL && HIWORD(wParam) == BN_CLICKED) {
    m_bCancelled = TRUE;
    return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}

void CKoltBusyWnd::PostNcDestroy() {
  EndWait();
  if (m_bWaitCursor) EndWaitCursor();
  auto& table = Indicators();
  auto it = table.find(m_connection);
  if (it != table.end() && it->second == this) table.erase(it);
  delete this;
}

}  // namespace kolt
