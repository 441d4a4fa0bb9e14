// The in-place label edit of list and tree views.
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

#include "ui/Dialog.h"
#include "ui/LabelEdit.h"
#include "ui/WndState.h"

// Runs one in-place edit at a time. Begin opens the child window and watches its widget;
// eventFilter turns Enter, Escape or a loss of focus into End, which reads the text, hides the
// window and calls the callback. Destroying the object drops the callback uncalled and takes the
// filter off the widget.
CAfxLabelEdit::~CAfxLabelEdit() {
  m_end = nullptr;
  if (CWndState* s = AfxStateOf(m_edit))
    if (s->client) s->client->removeEventFilter(this);
}

HWND CAfxLabelEdit::Begin(HWND owner, const QRect& rc, const CString& text, EndFn end) {
  End(false);
  HWND e = ::CreateWindowExA(0, "Edit", text, WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, rc.left(), rc.top(), rc.width(), rc.height(),
                             owner, nullptr, nullptr, nullptr);
  CWndState* s = AfxStateOf(e);
  if (!s || !s->client) return nullptr;
  m_edit = e;
  m_owner = owner;
  m_end = std::move(end);
  ::SendMessage(e, WM_SETFONT, WPARAM(::SendMessage(owner, WM_GETFONT, 0, 0)), FALSE);
  ::SendMessage(e, EM_SETSEL, 0, -1);
  s->client->installEventFilter(this);
  ::ShowWindow(e, SW_SHOW);
  ::SetFocus(e);
  return e;
}

void CAfxLabelEdit::End(bool keep) {
  HWND e = m_edit;
  if (!e) return;
  // Cleared before anything else, because hiding the window or moving the focus can lead back
  // here; a second call then returns at once and the callback runs only once.
  m_edit = nullptr;
  // Moved into a local so that the callback can call Begin again and store a new one without
  // overwriting the one that is running.
  EndFn end = std::move(m_end);
  m_end = nullptr;
  CString text;
  if (CWndState* s = AfxStateOf(e)) {
    if (s->client) s->client->removeEventFilter(this);
    int n = int(::SendMessage(e, WM_GETTEXTLENGTH, 0, 0));
    std::string buf(size_t(n) + 1, '\0');
    ::GetWindowTextA(e, buf.data(), n + 1);
    text = buf.c_str();
    bool hadFocus = s->client && s->client->hasFocus();
    ::ShowWindow(e, SW_HIDE);
    if (hadFocus && ::IsWindow(m_owner)) ::SetFocus(m_owner);
  }
  if (end) end(keep ? static_cast<const char*>(text) : nullptr);
  // The edit may be ending from inside its own event handling.
  QTimer::singleShot(0, [e]() {
    if (::IsWindow(e)) ::DestroyWindow(e);
  });
}

bool CAfxLabelEdit::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      End(key != Qt::Key_Escape);
      return true;
    }
  } else if (e->type() == QEvent::FocusOut) {
    // Switching windows leaves the edit open; focus elsewhere keeps the text.
    auto reason = static_cast<QFocusEvent*>(e)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) End(true);
  }
  return QObject::eventFilter(o, e);
}
