// The MDI client window (class "MDICLIENT"): a custom window whose default
// processing keeps the child frames, their activation order and maximized
// state, arranges them (cascade, tile), and lists them in the window menu.
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "ui/FrameIds.h"
#include "ui/Menu.h"
#include "ui/WndState.h"

namespace {

class CMdiClientProc : public CWndClassProc {
public:
  void CreateWidgets(CWndState& s, QWidget* parent) override { m_base->CreateWidgets(s, parent); }
  void StyleChanged(CWndState& s) override { m_base->StyleChanged(s); }
  QRect ClientRect(const CWndState& s) const override { return m_base->ClientRect(s); }
  QPoint ClientOffset(const CWndState& s) const override { return m_base->ClientOffset(s); }
  bool IsCustom() const override { return true; }
  void Detach(CWndState& s) override { m_base->Detach(s); }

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
      case WM_MDINEXT: Next(s, child, lParam != 0); return TRUE;
      case WM_MDICASCADE: result = Cascade(s); return TRUE;
      case WM_MDITILE: result = Tile(s, UINT(wParam)); return TRUE;
      case WM_MDIICONARRANGE: return TRUE;  // children are never iconic here
      case WM_MDIDESTROY:
        if (IsOurChild(s, child)) ::DestroyWindow(child);
        return TRUE;
      case WM_MDISETMENU: result = SetMenu(s, reinterpret_cast<HMENU>(wParam), reinterpret_cast<HMENU>(lParam)); return TRUE;
      case WM_MDIREFRESHMENU: RefreshWindowMenu(s); return TRUE;
      case WM_MDICHILDGONE: ChildGone(s, child); return TRUE;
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
        if (m_active && m_maximized) Place(m_active, FullRect(s), true);
        return FALSE;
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

  bool IsOurChild(CWndState& s, HWND h) const {
    CWndState* cs = AfxStateOf(h);
    return cs && !cs->destroying && cs->parent == s.hwnd;
  }

  // The children in activation order (active first); new ones go last.
  std::vector<HWND> Children(CWndState& s) {
    Prune(s);
    std::vector<HWND> all;
    for (HWND h = ::GetWindow(s.hwnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
      if (IsOurChild(s, h)) all.push_back(h);
    for (HWND h : all)
      if (std::find(m_order.begin(), m_order.end(), h) == m_order.end()) m_order.push_back(h);
    return m_order;
  }

  void Prune(CWndState& s) {
    m_order.erase(std::remove_if(m_order.begin(), m_order.end(), [&](HWND h) { return !IsOurChild(s, h); }),
                  m_order.end());
    if (m_active && !IsOurChild(s, m_active)) m_active = nullptr;
  }

  // Every move of a child is announced first, with its maximized state in
  // its style.
  void Place(HWND child, QRect r, bool maximized) {
    CWndState* cs = AfxStateOf(child);
    if (!cs) return;
    if (maximized) cs->style |= WS_MAXIMIZE;
    else cs->style &= ~DWORD(WS_MAXIMIZE);
    WINDOWPOS wp{child, nullptr, r.x(), r.y(), r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE};
    ::SendMessage(child, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    ::SetWindowPos(child, nullptr, wp.x, wp.y, wp.cx, wp.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessage(child, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  }

  static QRect RectOf(HWND child) {
    CWndState* cs = AfxStateOf(child);
    return cs && cs->frame ? cs->frame->geometry() : QRect();
  }

  void Activate(CWndState& s, HWND child) {
    Prune(s);
    if (!IsOurChild(s, child) || child == m_active) return;
    HWND old = m_active;
    bool wasMax = old && m_maximized;
    if (wasMax) {
      // The maximized state passes to the child coming up.
      Place(old, m_normal.count(old) ? m_normal[old] : RectOf(old), false);
      m_normal.erase(old);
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
    RefreshWindowMenu(s);
  }

  void DoMaximize(CWndState& s, HWND child) {
    if (!m_normal.count(child)) m_normal[child] = RectOf(child);
    m_maximized = true;
    Place(child, FullRect(s), true);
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
      Place(child, m_normal.count(child) ? m_normal[child] : RectOf(child), false);
      m_normal.erase(child);
    }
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

  int Cascade(CWndState& s) {
    std::vector<HWND> order = Children(s);
    if (m_active && m_maximized) Restore(s, m_active);
    QRect cr = FullRect(s);
    int step = Step();
    int n = int(order.size());
    QSize size(std::max(cr.width() - step * (n - 1), cr.width() * 2 / 3), std::max(cr.height() - step * (n - 1), cr.height() * 2 / 3));
    // The bottom of the stack first, the active child last and on top.
    int i = 0;
    for (auto it = order.rbegin(); it != order.rend(); ++it, ++i) {
      Place(*it, QRect(QPoint(i * step, i * step), size), false);
      if (CWndState* cs = AfxStateOf(*it); cs && cs->frame) cs->frame->raise();
    }
    m_nextCascade = n;
    return n;
  }

  int Tile(CWndState& s, UINT how) {
    std::vector<HWND> order = Children(s);
    if (order.empty()) return 0;
    if (m_active && m_maximized) Restore(s, m_active);
    QRect cr = FullRect(s);
    int n = int(order.size());
    // Horizontal: one above the other; vertical: side by side.
    bool stacked = (how & MDITILE_HORIZONTAL) != 0;
    for (int i = 0; i < n; ++i) {
      QRect r = stacked ? QRect(0, cr.height() * i / n, cr.width(), cr.height() * (i + 1) / n - cr.height() * i / n)
                        : QRect(cr.width() * i / n, 0, cr.width() * (i + 1) / n - cr.width() * i / n, cr.height());
      Place(order[size_t(i)], r, false);
    }
    return n;
  }

  void ChildGone(CWndState& s, HWND child) {
    bool wasActive = child == m_active;
    bool wasMax = wasActive && m_maximized;
    m_order.erase(std::remove(m_order.begin(), m_order.end(), child), m_order.end());
    m_normal.erase(child);
    if (!wasActive) {
      RefreshWindowMenu(s);
      return;
    }
    m_active = nullptr;
    m_maximized = false;
    std::vector<HWND> order = Children(s);
    if (order.empty()) {
      RefreshWindowMenu(s);
      return;
    }
    Activate(s, order.front());
    if (wasMax && m_active) DoMaximize(s, m_active);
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
      frame->menu = frameMenu;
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
    if (CWndState* frame = AfxStateOf(s.parent)) frame->proc->MenuChanged(*frame);
  }

  std::unique_ptr<CWndClassProc> m_base = AfxMakeCustomClassProc();
  std::vector<HWND> m_order;  // activation order, active first
  HWND m_active = nullptr;
  bool m_maximized = false;
  std::map<HWND, QRect> m_normal;  // where a maximized child goes back to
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
