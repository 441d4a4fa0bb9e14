// The yardstick of bench_startup: a minimal Qt program that shows one
// window with a Traditional Chinese label, so that it loads the same
// Chinese fonts the demo form needs, and ends once it has been painted.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

#include "PaintWatcher.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(640, 480);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QString::fromUtf8("員工資料：員工編號、姓名、部門、到職日、薪資"), &window));
  window.show();
  _exit(WaitForPaint(window) ? 0 : 3);
}
