// Window classes: the registry of class names (standard controls and the
// custom classes the program registers) and the custom window itself, a
// frame widget with optional border and scroll bars around a client widget
// whose events become the window's messages.
#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <map>
#include <string>

#include "ui/FrameIds.h"
#include "ui/MenuBar.h"
#include "ui/WndState.h"

namespace {
struct ClassInfo {
  UINT style = 0;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH brush = nullptr;
  std::unique_ptr<CWndClassProc> (*factory)() = nullptr;
};

std::string Key(const char* name) {
  std::string k(name ? name : "");
  for (char& c : k)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return k;
}

std::map<std::string, ClassInfo>& Classes() {
  // Never destroyed: handles stay valid until the process ends.
  static auto* map = new std::map<std::string, ClassInfo>;
  return *map;
}

// The frame of a custom window: draws the border and places the client
// widget and the scroll bars inside it.
class CCustomFrame : public QWidget {
public:
  explicit CCustomFrame(CWndState* s, QWidget* parent) : QWidget(parent), m_s(s) { setMouseTracking(true); }
  CWndState* m_s;
  QPointer<QMenuBar> m_bar;
  HMENU m_barMenu = nullptr;

  bool MdiChild() const {
    if (!m_s || !(m_s->style & WS_CHILD)) return false;
    CWndState* ps = AfxStateOf(m_s->parent);
    return ps && ps->className.CompareNoCase("MDICLIENT") == 0;
  }
  // An MDI child with a sizing frame is sized by its edges, unless it is
  // maximized or minimized.
  bool Sizable() const { return MdiChild() && (m_s->style & WS_THICKFRAME) && !(m_s->style & (WS_MAXIMIZE | WS_MINIMIZE)); }

  int Border() const {
    if (!m_s) return 0;
    if (MdiChild()) {
      // Maximized, it fills the client edge to edge.
      if (m_s->style & WS_MAXIMIZE) return 0;
      if (m_s->style & WS_THICKFRAME) return ::GetSystemMetrics(SM_CXFRAME);
    }
    if (m_s->exStyle & WS_EX_CLIENTEDGE) return 2;
    if (m_s->exStyle & WS_EX_STATICEDGE) return 1;
    if ((m_s->style & WS_BORDER) && !((m_s->style & WS_CAPTION) == WS_CAPTION && isWindow())) return 1;
    return 0;
  }

  // A top-level window's menu is a bar at the top of its inside; the bar is
  // made again when the menu changes or the program asks it to be redrawn.
  int SyncMenuBar(bool rebuild) {
    HMENU want = m_s && !(m_s->style & WS_CHILD) ? m_s->menu : nullptr;
    if (rebuild || want != m_barMenu) {
      if (m_bar) {
        // Later: the change may come while the bar handles a click.
        m_bar->hide();
        m_bar->setParent(nullptr);
        m_bar->deleteLater();
      }
      m_bar = want ? AfxCreateMenuBar(want, m_s->hwnd, this) : nullptr;
      m_barMenu = want;
      if (m_bar) m_bar->show();
    }
    return m_bar ? m_bar->sizeHint().height() : 0;
  }
  // The bar shows the window's menu and none of its drop-downs is open.
  bool MenuBarCurrent() const {
    HMENU want = m_s && !(m_s->style & WS_CHILD) ? m_s->menu : nullptr;
    if (want != m_barMenu) return false;
    if (m_bar)
      for (QAction* a : m_bar->actions())
        if (a->menu() && a->menu()->isVisible()) return false;
    return true;
  }

  // An MDI child frame draws its own caption (title, minimize, maximize
  // and close buttons) at the top of its inside: it is no window of the
  // desktop's. A maximized child has none: the frame's menu bar carries its
  // system menu and buttons, and the frame's caption its title.
  bool MdiCaption() const {
    return MdiChild() && (m_s->style & WS_CAPTION) == WS_CAPTION && !(m_s->style & WS_MAXIMIZE);
  }
  QRect CaptionRect() const {
    if (!MdiCaption()) return QRect();
    int b = Border();
    return QRect(b, b, std::max(width() - 2 * b, 0), ::GetSystemMetrics(SM_CYCAPTION));
  }
  // The caption's buttons from the right: 0 close, 1 maximize, 2 minimize
  // (restore while minimized). Empty when the style has no such box.
  QRect CaptionButton(int n) const {
    QRect c = CaptionRect();
    if (c.isEmpty() || (n == 1 && !(m_s->style & WS_MAXIMIZEBOX)) || (n == 2 && !(m_s->style & WS_MINIMIZEBOX))) return QRect();
    int side = std::max(c.height() - 4, 0);
    return QRect(c.right() - 2 - (n + 1) * (side + 2) + 2, c.top() + 2, side, side);
  }
  UINT CaptionCommand(int n) const {
    if (n == 0) return SC_CLOSE;
    if (n == 1) return SC_MAXIMIZE;
    return (m_s->style & WS_MINIMIZE) ? SC_RESTORE : SC_MINIMIZE;
  }

  // The edges under a point that sizing moves: 1 left, 2 top, 4 right,
  // 8 bottom. The corners reach a caption's height along the edges.
  int EdgesAt(QPoint at) const {
    if (!Sizable()) return 0;
    int b = Border(), grip = b + ::GetSystemMetrics(SM_CYCAPTION);
    bool l = at.x() < b, r = at.x() >= width() - b, t = at.y() < b, bt = at.y() >= height() - b;
    if (!(l || r || t || bt)) return 0;
    int e = 0;
    if (l || ((t || bt) && at.x() < grip)) e |= 1;
    if (r || ((t || bt) && at.x() >= width() - grip)) e |= 4;
    if (t || ((l || r) && at.y() < grip)) e |= 2;
    if (bt || ((l || r) && at.y() >= height() - grip)) e |= 8;
    return e;
  }
  static Qt::CursorShape SizeCursor(int e) {
    if (e == (1 | 2) || e == (4 | 8)) return Qt::SizeFDiagCursor;
    if (e == (4 | 2) || e == (1 | 8)) return Qt::SizeBDiagCursor;
    return (e & (1 | 4)) ? Qt::SizeHorCursor : Qt::SizeVerCursor;
  }

  void Relayout() {
    if (!m_s || !m_s->client) return;
    int b = Border();
    int sb = ::GetSystemMetrics(SM_CXVSCROLL);
    bool hv = m_s->style & WS_HSCROLL, vv = m_s->style & WS_VSCROLL;
    QRect inner = rect().adjusted(b, b, -b, -b);
    if (QRect caption = CaptionRect(); !caption.isEmpty()) inner.setTop(caption.bottom() + 1);
    if ((m_s->style & WS_MINIMIZE) && MdiChild()) {
      // A minimized child shows its caption alone.
      m_s->client->setGeometry(QRect(inner.topLeft(), QSize(0, 0)));
      for (QScrollBar* sbw : m_s->bars)
        if (sbw) sbw->setVisible(false);
      return;
    }
    if (int h = SyncMenuBar(false)) {
      h = std::min(h, std::max(inner.height(), 0));
      m_bar->setGeometry(inner.left(), inner.top(), std::max(inner.width(), 0), h);
      inner.setTop(inner.top() + h);
    }
    QRect client = inner.adjusted(0, 0, vv ? -sb : 0, hv ? -sb : 0);
    m_s->client->setGeometry(client.isValid() ? client : QRect(inner.topLeft(), QSize(0, 0)));
    // The client's new size reaches the window's WM_SIZE, which may show or
    // hide a bar and lay the frame out again: that layout stands.
    if (bool(m_s->style & WS_HSCROLL) != hv || bool(m_s->style & WS_VSCROLL) != vv) return;
    for (int bar = 0; bar < 2; ++bar) {
      bool want = bar == SB_HORZ ? hv : vv;
      if (want && !m_s->bars[bar]) MakeBar(bar);
      if (!m_s->bars[bar]) continue;
      m_s->bars[bar]->setVisible(want);
      if (bar == SB_HORZ) m_s->bars[bar]->setGeometry(inner.left(), inner.bottom() + 1 - sb, client.width(), sb);
      else m_s->bars[bar]->setGeometry(inner.right() + 1 - sb, inner.top(), sb, client.height());
    }
  }

  void MakeBar(int bar) {
    auto* sbw = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, this);
    sbw->setFocusPolicy(Qt::NoFocus);
    m_s->bars[bar] = sbw;
    const SCROLLINFO& si = m_s->sbi[bar];
    sbw->setRange(si.nMin, std::max(si.nMin, si.nMax - std::max(int(si.nPage) - 1, 0)));
    sbw->setValue(si.nPos);
    HWND h = m_s->hwnd;
    UINT msg = bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
    QObject::connect(sbw, &QAbstractSlider::actionTriggered, sbw, [h, msg, sbw, bar](int action) {
      UINT code = SB_ENDSCROLL;
      switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
        default: return;
      }
      ::SendMessage(h, msg, MAKEWPARAM(code, WORD(sbw->sliderPosition())), 0);
      // Win32 scroll bars move only when the window sets the position.
      if (CWndState* s = AfxStateOf(h); s && code != SB_THUMBTRACK) sbw->setSliderPosition(s->sbi[bar].nPos);
    });
    QObject::connect(sbw, &QAbstractSlider::sliderReleased, sbw, [h, msg, sbw, bar]() {
      ::SendMessage(h, msg, MAKEWPARAM(SB_THUMBPOSITION, WORD(sbw->sliderPosition())), 0);
      ::SendMessage(h, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
      if (CWndState* s = AfxStateOf(h)) {
        QSignalBlocker block(sbw);
        sbw->setValue(s->sbi[bar].nPos);
      }
    });
  }

protected:
  void resizeEvent(QResizeEvent*) override { Relayout(); }
  void PaintCaption(QPainter& p) {
    QRect c = CaptionRect();
    bool active = HWND(::SendMessage(m_s->parent, WM_MDIGETACTIVE, 0, 0)) == m_s->hwnd;
    p.fillRect(c, AfxQColor(::GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)));
    p.setPen(AfxQColor(::GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT)));
    p.setFont(QApplication::font());
    QRect text = c.adjusted(4, 0, -(3 * c.height() + 4), 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               p.fontMetrics().elidedText(AfxQString(m_s->text), Qt::ElideRight, std::max(text.width(), 0)));
    for (int n = 0; n < 3; ++n) {
      QRect r = CaptionButton(n);
      if (r.isEmpty()) continue;
      p.fillRect(r, AfxQColor(::GetSysColor(COLOR_BTNFACE)));
      p.setPen(AfxQColor(::GetSysColor(COLOR_BTNTEXT)));
      QRect g = r.adjusted(3, 3, -4, -4);
      switch (CaptionCommand(n)) {
        case SC_CLOSE:
          p.drawLine(g.topLeft(), g.bottomRight());
          p.drawLine(g.topRight(), g.bottomLeft());
          break;
        case SC_RESTORE:
          p.drawRect(g.adjusted(2, 0, 0, -2));
          p.drawRect(g.adjusted(0, 2, -2, 0));
          break;
        case SC_MINIMIZE: p.fillRect(QRect(g.left(), g.bottom() - 1, g.width(), 2), p.pen().color()); break;
        default: p.drawRect(g); break;
      }
    }
  }
  void paintEvent(QPaintEvent*) override {
    int b = Border();
    if (MdiCaption()) {
      QPainter p(this);
      PaintCaption(p);
    }
    if (!b) return;
    QPainter p(this);
    QRect r = rect();
    if (b > 2) {
      // A sizing frame: a raised band of button face.
      QColor face = AfxQColor(::GetSysColor(COLOR_BTNFACE));
      p.fillRect(QRect(0, 0, r.width(), b), face);
      p.fillRect(QRect(0, r.height() - b, r.width(), b), face);
      p.fillRect(QRect(0, 0, b, r.height()), face);
      p.fillRect(QRect(r.width() - b, 0, b, r.height()), face);
      p.setPen(AfxQColor(::GetSysColor(COLOR_3DLIGHT)));
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.setPen(AfxQColor(::GetSysColor(COLOR_3DDKSHADOW)));
      p.drawLine(r.bottomLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomRight());
      p.setPen(AfxQColor(::GetSysColor(COLOR_BTNSHADOW)));
      QRect in = r.adjusted(1, 1, -1, -1);
      p.drawLine(in.bottomLeft(), in.bottomRight());
      p.drawLine(in.topRight(), in.bottomRight());
      return;
    }
    if (b == 1) {
      p.setPen(AfxQColor(::GetSysColor(m_s && (m_s->exStyle & WS_EX_STATICEDGE) ? COLOR_BTNSHADOW : COLOR_WINDOWFRAME)));
      p.drawRect(r.adjusted(0, 0, -1, -1));
      return;
    }
    // Sunken client edge: shadow/highlight outside, dark shadow/light inside.
    auto edge = [&](QRect rc, COLORREF tl, COLORREF br) {
      p.setPen(AfxQColor(tl));
      p.drawLine(rc.topLeft(), rc.topRight());
      p.drawLine(rc.topLeft(), rc.bottomLeft());
      p.setPen(AfxQColor(br));
      p.drawLine(rc.bottomLeft(), rc.bottomRight());
      p.drawLine(rc.topRight(), rc.bottomRight());
    };
    edge(r, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    edge(r.adjusted(1, 1, -1, -1), ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_3DLIGHT));
  }
  // Activation of a top-level window is WM_ACTIVATE.
  bool event(QEvent* e) override {
    if (m_s && !m_s->destroying && isWindow() && (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate)) {
      HWND other = e->type() == QEvent::WindowActivate ? nullptr : AfxHwndOfWidget(QApplication::activeWindow());
      ::SendMessage(m_s->hwnd, WM_ACTIVATE, e->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE,
                    reinterpret_cast<LPARAM>(other));
    }
    return QWidget::event(e);
  }
  // The caption of an MDI child: its buttons, a click to bring it up, a
  // drag to move it, a double click to maximize or restore it.
  void mousePressEvent(QMouseEvent* e) override {
    QPoint at = e->position().toPoint();
    if (e->button() == Qt::LeftButton && (m_sizeEdges = EdgesAt(at)) != 0) {
      ::SendMessage(m_s->parent, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_s->hwnd), 0);
      m_pressAt = e->globalPosition().toPoint();
      m_sizeStart = geometry();
      return;
    }
    QRect c = CaptionRect();
    if (c.isEmpty() || !c.contains(at) || e->button() != Qt::LeftButton) {
      QWidget::mousePressEvent(e);
      return;
    }
    HWND h = m_s->hwnd;
    for (int n = 0; n < 3; ++n)
      if (CaptionButton(n).contains(at)) {
        ::SendMessage(h, WM_SYSCOMMAND, CaptionCommand(n), 0);
        return;
      }
    ::SendMessage(m_s->parent, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(h), 0);
    m_dragFrom = e->globalPosition().toPoint() - pos();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!m_s) return;
    if (!(e->buttons() & Qt::LeftButton)) {
      // The pointer over a sizing edge shows which way it sizes.
      if (int edges = EdgesAt(e->position().toPoint())) setCursor(SizeCursor(edges));
      else unsetCursor();
      return;
    }
    QRect g;
    if (m_sizeEdges) {
      QPoint d = e->globalPosition().toPoint() - m_pressAt;
      g = m_sizeStart;
      int minW = ::GetSystemMetrics(SM_CXMIN), minH = ::GetSystemMetrics(SM_CYMIN);
      if (m_sizeEdges & 1) g.setLeft(std::min(g.left() + d.x(), g.right() + 1 - minW));
      if (m_sizeEdges & 4) g.setRight(std::max(g.right() + d.x(), g.left() + minW - 1));
      if (m_sizeEdges & 2) g.setTop(std::min(g.top() + d.y(), g.bottom() + 1 - minH));
      if (m_sizeEdges & 8) g.setBottom(std::max(g.bottom() + d.y(), g.top() + minH - 1));
    } else if (m_dragFrom != QPoint(-1, -1)) {
      g = QRect(e->globalPosition().toPoint() - m_dragFrom, size());
    } else {
      return;
    }
    WINDOWPOS wp{m_s->hwnd, nullptr, g.x(), g.y(), g.width(), g.height(), SWP_NOZORDER | SWP_NOACTIVATE};
    HWND h = m_s->hwnd;
    ::SendMessage(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    ::SetWindowPos(h, nullptr, wp.x, wp.y, wp.cx, wp.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    bool moved = m_sizeEdges || m_dragFrom != QPoint(-1, -1);
    m_dragFrom = QPoint(-1, -1);
    m_sizeEdges = 0;
    // The client shows scroll bars when the child now lies outside it.
    if (moved && m_s && MdiChild()) ::SendMessage(m_s->parent, WM_MDICHILDMOVED, reinterpret_cast<WPARAM>(m_s->hwnd), 0);
    QWidget::mouseReleaseEvent(e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    QPoint at = e->position().toPoint();
    bool onButton = false;
    for (int n = 0; n < 3; ++n) onButton = onButton || CaptionButton(n).contains(at);
    if (!CaptionRect().contains(at) || onButton) {
      QWidget::mouseDoubleClickEvent(e);
      return;
    }
    ::SendMessage(m_s->hwnd, WM_SYSCOMMAND, (m_s->style & WS_MINIMIZE) ? SC_RESTORE : SC_MAXIMIZE, 0);
  }
  QPoint m_dragFrom{-1, -1};
  int m_sizeEdges = 0;
  QPoint m_pressAt;
  QRect m_sizeStart;

  void closeEvent(QCloseEvent* e) override {
    if (m_s && !m_s->destroying) ::SendMessage(m_s->hwnd, WM_CLOSE, 0, 0);
    e->ignore();
  }
};

class CCustomClassProc : public CWndClassProc {
public:
  void CreateWidgets(CWndState& s, QWidget* parent) override {
    auto* frame = new CCustomFrame(&s, parent);
    auto* client = new AfxWidget<QWidget>(frame);
    client->m_state = &s;
    client->setMouseTracking(true);
    client->setFocusPolicy((s.style & WS_TABSTOP) ? Qt::TabFocus : Qt::NoFocus);
    client->setAttribute(Qt::WA_InputMethodEnabled);
    s.frame = frame;
    s.client = client;
    frame->Relayout();
  }
  BOOL DefProc(CWndState&, UINT, WPARAM, LPARAM, LRESULT&) override { return FALSE; }
  void StyleChanged(CWndState& s) override {
    if (auto* f = dynamic_cast<CCustomFrame*>(s.frame.data())) {
      f->Relayout();
      f->update();
    }
  }
  bool IsCustom() const override { return true; }
  // A caption drawn by the frame shows the new text.
  void TextChanged(CWndState& s) override {
    if (s.frame) s.frame->update();
  }
  int MenuChanged(CWndState& s) override {
    auto* f = dynamic_cast<CCustomFrame*>(s.frame.data());
    if (!f) return 0;
    int h = f->SyncMenuBar(true);
    f->Relayout();
    return h;
  }
  // Drop-downs are made from the menu each time they open: the bar is made
  // again only for one that is open now.
  void DropDownChanged(CWndState& s) override {
    auto* f = dynamic_cast<CCustomFrame*>(s.frame.data());
    if (f && !f->MenuBarCurrent()) MenuChanged(s);
  }
  void Detach(CWndState& s) override {
    if (auto* f = dynamic_cast<CCustomFrame*>(s.frame.data())) f->m_s = nullptr;
  }
};
}  // namespace

void AfxRegisterStandardClass(const char* name, std::unique_ptr<CWndClassProc> (*factory)(), HBRUSH brush) {
  ClassInfo& ci = Classes()[Key(name)];
  ci.factory = factory;
  ci.style = CS_DBLCLKS;
  ci.brush = brush;
}

std::unique_ptr<CWndClassProc> AfxMakeCustomClassProc() { return std::make_unique<CCustomClassProc>(); }

std::unique_ptr<CWndClassProc> AfxMakeClassProc(const CString& className, CWndState& s) {
  AfxEnsureStandardClasses();
  auto& classes = Classes();
  auto it = classes.find(Key(className));
  if (it == classes.end()) {
    // The framework's own class names are custom windows with the defaults.
    if (className.Left(3).CompareNoCase("Afx") != 0) return nullptr;
    s.classStyle = CS_DBLCLKS;
    s.classCursor = ::LoadCursor(nullptr, IDC_ARROW);
    return std::make_unique<CCustomClassProc>();
  }
  s.classStyle = it->second.style;
  s.classCursor = it->second.cursor;
  s.classBrush = it->second.brush;
  if (it->second.factory) return it->second.factory();
  return std::make_unique<CCustomClassProc>();
}

WORD RegisterClassA(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName) return 0;
  AfxEnsureStandardClasses();
  auto [it, added] = Classes().emplace(Key(wc->lpszClassName), ClassInfo{});
  if (!added) return 0;  // already registered, as Win32 refuses it
  it->second.style = wc->style;
  it->second.icon = wc->hIcon;
  it->second.cursor = wc->hCursor;
  it->second.brush = wc->hbrBackground;
  static WORD atom = 0xC000;
  return atom++;
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR lpClassName, WNDCLASS* wc) {
  AfxEnsureStandardClasses();
  auto it = Classes().find(Key(lpClassName));
  ClassInfo framework;
  const ClassInfo* ci = it != Classes().end() ? &it->second : nullptr;
  if (!ci && lpClassName && CString(lpClassName).Left(3).CompareNoCase("Afx") == 0) {
    // The framework's own classes exist without registration: a program
    // copies one to register its own (a main frame's class found by name).
    framework.style = CS_DBLCLKS;
    framework.cursor = ::LoadCursor(nullptr, IDC_ARROW);
    ci = &framework;
  }
  if (!ci) return FALSE;
  if (wc) {
    *wc = WNDCLASS{};
    wc->style = ci->style;
    wc->hIcon = ci->icon;
    wc->hCursor = ci->cursor;
    wc->hbrBackground = ci->brush;
    wc->lpszClassName = lpClassName;
  }
  return TRUE;
}

BOOL AfxRegisterClass(WNDCLASS* lpWndClass) {
  WNDCLASS existing;
  if (GetClassInfoA(nullptr, lpWndClass->lpszClassName, &existing)) return TRUE;
  return RegisterClassA(lpWndClass) != 0;
}

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  static std::map<std::string, std::string> names;
  char buf[128];
  std::snprintf(buf, sizeof buf, "Afx:%x:%llx:%llx:%llx", nClassStyle,
                (unsigned long long)reinterpret_cast<uintptr_t>(hCursor),
                (unsigned long long)reinterpret_cast<uintptr_t>(hbrBackground),
                (unsigned long long)reinterpret_cast<uintptr_t>(hIcon));
  auto [it, added] = names.emplace(buf, buf);
  if (added) {
    WNDCLASS wc{};
    wc.style = nClassStyle;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = it->second.c_str();
    RegisterClassA(&wc);
  }
  return it->second.c_str();
}
