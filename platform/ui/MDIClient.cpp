// The MDI client window (class "MDICLIENT"): a custom window whose default
// processing keeps the child frames, their activation order and maximized
// state, arranges them (cascade, tile), and lists them in the window menu.
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ui/FrameIds.h"
#include "ui/Menu.h"
#include "ui/WndState.h"

namespace {

class CMdiClientProc : public CWndClassProc {
public:
  void CreateWidgets(CWndState& s, QWidget* parent) override {
    // Scroll bars asked for at creation show only while children lie
    // outside the client.
    m_scrollable = s.style & (WS_HSCROLL | WS_VSCROLL);
    s.style &= ~DWORD(WS_HSCROLL | WS_VSCROLL);
    m_base->CreateWidgets(s, parent);
  }
  void StyleChanged(CWndState& s) override { m_base->StyleChanged(s); }
  QRect ClientRect(const CWndState& s) const override { return m_base->ClientRect(s); }
  QPoint ClientOffset(const CWndState& s) const override { return m_base->ClientOffset(s); }
  bool IsCustom() const override { return true; }
  void Detach(CWndState& s) override {
    Undecorate(s);
    m_base->Detach(s);
  }

  BOOL DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    HWND child = reinterpret_cast<HWND>(wParam);
    switch (msg) {
      case WM_MDIACTIVATE: Activate(s, child); return TRUE;
      case WM_MDIGETACTIVE:
        Prune(s);
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = m_active && m_maximized;
        result = reinterpret_cast<LRESULT>(m_active);
        return TRUE;
      case WM_MDIMAXIMIZE: Maximize(s, child); return TRUE;
      case WM_MDIRESTORE: Restore(s, child); return TRUE;
      case WM_MDIMINIMIZE: Minimize(s, child); return TRUE;
      case WM_MDINEXT: Next(s, child, lParam != 0); return TRUE;
      case WM_MDICASCADE: result = Cascade(s); return TRUE;
      case WM_MDITILE: result = Tile(s, UINT(wParam)); return TRUE;
      case WM_MDIICONARRANGE: result = IconArrange(s); return TRUE;
      case WM_MDIDESTROY:
        if (IsOurChild(s, child)) ::DestroyWindow(child);
        return TRUE;
      case WM_MDISETMENU: result = SetMenu(s, reinterpret_cast<HMENU>(wParam), reinterpret_cast<HMENU>(lParam)); return TRUE;
      case WM_MDIREFRESHMENU: RefreshWindowMenu(s); return TRUE;
      case WM_MDICHILDGONE: ChildGone(s, child); return TRUE;
      case WM_MDICHILDMOVED: UpdateScroll(s); return TRUE;
      case WM_MDICHILDPOS: {
        // Where the next new child goes: a step down the cascade.
        auto* pt = reinterpret_cast<POINT*>(lParam);
        int step = Step();
        QRect cr = s.ClientRect();
        int n = m_nextCascade++;
        if ((n + 1) * step + cr.height() / 2 > cr.height()) n = m_nextCascade = 0;
        pt->x = pt->y = n * step;
        return TRUE;
      }
      case WM_SIZE:
        if (m_active && m_maximized) Place(m_active, FullRect(s), WS_MAXIMIZE);
        UpdateScroll(s);
        return FALSE;
      case WM_HSCROLL:
      case WM_VSCROLL: Scroll(s, msg == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam), short(HIWORD(wParam))); return TRUE;
      default:
        return m_base->DefProc(s, msg, wParam, lParam, result);
    }
  }

private:
  static int Step() { return ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME); }
  static QRect FullRect(CWndState& s) {
    QRect cr = s.ClientRect();
    return QRect(0, 0, cr.width(), cr.height());
  }
  // A minimized child: its caption only, in a row along the client's bottom.
  static QSize IconSize() { return QSize(160, ::GetSystemMetrics(SM_CYCAPTION) + 2 * ::GetSystemMetrics(SM_CYFRAME)); }
  static QRect IconSlot(CWndState& s, int n) {
    QRect cr = FullRect(s);
    QSize is = IconSize();
    int perRow = std::max(cr.width() / is.width(), 1);
    return QRect(QPoint((n % perRow) * is.width(), cr.height() - (n / perRow + 1) * is.height()), is);
  }
  static bool IsMinimized(HWND h) {
    CWndState* cs = AfxStateOf(h);
    return cs && (cs->style & WS_MINIMIZE);
  }

  bool IsOurChild(CWndState& s, HWND h) const {
    CWndState* cs = AfxStateOf(h);
    return cs && !cs->destroying && cs->parent == s.hwnd;
  }

  // The children in creation order.
  std::vector<HWND> ByCreation(CWndState& s) const {
    std::vector<HWND> all;
    for (HWND h = ::GetWindow(s.hwnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
      if (IsOurChild(s, h)) all.push_back(h);
    return all;
  }

  // The children in activation order (active first); new ones go last.
  std::vector<HWND> Children(CWndState& s) {
    Prune(s);
    for (HWND h : ByCreation(s))
      if (std::find(m_order.begin(), m_order.end(), h) == m_order.end()) m_order.push_back(h);
    return m_order;
  }

  void Prune(CWndState& s) {
    m_order.erase(std::remove_if(m_order.begin(), m_order.end(), [&](HWND h) { return !IsOurChild(s, h); }),
                  m_order.end());
    if (m_active && !IsOurChild(s, m_active)) m_active = nullptr;
  }

  // Every move of a child is announced first, with its maximized or
  // minimized state in its style.
  void Place(HWND child, QRect r, DWORD state) {
    CWndState* cs = AfxStateOf(child);
    if (!cs) return;
    if (cs->frame && cs->frame->geometry() == r && (cs->style & (WS_MAXIMIZE | WS_MINIMIZE)) == state) return;
    bool wasMinimized = cs->style & WS_MINIMIZE;
    cs->style = (cs->style & ~DWORD(WS_MAXIMIZE | WS_MINIMIZE)) | state;
    if (bool(state & WS_MINIMIZE) != wasMinimized) cs->proc->StyleChanged(*cs);
    WINDOWPOS wp{child, nullptr, r.x(), r.y(), r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE};
    ::SendMessage(child, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    ::SetWindowPos(child, nullptr, wp.x, wp.y, wp.cx, wp.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessage(child, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (cs->frame) cs->frame->update();
  }

  static QRect RectOf(HWND child) {
    CWndState* cs = AfxStateOf(child);
    return cs && cs->frame ? cs->frame->geometry() : QRect();
  }
  // Where a child in its normal state is: kept aside while it is maximized
  // or minimized.
  static QRect NormalRect(HWND child) {
    CWndState* cs = AfxStateOf(child);
    if (cs && (cs->style & (WS_MAXIMIZE | WS_MINIMIZE)) && cs->restoreRect.isValid()) return cs->restoreRect;
    return RectOf(child);
  }
  // A child made with WS_MAXIMIZE has no normal rectangle yet: where it
  // was made is one.
  static void KeepNormalRect(HWND child) {
    CWndState* cs = AfxStateOf(child);
    if (cs && (!(cs->style & (WS_MAXIMIZE | WS_MINIMIZE)) || !cs->restoreRect.isValid())) cs->restoreRect = RectOf(child);
  }

  void Activate(CWndState& s, HWND child) {
    Prune(s);
    if (!IsOurChild(s, child) || child == m_active) return;
    HWND old = m_active;
    bool wasMax = old && m_maximized;
    if (wasMax) {
      // The maximized state passes to the child coming up.
      m_maximized = false;
      Place(old, NormalRect(old), 0);
    }
    m_active = child;
    m_order.erase(std::remove(m_order.begin(), m_order.end(), child), m_order.end());
    m_order.insert(m_order.begin(), child);
    if (CWndState* cs = AfxStateOf(child); cs && cs->frame) cs->frame->raise();
    if (wasMax) DoMaximize(s, child);
    // The captions show which child is active.
    for (HWND h : {old, child})
      if (CWndState* cs = AfxStateOf(h); cs && cs->frame) cs->frame->update();
    if (old) ::SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    if (AfxStateOf(child)) ::SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    if (wasMax && !m_maximized) SyncFrameMenu(s);
    RefreshWindowMenu(s);
  }

  void DoMaximize(CWndState& s, HWND child) {
    KeepNormalRect(child);
    m_maximized = true;
    // The bar first: the client may change size with it.
    SyncFrameMenu(s);
    Place(child, FullRect(s), WS_MAXIMIZE);
    UpdateScroll(s);
  }

  void Maximize(CWndState& s, HWND child) {
    if (!IsOurChild(s, child)) return;
    if (child != m_active) Activate(s, child);
    if (m_maximized && m_active == child) return;
    DoMaximize(s, child);
  }

  void Restore(CWndState& s, HWND child) {
    if (!IsOurChild(s, child)) return;
    if (m_maximized && child == m_active) {
      m_maximized = false;
      Place(child, NormalRect(child), 0);
      SyncFrameMenu(s);
    } else if (IsMinimized(child)) {
      Place(child, NormalRect(child), 0);
      Activate(s, child);
    }
    UpdateScroll(s);
  }

  void Minimize(CWndState& s, HWND child) {
    if (!IsOurChild(s, child) || IsMinimized(child)) return;
    bool wasMax = m_maximized && child == m_active;
    KeepNormalRect(child);
    if (wasMax) m_maximized = false;
    Place(child, FreeIconSlot(s, child), WS_MINIMIZE);
    if (wasMax) SyncFrameMenu(s);
    // The next child that is not minimized comes up.
    if (child == m_active)
      for (HWND h : Children(s))
        if (h != child && !IsMinimized(h)) {
          Activate(s, h);
          break;
        }
    UpdateScroll(s);
  }

  QRect FreeIconSlot(CWndState& s, HWND child) {
    for (int n = 0;; ++n) {
      QRect slot = IconSlot(s, n);
      bool taken = false;
      for (HWND h : ByCreation(s))
        if (h != child && IsMinimized(h) && RectOf(h).intersects(slot)) taken = true;
      if (!taken) return slot;
    }
  }

  // The minimized children in a row from the bottom left, by creation.
  int IconArrange(CWndState& s) {
    int n = 0;
    for (HWND h : ByCreation(s))
      if (IsMinimized(h)) Place(h, IconSlot(s, n++), WS_MINIMIZE);
    UpdateScroll(s);
    return n;
  }

  void Next(CWndState& s, HWND from, bool previous) {
    std::vector<HWND> order = Children(s);
    if (order.size() < 2) return;
    if (!IsOurChild(s, from)) from = m_active ? m_active : order.front();
    if (previous) {
      Activate(s, order.back());
      return;
    }
    // The next one sinks the current to the bottom, so repeated Next
    // visits every child.
    auto it = std::find(order.begin(), order.end(), from);
    HWND next = it + 1 != order.end() ? *(it + 1) : order.front();
    Activate(s, next);
    m_order.erase(std::remove(m_order.begin(), m_order.end(), from), m_order.end());
    m_order.push_back(from);
  }

  // The children that cascade and tile arrange: minimized ones keep their row.
  std::vector<HWND> Arranged(CWndState& s) {
    std::vector<HWND> order = Children(s);
    order.erase(std::remove_if(order.begin(), order.end(), IsMinimized), order.end());
    return order;
  }
  // The room above the row of minimized children.
  QRect ArrangeArea(CWndState& s) {
    QRect cr = FullRect(s);
    int rows = 0;
    for (HWND h : ByCreation(s))
      if (IsMinimized(h)) rows = std::max(rows, (cr.height() - RectOf(h).top() + IconSize().height() - 1) / IconSize().height());
    cr.setHeight(std::max(cr.height() - rows * IconSize().height(), IconSize().height()));
    return cr;
  }

  int Cascade(CWndState& s) {
    if (m_active && m_maximized) Restore(s, m_active);
    std::vector<HWND> order = Arranged(s);
    IconArrange(s);
    QRect cr = ArrangeArea(s);
    int step = Step();
    int n = int(order.size());
    QSize size(std::max(cr.width() - step * (n - 1), cr.width() * 2 / 3), std::max(cr.height() - step * (n - 1), cr.height() * 2 / 3));
    // The bottom of the stack first, the active child last and on top.
    int i = 0;
    for (auto it = order.rbegin(); it != order.rend(); ++it, ++i) {
      Place(*it, QRect(QPoint(i * step, i * step), size), 0);
      if (CWndState* cs = AfxStateOf(*it); cs && cs->frame) cs->frame->raise();
    }
    m_nextCascade = n;
    UpdateScroll(s);
    return n;
  }

  // A grid of about the square root of the children in rows (vertical
  // tiling: side by side first) or in columns (horizontal: stacked first);
  // the last column or row takes what does not divide evenly.
  int Tile(CWndState& s, UINT how) {
    if (m_active && m_maximized) Restore(s, m_active);
    std::vector<HWND> order = Arranged(s);
    if (order.empty()) return 0;
    IconArrange(s);
    QRect cr = ArrangeArea(s);
    int n = int(order.size());
    bool stacked = (how & MDITILE_HORIZONTAL) != 0;
    int lines = std::max(int(std::sqrt(double(n))), 1);  // rows (vertical) or columns (horizontal)
    int across = n / lines;                              // cells along each line but the last
    int along = stacked ? cr.width() : cr.height();
    int length = stacked ? cr.height() : cr.width();
    size_t i = 0;
    for (int line = 0; line < across; ++line) {
      int inLine = line == across - 1 ? n - int(i) : lines;
      int a0 = length * line / across, a1 = length * (line + 1) / across;
      for (int k = 0; k < inLine; ++k, ++i) {
        int b0 = along * k / inLine, b1 = along * (k + 1) / inLine;
        QRect r = stacked ? QRect(b0, a0, b1 - b0, a1 - a0) : QRect(a0, b0, a1 - a0, b1 - b0);
        Place(order[i], r, 0);
      }
    }
    UpdateScroll(s);
    return n;
  }

  void ChildGone(CWndState& s, HWND child) {
    bool wasActive = child == m_active;
    bool wasMax = wasActive && m_maximized;
    m_order.erase(std::remove(m_order.begin(), m_order.end(), child), m_order.end());
    if (!wasActive) {
      RefreshWindowMenu(s);
      UpdateScroll(s);
      return;
    }
    m_active = nullptr;
    m_maximized = false;
    std::vector<HWND> order = Children(s);
    if (!order.empty()) {
      Activate(s, order.front());
      if (wasMax && m_active) DoMaximize(s, m_active);
    }
    if (wasMax && !m_maximized) SyncFrameMenu(s);
    RefreshWindowMenu(s);
    UpdateScroll(s);
  }

  // ---- A maximized child on the frame's menu bar ----
  // Its system menu becomes the bar's first popup (so the frame's own
  // popups move one place on) and its minimize, restore and close buttons
  // the bar's last items, as long as it stays maximized.
  void Decorate(CWndState& s, HMENU bar) {
    CMenu* menu = CMenu::FromHandle(bar);
    if (!menu) return;
    HMENU sys = ::CreatePopupMenu();
    CMenu* popup = CMenu::FromHandle(sys);
    popup->AppendMenu(MF_STRING, SC_RESTORE, "還原(&R)");
    popup->AppendMenu(MF_STRING | MF_GRAYED, SC_MOVE, "移動(&M)");
    popup->AppendMenu(MF_STRING | MF_GRAYED, SC_SIZE, "大小(&S)");
    popup->AppendMenu(MF_STRING, SC_MINIMIZE, "最小化(&N)");
    popup->AppendMenu(MF_STRING | MF_GRAYED, SC_MAXIMIZE, "最大化(&X)");
    popup->AppendMenu(MF_SEPARATOR);
    popup->AppendMenu(MF_STRING, SC_CLOSE, "關閉(&C)\tCtrl+F4");
    popup->AppendMenu(MF_SEPARATOR);
    popup->AppendMenu(MF_STRING, SC_NEXTWINDOW, "下一個(&T)\tCtrl+F6");
    menu->InsertMenu(0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, reinterpret_cast<UINT_PTR>(sys), nullptr);
    for (UINT id : {UINT(SC_MINIMIZE), UINT(SC_RESTORE), UINT(SC_CLOSE)}) menu->AppendMenu(MF_BITMAP | MF_HELP, id, nullptr);
    m_decorated = bar;
    m_sysMenu = sys;
    (void)s;
  }

  void Undecorate(CWndState&) {
    CMenu* menu = CMenu::FromHandle(m_decorated);
    if (menu) {
      for (int i = menu->GetMenuItemCount() - 1; i >= 0; --i) {
        bool sys = menu->GetSubMenu(i) && menu->GetSubMenu(i)->m_hMenu == m_sysMenu;
        UINT state = menu->GetMenuState(UINT(i), MF_BYPOSITION);
        bool button = !sys && state != UINT(-1) && (state & MF_BITMAP) && (state & MF_HELP);
        if (sys || button) menu->RemoveMenu(UINT(i), MF_BYPOSITION);
      }
    }
    if (m_sysMenu) ::DestroyMenu(m_sysMenu);
    m_decorated = nullptr;
    m_sysMenu = nullptr;
  }

  // The frame's bar shows whether the active child is maximized.
  void SyncFrameMenu(CWndState& s) {
    CWndState* frame = AfxStateOf(s.parent);
    if (!frame) return;
    HMENU want = m_maximized && m_active ? frame->menu : nullptr;
    if (want == m_decorated) return;
    Undecorate(s);
    if (want) Decorate(s, want);
    frame->proc->MenuChanged(*frame);
  }

  // ---- Scrolling to children outside the client ----
  void UpdateScroll(CWndState& s) {
    if (!m_scrollable) return;
    QRect cr = FullRect(s);
    QRect all = cr;
    if (!m_maximized)
      for (HWND h : ByCreation(s))
        if (::IsWindowVisible(h)) all |= RectOf(h);
    DWORD want = 0;
    if (all.left() < 0 || all.right() > cr.right()) want |= WS_HSCROLL;
    if (all.top() < 0 || all.bottom() > cr.bottom()) want |= WS_VSCROLL;
    want &= m_scrollable;
    if ((s.style & (WS_HSCROLL | WS_VSCROLL)) != want) {
      s.style = (s.style & ~DWORD(WS_HSCROLL | WS_VSCROLL)) | want;
      StyleChanged(s);
      // The bars took room: measure again.
      cr = FullRect(s);
      all = cr;
      if (!m_maximized)
        for (HWND h : ByCreation(s))
          if (::IsWindowVisible(h)) all |= RectOf(h);
    }
    for (int bar : {SB_HORZ, SB_VERT}) {
      bool horz = bar == SB_HORZ;
      SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
      if (want & (horz ? WS_HSCROLL : WS_VSCROLL)) {
        si.nMax = (horz ? all.width() : all.height()) - 1;
        si.nPage = UINT(horz ? cr.width() : cr.height());
        si.nPos = horz ? cr.left() - all.left() : cr.top() - all.top();
      }
      ::SetScrollInfo(s.hwnd, bar, &si, TRUE);
    }
  }

  void Scroll(CWndState& s, int bar, UINT code, int track) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(s.hwnd, bar, &si)) return;
    int line = Step(), page = std::max(int(si.nPage), 1);
    int pos = si.nPos;
    switch (code) {
      case SB_LINEUP: pos -= line; break;
      case SB_LINEDOWN: pos += line; break;
      case SB_PAGEUP: pos -= page; break;
      case SB_PAGEDOWN: pos += page; break;
      case SB_TOP: pos = si.nMin; break;
      case SB_BOTTOM: pos = si.nMax; break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: pos = track; break;
      default: return;
    }
    pos = std::clamp(pos, si.nMin, std::max(si.nMin, si.nMax - page + 1));
    int delta = si.nPos - pos;
    if (!delta) return;
    // The children move; the client stays where it is.
    for (HWND h : ByCreation(s)) {
      QRect r = RectOf(h).translated(bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0);
      ::SetWindowPos(h, nullptr, r.x(), r.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (CWndState* cs = AfxStateOf(h); cs && cs->restoreRect.isValid() && (cs->style & WS_MINIMIZE))
        cs->restoreRect.translate(bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0);
    }
    UpdateScroll(s);
  }

  LRESULT SetMenu(CWndState& s, HMENU frameMenu, HMENU windowMenu) {
    CWndState* frame = AfxStateOf(s.parent);
    if (!frame) return 0;
    HMENU old = frame->menu;
    if (windowMenu != m_windowMenu) {
      ClearWindowMenu();
      m_windowMenu = windowMenu;
    }
    if (frameMenu && frameMenu != old) {
      Undecorate(s);
      frame->menu = frameMenu;
      if (m_maximized && m_active) Decorate(s, frameMenu);
      frame->proc->MenuChanged(*frame);
    }
    RefreshWindowMenu(s);
    return reinterpret_cast<LRESULT>(old);
  }

  void ClearWindowMenu() {
    CMenu* menu = CMenu::FromHandle(m_windowMenu);
    if (!menu) return;
    for (int i = menu->GetMenuItemCount() - 1; i >= 0; --i) {
      UINT id = menu->GetMenuItemID(i);
      if (id >= AFX_IDM_FIRST_MDICHILD && id != UINT(-1)) menu->DeleteMenu(UINT(i), MF_BYPOSITION);
      else if (id == 0 && i == menu->GetMenuItemCount() - 1 && m_addedSeparator) menu->DeleteMenu(UINT(i), MF_BYPOSITION);
      else break;
    }
    m_addedSeparator = false;
  }

  // The children by creation order, numbered, the active one checked.
  void RefreshWindowMenu(CWndState& s) {
    ClearWindowMenu();
    CMenu* menu = CMenu::FromHandle(m_windowMenu);
    if (!menu) return;
    std::vector<HWND> children;
    for (HWND h = ::GetWindow(s.hwnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
      if (IsOurChild(s, h) && ::IsWindowVisible(h)) children.push_back(h);
    if (children.empty()) return;
    menu->AppendMenu(MF_SEPARATOR);
    m_addedSeparator = true;
    int n = 0;
    for (HWND h : children) {
      char title[512];
      ::GetWindowText(h, title, sizeof title);
      char item[600];
      std::snprintf(item, sizeof item, n < 9 ? "&%d %s" : "%d %s", n + 1, title);
      menu->AppendMenu(MF_STRING | (h == m_active ? MF_CHECKED : 0), AFX_IDM_FIRST_MDICHILD + UINT(n), item);
      ++n;
    }
    // Only the Window drop-down changed, unless a maximized child stands on
    // the bar: its icon there is the active child's.
    if (CWndState* frame = AfxStateOf(s.parent)) {
      if (m_decorated) frame->proc->MenuChanged(*frame);
      else frame->proc->DropDownChanged(*frame);
    }
  }

  std::unique_ptr<CWndClassProc> m_base = AfxMakeCustomClassProc();
  std::vector<HWND> m_order;  // activation order, active first
  HWND m_active = nullptr;
  bool m_maximized = false;
  DWORD m_scrollable = 0;          // scroll bars the client may show
  HMENU m_decorated = nullptr;     // the frame's bar holding a maximized child's items
  HMENU m_sysMenu = nullptr;       // that child's system menu on it
  HMENU m_windowMenu = nullptr;
  bool m_addedSeparator = false;
  int m_nextCascade = 0;
};

std::unique_ptr<CWndClassProc> MakeMdiClient() { return std::make_unique<CMdiClientProc>(); }
}  // namespace

void AfxRegisterMdiClientClass() {
  static const bool once = (AfxRegisterStandardClass("MDICLIENT", &MakeMdiClient, ::GetSysColorBrush(COLOR_APPWORKSPACE)), true);
  (void)once;
}

HWND AfxMdiChildFromMenuId(HWND hWndClient, UINT nID) {
  if (nID < AFX_IDM_FIRST_MDICHILD) return nullptr;
  UINT n = 0;
  CWndState* s = AfxStateOf(hWndClient);
  if (!s) return nullptr;
  for (HWND h = ::GetWindow(hWndClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    CWndState* cs = AfxStateOf(h);
    if (!cs || cs->destroying || !::IsWindowVisible(h)) continue;
    if (AFX_IDM_FIRST_MDICHILD + n++ == nID) return h;
  }
  return nullptr;
}
