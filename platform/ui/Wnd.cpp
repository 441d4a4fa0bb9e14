// CWnd and the Win32 window functions over the window registry: creation
// and destruction, relatives, text, geometry, visibility, focus, capture,
// timers, scroll bars and message sending.
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <QVariant>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

#include "ui/WndState.h"
#include "ui/DC.h"
#include "ui/FrameIds.h"
#include "ui/GdiData.h"
#include "ui/GdiObject.h"
#include "ui/Menu.h"
#include "ui/MessageLoop.h"
#include "win32/Win32.h"

// Builds the Win32 window calls on Qt widgets over a table that maps each handle to its window
// state. CreateEx enters a state, lets the class proc make a frame and a client widget and sends
// WM_CREATE; DestroyTree undoes this for a window, its children and the windows it owns.
// SendMessage hands a message to the window's object, whose WindowProc tries the message maps and
// then the default processing; posted messages travel through Qt's event queue and end in the same
// SendMessage. A handler may destroy its own window, so a state pointer held across a send has to
// be looked up again by handle.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

// ---- The handle table ----
namespace {
// Keyed by the handle's numeric value. CreateEx adds an entry before the widgets exist;
// DestroyTree, or a failed widget creation, erases it just before the state is deleted.
std::unordered_map<uintptr_t, CWndState*>& Handles() {
  // Never destroyed: handles stay valid until the process ends.
  static auto* map = new std::unordered_map<uintptr_t, CWndState*>;
  return *map;
}
// The last handle given out. NewHandle adds before it returns, so the first window gets 0x10004.
uint32_t g_nextHandle = 0x10000;
// The window holding the mouse capture. It may name a window that is gone, so GetCapture checks it
// against the handle table first.
HWND g_capture = nullptr;

HWND NewHandle() {
  // Handles are 32-bit values, never 0, and not reused while the process
  // lives (2^30 windows), so a stale handle never finds a new window.
  g_nextHandle += 4;
  // After 0xFFFFFFFC the addition wraps to 0; going back to 0x10000 keeps null and the low values
  // out of use.
  if (g_nextHandle < 0x10000) g_nextHandle = 0x10000;
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(g_nextHandle));
}
}  // namespace

// Null for a null, unknown or destroyed handle. A window in the middle of its destruction is still
// found, until DestroyTree erases it, so callers that care must test the destroying flag as well.
CWndState* AfxStateOf(HWND hWnd) {
  if (!hWnd) return nullptr;
  auto& map = Handles();
  auto it = map.find(reinterpret_cast<uintptr_t>(hWnd));
  return it == map.end() ? nullptr : it->second;
}

namespace {
// Sets the window's parent (child windows) or owner, keeping the lists of
// the windows each window is parent or owner of.
void SetParentOf(CWndState* s, HWND hParent) {
  // The old link has to be cut while s->parent still names the old parent. A null hParent makes
  // this a plain unlink, which DestroyTree and the failure path of CreateEx use.
  if (CWndState* old = AfxStateOf(s->parent)) old->children.erase(s->hwnd);
  s->parent = hParent;
  if (CWndState* now = AfxStateOf(hParent)) now->children.insert(s->hwnd);
}
void SetOwnerOf(CWndState* s, HWND hOwner) {
  // Works as SetParentOf does, on the separate owner link: first out of the old owner's set, then
  // into the new one's.
  if (CWndState* old = AfxStateOf(s->owner)) old->owned.erase(s->hwnd);
  s->owner = hOwner;
  if (CWndState* now = AfxStateOf(hOwner)) now->owned.insert(s->hwnd);
}
}  // namespace

namespace {
// A group of child windows: a widget without a face or input of its own,
// spanning its window's client area from the corner, so that the children
// in it keep the places, clipping and stacking they would have in the
// client itself. Mouse moves over its empty parts go on to the window
// (the group tracks the mouse to pass them on).
constexpr int kChildGroupSize = 128;
// 4194304 pixels each way, within the largest size Qt allows a widget, so the client and not the
// group is what clips a child placed far out.
constexpr int kChildGroupExtent = 1 << 22;

class CChildGroup : public QWidget {
public:
  explicit CChildGroup(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setGeometry(0, 0, kChildGroupExtent, kChildGroupExtent);
  }
};

// Climbs from a group to the client that holds it. A widget that is not a group comes back
// unchanged, and null stays null.
QWidget* PastGroups(QWidget* w) {
  while (w && dynamic_cast<CChildGroup*>(w)) w = w->parentWidget();
  return w;
}

// Puts a child frame in host, where it keeps its place and visibility.
void MoveToHost(QWidget* f, QWidget* host) {
  if (!host || f->parentWidget() == host) return;
  // Qt's setParent hides a widget and moves it to the new parent's corner, so place and visibility
  // are read before it and put back after it. Groups lie at the client's corner, so the same
  // coordinates fit in either host.
  const QRect g = f->geometry();
  // isHidden tells whether the widget itself was hidden. isVisible would also be false for a shown
  // child of a hidden parent, and the child would then stay hidden after the move.
  const bool shown = !f->isHidden();
  f->setParent(host);
  f->setGeometry(g);
  if (shown) f->show();
}

// Restacks a window's frame as SetWindowPos's hWndInsertAfter asks.
void Restack(CWndState& s, HWND hInsertAfter) {
  // Qt orders widgets just among those with the same parent widget. Siblings of a grouped window
  // may sit in different groups, so the frame first moves to the host where raise, lower or
  // stackUnder gives the order asked for.
  QWidget* f = s.frame;
  CWndState* ps = (s.style & WS_CHILD) ? AfxStateOf(s.parent) : nullptr;
  const bool grouped = ps && ps->groupsChildren && ps->client;
  if (hInsertAfter == HWND_TOP || hInsertAfter == HWND_TOPMOST) {
    // The host for new children is the last group, which lies above the earlier groups; raising
    // the frame inside it puts the frame above its siblings.
    if (grouped) MoveToHost(f, AfxChildHost(*ps));
    f->raise();
  } else if (hInsertAfter == HWND_BOTTOM) {
    // Directly in the client the frame is a sibling of the groups themselves, so lower() puts it
    // beneath every window they hold.
    if (grouped) MoveToHost(f, ps->client);
    f->lower();
  } else if (CWndState* after = AfxStateOf(hInsertAfter); after && after->frame && after->frame != f) {
    // stackUnder needs both widgets under one parent, so the frame joins the host of the window it
    // is to follow.
    if (grouped) MoveToHost(f, after->frame->parentWidget());
    f->stackUnder(after->frame);
  }
}
}  // namespace

// Gives the widget that a new child's frame should be parented to: the client itself, or the last
// group when the window groups its children. A full last group leads to a new one; 300 windows
// made in a row fill two groups of 128 and put 44 in a third.
QWidget* AfxChildHost(CWndState& parent) {
  if (!parent.groupsChildren || !parent.client) return parent.client;
  auto& groups = parent.childGroups;
  while (!groups.empty() && !groups.back()) groups.pop_back();
  if (groups.empty() || groups.back()->children().size() >= kChildGroupSize) {
    // Groups that lost all their windows (a view that made its windows
    // anew) go before another is made.
    std::vector<QPointer<QWidget>> kept;
    for (QPointer<QWidget>& g : groups) {
      // The entries are QPointers, so a group that Qt has already deleted shows up as null and is
      // dropped here. An emptied group is deleted, and the rest keep their order, which is also
      // their stacking order.
      if (g && g->children().isEmpty()) delete g.data();
      else if (g) kept.push_back(g);
    }
    groups.swap(kept);
    // Qt stacks a new child widget above its siblings, so the newest group, last in the list, is
    // the top one.
    auto* group = new CChildGroup(parent.client);
    // A child widget added to a parent that is already visible stays hidden until it is shown, and
    // a hidden group would hide the windows in it.
    group->show();
    groups.emplace_back(group);
  }
  return groups.back();
}

// Takes a screen point. Over an empty part of a group Qt reports the group, which callers must not
// see, so the client beneath it is returned instead.
QWidget* AfxWidgetAt(const QPoint& global) { return PastGroups(QApplication::widgetAt(global)); }

// Sets just the flag. Children already made stay directly in the client; those created or given
// this parent later go into groups.
void AfxGroupChildWindows(HWND hWnd) {
  if (CWndState* s = AfxStateOf(hWnd)) s->groupsChildren = true;
}

// Finds the window a widget belongs to by climbing its Qt parents. Two marks are tried at each
// step: the state pointer of our own widgets, and the handle property that CreateEx puts on the
// frame. The climb ends at a foreign dialog or window, as explained below.
CWndState* AfxStateOfWidget(const QWidget* w) {
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    if (auto* aw = dynamic_cast<const CAfxWidget*>(p)) {
      if (aw->m_state) return aw->m_state;
    }
    QVariant v = p->property("afxHwnd");
    if (v.isValid()) {
      // The property holds a handle and not a pointer, so it is checked against the table; a frame
      // whose window is gone gives nothing here and the climb goes on.
      if (CWndState* s = AfxStateOf(reinterpret_cast<HWND>(v.value<qulonglong>()))) return s;
    }
    // A window of its own that is none of ours (a message box, a file or
    // print dialog over one of our windows) is not part of its parent: its
    // keys, clicks and focus are its own. The pop-ups of our controls (a
    // combo box's list) and floating bars still belong to their window.
    if (p->isWindow()) {
      const Qt::WindowType type = p->windowType();
      if (type == Qt::Dialog || type == Qt::Window || type == Qt::Sheet) return nullptr;
    }
  }
  return nullptr;
}

HWND AfxHwndOfWidget(const QWidget* w) {
  CWndState* s = AfxStateOfWidget(w);
  return s ? s->hwnd : nullptr;
}

// NewHandle gives out 32-bit values, so the cut to a DWORD loses nothing and AfxLongToHandle
// returns the same handle.
DWORD AfxHandleToLong(HWND hWnd) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(hWnd)); }
HWND AfxLongToHandle(DWORD dw) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(dw)); }

// Where the client area's origin lies inside the client widget. ClientToGlobal adds it before
// mapping to the screen and GlobalToClient takes it off again, and child frames are placed with
// it.
QPoint CWndState::ClientOffset() const { return proc ? proc->ClientOffset(*this) : QPoint(0, 0); }
QRect CWndState::ClientRect() const { return proc ? proc->ClientRect(*this) : QRect(); }
// The default for class procs that do not set part of the client widget aside: the client area is
// the whole widget, and empty without one.
QRect CWndClassProc::ClientRect(const CWndState& s) const {
  return s.client ? QRect(0, 0, s.client->width(), s.client->height()) : QRect();
}

QString AfxQString(const char* utf8) { return QString::fromUtf8(utf8 ? utf8 : ""); }
// Passing the length keeps text after an embedded zero byte, which the pointer overload above
// would cut off.
QString AfxQString(const CString& s) { return QString::fromUtf8(s.GetString(), s.GetLength()); }

// Each special character is replaced by exactly one newline, so an index into the result is still
// the same position in the document. The raw text is used because it leaves non-breaking spaces as
// they are.
QString AfxDocumentText(const QTextDocument& doc) {
  QString text = doc.toRawText();
  for (QChar& c : text) {
    // The marks of a frame's start and end, and the paragraph and line
    // separators, stand for line ends.
    const char16_t u = c.unicode();
    if (u == 0xFDD0 || u == 0xFDD1 || u == QChar::ParagraphSeparator || u == QChar::LineSeparator) c = u'\n';
  }
  return text;
}
CString AfxCString(const QString& s) { return CString(s.toUtf8().toStdString()); }

// Returns the bytes copied without the closing zero; nMax counts the zero too. With the bytes 61
// C3 A9 and nMax 3, n starts at 2, the byte at index 2 is a continuation byte, so n drops to 1 and
// just the first letter is copied.
int AfxCopyText(const CString& text, LPSTR buffer, int nMax) {
  if (!buffer || nMax <= 0) return 0;
  int n = std::min(text.GetLength(), nMax - 1);
  // Do not cut a multi-byte character in two.
  while (n > 0 && n < text.GetLength() && (static_cast<unsigned char>(text.GetString()[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.GetString(), size_t(n));
  buffer[n] = '\0';
  return n;
}

// A COLORREF has no alpha: the colour made here is opaque, and AfxColorRef drops the alpha of the
// colour it is given.
QColor AfxQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF AfxColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// ---- Sending and posting ----
namespace {
// Carries a copy of a MSG through Qt's event queue to CPostTarget, which turns it back into a sent
// message.
class CPostedMessage : public QEvent {
public:
  static QEvent::Type Kind() {
    // The static makes Qt register the event type once, at the first call; later calls must return
    // the same number or CPostTarget would not recognise its own events.
    static const int t = QEvent::registerEventType();
    return static_cast<QEvent::Type>(t);
  }
  CPostedMessage(const MSG& m) : QEvent(Kind()), msg(m) {}
  MSG msg;
};

// The single receiver of posted messages. Qt delivers events of equal priority to one object in
// the order they were posted, which gives posted messages their order across windows.
class CPostTarget : public QObject {
public:
  // While windows settle, posted messages wait for the loop: posted
  // again, they come after the events the settling goes through.
  bool m_bHold = false;
  bool event(QEvent* e) override {
    if (e->type() == CPostedMessage::Kind()) {
      MSG m = static_cast<CPostedMessage*>(e)->msg;
      if (m_bHold) {
        // Qt deletes the delivered event when this returns, so a fresh one with a copy of the
        // message has to be queued.
        QCoreApplication::postEvent(this, new CPostedMessage(m));
        return true;
      }
      if (m.hwnd == nullptr) {
        // Without a window just WM_QUIT has a meaning: the exit code is noted first and the
        // running loop is then told to end. Other messages without a window are dropped.
        if (m.message == WM_QUIT) {
          AfxNoteQuitMessage(int(m.wParam));
          AfxQuitMessageLoop(int(m.wParam));
        }
        return true;
      }
      // The window may have been destroyed between posting and delivery; its messages then vanish
      // without an error.
      if (AfxStateOf(m.hwnd)) ::SendMessage(m.hwnd, m.message, m.wParam, m.lParam);
      return true;
    }
    return QObject::event(e);
  }
};

// Made at the first use and kept to the end of the process. Qt delivers its events on the thread
// that made it.
CPostTarget* PostTarget() {
  static CPostTarget* target = nullptr;
  if (!target) target = new CPostTarget;
  return target;
}
}  // namespace

// Delivers a message at once and returns the handler's result. A handle with no state here may
// stand for a window of the other program and goes to its proxy; otherwise the result is 0.
LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  CWndState* s = AfxStateOf(hWnd);
  if (!s) return AfxIsProxyWindow(hWnd) ? AfxSendToProxy(hWnd, Msg, wParam, lParam) : 0;
  CWnd* obj = s->Object();
  // A window without an object of its own is served by the temporary wrapper that FromHandle makes
  // and the state keeps.
  if (!obj) {
    obj = CWnd::FromHandle(hWnd);
    if (!obj) return 0;
  }
  // Sends nest: a handler may send to the same window again. The outer message is kept on the
  // stack and put back afterwards, so that Default() and GetCurrentMessage() see the right one
  // again.
  MSG saved = s->currentMsg;
  s->currentMsg = MSG{hWnd, Msg, wParam, lParam, 0, {0, 0}};
  // Counts the handlers running for this window. DestroyTree reads it to decide whether the frame
  // can be deleted at once or has to wait for the event loop.
  ++s->dispatchDepth;
  LRESULT r = obj->WindowProc(Msg, wParam, lParam);
  // The window may have been destroyed by the handler.
  if (CWndState* s2 = AfxStateOf(hWnd)) {
    --s2->dispatchDepth;
    s2->currentMsg = saved;
  }
  return r;
}

// Queues the message and returns at once. A null handle is let through for PostQuitMessage;
// another handle that is not in the table is refused with FALSE.
BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd && !AfxStateOf(hWnd)) return FALSE;
  QCoreApplication::postEvent(PostTarget(), new CPostedMessage(MSG{hWnd, Msg, wParam, lParam, 0, {0, 0}}));
  return TRUE;
}

// The quit goes through the same queue, so messages posted before it are delivered first.
void PostQuitMessage(int nExitCode) { PostMessage(nullptr, WM_QUIT, WPARAM(nExitCode), 0); }

// Lets Qt work off layout, show and paint events while user input and sockets wait. Posted
// messages are held back through m_bHold, so the program's handlers for them do not run in the
// middle of the caller's work.
void AfxSettleWindows() {
  CPostTarget* target = PostTarget();
  // A nested call must return here: on leaving it would clear the flag and let posted messages
  // through while the outer call is still settling.
  if (target->m_bHold) return;
  target->m_bHold = true;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
  target->m_bHold = false;
}

void AfxPumpMessages() {
  // Handling events can queue further ones; the repeated rounds give those a turn as well, and the
  // fixed count keeps the call from running on without end.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Widgets let go while they were busy go now, as a message loop would.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

BOOL TranslateMessage(const MSG*) { return FALSE; }
LRESULT DispatchMessageA(const MSG* lpMsg) {
  // Input that the message loop held back is offered to its own dispatcher first. When that takes
  // the message, sending it below as well would deliver it twice.
  if (AfxDispatchHeldInput(lpMsg)) return 0;
  return lpMsg && lpMsg->hwnd ? ::SendMessage(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam) : 0;
}


// ---- Creation ----
CWnd::CWnd() = default;

// Destroys the window when this is its permanent object; a temporary wrapper or a detached object
// leaves it alone. Inside this destructor virtual calls reach CWnd's versions, so a derived class
// that wants to handle WM_DESTROY must destroy the window before its own part is gone.
CWnd::~CWnd() {
  if (m_hWnd) {
    CWndState* s = AfxStateOf(m_hWnd);
    if (s && s->pWnd == this) DestroyWindow();
  }
}

CWndState* CWnd::State() const { return AfxStateOf(m_hWnd); }

// Unlike FromHandle it makes no wrapper: null also means a live window that no program object is
// attached to.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  CWndState* s = AfxStateOf(hWnd);
  return s ? s->pWnd : nullptr;
}

// Returns the attached object if there is one, else a wrapper made once per window. The state owns
// the wrapper and DestroyTree deletes it, so callers must neither delete it nor keep it beyond the
// window's life.
CWnd* CWnd::FromHandle(HWND hWnd) {
  CWndState* s = AfxStateOf(hWnd);
  if (!s) return nullptr;
  if (s->pWnd) return s->pWnd;
  if (!s->pWrapper) {
    s->pWrapper = new CWnd;
    s->pWrapper->m_hWnd = hWnd;
  }
  return s->pWrapper;
}

// One object for one window: it fails when this object already has a window or the window already
// has another object. A wrapper handed out earlier stays valid beside the new object.
BOOL CWnd::Attach(HWND hWnd) {
  CWndState* s = AfxStateOf(hWnd);
  if (!s || m_hWnd) return FALSE;
  if (s->pWnd && s->pWnd != this) {
    qWarning("CWnd::Attach: the window already has an object");
    return FALSE;
  }
  s->pWnd = this;
  m_hWnd = hWnd;
  return TRUE;
}

// The window lives on without an object, and the destructor no longer destroys it, because m_hWnd
// is null from here on.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (CWndState* s = State(); s && s->pWnd == this) s->pWnd = nullptr;
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!Attach(hWnd)) return FALSE;
  // Called after the attachment, so an override can already use m_hWnd and send messages to the
  // control.
  PreSubclassWindow();
  return TRUE;
}

// Meant for controls that exist already. An id with no child window, or a null parent, gives
// FALSE.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND h = ::GetDlgItem(pParent ? pParent->m_hWnd : nullptr, int(nID));
  return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }
void CWnd::PostNcDestroy() {}
void CWnd::PreSubclassWindow() {}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
  // WS_CHILD is added whatever the caller passed, so CreateEx will insist on a live parent window.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // The rectangle's edges become a size: left 10 and right 110 give a width of 100. The id travels
  // in the menu parameter, as Win32 does it, and is unpacked again when the style says child.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)), lpParam);
}

// Runs in a fixed order: PreCreateWindow, state and class proc, table entry, widgets, window
// flags, geometry, PreSubclassWindow, WM_CREATE, showing, and the notice to the parent. Handlers
// called on the way may destroy the window or this object, so after a FALSE the caller should not
// count on the object still being there.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  if (m_hWnd) {
    qWarning("CWnd::CreateEx: the object already has a window");
    return FALSE;
  }
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = LONG(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.lpCreateParams = lpParam;
  // An override may change cs, so class, style, parent, place and size are taken from cs after
  // this call. On a refusal PostNcDestroy still runs, which lets an object that frees itself there
  // do so.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  // Looked up after PreCreateWindow, which may have named another parent.
  CWndState* parentState = AfxStateOf(cs.hwndParent);
  DWORD style = DWORD(cs.style);
  if ((style & WS_CHILD) && !parentState) {
    qWarning("CWnd::CreateEx: a child window needs a parent window");
    return FALSE;
  }

  auto* s = new CWndState;
  s->hwnd = NewHandle();
  // A null or empty class name stands for the general window class.
  s->className = cs.lpszClass && *cs.lpszClass ? CString(cs.lpszClass) : CString("AfxWnd");
  s->style = style;
  s->exStyle = cs.dwExStyle;
  s->text = cs.lpszName ? cs.lpszName : "";
  if (style & WS_CHILD) {
    // The menu parameter has two meanings: a control's id for a child window, a menu handle for
    // the others.
    s->id = UINT(reinterpret_cast<uintptr_t>(cs.hMenu));
  } else {
    s->menu = cs.hMenu;
  }
  // The class name selects the behaviour object that makes the widgets and handles default
  // processing. An unknown name ends here, before the state has entered the table or this object
  // has a handle, so deleting the state is enough.
  s->proc = AfxMakeClassProc(s->className, *s);
  if (!s->proc) {
    qWarning("CWnd::CreateEx: unknown window class %s", s->className.GetString());
    delete s;
    return FALSE;
  }
  // Entered before the widgets are made, so that code running during their creation can already
  // find the window by its handle.
  Handles()[reinterpret_cast<uintptr_t>(s->hwnd)] = s;
  if (style & WS_CHILD) SetParentOf(s, cs.hwndParent);
  else SetOwnerOf(s, cs.hwndParent);
  s->pWnd = this;
  m_hWnd = s->hwnd;

  // A child's frame goes inside the parent's client or one of its groups; an owned window gets the
  // owner's frame as its Qt parent, which makes it a window belonging to that one.
  QWidget* parentWidget = parentState ? (style & WS_CHILD ? AfxChildHost(*parentState) : parentState->frame.data())
                                      : nullptr;
  s->proc->CreateWidgets(*s, parentWidget);
  // Without both widgets the window cannot work. The links, the table entry and m_hWnd are undone
  // before the state goes, so nothing is left pointing at it.
  if (!s->frame || !s->client) {
    SetParentOf(s, nullptr);
    SetOwnerOf(s, nullptr);
    Handles().erase(reinterpret_cast<uintptr_t>(s->hwnd));
    m_hWnd = nullptr;
    delete s;
    return FALSE;
  }
  // Lets AfxStateOfWidget get from the frame to the window even when the frame is a plain Qt
  // widget without a state pointer.
  s->frame->setProperty("afxHwnd", QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(s->hwnd)));
  if (!(style & WS_CHILD)) {
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. A popup with neither becomes a frameless
    // tool window, while one with WS_BORDER alone becomes a dialog and gets no caption hints
    // below, where both bits are needed.
    Qt::WindowFlags flags = (style & WS_POPUP) && !(style & WS_CAPTION) ? Qt::Tool | Qt::FramelessWindowHint
                            : (style & WS_POPUP) || parentWidget     ? Qt::Dialog
                                                                     : Qt::Window;
    if ((style & WS_CAPTION) == WS_CAPTION) {
      // The caption's buttons are the style's: a dialog has neither
      // minimize nor maximize unless it asks for them.
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
      if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    }
    if (dwExStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    // Changing the flags makes Qt hide the widget, so this comes before the window is placed and
    // shown.
    s->frame->setWindowFlags(flags);
    if (dwExStyle & WS_EX_NOACTIVATE) s->frame->setAttribute(Qt::WA_ShowWithoutActivating);
    s->frame->setWindowTitle(AfxQString(s->text));
  }
  // Negative sizes count as 0.
  int w = cs.cx < 0 ? 0 : cs.cx, h = cs.cy < 0 ? 0 : cs.cy;
  // Child positions are in the parent's client coordinates.
  QPoint origin = (style & WS_CHILD) && parentState ? parentState->ClientOffset() : QPoint(0, 0);
  // FrameSize turns the size asked for into the frame widget's, which a class may want different.
  // For a top-level window setGeometry places the area inside the desktop's decoration.
  s->frame->setGeometry(QRect(QPoint(cs.x, cs.y) + origin, s->proc->FrameSize(*s, QSize(w, h))));
  if (style & WS_DISABLED) s->frame->setEnabled(false);
  // Brings the widgets in line with style and text before WM_CREATE, so its handler meets a
  // finished window.
  s->proc->StyleChanged(*s);
  s->proc->TextChanged(*s);
  if (parentState && parentState->font && !s->font) {
    // Controls inherit nothing in Win32; dialogs send WM_SETFONT themselves.
  }

  // Top-level windows of the program's own classes can be found by the other program.
  if (!(style & WS_CHILD) && s->proc->IsCustom() && s->className.Left(3).CompareNoCase("Afx") != 0 &&
      s->className != "#32770")
    AfxPublishWindowClass(s->className);
  PreSubclassWindow();
  // The handler can refuse the window with -1. DestroyWindow then runs the whole teardown
  // including PostNcDestroy, which may delete this object, so no member is touched afterwards.
  if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow();
    return FALSE;
  }
  // A handler may have destroyed the window without returning -1; the teardown then cleared
  // m_hWnd.
  if (!m_hWnd) return FALSE;
  // The state is fetched anew because the old pointer may have died in the handlers above.
  s = State();
  if (s && s->frame) {
    // Qt shows children with their parent; a Win32 child without
    // WS_VISIBLE stays hidden until ShowWindow.
    if (GetStyle() & WS_VISIBLE) s->frame->show();
    else if (style & WS_CHILD) s->frame->setVisible(false);
  }
  if ((style & WS_CHILD) && parentState && !(dwExStyle & WS_EX_NOPARENTNOTIFY))
    ::SendMessage(parentState->hwnd, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, s ? s->id : 0),
                  reinterpret_cast<LPARAM>(m_hWnd));
  return TRUE;
}

namespace {
// Appends the direct children to out as a snapshot, so callers can send messages or destroy
// windows while the set itself changes. Windows already being destroyed are left out.
void CollectChildren(HWND h, std::vector<HWND>& out) {
  CWndState* s = AfxStateOf(h);
  if (!s) return;
  // Creation order (handles grow).
  for (HWND c : s->children)
    if (CWndState* st = AfxStateOf(c); st && !st->destroying) out.push_back(c);
}

// Takes a window down in the order Win32 programs expect: WM_DESTROY to the window, then its
// children and owned windows completely, then WM_NCDESTROY to the window, and at the very end
// PostNcDestroy on its object. After the table entry is gone no further message reaches it.
void DestroyTree(HWND h) {
  CWndState* s = AfxStateOf(h);
  if (!s || s->destroying) return;
  // Guards against a second run: a handler that calls DestroyWindow on the same window finds the
  // flag set and returns. This is also why s stays valid across the WM_DESTROY send.
  s->destroying = true;
  // The capture is given up while the window can still handle WM_CAPTURECHANGED.
  if (g_capture == h) ReleaseCapture();
  ::SendMessage(h, WM_DESTROY, 0, 0);
  // Gathered after WM_DESTROY, so children that the handler destroyed itself are missing and those
  // it created are included.
  std::vector<HWND> children;
  CollectChildren(h, children);
  // Owned popups go with their owner.
  for (HWND o : s->owned)
    if (CWndState* st = AfxStateOf(o); st && !st->destroying) children.push_back(o);
  for (HWND c : children) DestroyTree(c);
  // Destroying children runs their handlers and those of this window, so the state is looked up
  // again before it is used.
  s = AfxStateOf(h);
  if (!s) return;
  // timers maps the program's timer id to Qt's. Qt's timers have to stop here, while the client
  // widget still exists and before WM_NCDESTROY tells the program the window is finished.
  for (auto& [id, qid] : s->timers)
    if (s->client) s->client->killTimer(qid);
  s->timers.clear();
  s->timerIds.clear();
  ::SendMessage(h, WM_NCDESTROY, 0, 0);
  s = AfxStateOf(h);
  if (!s) return;
  // Takes the window out of the sets of its parent and owner, which would otherwise keep a handle
  // that no longer leads anywhere.
  SetParentOf(s, nullptr);
  SetOwnerOf(s, nullptr);
  // Windows still naming this one (made while it went) name none now.
  for (HWND c : std::set<HWND>(s->children))
    if (CWndState* st = AfxStateOf(c)) SetParentOf(st, nullptr);
  // The loop walks a copy, because SetOwnerOf erases from the owner's set and would break an
  // iteration over it. The loop over the children copies for the same reason.
  for (HWND o : std::set<HWND>(s->owned))
    if (CWndState* st = AfxStateOf(o)) SetOwnerOf(st, nullptr);
  // The handle is dead from here on: lookups give null and PostMessage refuses it.
  Handles().erase(reinterpret_cast<uintptr_t>(h));
  // Both objects are picked up now, because the state is deleted before they are dealt with.
  CWnd* obj = s->pWnd;
  CWnd* wrapper = s->pWrapper;
  s->pWnd = nullptr;
  s->pWrapper = nullptr;
  QWidget* frame = s->frame.data();
  // The class behaviour lets go while the widgets still exist.
  if (s->proc) s->proc->Detach(*s);
  if (frame) {
    // Detach the widgets from the state before they go, so late Qt events
    // are not turned into messages.
    for (QWidget* w : frame->findChildren<QWidget*>()) {
      // Just the widgets that point at this state are cleared; a widget of another window keeps
      // its own pointer.
      if (auto* aw = dynamic_cast<CAfxWidget*>(w); aw && aw->m_state == s) aw->m_state = nullptr;
    }
    if (auto* aw = dynamic_cast<CAfxWidget*>(frame); aw && aw->m_state == s) aw->m_state = nullptr;
    // The class behaviour goes with the state: no more signals into it.
    frame->blockSignals(true);
    for (QObject* o : frame->findChildren<QObject*>()) o->blockSignals(true);
    frame->hide();
    frame->setProperty("afxHwnd", QVariant());
    // The sends of WM_DESTROY and WM_NCDESTROY above have ended and no longer count. A depth above
    // 0 means an outer handler of this window is running, for instance one that closes its own
    // window, and Qt may still be inside an event of this frame; the deletion then waits for the
    // event loop.
    if (s->dispatchDepth > 0) frame->deleteLater();
    else delete frame;
  }
  // A font set from outside belongs to the program and is left alone; one the window made for
  // itself goes with it.
  if (s->ownsFont && s->font) ::DeleteObject(s->font);
  delete s;
  if (wrapper) {
    // With a null handle the wrapper's destructor skips its own DestroyWindow.
    wrapper->m_hWnd = nullptr;
    delete wrapper;
  }
  // Told while the object still exists, since PostNcDestroy below may free it.
  AfxMainWndGone(obj);
  if (obj) {
    obj->m_hWnd = nullptr;
    // Has to be the last step: an override commonly deletes the object here, and nothing may touch
    // obj afterwards.
    obj->PostNcDestroy();
  }
}
}  // namespace

void AfxWidgetGone(CAfxWidget* w) {
  // Qt deleted a widget of ours (its Qt parent went): the window goes too.
  CWndState* s = w->m_state;
  w->m_state = nullptr;
  if (!s || s->destroying) return;
  // Widgets other than the frame and the client just lose their link to the state; the window
  // lives on without them.
  if (s->frame.data() == w->Self() || s->client.data() == w->Self()) {
    // Cleared before DestroyTree, which would otherwise call into or delete a widget that Qt is
    // already deleting. The rest of the teardown, messages included, runs as usual.
    s->frame = nullptr;
    s->client = nullptr;
    DestroyTree(s->hwnd);
  }
}

// Also returns TRUE when the window is already on its way out, in which case DestroyTree does
// nothing. PostNcDestroy may have deleted this object by the time the call returns.
BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND h = m_hWnd;
  CWndState* s = AfxStateOf(h);
  if (!s) return FALSE;
  DestroyTree(h);
  return TRUE;
}

BOOL DestroyWindow(HWND hWnd) {
  CWnd* w = CWnd::FromHandle(hWnd);
  return w ? w->DestroyWindow() : FALSE;
}

// FALSE from the moment destruction starts, although the state is still in the table and still
// receives messages such as WM_NCDESTROY. Windows of the other program count through their
// proxies.
BOOL IsWindow(HWND hWnd) {
  CWndState* s = AfxStateOf(hWnd);
  return (s && !s->destroying) || AfxIsProxyWindow(hWnd);
}

// ---- Message processing ----
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The message maps come first through OnWndMsg; a message they do not take gets the default
  // processing, whose result is then returned.
  LRESULT r = 0;
  if (!OnWndMsg(message, wParam, lParam, &r)) r = DefWindowProc(message, wParam, lParam);
  return r;
}

// The class behaviour gets the first chance, such as a control's own reaction to a message, and
// the general rules for windows come after it.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  CWndState* s = State();
  if (!s) return 0;
  LRESULT r = 0;
  if (s->proc && s->proc->DefProc(*s, message, wParam, lParam, r)) return r;
  // DefProc may have sent messages whose handlers destroyed the window, so the state is looked up
  // again.
  s = State();
  return s ? AfxGenericDefProc(*s, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  CWnd* w = CWnd::FromHandle(hWnd);
  // The qualified call skips overrides, so an override of DefWindowProc that calls this function
  // does not call itself without end.
  return w ? w->CWnd::DefWindowProc(Msg, wParam, lParam) : 0;
}

// Runs the default processing for the message being handled, with the parameters as they were
// sent; changes a handler made to its own arguments have no effect. The message is copied first,
// as the state may not outlive the call.
LRESULT CWnd::Default() {
  CWndState* s = State();
  if (!s) return 0;
  MSG m = s->currentMsg;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

// The pointer leads into the window's state: its contents change during a nested send, and it dies
// with the window.
const MSG* CWnd::GetCurrentMessage() {
  CWndState* s = State();
  return s ? &s->currentMsg : nullptr;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
  std::vector<HWND> children;
  // A snapshot, so handlers may create or destroy siblings meanwhile. Each child gets the message
  // before its own descendants do.
  CollectChildren(m_hWnd, children);
  for (HWND c : children) {
    ::SendMessage(c, message, wParam, lParam);
    if (bDeep)
      if (CWnd* w = FromHandle(c)) w->SendMessageToDescendants(message, wParam, lParam, TRUE);
  }
}

// TRUE means an update handler asked for the next target to be tried. The flag is cleared at the
// same time, so the following target starts afresh and must ask again itself. Codes other than the
// update code give FALSE.
BOOL AfxUpdatePassedOn(int nCode, void* pExtra) {
  if (nCode != int(CN_UPDATE_COMMAND_UI) || !pExtra) return FALSE;
  auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
  if (!pCmdUI->m_bContinueRouting) return FALSE;
  pCmdUI->m_bContinueRouting = FALSE;
  return TRUE;
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // An update handler that passes the item on counts as not having handled it, so an override that
  // tries several targets goes on to the next one.
  return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) && !AfxUpdatePassedOn(nCode, pExtra);
}

HWND& AfxLockoutNotifyWindow();

// Serves two senders. With a control handle in lParam the high word of wParam is the control's
// notification code; without one the id comes from a menu or an accelerator and is run as a
// command, if its update handler leaves it enabled.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  int nCode = HIWORD(wParam);
  // A control's notification during this window's data exchange.
  if (hWndCtrl && m_hWnd && AfxLockoutNotifyWindow() == m_hWnd) return TRUE;
  if (hWndCtrl) {
    // The control may handle its own notification first (reflection).
    if (CWnd* ctrl = FromHandlePermanent(hWndCtrl)) {
      // Just a control with a program object of its own is asked. If it handles the notification,
      // the parent's message map does not see it.
      LRESULT r = 0;
      if (ctrl->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
    }
  } else {
    // A menu or accelerator command: ignore it while its update handler
    // says it is disabled.
    class CTestCmdUI : public CCmdUI {
    public:
      // Starts TRUE, so a command without an update handler is allowed to run.
      BOOL enabled = TRUE;
      // Records the answer in place of changing a menu item; the empty overrides below keep the
      // probe from changing anything on screen.
      void Enable(BOOL b) override { enabled = b; m_bEnableChanged = TRUE; }
      void SetCheck(int) override {}
      void SetRadio(BOOL) override {}
      void SetText(LPCSTR) override {}
    } probe;
    probe.m_nID = nID;
    // Takes the same route as the command itself, so the object that would run the command is the
    // one that decides about it.
    OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &probe, nullptr);
    // A disabled command counts as handled, which keeps the caller from trying it elsewhere.
    if (!probe.enabled) return TRUE;
    // Replaces the high word of wParam, which for menus and accelerators is no notification code.
    nCode = CN_COMMAND;
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

// The control's own object is asked first, then this window's map. The lookup code holds the
// notification code in its low word and WM_NOTIFY in its high word, so it cannot be mistaken for a
// WM_COMMAND code.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (!hdr) return FALSE;
  if (CWnd* ctrl = FromHandlePermanent(hdr->hwndFrom)) {
    if (ctrl->OnChildNotify(WM_NOTIFY, 0, lParam, pResult)) return TRUE;
  }
  AFX_NOTIFY notify{pResult, hdr};
  return OnCmdMsg(UINT(hdr->idFrom), int(MAKELONG(hdr->code, WM_NOTIFY)), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Looks the notification up in the control's own message map. Id 0 and the reflect marker in the
// high word keep these entries apart from the ordinary ones. Calling CCmdTarget's version directly
// skips an override of OnCmdMsg that would route the message on to other objects.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    return CCmdTarget::OnCmdMsg(0, int(MAKELONG(HIWORD(wParam), AFX_REFLECT_COMMAND)), nullptr, nullptr);
  }
  if (message == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    AFX_NOTIFY notify{pResult, hdr};
    return CCmdTarget::OnCmdMsg(0, int(MAKELONG(hdr->code, AFX_REFLECT_NOTIFY)), &notify, nullptr);
  }
  return FALSE;
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* w = FromHandlePermanent(hWndChild);
  CWndState* s = AfxStateOf(hWndChild);
  if (!w || !s) return FALSE;
  return w->OnChildNotify(s->currentMsg.message, s->currentMsg.wParam, s->currentMsg.lParam, pResult);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Offers a message to its window and then to each parent up to and including hWndStop, until one
// returns TRUE. Windows without a program object are passed over.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    CWnd* w = FromHandlePermanent(h);
    if (w && w->PreTranslateMessage(pMsg)) return TRUE;
    if (h == hWndStop) break;
    CWndState* s = AfxStateOf(h);
    // A window that is not a child ends the walk; ::GetParent would otherwise go on to its owner,
    // a different top-level window.
    if (!s || !(s->style & WS_CHILD)) break;
  }
  return FALSE;
}

// ---- Styles, ids, text ----
DWORD CWnd::GetStyle() const { CWndState* s = State(); return s ? s->style : 0; }
DWORD CWnd::GetExStyle() const { CWndState* s = State(); return s ? s->exStyle : 0; }

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  CWndState* s = State();
  if (!s) return FALSE;
  DWORD old = s->style;
  // Bits are removed before others are added, so a bit named in both ends up set.
  s->style = (s->style & ~dwRemove) | dwAdd;
  if (old == s->style) return FALSE;
  if ((old ^ s->style) & WS_VISIBLE) ShowWindow(s->style & WS_VISIBLE ? SW_SHOWNA : SW_HIDE);
  if ((old ^ s->style) & WS_DISABLED) EnableWindow(!(s->style & WS_DISABLED));
  s->proc->StyleChanged(*s);
  // nFlags are further SetWindowPos flags, such as the one for a changed frame. Place, size,
  // stacking and activation are shut out, so the zeros passed here have no effect.
  if (nFlags) SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT) {
  CWndState* s = State();
  if (!s) return FALSE;
  DWORD old = s->exStyle;
  s->exStyle = (s->exStyle & ~dwRemove) | dwAdd;
  s->proc->StyleChanged(*s);
  return old != s->exStyle;
}

int CWnd::GetDlgCtrlID() const { CWndState* s = State(); return s ? int(s->id) : 0; }
int CWnd::SetDlgCtrlID(int nID) {
  CWndState* s = State();
  if (!s) return 0;
  int old = int(s->id);
  s->id = UINT(nID);
  return old;
}
int GetDlgCtrlID(HWND hWnd) { CWndState* s = AfxStateOf(hWnd); return s ? int(s->id) : 0; }

// Text goes by message and not straight to the state, so a control class or a handler can answer
// in its own way.
void CWnd::SetWindowText(LPCSTR lpszString) { SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString)); }
int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const {
  return int(SendMessage(WM_GETTEXT, WPARAM(nMaxCount), reinterpret_cast<LPARAM>(lpszStringBuf)));
}
void CWnd::GetWindowText(CString& rString) const {
  int n = GetWindowTextLength();
  // One byte more than the reported length, for the closing zero. The string is then built from
  // the count actually copied, which can be smaller than the length reported before.
  std::string buf(size_t(n) + 1, '\0');
  int got = GetWindowText(buf.data(), n + 1);
  rString = CString(buf.data(), got);
}
int CWnd::GetWindowTextLength() const { return int(SendMessage(WM_GETTEXTLENGTH)); }
BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString) {
  // IsWindow also accepts proxies, so the title of a window of the other program can be set this
  // way.
  return IsWindow(hWnd) ? BOOL(::SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString))) : FALSE;
}
int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  return int(::SendMessage(hWnd, WM_GETTEXT, WPARAM(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}
int GetWindowTextLengthA(HWND hWnd) { return int(::SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0)); }

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}
CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}

int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  CWndState* s = AfxStateOf(hWnd);
  return s ? AfxCopyText(s->className, lpClassName, nMaxCount) : 0;
}

LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex) {
  CWndState* s = AfxStateOf(hWnd);
  if (!s) return 0;
  switch (nIndex) {
    // Going through LONG sign-extends as Win32 does: WS_POPUP, 0x80000000, comes back as
    // -2147483648 and gives the same bits when cast to DWORD again.
    case GWL_STYLE: return LONG_PTR(LONG(s->style));
    case GWL_EXSTYLE: return LONG_PTR(LONG(s->exStyle));
    case GWL_ID: return LONG_PTR(s->id);
    case GWL_USERDATA: return s->userData;
    // One index for both relations: the parent of a child window, otherwise the owner.
    case GWL_HWNDPARENT: return LONG_PTR(reinterpret_cast<uintptr_t>(s->parent ? s->parent : s->owner));
    case DWL_MSGRESULT: return s->dlgResult;
    default: return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR v) {
  CWndState* s = AfxStateOf(hWnd);
  if (!s) return 0;
  // Read before the change, as the old value is the result. An index the switch does not list
  // changes nothing.
  LONG_PTR old = GetWindowLongPtr(hWnd, nIndex);
  CWnd* w = CWnd::FromHandle(hWnd);
  switch (nIndex) {
    // Removing all bits and adding v replaces the style as a whole. ModifyStyle is used and not a
    // plain store so that the class behaviour hears of the change.
    case GWL_STYLE: w->ModifyStyle(~DWORD(0), DWORD(v)); break;
    case GWL_EXSTYLE: w->ModifyStyleEx(~DWORD(0), DWORD(v)); break;
    case GWL_ID: s->id = UINT(v); break;
    case GWL_USERDATA: s->userData = v; break;
    case DWL_MSGRESULT: s->dlgResult = v; break;
    default: break;
  }
  return old;
}
BOOL SetPropA(HWND hWnd, LPCSTR lpString, HANDLE hData) {
  CWndState* s = AfxStateOf(hWnd);
  if (!s || !lpString) return FALSE;
  // An existing name gets its value replaced in place, so a name occurs once and RemovePropA can
  // stop at the first match.
  for (auto& [name, data] : s->props)
    if (name == lpString) {
      data = hData;
      return TRUE;
    }
  s->props.emplace_back(CString(lpString), hData);
  return TRUE;
}
HANDLE GetPropA(HWND hWnd, LPCSTR lpString) {
  CWndState* s = AfxStateOf(hWnd);
  if (!s || !lpString) return nullptr;
  for (const auto& [name, data] : s->props)
    if (name == lpString) return data;
  return nullptr;
}
HANDLE RemovePropA(HWND hWnd, LPCSTR lpString) {
  CWndState* s = AfxStateOf(hWnd);
  if (!s || !lpString) return nullptr;
  for (auto it = s->props.begin(); it != s->props.end(); ++it)
    if (it->first == lpString) {
      HANDLE h = it->second;
      s->props.erase(it);
      return h;
    }
  return nullptr;
}

LONG_PTR CWnd::GetWindowLongPtr(int nIndex) const { return ::GetWindowLongPtr(m_hWnd, nIndex); }
LONG_PTR CWnd::SetWindowLongPtr(int nIndex, LONG_PTR v) { return ::SetWindowLongPtr(m_hWnd, nIndex, v); }

// ---- Relatives ----
HWND GetParent(HWND hWnd) {
  CWndState* s = AfxStateOf(hWnd);
  if (!s) return nullptr;
  // For a top-level window this is the owner, as in Win32; code that wants real parents must test
  // WS_CHILD, as WalkPreTranslateTree does.
  return (s->style & WS_CHILD) ? s->parent : s->owner;
}
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
// An owner set on purpose wins; a window without one, as a child usually is, reports its parent.
CWnd* CWnd::GetOwner() const {
  CWndState* s = State();
  return s ? FromHandle(s->owner ? s->owner : s->parent) : nullptr;
}
void CWnd::SetOwner(CWnd* pOwnerWnd) {
  // Changes the link in the registry, not the Qt parent of the frame.
  if (CWndState* s = State()) SetOwnerOf(s, pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr);
}

// Moves both the registry link and the Qt widget: a child goes under the new parent's client or
// group, while for a top-level window the new parent becomes its owner. Returns the former parent.
CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
  CWndState* s = State();
  if (!s) return nullptr;
  CWnd* old = GetParent();
  CWndState* ps = pWndNewParent ? pWndNewParent->State() : nullptr;
  // Place and visibility are saved because setParent hides the widget and moves it to the corner.
  bool visible = s->frame->isVisible();
  QRect g = s->frame->geometry();
  if (s->style & WS_CHILD) {
    SetParentOf(s, ps ? ps->hwnd : nullptr);
    s->frame->setParent(ps ? AfxChildHost(*ps) : nullptr);
  } else {
    SetOwnerOf(s, ps ? ps->hwnd : nullptr);
    // setParent without flags would turn the window into an embedded child widget, so its present
    // flags are passed along.
    Qt::WindowFlags f = s->frame->windowFlags();
    s->frame->setParent(ps ? ps->frame.data() : nullptr, f);
  }
  s->frame->setGeometry(g);
  if (visible) s->frame->show();
  return old;
}

CWnd* CWnd::GetTopLevelParent() const {
  HWND h = m_hWnd;
  // Follows parents while the window is a child; owners are not followed, so the result for a
  // dialog is the dialog itself.
  for (CWndState* s = AfxStateOf(h); s && (s->style & WS_CHILD) && s->parent; s = AfxStateOf(h)) h = s->parent;
  return FromHandle(h);
}

CWnd* CWnd::GetParentOwner() const {
  HWND h = m_hWnd;
  for (CWndState* s = AfxStateOf(h); s && (s->style & WS_CHILD) && s->parent; s = AfxStateOf(h)) h = s->parent;
  return FromHandle(h);
}

// Siblings come in creation order, as CollectChildren delivers them, not in stacking order.
// GW_CHILD therefore gives the child created first.
HWND GetWindow(HWND hWnd, UINT uCmd) {
  CWndState* s = AfxStateOf(hWnd);
  if (!s) return nullptr;
  if (uCmd == GW_OWNER) return s->owner;
  std::vector<HWND> list;
  if (uCmd == GW_CHILD) {
    CollectChildren(hWnd, list);
    return list.empty() ? nullptr : list.front();
  }
  // Top-level windows have no parent here and so no siblings.
  if (!s->parent) return nullptr;
  CollectChildren(s->parent, list);
  if (list.empty()) return nullptr;
  // A window being destroyed is left out of the list, so its own position may be the end; next and
  // previous then give null.
  auto it = std::find(list.begin(), list.end(), hWnd);
  switch (uCmd) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    case GW_HWNDNEXT: return it != list.end() && it + 1 != list.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return it != list.end() && it != list.begin() ? *(it - 1) : nullptr;
    default: return nullptr;
  }
}
CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }

// Looks at the direct children only. If several share an id, the one created first is returned.
HWND GetDlgItem(HWND hDlg, int nID) {
  std::vector<HWND> list;
  CollectChildren(hDlg, list);
  for (HWND h : list)
    if (CWndState* s = AfxStateOf(h); s && int(s->id) == nID) return h;
  return nullptr;
}
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
void CWnd::GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }

// Climbs the parent links until it meets hWndParent or a window that is not a child, so deeper
// descendants count too. A window is not its own child.
BOOL IsChild(HWND hWndParent, HWND hWnd) {
  for (CWndState* s = AfxStateOf(hWnd); s && (s->style & WS_CHILD); s = AfxStateOf(s->parent))
    if (s->parent == hWndParent) return TRUE;
  return FALSE;
}
BOOL CWnd::IsChild(const CWnd* pWnd) const { return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd); }

CWnd* CWnd::ChildWindowFromPoint(POINT point) const {
  std::vector<HWND> list;
  CollectChildren(m_hWnd, list);
  for (HWND h : list) {
    CWndState* s = AfxStateOf(h);
    // Adding the client offset turns the client point into the client widget's coordinates, in
    // which the children's frames are placed. Where visible children overlap, the one created
    // first is returned; a point over none gives this window.
    if (s && s->frame && s->frame->isVisible() && s->frame->geometry().contains(QPoint(point.x, point.y) + State()->ClientOffset()))
      return FromHandle(h);
  }
  return const_cast<CWnd*>(this);
}

HWND WindowFromPoint(POINT pt) {
  QWidget* w = AfxWidgetAt(QPoint(pt.x, pt.y));
  return AfxHwndOfWidget(w);
}
CWnd* CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
CWnd* CWnd::GetDesktopWindow() { return nullptr; }

// A null class or title matches everything. The class is compared without case, the title exactly.
// The table has no order, so if several windows match, which one is returned is not fixed.
HWND AfxFindLocalWindow(LPCSTR lpClassName, LPCSTR lpWindowName) {
  for (auto& [k, s] : Handles()) {
    if (s->destroying || (s->style & WS_CHILD)) continue;
    if (lpClassName && s->className.CompareNoCase(lpClassName) != 0) continue;
    if (lpWindowName && s->text != lpWindowName) continue;
    return s->hwnd;
  }
  return nullptr;
}

HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
  if (HWND h = AfxFindLocalWindow(lpClassName, lpWindowName)) return h;
  // A window of the other program, found by its class (and title).
  return lpClassName ? AfxFindRemoteWindow(lpClassName, lpWindowName) : nullptr;
}

CWnd* CWnd::FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName) {
  return FromHandle(::FindWindowA(lpszClassName, lpszWindowName));
}

HINSTANCE AfxGetInstanceHandle() { return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000)); }
HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

// ---- Dialog-item helpers ----
void CWnd::SetDlgItemText(int nID, LPCSTR lpszString) { ::SetWindowTextA(::GetDlgItem(m_hWnd, nID), lpszString); }
int CWnd::GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const {
  return ::GetWindowTextA(::GetDlgItem(m_hWnd, nID), lpStr, nMaxCount);
}
int CWnd::GetDlgItemText(int nID, CString& rString) const {
  // Emptied first, so a missing control leaves an empty string and the length 0.
  rString.Empty();
  if (CWnd* w = GetDlgItem(nID)) w->GetWindowText(rString);
  return rString.GetLength();
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
  CString s;
  // The same 32 bits are read either way: 4294967295 prints as -1 when signed.
  if (bSigned) s.Format("%d", int(nValue));
  else s.Format("%u", nValue);
  SetDlgItemText(nID, s);
}
// Returns 0 both for a zero and for text that is no valid number; lpTrans tells the two apart. The
// text " 42 " gives 42, while "12a" fails because parsing stops before the end.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  CString s;
  GetDlgItemText(nID, s);
  s.Trim();
  if (lpTrans) *lpTrans = FALSE;
  if (s.IsEmpty()) return 0;
  const char* p = s.GetString();
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE has to be
  // wiped first.
  errno = 0;
  long long v = std::strtoll(p, &end, 10);
  if (end == p || *end != '\0' || errno == ERANGE) return 0;
  // Parsing in 64 bits makes values outside 32 bits visible: 4294967295 passes unsigned and fails
  // signed, and -5 fails unsigned.
  if (bSigned ? (v < INT32_MIN || v > INT32_MAX) : (v < 0 || v > UINT32_MAX)) return 0;
  if (lpTrans) *lpTrans = TRUE;
  return UINT(v);
}
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck, 0); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return UINT(SendDlgItemMessage(nIDButton, BM_GETCHECK, 0, 0)); }
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  // Goes through the ids in between, and the test for the control skips numbers the dialog does
  // not use.
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (::GetDlgItem(m_hWnd, id)) CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) {
  // The first button with a state other than 0 is returned; 0 means none is checked.
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (::GetDlgItem(m_hWnd, id) && IsDlgButtonChecked(id)) return id;
  return 0;
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(::GetDlgItem(m_hWnd, nID), message, wParam, lParam);
}
BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  ::SendMessage(::GetDlgItem(hDlg, nIDButton), BM_SETCHECK, uCheck, 0);
  return TRUE;
}
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  return UINT(::SendMessage(::GetDlgItem(hDlg, nIDButton), BM_GETCHECK, 0, 0));
}
BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
  return ::SetWindowTextA(::GetDlgItem(hDlg, nIDDlgItem), lpString);
}
UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
  return UINT(::GetWindowTextA(::GetDlgItem(hDlg, nIDDlgItem), lpString, cchMax));
}
LRESULT SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return ::SendMessage(::GetDlgItem(hDlg, nIDDlgItem), Msg, wParam, lParam);
}

// ---- Visibility, enabling, focus, capture ----
namespace {
// Windows a top-level window owns stay above it, as the desktop keeps them;
// without a window manager nothing else would, and a floating bar shown
// before its main window would end up beneath it.
void RaiseOwnedWindows(HWND hOwner) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const CWndState* s = w->isVisible() ? AfxStateOfWidget(w) : nullptr;
    // AfxStateOfWidget climbs, so a combo box's list also leads to a state; comparing the frame
    // makes sure that w is the owned window itself.
    if (s && s->owner == hOwner && s->frame == w) w->raise();
  }
}
}  // namespace

// Returns whether the window had WS_VISIBLE before the call, not whether the call worked.
// Top-level windows go through activation and the desktop's states, while children are just shown,
// with MDI children passed on to their client.
BOOL CWnd::ShowWindow(int nCmdShow) {
  CWndState* s = State();
  if (!s || !s->frame) return FALSE;
  BOOL wasVisible = (s->style & WS_VISIBLE) != 0;
  bool show = nCmdShow != SW_HIDE;
  // Sent before the change and only when the visibility really changes. The handler may destroy
  // the window, hence the new lookup below.
  if (show != bool(wasVisible)) SendMessage(WM_SHOWWINDOW, show, 0);
  s = State();
  if (!s || !s->frame) return wasVisible;
  if (show) s->style |= WS_VISIBLE;
  else s->style &= ~DWORD(WS_VISIBLE);
  QWidget* f = s->frame;
  bool noActivate = nCmdShow == SW_SHOWNOACTIVATE || nCmdShow == SW_SHOWNA || nCmdShow == SW_SHOWMINNOACTIVE;
  if (!show) {
    // Done before hide(), since Qt would otherwise choose the next focus widget itself. A focused
    // widget inside the window counts as well.
    if (f->hasFocus() || f->isAncestorOf(QApplication::focusWidget())) {
      // Hiding the focus window moves the focus away, as in Win32.
      if (CWnd* p = GetParent(); p && (s->style & WS_CHILD)) p->SetFocus();
    }
    f->hide();
  } else if (f->isWindow()) {
    bool quiet = noActivate || (s->exStyle & WS_EX_NOACTIVATE);
    f->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    // A frameless popup first shown without activation is a tip: the
    // platform must not activate it either.
    if (quiet && !f->testAttribute(Qt::WA_WState_Created) && (s->style & WS_POPUP) && (s->style & WS_CAPTION) != WS_CAPTION)
      f->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    // Remembered before showing, to notice afterwards whether the platform moved the activation
    // although a quiet show was asked for.
    QWidget* wasActive = QApplication::activeWindow();
    if (nCmdShow == SW_SHOWMAXIMIZED) f->showMaximized();
    else if (nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_SHOWMINNOACTIVE) f->showMinimized();
    else if (nCmdShow == SW_RESTORE) f->showNormal();
    else f->show();
    if (!noActivate && !(s->exStyle & WS_EX_NOACTIVATE)) {
      if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        f->raise();
        // Comes after the raise of f, which would otherwise cover the windows it owns.
        RaiseOwnedWindows(m_hWnd);
      }
      f->activateWindow();
      // activateWindow is a request to the desktop; this makes Qt treat the window as active at
      // once.
      QApplication::setActiveWindow(f);
    } else if (wasActive && wasActive != f && QApplication::activeWindow() != wasActive) {
      // Some platforms activate every new window: give the activation back.
      QApplication::setActiveWindow(wasActive);
    }
  } else {
    f->show();
    // An MDI child is maximized, minimized and restored by its client.
    if (CWndState* ps = AfxStateOf(s->parent); ps && ps->className.CompareNoCase("MDICLIENT") == 0) {
      // WPARAM names the child, since the message goes to the MDI client. A restore is sent only
      // when the child is maximized or minimized; other children need nothing beyond show().
      WPARAM child = reinterpret_cast<WPARAM>(s->hwnd);
      if (nCmdShow == SW_SHOWMAXIMIZED) ::SendMessage(s->parent, WM_MDIMAXIMIZE, child, 0);
      else if (nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_SHOWMINNOACTIVE)
        ::SendMessage(s->parent, WM_MDIMINIMIZE, child, 0);
      else if ((nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL) && (s->style & (WS_MAXIMIZE | WS_MINIMIZE)))
        ::SendMessage(s->parent, WM_MDIRESTORE, child, 0);
    }
  }
  return wasVisible;
}
BOOL ShowWindow(HWND hWnd, int nCmdShow) { CWnd* w = CWnd::FromHandle(hWnd); return w ? w->ShowWindow(nCmdShow) : FALSE; }

BOOL CWnd::IsWindowVisible() const {
  // Visible when it and all its parents have WS_VISIBLE.
  for (CWndState* s = State(); s; s = AfxStateOf(s->parent)) {
    if (!(s->style & WS_VISIBLE)) return FALSE;
    // Reached a top-level window with each window on the way visible. A chain that breaks off
    // before one gives FALSE.
    if (!(s->style & WS_CHILD)) return TRUE;
  }
  return FALSE;
}
BOOL IsWindowVisible(HWND hWnd) { CWnd* w = CWnd::FromHandle(hWnd); return w ? w->IsWindowVisible() : FALSE; }

// Returns whether the window was disabled before, as Win32 does. When nothing changes it returns
// early and sends no WM_ENABLE.
BOOL CWnd::EnableWindow(BOOL bEnable) {
  CWndState* s = State();
  if (!s) return FALSE;
  BOOL wasDisabled = (s->style & WS_DISABLED) != 0;
  if (bool(bEnable) == !wasDisabled) return wasDisabled;
  if (bEnable) s->style &= ~DWORD(WS_DISABLED);
  else s->style |= WS_DISABLED;
  if (s->frame) {
    // The focus goes to the parent before the widget is disabled, because Qt takes the focus from
    // a disabled widget and picks another one itself.
    if (!bEnable && (s->frame->hasFocus() || s->frame->isAncestorOf(QApplication::focusWidget()))) {
      if (CWnd* p = GetParent(); p && (s->style & WS_CHILD)) p->SetFocus();
    }
    s->frame->setEnabled(bEnable);
  }
  SendMessage(WM_ENABLE, bEnable, 0);
  return wasDisabled;
}
BOOL EnableWindow(HWND hWnd, BOOL bEnable) { CWnd* w = CWnd::FromHandle(hWnd); return w ? w->EnableWindow(bEnable) : FALSE; }
BOOL CWnd::IsWindowEnabled() const { CWndState* s = State(); return s && !(s->style & WS_DISABLED); }
BOOL IsWindowEnabled(HWND hWnd) { CWnd* w = CWnd::FromHandle(hWnd); return w ? w->IsWindowEnabled() : FALSE; }
// A child window is minimized or maximized inside its parent (MDI children):
// its style says so; a top-level window asks the desktop.
BOOL CWnd::IsIconic() const {
  CWndState* s = State();
  if (!s || !s->frame) return FALSE;
  return (s->style & WS_CHILD) ? (s->style & WS_MINIMIZE) != 0 : s->frame->isMinimized();
}
BOOL CWnd::IsZoomed() const {
  CWndState* s = State();
  if (!s || !s->frame) return FALSE;
  return (s->style & WS_CHILD) ? (s->style & WS_MAXIMIZE) != 0 : s->frame->isMaximized();
}
BOOL IsIconic(HWND hWnd) { CWnd* w = CWnd::FromHandle(hWnd); return w ? w->IsIconic() : FALSE; }
BOOL IsZoomed(HWND hWnd) { CWnd* w = CWnd::FromHandle(hWnd); return w ? w->IsZoomed() : FALSE; }

// Returns the window that had the focus before, or null if that was none of ours or hWnd cannot
// take it. A null hWnd takes the focus away without giving it to another window.
HWND SetFocus(HWND hWnd) {
  HWND old = GetFocus();
  CWndState* s = AfxStateOf(hWnd);
  if (!hWnd) {
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    return old;
  }
  if (!s || !s->client) return nullptr;
  QWidget* target = s->client;
  // A client that forwards its focus, as compound widgets do, has it set on the widget that really
  // receives the keys.
  if (target->focusProxy()) target = target->focusProxy();
  if (target->focusPolicy() == Qt::NoFocus) target->setFocusPolicy(Qt::ClickFocus);
  if (QWidget* win = target->window(); win && win->isVisible() && !win->isActiveWindow()) {
    // Activate at once: the focus must be where the program put it when
    // SetFocus returns, as in Win32.
    win->activateWindow();
    QApplication::setActiveWindow(win);
  }
  target->setFocus(Qt::OtherFocusReason);
  return old;
}
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }

HWND GetFocus() { return AfxHwndOfWidget(QApplication::focusWidget()); }
BOOL GetCaretPos(LPPOINT lpPoint) {
  QWidget* focus = QApplication::focusWidget();
  // Text fields are the widgets that take input-method text; read-only ones
  // do not.
  if (!focus || !focus->testAttribute(Qt::WA_InputMethodEnabled)) return FALSE;
  // The rectangle is in the focus widget's own coordinates.
  QRect caret = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  if (lpPoint) {
    lpPoint->x = caret.x();
    lpPoint->y = caret.y();
  }
  return TRUE;
}
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
HWND GetActiveWindow() { return AfxHwndOfWidget(QApplication::activeWindow()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::SetActiveWindow() {
  CWnd* old = GetActiveWindow();
  if (CWndState* s = State(); s && s->frame) s->frame->window()->activateWindow();
  return old;
}
HWND GetForegroundWindow() { return GetActiveWindow(); }
CWnd* CWnd::GetForegroundWindow() { return GetActiveWindow(); }
BOOL SetForegroundWindow(HWND hWnd) {
  if (AfxIsProxyWindow(hWnd)) return AfxProxySetForeground(hWnd);
  CWndState* s = AfxStateOf(hWnd);
  if (!s || !s->frame) return FALSE;
  QWidget* top = s->frame->window();
  top->raise();
  top->activateWindow();
  return TRUE;
}
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
void CWnd::BringWindowToTop() {
  if (CWndState* s = State(); s && s->frame) Restack(*s, HWND_TOP);
}

HWND SetCapture(HWND hWnd) {
  HWND old = g_capture;
  CWndState* s = AfxStateOf(hWnd);
  if (!s || !s->client) return old;
  if (old && old != hWnd) {
    // The old holder lets go and is told which window follows it while g_capture still names it.
    // Setting the capture again for the same window sends nothing.
    if (CWndState* os = AfxStateOf(old); os && os->client) os->client->releaseMouse();
    ::SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  }
  g_capture = hWnd;
  // Qt can grab the mouse just for a visible widget; a hidden window is still recorded as the
  // holder.
  if (s->client->isVisible()) s->client->grabMouse();
  return old;
}
HWND GetCapture() { return AfxStateOf(g_capture) ? g_capture : nullptr; }
BOOL ReleaseCapture() {
  HWND old = g_capture;
  // Cleared before the message goes out, so GetCapture in the handler gives null and a nested
  // ReleaseCapture does not send it again.
  g_capture = nullptr;
  if (CWndState* s = AfxStateOf(old)) {
    if (s->client) s->client->releaseMouse();
    ::SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  }
  return TRUE;
}
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }

BOOL CWnd::SetRedraw(BOOL bRedraw) {
  SendMessage(WM_SETREDRAW, bRedraw, 0);
  return TRUE;
}

// ---- Geometry ----
namespace {
// With a client offset of (2, 20) the client point (5, 5) is (7, 25) in the widget and is mapped
// to the screen from there. Both helpers need a client widget, which their callers check.
QPoint ClientToGlobal(CWndState* s, QPoint p) { return s->client->mapToGlobal(p + s->ClientOffset()); }
QPoint GlobalToClient(CWndState* s, QPoint p) { return s->client->mapFromGlobal(p) - s->ClientOffset(); }
}  // namespace

void CWnd::GetWindowRect(LPRECT lpRect) const {
  CWndState* s = State();
  if (!s || !s->frame) { ::SetRectEmpty(lpRect); return; }
  QWidget* f = s->frame;
  // A top-level window reports its geometry's corner, without the desktop's decoration, the same
  // corner SetWindowPos sets. Right and bottom lie one past the last pixel.
  QPoint tl = f->isWindow() ? f->geometry().topLeft() : f->mapToGlobal(QPoint(0, 0));
  ::SetRect(lpRect, tl.x(), tl.y(), tl.x() + f->width(), tl.y() + f->height());
}
void CWnd::GetClientRect(LPRECT lpRect) const {
  CWndState* s = State();
  if (!s || !s->client) { ::SetRectEmpty(lpRect); return; }
  // Just the size is used: a client rectangle starts at (0, 0) by definition, wherever it lies in
  // the widget.
  QRect r = s->ClientRect();
  ::SetRect(lpRect, 0, 0, r.width(), r.height());
}
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) { CWnd* w = CWnd::FromHandle(hWnd); if (!w) return FALSE; w->GetWindowRect(lpRect); return TRUE; }
BOOL GetClientRect(HWND hWnd, LPRECT lpRect) { CWnd* w = CWnd::FromHandle(hWnd); if (!w) return FALSE; w->GetClientRect(lpRect); return TRUE; }

void CWnd::ClientToScreen(LPPOINT p) const {
  CWndState* s = State();
  if (!s || !s->client) return;
  QPoint g = ClientToGlobal(s, QPoint(p->x, p->y));
  p->x = g.x(); p->y = g.y();
}
void CWnd::ClientToScreen(LPRECT r) const {
  // A RECT is laid out as two points, left and top followed by right and bottom, so its halves can
  // be converted like points.
  ClientToScreen(reinterpret_cast<LPPOINT>(&r->left));
  ClientToScreen(reinterpret_cast<LPPOINT>(&r->right));
}
void CWnd::ScreenToClient(LPPOINT p) const {
  CWndState* s = State();
  if (!s || !s->client) return;
  QPoint c = GlobalToClient(s, QPoint(p->x, p->y));
  p->x = c.x(); p->y = c.y();
}
void CWnd::ScreenToClient(LPRECT r) const {
  ScreenToClient(reinterpret_cast<LPPOINT>(&r->left));
  ScreenToClient(reinterpret_cast<LPPOINT>(&r->right));
}
BOOL ClientToScreen(HWND hWnd, LPPOINT p) { CWnd* w = CWnd::FromHandle(hWnd); if (!w) return FALSE; w->ClientToScreen(p); return TRUE; }
BOOL ScreenToClient(HWND hWnd, LPPOINT p) { CWnd* w = CWnd::FromHandle(hWnd); if (!w) return FALSE; w->ScreenToClient(p); return TRUE; }

// A null handle stands for the screen. Windows differ by a shift alone, so mapping the origin once
// gives the offset for every point: from a client at (100, 50) to one at (30, 20) each point gains
// (70, 30). The result packs the shift, dx in the low word.
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  CWndState* from = AfxStateOf(hWndFrom);
  CWndState* to = AfxStateOf(hWndTo);
  int dx = 0, dy = 0;
  QPoint o(0, 0);
  if (from && from->client) o = ClientToGlobal(from, o);
  if (to && to->client) o = GlobalToClient(to, o);
  dx = o.x();
  dy = o.y();
  for (UINT i = 0; i < cPoints; ++i) {
    lpPoints[i].x += dx;
    lpPoints[i].y += dy;
  }
  return int(MAKELONG(WORD(dx), WORD(dy)));
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
  ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, lpPoint, nCount);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
  ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  SetWindowPos(nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}
void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) { MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint); }
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  CWnd* w = CWnd::FromHandle(hWnd);
  if (!w) return FALSE;
  w->MoveWindow(X, Y, nWidth, nHeight, bRepaint);
  return TRUE;
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  // A null pWndInsertAfter equals HWND_TOP and raises the window, unless SWP_NOZORDER is given.
  return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

// Applies the parts in turn: place, size, stacking, visibility, frame. Showing comes after
// placing, so the window does not appear at its old place first.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  CWndState* s = AfxStateOf(hWnd);
  if (!s || !s->frame) return FALSE;
  QWidget* f = s->frame;
  if (!(uFlags & SWP_NOMOVE)) {
    // A child's coordinates count from its parent's client area, a top-level window's from the
    // screen.
    CWndState* ps = (s->style & WS_CHILD) ? AfxStateOf(s->parent) : nullptr;
    // A window's place is its geometry's corner, as creation sets it and
    // GetWindowRect and GetWindowPlacement read it; move() places the
    // decoration's corner, which lies further up and left.
    const QPoint decoration = f->isWindow() ? f->geometry().topLeft() - f->pos() : QPoint(0, 0);
    // If the geometry's corner is at (108, 131) and pos() is (100, 100), the decoration is (8,
    // 31); asked for (200, 200), the call moves to (192, 169) and the geometry's corner lands on
    // (200, 200).
    f->move(QPoint(X, Y) + (ps ? ps->ClientOffset() : QPoint(0, 0)) - decoration);
  }
  if (!(uFlags & SWP_NOSIZE)) {
    // A move keeps the size as a rule: Qt's resize to the same size still
    // walks its geometry code, for each of thousands of moved controls. A
    // widget never sized keeps the call, which marks it sized.
    const QSize size = s->proc->FrameSize(*s, QSize(std::max(cx, 0), std::max(cy, 0)));
    if (size != f->size() || !f->testAttribute(Qt::WA_Resized)) f->resize(size);
  }
  if (!(uFlags & SWP_NOZORDER)) {
    // Notes the style bit, and the window is raised through Restack below. HWND_NOTOPMOST clears
    // the bit and leaves the stacking as it is.
    if (hWndInsertAfter == HWND_TOPMOST) s->exStyle |= WS_EX_TOPMOST;
    if (hWndInsertAfter == HWND_NOTOPMOST) s->exStyle &= ~DWORD(WS_EX_TOPMOST);
    else Restack(*s, hWndInsertAfter);
  }
  if (uFlags & SWP_SHOWWINDOW) CWnd::FromHandle(hWnd)->ShowWindow((uFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (uFlags & SWP_HIDEWINDOW) CWnd::FromHandle(hWnd)->ShowWindow(SW_HIDE);
  // Showing or hiding sends messages that may have destroyed the window, so the state is looked up
  // again here.
  if ((uFlags & SWP_FRAMECHANGED) && (s = AfxStateOf(hWnd))) s->proc->StyleChanged(*s);
  return TRUE;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  CWndState* s = State();
  if (!s || !s->frame) return;
  CRect rc;
  GetWindowRect(&rc);
  CRect area;
  CWnd* owner = pAlternateOwner ? pAlternateOwner : ((s->style & WS_CHILD) ? GetParent() : GetOwner());
  // A hidden owner gives no useful place, so the window is then centred on the primary screen. A
  // child uses its parent's client rectangle, since SetWindowPos takes a child's place in those
  // coordinates.
  if (owner && owner->IsWindowVisible()) {
    if (s->style & WS_CHILD) owner->GetClientRect(&area);
    else owner->GetWindowRect(&area);
  } else {
    QRect g = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // QRect's right and bottom name the last pixel, a RECT's the one after it, hence the added 1.
    area.SetRect(g.left(), g.top(), g.right() + 1, g.bottom() + 1);
  }
  int x = area.left + (area.Width() - rc.Width()) / 2;
  int y = area.top + (area.Height() - rc.Height()) / 2;
  // A popup larger than its owner stays on the screen, its top left corner
  // first, so its caption and its first controls can be reached.
  if (!(s->style & WS_CHILD)) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect g = screen->availableGeometry();
      // The inner min keeps the right edge on the screen and the outer max, applied last, wins for
      // the left one. On a screen 1024 wide starting at 0, a popup 1200 wide gives -176 and then
      // 0.
      x = std::max(std::min(x, g.right() + 1 - rc.Width()), g.left());
      y = std::max(std::min(y, g.bottom() + 1 - rc.Height()), g.top());
    }
  }
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* p) const {
  CWndState* s = State();
  if (!s || !s->frame) return FALSE;
  p->length = sizeof(WINDOWPLACEMENT);
  p->flags = 0;
  p->showCmd = IsZoomed() ? SW_SHOWMAXIMIZED : IsIconic() ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
  // Qt keeps a normal geometry for top-level windows; for others it is not valid and the present
  // geometry is used.
  QRect g = s->frame->normalGeometry().isValid() ? s->frame->normalGeometry() : s->frame->geometry();
  // A child maximized or minimized inside its parent keeps its normal
  // rectangle aside.
  if ((s->style & WS_CHILD) && (s->style & (WS_MAXIMIZE | WS_MINIMIZE)) && s->restoreRect.isValid()) g = s->restoreRect;
  p->rcNormalPosition = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  p->ptMinPosition = POINT{-1, -1};
  if (s->style & WS_CHILD && (s->style & WS_MINIMIZE)) p->ptMinPosition = POINT{s->frame->x(), s->frame->y()};
  p->ptMaxPosition = POINT{-1, -1};
  return TRUE;
}
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* p) {
  CWndState* s = State();
  if (!s || !p) return FALSE;
  const RECT& n = p->rcNormalPosition;
  // A maximized or minimized child keeps its present place: just the rectangle it will return to
  // is replaced.
  if ((s->style & WS_CHILD) && (s->style & (WS_MAXIMIZE | WS_MINIMIZE)))
    s->restoreRect = QRect(n.left, n.top, n.right - n.left, n.bottom - n.top);
  else
    MoveWindow(&n);
  if (p->showCmd != SW_HIDE) ShowWindow(int(p->showCmd));
  return TRUE;
}
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* p) { CWnd* w = CWnd::FromHandle(hWnd); return w ? w->GetWindowPlacement(p) : FALSE; }
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* p) { CWnd* w = CWnd::FromHandle(hWnd); return w ? w->SetWindowPlacement(p) : FALSE; }

// ---- Painting ----
void CWnd::Invalidate(BOOL bErase) { InvalidateRect(nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL) {
  CWndState* s = State();
  // While redrawing is switched off the request is dropped, not saved up, so the program has to
  // invalidate again after switching it on.
  if (!s || !s->client || !s->redraw) return;
  QWidget* target = s->client;
  // A scroll area draws its contents on its viewport; updating the area itself would not repaint
  // them.
  if (auto* sa = qobject_cast<QAbstractScrollArea*>(target)) target = sa->viewport();
  if (s->proc->IsCustom()) {
    QRect cr = s->ClientRect();
    QRect r = lpRect ? QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top) : cr;
    r = r.intersected(QRect(0, 0, cr.width(), cr.height()));
    if (r.isEmpty()) return;
    // For the program's own windows the part to paint is also collected in s->invalid, cut to the
    // client area, so several requests add up until the window paints.
    s->invalid += r;
    target->update(r);
    return;
  }
  if (!lpRect) {
    target->update();
    s->client->update();
    return;
  }
  QPoint off = s->ClientOffset();
  QRect r(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top);
  // From client coordinates into the client widget's, and in the next step into the viewport's
  // when that is what gets painted. The size stays the same throughout.
  r.translate(off);
  if (target != s->client) r = QRect(target->mapFrom(s->client, r.topLeft()), r.size());
  target->update(r);
}
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  CWnd* w = CWnd::FromHandle(hWnd);
  if (!w) return FALSE;
  w->InvalidateRect(lpRect, bErase);
  return TRUE;
}
void CWnd::ValidateRect(LPCRECT) {}
void CWnd::UpdateWindow() {
  // Paints what is invalid now, and nothing when nothing is: the pending
  // updates of the window's top-level widget are delivered at once.
  CWndState* s = State();
  if (!s || !s->client || !s->client->isVisible()) return;
  QCoreApplication::sendPostedEvents(s->client->window(), QEvent::UpdateRequest);
}
BOOL UpdateWindow(HWND hWnd) {
  CWnd* w = CWnd::FromHandle(hWnd);
  if (!w) return FALSE;
  w->UpdateWindow();
  return TRUE;
}
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void*, UINT flags) {
  if (flags & RDW_INVALIDATE) InvalidateRect(lpRectUpdate, (flags & RDW_ERASE) != 0);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow();
  return TRUE;
}
BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL) {
  if (lpRect) ::SetRectEmpty(lpRect);
  return FALSE;
}

void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect) {
  // A scroll of the whole window takes the child windows along; with a scroll rectangle given they
  // stay where they are.
  ScrollWindowEx(xAmount, yAmount, lpRect, lpClipRect, nullptr, nullptr,
                 SW_INVALIDATE | SW_ERASE | (lpRect ? 0 : SW_SCROLLCHILDREN));
}

namespace {
QRect QRectOf(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
}  // namespace

// Moves what is drawn, and the children if asked, by (dx, dy). The strip laid bare goes to the
// caller as a region or bounding rectangle and is invalidated when the flags say so. The result
// tells the kind of that region, or ERROR without a window.
int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate,
                         LPRECT lpRectUpdate, UINT flags) {
  CWndState* s = State();
  if (!s || !s->client) return ERROR;
  if (flags & SW_SCROLLCHILDREN) {
    // Children move with the contents, as in Win32.
    std::vector<HWND> children;
    // The direct children all move, whatever scroll rectangle was given; their own children move
    // along inside them.
    CollectChildren(m_hWnd, children);
    for (HWND c : children)
      if (CWndState* cs = AfxStateOf(c); cs && cs->frame) cs->frame->move(cs->frame->pos() + QPoint(dx, dy));
  }
  QRect cr = s->ClientRect();
  QRect client(0, 0, cr.width(), cr.height());
  QRect scroll = lpRectScroll ? QRectOf(*lpRectScroll).intersected(client) : client;
  QRect clip = lpRectClip ? QRectOf(*lpRectClip).intersected(client) : client;
  // The part of the window that may change: inside both rectangles and the client area.
  QRect area = scroll.intersected(clip);
  QRegion uncovered;
  if (!area.isEmpty() && s->proc->IsCustom() && !s->surface.isNull()) {
    // Move the pixels already drawn: what the scroll rectangle held lands
    // shifted by (dx, dy), limited to the clip rectangle (and to the part
    // of the window its surface holds).
    const QRect held(s->surfaceAt, s->surface.size());
    // For a client of 100 by 100 scrolled by dy = -10, the shifted rectangle covers rows -10 to 89
    // and is cut to rows 0 to 89. These are filled from rows 10 to 99, and rows 90 to 99 remain
    // uncovered.
    QRect dst = scroll.intersected(held).translated(dx, dy).intersected(area).intersected(held);
    if (!dst.isEmpty()) {
      // Source and target overlap, so the pixels are copied out before they are drawn. Subtracting
      // surfaceAt turns client coordinates into places in the surface.
      QImage moved = s->surface.copy(dst.translated(-dx, -dy).translated(-s->surfaceAt));
      QPainter p(&s->surface);
      // Replaces the old pixels outright; the default mode would blend transparent ones with what
      // was there.
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(dst.topLeft() - s->surfaceAt, moved);
    }
    uncovered = QRegion(area).subtracted(QRegion(dst));
    // Parts not yet repainted move with the pixels they stand for.
    QRegion pending = s->invalid.intersected(QRegion(scroll));
    // Waiting parts outside the area stay, those that scrolled are shifted and cut to the area.
    // Rows 50 to 59 waiting become 40 to 49 with dy = -10; left in place, the wrong rows would be
    // repainted.
    s->invalid = s->invalid.subtracted(QRegion(area)) + pending.translated(dx, dy).intersected(QRegion(area));
    // The widget must show the moved pixels, but dst is not added to s->invalid, since its
    // contents are already drawn.
    if (s->redraw && !dst.isEmpty()) s->client->update(dst);
  } else {
    // No stored pixels can be moved here, so the whole area counts as uncovered.
    uncovered = QRegion(area);
  }
  if ((flags & SW_INVALIDATE) && !uncovered.isEmpty() && s->redraw) {
    if (s->proc->IsCustom()) {
      s->invalid += uncovered;
      s->client->update(uncovered);
    } else {
      // Goes through InvalidateRect, which handles the client offset and a scroll area's viewport.
      // The added 1 turns QRect's last pixel into RECT's edge.
      for (const QRect& r : uncovered) {
        RECT rc{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        InvalidateRect(&rc, (flags & SW_ERASE) != 0);
      }
    }
  }
  if (prgnUpdate && prgnUpdate->GetSafeHandle()) {
    // The region object must exist already; its former contents are replaced.
    if (CGdiData* d = AfxGdiData(prgnUpdate->GetSafeHandle()); d && d->type == OBJ_REGION) d->region = uncovered;
  }
  if (lpRectUpdate) {
    QRect b = uncovered.boundingRect();
    *lpRectUpdate = uncovered.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  }
  // A scroll along one axis usually leaves a single strip, a simple region; a diagonal one leaves
  // an L-shaped rest of several rectangles, a complex one.
  return uncovered.isEmpty() ? NULLREGION : uncovered.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect) {
  CWnd* w = CWnd::FromHandle(hWnd);
  if (!w) return FALSE;
  w->ScrollWindow(XAmount, YAmount, lpRect, lpClipRect);
  return TRUE;
}
int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate,
                   LPRECT prcUpdate, UINT flags) {
  CWnd* w = CWnd::FromHandle(hWnd);
  if (!w) return ERROR;
  return w->ScrollWindowEx(dx, dy, prcScroll, prcClip, hrgnUpdate ? CRgn::FromHandle(hrgnUpdate) : nullptr, prcUpdate,
                           flags);
}

// ---- Timers ----
namespace {
// Timers without a window: each is a QTimer that calls its procedure.
struct CThreadTimer {
  // Becomes null by itself when the application object deletes its timers, so a stale entry can be
  // recognised.
  QPointer<QTimer> timer;
  void (*proc)(HWND, UINT, UINT_PTR, DWORD) = nullptr;
};
std::map<UINT_PTR, CThreadTimer>& ThreadTimers() {
  static auto* map = new std::map<UINT_PTR, CThreadTimer>;
  return *map;
}
// The last id given out; it is raised before use, so the first is 0x7FF1.
UINT_PTR g_nextThreadTimer = 0x7FF0;

// A known id restarts its timer with the new interval and procedure. For an unknown one a fresh id
// is chosen and the requested one ignored, so the caller must keep the returned id for KillTimer.
UINT_PTR SetThreadTimer(UINT_PTR nIDEvent, UINT uElapse, void (*proc)(HWND, UINT, UINT_PTR, DWORD)) {
  if (!proc || !qApp) return 0;  // there is no thread message queue to post WM_TIMER to
  auto& timers = ThreadTimers();
  auto it = timers.find(nIDEvent);
  if (it == timers.end() || !it->second.timer) {
    UINT_PTR id = ++g_nextThreadTimer;
    while (id == 0 || timers.count(id)) id = ++g_nextThreadTimer;
    auto* t = new QTimer(qApp);
    t->setTimerType(Qt::PreciseTimer);
    // The lambda holds the id and not the entry: it looks the procedure up at each tick, so a
    // changed procedure takes effect and a killed timer calls nothing.
    QObject::connect(t, &QTimer::timeout, t, [id]() {
      auto found = ThreadTimers().find(id);
      if (found != ThreadTimers().end() && found->second.proc) found->second.proc(nullptr, WM_TIMER, id, ::GetTickCount());
    });
    // An entry whose QTimer has died is removed before the replacement goes in under its new id.
    if (it != timers.end()) timers.erase(it);
    it = timers.emplace(id, CThreadTimer{t, nullptr}).first;
  }
  it->second.proc = proc;
  // At least 1 ms, because a Qt timer of 0 fires whenever the event loop is idle and would keep
  // the processor busy.
  it->second.timer->start(int(std::max<UINT>(uElapse, 1)));
  return it->first;
}

BOOL KillThreadTimer(UINT_PTR id) {
  auto& timers = ThreadTimers();
  auto it = timers.find(id);
  if (it == timers.end()) return FALSE;
  if (QTimer* t = it->second.timer) {
    t->stop();
    t->deleteLater();  // the timer may be the one calling
  }
  timers.erase(it);
  return TRUE;
}
}  // namespace

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, void (CALLBACK* lpTimerFunc)(HWND, UINT, UINT_PTR, DWORD)) {
  if (!hWnd) return SetThreadTimer(nIDEvent, uElapse, lpTimerFunc);
  CWndState* s = AfxStateOf(hWnd);
  if (!s || !s->client) return 0;
  auto it = s->timers.find(nIDEvent);
  // Setting an id again replaces the timer. The old Qt timer has to be killed, or it would go on
  // firing under an id that timerIds no longer knows.
  if (it != s->timers.end()) {
    s->client->killTimer(it->second);
    s->timerIds.erase(it->second);
    s->timers.erase(it);
  }
  int qid = s->client->startTimer(int(std::max<UINT>(uElapse, 1)), Qt::PreciseTimer);
  if (qid == 0) return 0;
  // Kept in both directions: from the program's id to stop the timer, and from Qt's id to tell
  // which timer a Qt event belongs to.
  s->timers[nIDEvent] = qid;
  s->timerIds[qid] = nIDEvent;
  s->timerElapse[nIDEvent] = std::max<UINT>(uElapse, 1);
  // A timer set again without a procedure must lose the earlier one, or that would still be found
  // for it.
  if (lpTimerFunc) s->timerProcs[nIDEvent] = lpTimerFunc;
  else s->timerProcs.erase(nIDEvent);
  // 0 would read as failure, so a timer with id 0 reports 1, while its entry stays under 0.
  return nIDEvent ? nIDEvent : 1;
}
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  if (!hWnd) return KillThreadTimer(uIDEvent);
  CWndState* s = AfxStateOf(hWnd);
  if (!s) return FALSE;
  auto it = s->timers.find(uIDEvent);
  if (it == s->timers.end()) return FALSE;
  if (s->client) s->client->killTimer(it->second);
  // The reverse entry goes first, because it is reached through the iterator that the next line
  // makes invalid.
  s->timerIds.erase(it->second);
  s->timers.erase(it);
  s->timerElapse.erase(uIDEvent);
  return TRUE;
}
UINT AfxGetTimerElapse(HWND hWnd, UINT_PTR nIDEvent) {
  CWndState* s = AfxStateOf(hWnd);
  if (!s) return 0;
  auto it = s->timerElapse.find(nIDEvent);
  // The interval in milliseconds as SetTimer stored it, at least 1, so 0 clearly means no such
  // timer.
  return it == s->timerElapse.end() ? 0 : it->second;
}
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (CALLBACK* fn)(HWND, UINT, UINT_PTR, DWORD)) {
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, fn);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

// ---- Scroll bars (custom windows) ----
namespace {
// The furthest position with a full page still inside the range: 0 to 99 with a page of 10 gives
// 90, a page of 0 gives 99. A page larger than the range gives nMin, never less.
int MaxPos(const SCROLLINFO& si) { return std::max(si.nMin, si.nMax - std::max(int(si.nPage) - 1, 0)); }
void SyncBar(CWndState* s, int bar) {
  QScrollBar* b = s->bars[bar];
  if (!b) return;
  const SCROLLINFO& si = s->sbi[bar];
  // Without this, setting the value would come back as if the user had scrolled.
  QSignalBlocker block(b);
  // Set before the value, because Qt cuts a value to the range in force at that moment.
  b->setRange(si.nMin, MaxPos(si));
  b->setPageStep(std::max<int>(int(si.nPage), 1));
  b->setValue(si.nPos);
  b->setSliderPosition(si.nPos);
}
void ShowBar(CWndState* s, int bar, bool show) {
  DWORD flag = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
  DWORD old = s->style;
  if (show) s->style |= flag;
  else s->style &= ~flag;
  // The class behaviour adds or removes the bar when it sees the style. Nothing is told when the
  // bit was already right, which spares a new layout for each scroll update.
  if (old != s->style) s->proc->StyleChanged(*s);
}
}  // namespace

BOOL GetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO lpsi) {
  // With SB_CTL the handle is a scroll bar control itself, which answers by message and keeps its
  // own values.
  if (nBar == SB_CTL) return BOOL(::SendMessage(hWnd, 0x00EA /* SBM_GETSCROLLINFO */, 0, reinterpret_cast<LPARAM>(lpsi)));
  CWndState* s = AfxStateOf(hWnd);
  if (!s || !lpsi || (nBar != SB_HORZ && nBar != SB_VERT)) return FALSE;
  const SCROLLINFO& si = s->sbi[nBar];
  // Just the fields named in the mask are written; the others keep what the caller had in them.
  if (lpsi->fMask & SIF_RANGE) { lpsi->nMin = si.nMin; lpsi->nMax = si.nMax; }
  if (lpsi->fMask & SIF_PAGE) lpsi->nPage = si.nPage;
  if (lpsi->fMask & SIF_POS) lpsi->nPos = si.nPos;
  // While the user drags, the slider runs ahead of nPos, which the program sets; without a bar
  // both are the same.
  if (lpsi->fMask & SIF_TRACKPOS) lpsi->nTrackPos = s->bars[nBar] ? s->bars[nBar]->sliderPosition() : si.nPos;
  return TRUE;
}

// Range, page and position are applied in this order because each limits the next: the page to the
// range's length, the position to what range and page leave. Returns the position after that.
int SetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO lpsi, BOOL) {
  if (nBar == SB_CTL) return int(::SendMessage(hWnd, 0x00E9 /* SBM_SETSCROLLINFO */, TRUE, reinterpret_cast<LPARAM>(lpsi)));
  CWndState* s = AfxStateOf(hWnd);
  if (!s || !lpsi || (nBar != SB_HORZ && nBar != SB_VERT)) return 0;
  SCROLLINFO& si = s->sbi[nBar];
  if (lpsi->fMask & SIF_RANGE) { si.nMin = lpsi->nMin; si.nMax = lpsi->nMax; }
  // A page of 200 on the range 0 to 99 is cut to 100, the number of positions in the range.
  if (lpsi->fMask & SIF_PAGE) si.nPage = std::min<UINT>(lpsi->nPage, UINT(std::max(si.nMax - si.nMin + 1, 0)));
  if (lpsi->fMask & SIF_POS) si.nPos = lpsi->nPos;
  // Applied even when just range or page changed: position 95 becomes 90 once the page is 10 on 0
  // to 99. MaxPos is not below nMin, as clamp requires.
  si.nPos = std::clamp(si.nPos, si.nMin, MaxPos(si));
  if (lpsi->fMask & (SIF_RANGE | SIF_PAGE)) {
    // A bar is of use only when the page does not cover the range: on 0 to 99 a page of 99 needs
    // one, a page of 100 does not.
    bool needed = si.nMax > si.nMin && (si.nPage == 0 || int(si.nPage) <= si.nMax - si.nMin);
    // With this flag the bar's visibility stays as it is, even when there is nothing to scroll.
    if (!(lpsi->fMask & SIF_DISABLENOSCROLL)) ShowBar(s, nBar, needed);
  }
  SyncBar(s, nBar);
  return si.nPos;
}

int GetScrollPos(HWND hWnd, int nBar) {
  SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
}
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
  // Read first, since the result is the position before the change; SetScrollInfo itself returns
  // the new one.
  int old = GetScrollPos(hWnd, nBar);
  SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, nPos, 0};
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return old;
}
BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
  SCROLLINFO si{sizeof(si), SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hWnd, nBar, &si)) return FALSE;
  if (lpMinPos) *lpMinPos = si.nMin;
  if (lpMaxPos) *lpMaxPos = si.nMax;
  return TRUE;
}
BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  // Page and position are not in the mask, so the page stays and the position is cut to the new
  // range. The bar may appear or vanish as a result.
  SCROLLINFO si{sizeof(si), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return TRUE;
}
BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
  CWndState* s = AfxStateOf(hWnd);
  if (!s) return FALSE;
  if (wBar == SB_HORZ || wBar == SB_BOTH) ShowBar(s, SB_HORZ, bShow);
  if (wBar == SB_VERT || wBar == SB_BOTH) ShowBar(s, SB_VERT, bShow);
  return TRUE;
}
int CWnd::GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
void CWnd::GetScrollRange(int nBar, LPINT a, LPINT b) const { ::GetScrollRange(m_hWnd, nBar, a, b); }
void CWnd::SetScrollRange(int nBar, int a, int b, BOOL r) { ::SetScrollRange(m_hWnd, nBar, a, b, r); }
// The mask parameter replaces whatever the caller had put in fMask.
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO p, UINT nMask) { p->fMask = nMask; return ::GetScrollInfo(m_hWnd, nBar, p); }
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO p, BOOL r) { ::SetScrollInfo(m_hWnd, nBar, p, r); return TRUE; }
int CWnd::GetScrollLimit(int nBar) {
  CWndState* s = State();
  // The largest position that can be reached with the present page, not nMax. A scroll bar control
  // is not covered and gives 0.
  return s && (nBar == SB_HORZ || nBar == SB_VERT) ? MaxPos(s->sbi[nBar]) : 0;
}
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) { ::ShowScrollBar(m_hWnd, int(nBar), bShow); }
BOOL CWnd::EnableScrollBar(int nSBFlags, UINT nArrowFlags) {
  CWndState* s = State();
  if (!s) return FALSE;
  for (int b = 0; b < 2; ++b)
    if ((nSBFlags == b || nSBFlags == SB_BOTH) && s->bars[b]) s->bars[b]->setEnabled(nArrowFlags != ESB_DISABLE_BOTH);
  return TRUE;
}

// ---- Menus, icons, misc ----
CMenu* CWnd::GetMenu() const { CWndState* s = State(); return s ? CMenu::FromHandle(s->menu) : nullptr; }
BOOL CWnd::SetMenu(CMenu* pMenu) {
  CWndState* s = State();
  if (!s) return FALSE;
  // Just the handle is exchanged; the former menu is not destroyed and stays the caller's
  // business.
  s->menu = pMenu ? pMenu->m_hMenu : nullptr;
  s->proc->MenuChanged(*s);
  return TRUE;
}
void CWnd::DrawMenuBar() {
  if (CWndState* s = State()) s->proc->MenuChanged(*s);
}
void CWnd::DragAcceptFiles(BOOL bAccept) {
  CWndState* s = State();
  if (!s || !s->client) return;
  s->acceptFiles = bAccept != FALSE;
  s->client->setAcceptDrops(s->acceptFiles);
}
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  CWndState* s = State();
  if (!s) return nullptr;
  HICON old = s->icons[bBigIcon ? 1 : 0];
  // Index 1 holds the big icon and 0 the small one; the previous one is handed back to the caller.
  s->icons[bBigIcon ? 1 : 0] = hIcon;
  return old;
}
HICON CWnd::GetIcon(BOOL bBigIcon) const { CWndState* s = State(); return s ? s->icons[bBigIcon ? 1 : 0] : nullptr; }
int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
  return ::MessageBoxA(m_hWnd, lpszText, lpszCaption, nType);
}

QWidget* CWnd::GetQWidget() const { CWndState* s = State(); return s ? s->client.data() : nullptr; }
QWidget* CWnd::GetFrameQWidget() const { CWndState* s = State(); return s ? s->frame.data() : nullptr; }

// The same name gives the same number as long as the process lives. Numbers follow the order of
// registration from 0xC000 up, so they must not be stored for a later run. A null name gives 0.
UINT RegisterWindowMessageA(LPCSTR lpString) {
  static std::map<std::string, UINT> names;
  static UINT next = 0xC000;
  if (!lpString) return 0;
  auto [it, added] = names.emplace(lpString, next);
  // The number is used up only when the name was new; emplace leaves an existing entry unchanged.
  if (added) ++next;
  return it->second;
}

void CWnd::DoDataExchange(CDataExchange*) {}
BOOL CWnd::ExecuteDlgInit(LPCSTR) { return TRUE; }
