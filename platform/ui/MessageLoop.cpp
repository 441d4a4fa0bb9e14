// The program's message loop over QApplication.
#include <QApplication>

#include "ui/MessageLoop.h"
#include "ui/MsgBoxPresenter.h"

void AfxInitWindowLayer(int& argc, char** argv) {
  if (!QApplication::instance()) new QApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);  // the program ends with PostQuitMessage
  AfxInstallMessageBoxPresenter();
}

int AfxRunMessageLoop() { return QApplication::instance() ? QApplication::exec() : 0; }
