// Notes the first paint of a widget: the moment a window is shown to the
// user. Shared by the two programs bench_startup starts.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>

class PaintWatcher : public QObject {
public:
  bool painted = false;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(watched, event);
  }
};

// Runs the event loop until the widget has painted (a repaint is asked for
// in case it painted before it was watched); false after 60 s.
inline bool WaitForPaint(QWidget& widget) {
  PaintWatcher watcher;
  widget.installEventFilter(&watcher);
  widget.update();
  QElapsedTimer t;
  t.start();
  while (!watcher.painted && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  widget.removeEventFilter(&watcher);
  return watcher.painted;
}
