// What the two programs' main frames do alike: the progress bar that long
// work shows in a status-bar pane, the window rectangle remembered in the
// profile, and the menu text of a server form in a recent-file list. Each
// frame keeps its own profile names, texts and ids and passes them in.
#pragma once

#include "afx/String.h"
#include "ui/ProgressCtrl.h"
#include "ui/Rect.h"
#include "win32/WinTypes.h"

class CFrameWnd;
class CStatusBar;
class CWnd;

// A progress bar laid over one pane of a frame's status bar while it runs.
// Nested begins share the bar of the first (and its range).
class CStatusProgress {
public:
  CStatusProgress() = default;
  ~CStatusProgress();
  CStatusProgress(const CStatusProgress&) = delete;
  CStatusProgress& operator=(const CStatusProgress&) = delete;

  // Shows a bar of range 0..nRange (at most 16 bits) stepping by one over
  // pane nPane; with nIdsMessage the frame's message pane shows that string.
  // Nothing changes while a bar is shown.
  void Begin(CFrameWnd& frame, CStatusBar& bar, int nPane, UINT nRange, UINT nIdsMessage);
  // Advances the bar one step; 0 without a bar, else the previous position.
  int Step();
  // Removes the bar and puts the frame's idle message back; nothing without
  // a bar.
  void End(CFrameWnd& frame);
  // Removes the bar without touching the message pane (the frame is going).
  void Destroy();
  CProgressCtrl* GetCtrl() const { return m_pCtrl; }

private:
  CProgressCtrl* m_pCtrl = nullptr;
};

// The profile values of a window's remembered rectangle: left, top, width
// and height in one section.
struct CProfileRectNames {
  CString section;
  LPCTSTR left;
  LPCTSTR top;
  LPCTSTR width;
  LPCTSTR height;
};

// The remembered rectangle; each value missing from the profile keeps the
// one of rcDefault.
CRect ReadProfileRect(const CProfileRectNames& names, const CRect& rcDefault);
// Writes the window's normal (restored) rectangle, also while it is
// maximised or minimised; FALSE when the window has no placement.
// pbMaximized, when given, tells whether it is shown maximised.
BOOL WriteProfileNormalRect(const CWnd& wnd, const CProfileRectNames& names, BOOL* pbMaximized = nullptr);

// A recent-file menu item that names a server form: the item's text up to
// and including its first blank (the accelerator number), then, after the
// first TAB, server, owner and form name each ended by a TAB, and a last
// field (the rest of the text).
struct CServerFormMenuText {
  CString prefix;
  CString server;
  CString owner;
  CString form;
  CString last;
  // "<prefix>server: owner.form"
  CString Caption() const { return prefix + server + ": " + owner + "." + form; }
};
// FALSE when the text does not hold all four TABs.
BOOL ParseServerFormMenuText(const CString& strText, CServerFormMenuText& entry);
