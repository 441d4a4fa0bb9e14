// The yardstick of bench_startup: a minimal Qt program that shows one empty
// window and ends once it has been painted.
#include <QApplication>
#include <QWidget>

#include <unistd.h>

#include "PaintWatcher.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(640, 480);
  window.show();
  _exit(WaitForPaint(window) ? 0 : 3);
}
