// Internal to the window layer: the in-place edit window of list and tree
// views editing an item's label. It is a real "Edit" child window (so the
// owner's parent can subclass or limit it), ends with Enter (keep), Escape
// (cancel) or losing the focus to another window (keep), and hands the
// outcome back to its view.
#pragma once

#include <QObject>
#include <QRect>

#include <functional>

#include "ui/Wnd.h"

class CAfxLabelEdit : public QObject {
public:
  // Called once per edit: the new text, or null when cancelled.
  using EndFn = std::function<void(const char* text)>;
  ~CAfxLabelEdit() override;
  // Opens the edit over rc (owner's client coordinates) with text selected.
  HWND Begin(HWND owner, const QRect& rc, const CString& text, EndFn end);
  void End(bool keep);
  HWND Window() const { return m_edit; }
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  HWND m_edit = nullptr;
  HWND m_owner = nullptr;
  EndFn m_end;
};
