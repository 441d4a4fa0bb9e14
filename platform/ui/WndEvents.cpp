// Qt events in, window messages out: the translation of each widget's
// events into messages, the generic default window procedure, CWnd's default
// handlers, key state, and the PreTranslateMessage hook on the application.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <memory>

#include "ui/MessageLoop.h"
#include "ui/WndState.h"
#include "ui/DC.h"
#include "ui/GdiObject.h"
#include "ui/Menu.h"
#include "ui/MsgCrackers.h"

namespace {
std::array<bool, 256> g_keyDown{};
std::array<bool, 256> g_keyToggled{};
HWND g_lastFocusLost = nullptr;
QPointer<QWidget> g_mouseWidget;
QPoint g_inputPos;     // screen position of the latest mouse input
bool g_haveInputPos = false;
// The input event being handled now (the innermost one): while it is, the
// modifier keys and mouse buttons are down as they were when it was typed,
// however late it is handled (typed ahead, it waited for its turn).
const QInputEvent* g_inputOnItsWay = nullptr;

struct KeyMap { int qt; UINT vk; };
const KeyMap kKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB}, {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU}, {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END}, {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP}, {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Select, VK_SELECT}, {Qt::Key_Print, VK_SNAPSHOT}, {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Help, VK_HELP}, {Qt::Key_Menu, VK_APPS},
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD}, {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Slash, VK_DIVIDE}, {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Meta, VK_LWIN},
};
}  // namespace

QWidget* AfxMouseWidget() { return g_mouseWidget.data(); }

UINT AfxVirtualKey(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return UINT('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return UINT('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return UINT(VK_F1 + (key - Qt::Key_F1));
  for (const KeyMap& k : kKeys)
    if (k.qt == key) return k.vk;
  if (key == Qt::Key_Period) return 0xBE;
  if (key == Qt::Key_Comma) return 0xBC;
  return 0;
}

int AfxQtKey(UINT vk) {
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + int(vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + int(vk - '0');
  if (vk >= VK_F1 && vk <= VK_F1 + 23) return Qt::Key_F1 + int(vk - VK_F1);
  for (const KeyMap& k : kKeys)
    if (k.vk == vk) return k.qt;
  return 0;
}

UINT AfxMouseKeyFlags(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
  UINT f = 0;
  if (b & Qt::LeftButton) f |= MK_LBUTTON;
  if (b & Qt::RightButton) f |= MK_RBUTTON;
  if (b & Qt::MiddleButton) f |= MK_MBUTTON;
  if (m & Qt::ShiftModifier) f |= MK_SHIFT;
  if (m & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

SHORT GetKeyState(int nVirtKey) {
  bool down = false;
  UINT vk = UINT(nVirtKey) & 0xFF;
  Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers() | QGuiApplication::keyboardModifiers();
  Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  if (const QInputEvent* e = g_inputOnItsWay) {
    mods = e->modifiers();
    // Shift+Tab comes as Backtab, whether the platform adds Shift or not.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) &&
        static_cast<const QKeyEvent*>(e)->key() == Qt::Key_Backtab)
      mods |= Qt::ShiftModifier;
    if (e->isSinglePointEvent()) buttons = static_cast<const QSinglePointEvent*>(e)->buttons();
  }
  switch (vk) {
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: down = mods & Qt::ShiftModifier; break;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: down = mods & Qt::ControlModifier; break;
    case VK_MENU: case VK_LMENU: case VK_RMENU: down = mods & Qt::AltModifier; break;
    case VK_LBUTTON: down = buttons & Qt::LeftButton; break;
    case VK_RBUTTON: down = buttons & Qt::RightButton; break;
    case VK_MBUTTON: down = buttons & Qt::MiddleButton; break;
    default: down = g_keyDown[vk]; break;
  }
  SHORT r = down ? SHORT(0x8000) : SHORT(0);
  if (g_keyToggled[vk]) r |= 1;
  return r;
}
// A long loop polls the keyboard (GetAsyncKeyState, PeekMessage) without
// returning to the message loop. A poll runs what is due, but input that
// arrives meanwhile is held back, as it would wait in the message queue: the
// key state sees a key at once, PeekMessage can look at or remove it, and
// what is left goes on once the program is back in its message loop. Typing
// ahead of the program thus lands where the keys before it moved the focus
// (a key that opens an editor, a Tab to the next cell), in the order typed:
// input that comes in while held input waits for its turn is held behind
// it. Every kind is held alike, so that nothing overtakes what was typed
// before it: keys and input-method text go to the focus of their turn, mouse
// input to the window it came to (clicks there move the focus as they do);
// each is handled with the modifier keys it was typed with.
// While a window paints nothing is run: only what was held already is seen.
namespace {
bool MakeMsg(CWndState* s, QWidget* receiver, QEvent* e, MSG& m);

int g_paintDepth = 0;
// Marks a WM_PAINT in progress, however the handler leaves.
struct PaintScope {
  PaintScope() { ++g_paintDepth; }
  ~PaintScope() { --g_paintDepth; }
};

struct HeldInput {
  QPointer<QObject> target;  // a top-level window for mouse input
  std::unique_ptr<QEvent> event;
  MSG msg;
};
std::deque<HeldInput> g_held;
HeldInput g_removed;  // the last one PeekMessage took, until it is dispatched
bool g_polling = false;
bool g_replayPosted = false;
bool g_replaying = false;  // held input is on its way: none is held again
// The held event being delivered now: the key state took it when it came.
const QEvent* g_heldOnItsWay = nullptr;

// Marks an input event as the one being handled, for the key state.
class CInputOnItsWay {
public:
  explicit CInputOnItsWay(const QEvent* e) : m_old(g_inputOnItsWay) {
    if (e && e->isInputEvent()) g_inputOnItsWay = static_cast<const QInputEvent*>(e);
  }
  ~CInputOnItsWay() { g_inputOnItsWay = m_old; }
  CInputOnItsWay(const CInputOnItsWay&) = delete;
  CInputOnItsWay& operator=(const CInputOnItsWay&) = delete;

private:
  const QInputEvent* m_old;
};

void SendHeld(QObject* receiver, QEvent* e) {
  const QEvent* outer = g_heldOnItsWay;
  g_heldOnItsWay = e;
  CInputOnItsWay onItsWay(e);
  QCoreApplication::sendEvent(receiver, e);
  g_heldOnItsWay = outer;
}

void ReplayHeldInput();

// Input held and not on its way yet goes on once the program is back in
// its message loop.
void PostReplayIfHeld() {
  if (g_polling || g_replaying || g_held.empty() || g_replayPosted) return;
  g_replayPosted = true;
  QTimer::singleShot(0, qApp, &ReplayHeldInput);
}

// Marks held input on its way to its window, however the handlers leave;
// what a poll inside them held follows afterwards.
struct DeliveringHeld {
  DeliveringHeld() : m_old(g_replaying) { g_replaying = true; }
  ~DeliveringHeld() {
    g_replaying = m_old;
    PostReplayIfHeld();
  }
  bool m_old;
};

bool IsMouseInput(QEvent::Type t) {
  return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick ||
         t == QEvent::MouseMove || t == QEvent::Wheel;
}

// Where held input goes: mouse input to its window; keys and text to the
// widget that has the focus now, or without one to the widget they came to.
QObject* HeldInputReceiver(const HeldInput& h) {
  if (IsMouseInput(h.event->type())) return h.target.data();
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  return h.target.data();
}

void ReplayHeldInput() {
  g_replayPosted = false;
  // The poll that runs this posts it again when it ends; a replay under
  // way goes on with what a poll inside it holds.
  if (g_polling || g_replaying) return;
  DeliveringHeld delivering;
  while (!g_held.empty()) {
    HeldInput h = std::move(g_held.front());
    g_held.pop_front();
    if (QObject* receiver = HeldInputReceiver(h)) SendHeld(receiver, h.event.get());
  }
}

void PollInput() {
  if (!qApp || g_paintDepth > 0) return;
  bool outer = g_polling;
  g_polling = true;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  g_polling = outer;
  PostReplayIfHeld();
}

// Whether input that comes now waits: during a poll, and while held input
// waits for its turn.
bool HoldingInput() { return g_polling || (g_replayPosted && !g_replaying); }

// The message a held mouse event stands for, as the window under it gets it.
bool MakeMouseMsg(QEvent* e, MSG& m) {
  auto* pe = static_cast<QSinglePointEvent*>(e);
  const QPoint global = pe->globalPosition().toPoint();
  QWidget* w = QWidget::mouseGrabber();
  if (!w) w = AfxWidgetAt(global);
  CWndState* s = AfxStateOfWidget(w);
  if (!s) return false;
  if (e->type() == QEvent::Wheel) {
    auto* we = static_cast<QWheelEvent*>(e);
    m = MSG{s->hwnd, WM_MOUSEWHEEL,
            MAKEWPARAM(AfxMouseKeyFlags(we->buttons(), we->modifiers()), short(we->angleDelta().y())),
            MAKELPARAM(global.x(), global.y()), ::GetTickCount(), {global.x(), global.y()}};
    return true;
  }
  auto* me = static_cast<QMouseEvent*>(e);
  QMouseEvent local(me->type(), QPointF(w->mapFromGlobal(global)), me->globalPosition(), me->button(), me->buttons(),
                    me->modifiers());
  return MakeMsg(s, w, &local, m);
}

// Holds input that a poll would otherwise deliver, or that would overtake
// input held before it; true when held. Keys and input-method text are
// held at the focus widget, their first receiver; mouse input at its
// top-level window, before the window hands it on (and a click there moves
// the focus).
bool HoldInput(QObject* obj, QEvent* e) {
  if (!HoldingInput() || e == g_heldOnItsWay) return false;
  const QEvent::Type type = e->type();
  HeldInput h;
  h.target = obj;
  h.msg = MSG{};
  if (IsMouseInput(type)) {
    if (!obj->isWindowType()) return false;
    // A move after a move of the same buttons only says where the mouse is now.
    if (type == QEvent::MouseMove && !g_held.empty() && g_held.back().target == obj &&
        g_held.back().event->type() == QEvent::MouseMove &&
        static_cast<QMouseEvent*>(g_held.back().event.get())->buttons() == static_cast<QMouseEvent*>(e)->buttons())
      g_held.pop_back();
    if (!MakeMouseMsg(e, h.msg)) h.msg.message = type == QEvent::Wheel ? WM_MOUSEWHEEL : WM_MOUSEMOVE;
  } else {
    if (!obj->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(obj);
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != w) return false;
    CWndState* s = AfxStateOfWidget(w);
    if (!s || !MakeMsg(s, w, e, h.msg))
      h.msg.message = type == QEvent::KeyPress ? WM_KEYDOWN : type == QEvent::KeyRelease ? WM_KEYUP : WM_IME_COMPOSITION;
  }
  h.event.reset(e->clone());
  g_held.push_back(std::move(h));
  e->accept();
  return true;
}
}  // namespace

SHORT GetAsyncKeyState(int vKey) {
  PollInput();
  return GetKeyState(vKey);
}

CKeyPressPoll::CKeyPressPoll(int nVirtKey) : m_nVirtKey(nVirtKey), m_bHeld(GetKeyState(nVirtKey) < 0) {}

BOOL CKeyPressPoll::Pressed() {
  const BOOL bDown = GetAsyncKeyState(m_nVirtKey) < 0;
  if (!bDown) m_bHeld = FALSE;
  return bDown && !m_bHeld;
}

BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  PollInput();
  if (lpMsg) std::memset(lpMsg, 0, sizeof(MSG));
  for (auto it = g_held.begin(); it != g_held.end(); ++it) {
    const MSG& m = it->msg;
    if ((wMsgFilterMin || wMsgFilterMax) && (m.message < wMsgFilterMin || m.message > wMsgFilterMax)) continue;
    if (hWnd && m.hwnd != hWnd && !::IsChild(hWnd, m.hwnd)) continue;
    if (lpMsg) *lpMsg = m;
    if (wRemoveMsg & PM_REMOVE) {
      g_removed = std::move(*it);
      g_held.erase(it);
    }
    return TRUE;
  }
  return FALSE;
}

bool AfxDispatchHeldInput(const MSG* lpMsg) {
  const MSG& m = g_removed.msg;
  if (!g_removed.event || !lpMsg || lpMsg->hwnd != m.hwnd || lpMsg->message != m.message ||
      lpMsg->wParam != m.wParam || lpMsg->lParam != m.lParam || lpMsg->time != m.time)
    return false;
  // The input goes where it would have gone: to its widget or window, as
  // the Qt input it was.
  HeldInput h = std::move(g_removed);
  g_removed = HeldInput{};
  DeliveringHeld delivering;
  if (h.target) SendHeld(h.target, h.event.get());
  return true;
}

// ---- PreTranslateMessage and key state, for every event of the program ----
namespace {
bool MakeMsg(CWndState* s, QWidget* receiver, QEvent* e, MSG& m) {
  m = MSG{s->hwnd, 0, 0, 0, ::GetTickCount(), {0, 0}};
  QPoint global = AfxInputPos();
  m.pt = POINT{global.x(), global.y()};
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(e);
      bool alt = ke->modifiers() & Qt::AltModifier;
      bool press = e->type() == QEvent::KeyPress;
      m.message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
      m.wParam = AfxVirtualKey(ke->key());
      m.lParam = MAKELPARAM(1, (alt ? 0x2000 : 0) | (ke->isAutoRepeat() ? 0x4000 : 0) | (press ? 0 : 0xC000));
      return m.wParam != 0;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (receiver != s->client.data() && !s->client->isAncestorOf(receiver)) return false;
      QPoint p = receiver->mapTo(s->client, me->position().toPoint()) - s->ClientOffset();
      bool press = e->type() == QEvent::MouseButtonPress;
      bool dbl = e->type() == QEvent::MouseButtonDblClick;
      bool rel = e->type() == QEvent::MouseButtonRelease;
      UINT base = me->button() == Qt::RightButton ? WM_RBUTTONDOWN : me->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
      m.message = press ? base : rel ? base + 1 : dbl ? base + 2 : WM_MOUSEMOVE;
      m.wParam = AfxMouseKeyFlags(me->buttons(), me->modifiers());
      m.lParam = MAKELPARAM(p.x(), p.y());
      QPoint g = me->globalPosition().toPoint();
      m.pt = POINT{g.x(), g.y()};
      return true;
    }
    case QEvent::InputMethod: {
      const QString text = static_cast<QInputMethodEvent*>(e)->commitString();
      m.message = text.isEmpty() ? WM_IME_COMPOSITION : WM_IME_CHAR;
      m.wParam = text.isEmpty() ? 0 : text.toUcs4().value(0);
      return true;
    }
    default:
      return false;
  }
}

// A button pressed over a child window tells its parent and their
// ancestors (WM_PARENTNOTIFY), up to a window that is not a child or was
// made with WS_EX_NOPARENTNOTIFY, with the point in each one's client area.
void NotifyParentsOfPress(HWND hChild, UINT msg, POINT screen) {
  HWND h = hChild;
  while (CWndState* c = AfxStateOf(h)) {
    if (!(c->style & WS_CHILD) || (c->exStyle & WS_EX_NOPARENTNOTIFY) || !c->parent) break;
    HWND parent = c->parent;
    POINT pt = screen;
    ::ScreenToClient(parent, &pt);
    ::SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(msg, 0), MAKELPARAM(pt.x, pt.y));
    h = parent;
  }
}

class CAppFilter : public QObject {
public:
  bool eventFilter(QObject* obj, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(e);
        UINT vk = AfxVirtualKey(ke->key());
        if (vk && e != g_heldOnItsWay) {
          bool press = e->type() == QEvent::KeyPress;
          if (press && !g_keyDown[vk]) g_keyToggled[vk] = !g_keyToggled[vk];
          g_keyDown[vk] = press;
        }
        if (HoldInput(obj, e)) return true;
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        g_inputPos = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        g_haveInputPos = true;
        if (HoldInput(obj, e)) return true;
        break;
      case QEvent::Wheel:
      case QEvent::InputMethod:
        return HoldInput(obj, e);
      case QEvent::ApplicationStateChange:
        // The release of a key held now goes to another program: the key
        // counts as up, not as held for good.
        if (static_cast<QApplicationStateChangeEvent*>(e)->applicationState() != Qt::ApplicationActive)
          g_keyDown.fill(false);
        return false;
      case QEvent::ApplicationFontChange:
      case QEvent::ApplicationPaletteChange:
        // The desktop's fonts or colours changed: top-level windows hear of it.
        if (obj->isWidgetType() && static_cast<QWidget*>(obj)->isWindow()) {
          auto* w = static_cast<QWidget*>(obj);
          CWndState* s = AfxStateOfWidget(w);
          if (s && !s->destroying && (s->frame == w || s->client == w) && !(s->style & WS_CHILD))
            ::SendMessage(s->hwnd, WM_SETTINGCHANGE, 0, 0);
        }
        return false;
      default:
        return false;
    }
    if (!obj->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(obj);
    // Only the first receiver: an ignored event travels on to the parents,
    // and the message loop sees each input message once.
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
      QWidget* focus = QApplication::focusWidget();
      if (focus && focus != w) return false;
    } else if (!AfxIsFirstMouseReceiver(w, static_cast<QMouseEvent*>(e))) {
      return false;
    }
    CWndState* s = AfxStateOfWidget(w);
    if (!s || s->destroying) return false;
    MSG m;
    if (!MakeMsg(s, w, e, m)) return false;
    if (m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN || m.message == WM_MBUTTONDOWN ||
        m.message == WM_LBUTTONDBLCLK || m.message == WM_RBUTTONDBLCLK || m.message == WM_MBUTTONDBLCLK) {
      HWND h = s->hwnd;
      NotifyParentsOfPress(h, m.message == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN
                              : m.message == WM_RBUTTONDBLCLK ? WM_RBUTTONDOWN
                              : m.message == WM_MBUTTONDBLCLK ? WM_MBUTTONDOWN : m.message, m.pt);
      if (AfxStateOf(h) != s || s->destroying) return true;
    }
    BOOL eaten = AfxPreTranslateInput(&m);
    if (eaten) {
      e->accept();
      return true;
    }
    return false;
  }
};

void EnsureAppFilter() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  auto* filter = new CAppFilter;
  filter->setParent(qApp);  // goes with the application
  qApp->installEventFilter(filter);
}

// Mouse tracking: the hover delay starts again whenever the mouse moves
// out of a small square around where it rested.
void RestartHover(CWndState& s, QPoint at) {
  if (s.hoverTimer && (at - s.hoverAt).manhattanLength() <= 4) return;
  if (s.hoverTimer && s.client) s.client->killTimer(s.hoverTimer);
  s.hoverAt = at;
  s.hoverTimer = s.client ? s.client->startTimer(int(std::max<UINT>(s.hoverTime, 1))) : 0;
}
void StopTracking(CWndState& s) {
  if (s.hoverTimer && s.client) s.client->killTimer(s.hoverTimer);
  s.hoverTimer = 0;
  s.trackFlags = 0;
}

// Sends the text's characters as WM_CHAR, the event behind each; false when
// the window went meanwhile. delivered: whether the event reached the
// control.
bool SendChars(CWndState* s, QEvent* e, const QString& text, LPARAM lp, bool* pDelivered = nullptr) {
  HWND h = s->hwnd;
  bool delivered = false;
  for (uint cp : text.toUcs4()) {
    s->events.push_back(CCurrentEvent{WM_CHAR, e, false, delivered, false});
    ::SendMessage(h, WM_CHAR, cp, lp);
    if (AfxStateOf(h) != s) return false;
    delivered = s->events.back().delivered;
    s->events.pop_back();
  }
  if (pDelivered) *pDelivered = delivered;
  return true;
}

LRESULT Dispatch(CAfxWidget* aw, CWndState* s, UINT msg, WPARAM w, LPARAM l, QEvent* e, bool viewport,
                 bool pendingChar = false) {
  HWND h = s->hwnd;
  s->events.push_back(CCurrentEvent{msg, e, viewport, false, pendingChar});
  LRESULT r = ::SendMessage(h, msg, w, l);
  if (CWndState* s2 = AfxStateOf(h); s2 == s && !s->events.empty()) s->events.pop_back();
  (void)aw;
  return r;
}
}  // namespace

namespace {
// A message sent by the program (no Qt event behind it) still gets the
// control's native handling: the matching Qt event is made up.
BOOL SynthesizeEvent(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* aw = dynamic_cast<CAfxWidget*>(s.client.data());
  if (!aw || s.proc->IsCustom()) return FALSE;
  switch (msg) {
    case WM_CHAR: {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(char32_t(wParam))));
      aw->BaseEvent(&press, false);
      return TRUE;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: {
      int key = AfxQtKey(UINT(wParam));
      if (!key) return FALSE;
      QKeyEvent ev(msg == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease, key, QGuiApplication::keyboardModifiers());
      aw->BaseEvent(&ev, false);
      return TRUE;
    }
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_MOUSEMOVE: {
      auto* sa = qobject_cast<QAbstractScrollArea*>(s.client.data());
      QWidget* target = sa ? sa->viewport() : s.client.data();
      QPoint client(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      QPoint local = target->mapFrom(s.client, client + s.ClientOffset());
      bool right = msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP;
      Qt::MouseButton button = msg == WM_MOUSEMOVE ? Qt::NoButton : right ? Qt::RightButton : Qt::LeftButton;
      QEvent::Type type = msg == WM_MOUSEMOVE ? QEvent::MouseMove
                          : (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP) ? QEvent::MouseButtonRelease
                          : msg == WM_LBUTTONDBLCLK ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress;
      Qt::MouseButtons held = (wParam & MK_LBUTTON ? Qt::LeftButton : Qt::NoButton) | (wParam & MK_RBUTTON ? Qt::RightButton : Qt::NoButton);
      if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) held |= button;
      QMouseEvent ev(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held,
                     (wParam & MK_SHIFT ? Qt::ShiftModifier : Qt::NoModifier) | (wParam & MK_CONTROL ? Qt::ControlModifier : Qt::NoModifier));
      aw->BaseEvent(&ev, sa != nullptr);
      return TRUE;
    }
    default:
      return FALSE;
  }
}
}  // namespace

BOOL AfxDeliverCurrentEvent(CWndState& s, UINT msg) {
  bool found = false;
  for (const auto& ev : s.events)
    if (ev.message == msg) found = true;
  if (!found) {
    // Only the message being handled right now can be made up.
    if (s.currentMsg.message != msg) return FALSE;
    return SynthesizeEvent(s, msg, s.currentMsg.wParam, s.currentMsg.lParam);
  }
  for (auto it = s.events.rbegin(); it != s.events.rend(); ++it) {
    if (it->message != msg) continue;
    if (it->delivered) return TRUE;
    it->delivered = true;
    if (it->pendingChar) return TRUE;  // the key's WM_CHAR decides
    QEvent* e = it->event;
    bool vp = it->viewport;
    auto* aw = dynamic_cast<CAfxWidget*>(s.client.data());
    if (aw && e) aw->BaseEvent(e, vp);
    return TRUE;
  }
  return FALSE;
}

bool AfxWidgetEvent(CAfxWidget* aw, QEvent* e, bool viewport) {
  CWndState* s = aw->m_state;
  EnsureAppFilter();
  if (!s || s->destroying || !s->client || aw->Self() != s->client.data()) return aw->BaseEvent(e, viewport);
  QWidget* self = aw->Self();
  QWidget* src = viewport ? static_cast<QAbstractScrollArea*>(self)->viewport() : self;
  auto* sa = qobject_cast<QAbstractScrollArea*>(self);
  HWND h = s->hwnd;
  CInputOnItsWay onItsWay(e);
  switch (e->type()) {
    case QEvent::Paint: {
      // Scroll areas paint their items in the viewport; their own paint
      // event only draws the frame.
      if (sa && !viewport) return aw->BaseEvent(e, viewport);
      auto* pe = static_cast<QPaintEvent*>(e);
      if (s->proc->IsCustom()) {
        // Redraw what is invalid into the surface, then show the surface.
        if (s->redraw) {
          if (CDC* dc = AfxBeginEventPaint(*s, src, pe)) {
            Dispatch(aw, s, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc->m_hDC), 0, e, viewport);
            AfxEndEventPaint(*s, dc);
            if (!AfxStateOf(h)) return true;
            AfxSetPaintEvent(*s, src, pe);
            {
              PaintScope painting;
              Dispatch(aw, s, WM_PAINT, 0, 0, e, viewport);
            }
            if (!AfxStateOf(h)) return true;
            AfxSetPaintEvent(*s, nullptr, nullptr);
          }
        }
        AfxShowSurface(*s, src, pe);
        return true;
      }
      if (!s->redraw) return true;
      AfxSetPaintEvent(*s, src, pe);
      {
        PaintScope painting;
        Dispatch(aw, s, WM_PAINT, 0, 0, e, viewport);
      }
      if (AfxStateOf(h)) AfxSetPaintEvent(*s, nullptr, nullptr);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      if (sa && !viewport) return aw->BaseEvent(e, viewport);
      auto* me = static_cast<QMouseEvent*>(e);
      QPoint p = (src == self ? me->position().toPoint() : src->mapTo(self, me->position().toPoint())) - s->ClientOffset();
      UINT base = me->button() == Qt::RightButton ? WM_RBUTTONDOWN : me->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
      UINT msg = WM_MOUSEMOVE;
      if (e->type() == QEvent::MouseButtonPress) msg = base;
      else if (e->type() == QEvent::MouseButtonRelease) msg = base + 1;
      else if (e->type() == QEvent::MouseButtonDblClick)
        msg = (!s->proc->IsCustom() || (s->classStyle & CS_DBLCLKS)) ? base + 2 : base;
      g_mouseWidget = s->client;
      if (msg == WM_MOUSEMOVE && (s->trackFlags & TME_HOVER)) RestartHover(*s, p);
      if (msg == WM_MOUSEMOVE || msg == base) {
        ::SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, msg));
        if (!AfxStateOf(h)) return true;
      }
      Dispatch(aw, s, msg, AfxMouseKeyFlags(me->buttons(), me->modifiers()), MAKELPARAM(p.x(), p.y()), e, viewport);
      e->accept();
      return true;
    }
    case QEvent::Wheel: {
      if (sa && !viewport) return aw->BaseEvent(e, viewport);
      auto* we = static_cast<QWheelEvent*>(e);
      QPoint g = we->globalPosition().toPoint();
      int delta = we->angleDelta().y();
      Dispatch(aw, s, WM_MOUSEWHEEL, MAKEWPARAM(AfxMouseKeyFlags(we->buttons(), we->modifiers()), short(delta)),
               MAKELPARAM(g.x(), g.y()), e, viewport);
      return true;
    }
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(e);
      UINT vk = AfxVirtualKey(ke->key());
      bool alt = ke->modifiers() & Qt::AltModifier;
      LPARAM lp = MAKELPARAM(1, (alt ? 0x2000 : 0) | (ke->isAutoRepeat() ? 0x4000 : 0));
      QString text = ke->text();
      bool hasChar = !text.isEmpty() && !(ke->modifiers() & Qt::AltModifier);
      if (vk) Dispatch(aw, s, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lp, e, false, hasChar);
      if (!AfxStateOf(h)) return true;
      if ((hasChar || !vk) && !SendChars(s, e, text, lp)) return true;
      e->accept();
      return true;
    }
    case QEvent::InputMethod: {
      // Text an input method composed comes as characters, as the system
      // hands a window that does not compose itself; a control takes the
      // whole event when the first of them reaches its default handling.
      auto* ie = static_cast<QInputMethodEvent*>(e);
      // A composition under way is the control's own to show.
      if (ie->commitString().isEmpty()) return aw->BaseEvent(e, viewport);
      bool delivered = false;
      if (!SendChars(s, e, ie->commitString(), MAKELPARAM(1, 0), &delivered)) return true;
      // Text none took: the control still shows how the composition stands.
      if (!delivered) {
        QInputMethodEvent rest(ie->preeditString(), ie->attributes());
        aw->BaseEvent(&rest, viewport);
      }
      e->accept();
      return true;
    }
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(e);
      UINT vk = AfxVirtualKey(ke->key());
      bool alt = ke->modifiers() & Qt::AltModifier;
      if (vk) Dispatch(aw, s, alt ? WM_SYSKEYUP : WM_KEYUP, vk, MAKELPARAM(1, 0xC000 | (alt ? 0x2000 : 0)), e, false);
      else aw->BaseEvent(e, viewport);
      e->accept();
      return true;
    }
    case QEvent::FocusIn: {
      HWND old = g_lastFocusLost;
      g_lastFocusLost = nullptr;
      Dispatch(aw, s, WM_SETFOCUS, reinterpret_cast<WPARAM>(old == h ? nullptr : old), 0, e, false);
      return true;
    }
    case QEvent::FocusOut: {
      HWND now = AfxHwndOfWidget(QApplication::focusWidget());
      if (now == h) return aw->BaseEvent(e, viewport);
      g_lastFocusLost = h;
      Dispatch(aw, s, WM_KILLFOCUS, reinterpret_cast<WPARAM>(now), 0, e, false);
      return true;
    }
    case QEvent::Resize: {
      bool r = aw->BaseEvent(e, viewport);
      if (!viewport) {
        QRect cr = s->ClientRect();
        ::SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cr.width(), cr.height()));
      }
      return r;
    }
    case QEvent::Enter:
      // Qt keeps a parent "under the mouse" while the mouse is over its
      // child; for windows the mouse has left the parent's client area.
      if (!viewport && (::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) {
        for (HWND p = ::GetParent(h); p; p = (::GetWindowLong(p, GWL_STYLE) & WS_CHILD) ? ::GetParent(p) : nullptr) {
          CWndState* ps = AfxStateOf(p);
          if (!ps || !ps->trackFlags) continue;
          bool leave = ps->trackFlags & TME_LEAVE;
          StopTracking(*ps);
          if (leave) ::SendMessage(p, WM_MOUSELEAVE, 0, 0);
          if (!AfxStateOf(h)) return true;
        }
      }
      return aw->BaseEvent(e, viewport);
    case QEvent::Leave:
      if (!viewport && (s->trackFlags & TME_LEAVE)) {
        StopTracking(*s);
        ::SendMessage(h, WM_MOUSELEAVE, 0, 0);
        if (!AfxStateOf(h)) return true;
      }
      return aw->BaseEvent(e, viewport);
    case QEvent::Timer: {
      auto* te = static_cast<QTimerEvent*>(e);
      if (s->hoverTimer && te->timerId() == s->hoverTimer) {
        self->killTimer(s->hoverTimer);
        s->hoverTimer = 0;
        s->trackFlags &= ~DWORD(TME_HOVER);
        QPoint at = s->hoverAt;
        ::SendMessage(h, WM_MOUSEHOVER, AfxMouseKeyFlags(QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers()),
                      MAKELPARAM(at.x(), at.y()));
        return true;
      }
      auto it = s->timerIds.find(te->timerId());
      if (it == s->timerIds.end()) return aw->BaseEvent(e, viewport);
      UINT_PTR id = it->second;
      auto proc = s->timerProcs.find(id);
      if (proc != s->timerProcs.end()) proc->second(h, WM_TIMER, id, ::GetTickCount());
      else ::SendMessage(h, WM_TIMER, id, 0);
      return true;
    }
    case QEvent::ContextMenu: {
      if (sa && !viewport) return aw->BaseEvent(e, viewport);
      auto* ce = static_cast<QContextMenuEvent*>(e);
      QPoint g = ce->reason() == QContextMenuEvent::Mouse ? ce->globalPos() : QPoint(-1, -1);
      Dispatch(aw, s, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(g.x(), g.y()), e, viewport);
      return true;
    }
    case QEvent::Close:
      ::SendMessage(h, WM_CLOSE, 0, 0);
      e->ignore();
      return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      if (s->dropTarget) return AfxHandleOleDrop(*s, e);
      if (s->acceptFiles) return AfxHandleFileDrop(*s, e);
      return aw->BaseEvent(e, viewport);
    case QEvent::DragLeave:
      if (s->dropTarget) return AfxHandleOleDrop(*s, e);
      return aw->BaseEvent(e, viewport);
    default:
      return aw->BaseEvent(e, viewport);
  }
}

QPoint AfxInputPos() { return g_haveInputPos ? g_inputPos : QCursor::pos(); }

bool AfxIsFirstMouseReceiver(QWidget* w, const QMouseEvent* e) {
  QWidget* target = QWidget::mouseGrabber();
  if (!target) target = AfxWidgetAt(e->globalPosition().toPoint());
  return !target || target == w;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT t) {
  if (!t || t->cbSize < sizeof(TRACKMOUSEEVENT)) return FALSE;
  if (t->dwFlags & TME_QUERY) {
    // Reports what is being tracked for the window under the mouse.
    CWndState* s = AfxStateOfWidget(g_mouseWidget.data());
    t->dwFlags = s ? s->trackFlags : 0;
    t->hwndTrack = s && s->trackFlags ? s->hwnd : nullptr;
    t->dwHoverTime = s ? s->hoverTime : 0;
    return TRUE;
  }
  CWndState* s = AfxStateOf(t->hwndTrack);
  if (!s || !s->client) return FALSE;
  DWORD asked = t->dwFlags & (TME_LEAVE | TME_HOVER);
  if (t->dwFlags & TME_CANCEL) {
    if ((asked & TME_HOVER) && s->hoverTimer) {
      s->client->killTimer(s->hoverTimer);
      s->hoverTimer = 0;
    }
    s->trackFlags &= ~asked;
    return TRUE;
  }
  QWidget* c = s->client;
  bool over = c->isVisible() && c->underMouse();
  if (!over) {
    // The mouse is not over the window: the leave is due at once.
    if (asked & TME_LEAVE) ::PostMessage(s->hwnd, WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  s->trackFlags |= asked;
  if (asked & TME_HOVER) {
    UINT ms = t->dwHoverTime == HOVER_DEFAULT ? 400 : UINT(t->dwHoverTime);
    s->hoverTime = ms;
    // Usually asked while a mouse message is handled: that is where it rests.
    const MSG& m = s->currentMsg;
    QPoint at = m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK
                    ? QPoint(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam))
                    : c->mapFromGlobal(QCursor::pos()) - s->ClientOffset();
    if (s->hoverTimer) c->killTimer(s->hoverTimer);
    s->hoverTimer = 0;
    RestartHover(*s, at);
  }
  return TRUE;
}

// ---- Generic default processing ----
LRESULT AfxGenericDefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND h = s.hwnd;
  switch (msg) {
    case WM_SETTEXT:
      s.text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      if (s.frame && s.frame->isWindow()) s.frame->setWindowTitle(AfxQString(s.text));
      s.proc->TextChanged(s);
      return TRUE;
    case WM_GETTEXT:
      return AfxCopyText(s.proc->Text(s), reinterpret_cast<LPSTR>(lParam), int(wParam));
    case WM_GETTEXTLENGTH:
      return s.proc->Text(s).GetLength();
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      s.proc->FontChanged(s);
      if (lParam && s.client) s.client->update();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_CLOSE:
      ::DestroyWindow(h);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;  // a window with nothing to settle lets the session end
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) ::SendMessage(h, WM_CLOSE, 0, 0);
      return 0;
    case WM_ERASEBKGND: {
      if (!s.classBrush || !wParam) return 0;
      CRect rc;
      ::GetClientRect(h, &rc);
      ::FillRect(reinterpret_cast<HDC>(wParam), &rc, s.classBrush);
      return 1;
    }
    case WM_PAINT:
      AfxDeliverCurrentEvent(s, msg);
      return 0;
    case WM_SETCURSOR: {
      if ((s.style & WS_CHILD) && s.parent && ::SendMessage(s.parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      if (LOWORD(lParam) == HTCLIENT && s.classCursor) {
        ::SetCursor(s.classCursor);
        return TRUE;
      }
      return FALSE;
    }
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    case WM_GETDLGCODE:
      return s.proc->DlgCode(s);
    case WM_CONTEXTMENU:
      if (!s.proc->IsCustom() && AfxDeliverCurrentEvent(s, msg)) return 0;
      if ((s.style & WS_CHILD) && s.parent) {
        for (auto& ev : s.events) if (ev.message == msg) { ev.delivered = true; ev.event->accept(); }
        ::SendMessage(s.parent, WM_CONTEXTMENU, wParam, lParam);
      }
      return 0;
    case WM_MOUSEWHEEL:
      if (!s.proc->IsCustom() && AfxDeliverCurrentEvent(s, msg)) return 0;
      if ((s.style & WS_CHILD) && s.parent) return ::SendMessage(s.parent, WM_MOUSEWHEEL, wParam, lParam);
      return 0;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM: {
      // Owner-drawn controls draw themselves: reflect to the control's object.
      HWND child = nullptr;
      if (msg == WM_DRAWITEM) child = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem;
      else if (msg == WM_COMPAREITEM) child = reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)->hwndItem;
      else if (msg == WM_DELETEITEM) child = reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)->hwndItem;
      else child = ::GetDlgItem(h, int(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->CtlID));
      CWnd* obj = CWnd::FromHandlePermanent(child);
      LRESULT r = 0;
      if (obj && obj->OnChildNotify(msg, wParam, lParam, &r)) return r ? r : TRUE;
      return 0;
    }
    case WM_PRINT:
    case WM_PRINTCLIENT: {
      // Draws the window into the given DC (printing and previews of forms).
      if ((lParam & PRF_CHECKVISIBLE) && !::IsWindowVisible(h)) return 0;
      if (!(lParam & PRF_CLIENT) || !s.client) return 0;
      if (s.proc->IsCustom()) {
        // Bring the surface up to date first.
        if (!s.invalid.isEmpty()) s.client->repaint();
      }
      AfxRenderWidget(reinterpret_cast<HDC>(wParam), s.client, (lParam & PRF_CHILDREN) != 0);
      return 0;
    }
    case WM_SETREDRAW:
      s.redraw = wParam != 0;
      if (s.redraw && s.client) s.client->update();
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) {
        dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
        dc->SetBkColor(::GetSysColor(msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX ? COLOR_WINDOW : COLOR_BTNFACE));
      }
      return reinterpret_cast<LRESULT>(
          ::GetSysColorBrush(msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    default:
      AfxDeliverCurrentEvent(s, msg);
      return 0;
  }
}

// ---- CWnd message dispatch and default handlers ----
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) {
      *pResult = 1;
      return TRUE;
    }
    return FALSE;
  }
  if (message == WM_NOTIFY) {
    LRESULT r = 0;
    if (OnNotify(wParam, lParam, &r)) {
      *pResult = r;
      return TRUE;
    }
    return FALSE;
  }
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message);
  if (!e) return FALSE;
  AFX_MSGCALL call{message, wParam, lParam, 0, 0, nullptr, 0};
  e->pfn(this, call);
  *pResult = call.result;
  return TRUE;
}

int CWnd::OnCreate(LPCREATESTRUCT) { return int(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return BOOL(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return BOOL(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return BOOL(Default()); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
UINT CWnd::OnGetDlgCode() { return UINT(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return int(Default()); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnSettingChange(UINT, LPCSTR) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT) { return int(Default()); }
void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return BOOL(Default()); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
BOOL CWnd::OnHelpInfo(void*) { return BOOL(Default()); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnMouseLeave() { Default(); }

CMenu* afx_detail::MenuOf(WPARAM w) { return CMenu::FromHandle(reinterpret_cast<HMENU>(w)); }

// ---- Notifications to the parent ----
LRESULT AfxNotifyParentCommand(CWndState& s, UINT code) {
  if (!(s.style & WS_CHILD) || !s.parent) return 0;
  return ::SendMessage(s.parent, WM_COMMAND, MAKEWPARAM(s.id, code), reinterpret_cast<LPARAM>(s.hwnd));
}

bool AfxAskParentColours(CWndState& s, UINT message, int nSysBack, COLORREF& text, COLORREF& back) {
  if (!s.parent || !s.client) return false;
  QImage scratch(1, 1, QImage::Format_RGB32);
  HDC dc = AfxCreateImageDC(&scratch);
  CDC* cdc = CDC::FromHandle(dc);
  cdc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  cdc->SetBkColor(::GetSysColor(nSysBack));
  auto brush = reinterpret_cast<HBRUSH>(
      ::SendMessage(s.parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(s.hwnd)));
  text = cdc->GetTextColor();
  back = cdc->GetBkColor();
  LOGBRUSH lb{};
  if (brush && ::GetObjectA(brush, sizeof lb, &lb) && lb.lbStyle == BS_SOLID) back = lb.lbColor;
  AfxDeleteDC(dc);
  return true;
}

LRESULT AfxNotifyParent(CWndState& s, NMHDR* hdr, UINT code) {
  HWND parent = s.parent ? s.parent : s.owner;
  if (!parent) return 0;
  hdr->hwndFrom = s.hwnd;
  hdr->idFrom = s.id;
  hdr->code = code;
  return ::SendMessage(parent, WM_NOTIFY, s.id, reinterpret_cast<LPARAM>(hdr));
}
