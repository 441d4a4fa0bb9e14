// Waiting in a test for what comes at its own pace (media playing, say):
// the program's events run until done() holds, a minute at most; a loaded
// machine only makes it take longer.
#pragma once

#include <functional>

#include "ui/FrameWnd.h"
#include "ui/Wnd.h"

// Qt last: its keyword macros would break the headers above.
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>
#include <QWidget>

inline bool RunUntil(const std::function<bool()>& done) {
  QDeadlineTimer deadline(60000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    AfxPumpMessages();
    QThread::msleep(5);
  }
  return true;
}

// The window shown, with its frame and the program's main window, and
// painted as a person's window is before anything is done with it: the
// program's events run until a paint of the window itself was handled.
inline bool ShownAndPainted(CWnd& wnd) {
  class CPaintSeen : public QObject {
  public:
    explicit CPaintSeen(QWidget* pWidget) : m_pWidget(pWidget) {
      auto* pArea = qobject_cast<QAbstractScrollArea*>(pWidget);
      m_pViewport = pArea ? pArea->viewport() : nullptr;
    }
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
      if (pEvent->type() == QEvent::Paint && (pObject == m_pWidget || (m_pViewport && pObject == m_pViewport)))
        m_bSeen = true;
      return false;
    }
    bool m_bSeen = false;

  private:
    QWidget* m_pWidget;
    QWidget* m_pViewport;
  };
  if (!wnd.GetQWidget()) return false;
  if (CWnd* pMain = AfxGetMainWnd()) pMain->ShowWindow(SW_SHOW);
  if (CFrameWnd* pFrame = wnd.GetParentFrame()) pFrame->ShowWindow(SW_SHOW);
  wnd.ShowWindow(SW_SHOW);
  CPaintSeen seen(wnd.GetQWidget());
  QCoreApplication::instance()->installEventFilter(&seen);
  wnd.Invalidate();
  const bool bPainted = RunUntil([&] { return seen.m_bSeen; });
  QCoreApplication::instance()->removeEventFilter(&seen);
  return bPainted;
}
