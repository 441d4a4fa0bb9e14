// Internal to the window layer: what the standard controls share — making
// the control's widget, following the window font, byte/character position
// conversion for UTF-8 texts, and the notifications to the parent.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "ui/WndState.h"

class QAbstractItemView;
class QKeyEvent;

class CCtrlClassProc : public CWndClassProc {
public:
  void FontChanged(CWndState& s) override {
    if (s.client) s.client->setFont(AfxWindowQFont(s));
  }

protected:
  // Makes the widget of type W (an AfxWidget/AfxScrollWidget) as the window.
  template <class W, class... Args>
  W* Make(CWndState& s, QWidget* parent, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)...);
    if (parent) w->setParent(parent);
    w->m_state = &s;
    s.frame = w;
    s.client = w;
    w->setFont(AfxWindowQFont(s));
    return w;
  }
};

// UTF-8 byte offsets (what the system's code counts) and QString positions.
inline int AfxByteOffset(const QString& text, int pos) {
  return int(text.left(std::clamp(pos, 0, int(text.size()))).toUtf8().size());
}
inline int AfxCharPos(const QString& text, int byteOffset) {
  if (byteOffset < 0) return int(text.size());
  int bytes = 0;
  for (int i = 0; i < text.size(); ++i) {
    if (bytes >= byteOffset) return i;
    char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size()) {
      bytes += 4;
      ++i;
    } else {
      bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
  }
  return int(text.size());
}
// The colours a control's parent picks for it with message (a WM_CTLCOLOR*),
// as Win32 asks before each paint: the DC starts with the window text colour
// and the system colour nSysBack; a solid brush returned gives the
// background. False without a parent.
bool AfxAskParentColours(CWndState& s, UINT message, int nSysBack, COLORREF& text, COLORREF& back);
// Strips the '&' mnemonic marks of a caption for widgets that show it plainly.
QString AfxStripMnemonic(const QString& text);
// Item text search shared by list and combo boxes: case-insensitive prefix
// (or exact) match, starting after nStart and wrapping around; -1 if none.
int AfxFindItem(const QStringList& items, int nStart, const char* text, bool exact);
// A key pressed in a list (list view, list box): the keys that move the focus
// select where they land, also from a list with nothing selected. Qt puts the
// focus on the first item when the list gets the focus, unselected, so an
// arrow would step past it (a list of one row could not be chosen) and Home
// would select nothing. There the arrows select the focused item (the first
// when none) and the other moves select where the focus stays. `sideways`:
// Left and Right step between items (not in rows of one item each). `base`
// is the view's own handling of the key.
void AfxListKeyPress(QAbstractItemView* view, QKeyEvent* e, bool sideways, const std::function<void()>& base);
