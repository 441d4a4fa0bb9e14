// The program's message loop over QApplication.
#include <QApplication>

#include "ui/MessageLoop.h"
#include "ui/MsgBoxPresenter.h"
#include "ui/Shell.h"

void AfxInitWindowLayer(int& argc, char** argv) {
  if (!QApplication::instance()) new QApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);  // the program ends with PostQuitMessage
  AfxInstallMessageBoxPresenter();
  AfxSetShellOpener(nullptr);
}

int AfxRunMessageLoop() { return QApplication::instance() ? QApplication::exec() : 0; }
