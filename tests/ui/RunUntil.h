// Waiting in a test for what comes at its own pace (media playing, say):
// the program's events run until done() holds, a minute at most; a loaded
// machine only makes it take longer.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

#include "ui/Wnd.h"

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
