// The program's message loop over QApplication.
#include <QApplication>
#include <QEventLoop>
#include <QSessionManager>

#include "ui/FileTypes.h"
#include "ui/MessageLoop.h"
#include "ui/MsgBoxPresenter.h"
#include "ui/Shell.h"
#include "ui/Wnd.h"
#include "win32/LocaleData.h"

void AfxInitWindowLayer(int& argc, char** argv) {
  if (!QApplication::instance()) new QApplication(argc, argv);
  // The application set every category of the C library's locale to the
  // user's, its numbers too.
  SetProcessLocale();
  QApplication::setQuitOnLastWindowClosed(false);  // the program ends with PostQuitMessage
  AfxInstallMessageBoxPresenter();
  AfxSetShellOpener(nullptr);
  AfxInstallDesktopFileTypes();
  // Without leave to ask, nothing is asked and nothing written unasked.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager& manager) {
    if (manager.allowsInteraction() && !AfxQueryEndSession()) manager.cancel();
  });
}

BOOL AfxQueryEndSession() {
  CWnd* main = AfxGetMainWnd();
  return !main || !main->GetSafeHwnd() || main->SendMessage(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) != 0;
}

namespace {
QEventLoop* g_mainLoop = nullptr;
}  // namespace

// A loop of our own rather than the application's: quitting the
// application's loop while none runs would end the next modal loop at once.
int AfxRunMessageLoop() {
  if (!QApplication::instance()) return 0;
  QEventLoop loop;
  QEventLoop* outer = g_mainLoop;
  g_mainLoop = &loop;
  int code = loop.exec();
  g_mainLoop = outer;
  return code;
}

void AfxQuitMessageLoop(int nExitCode) {
  if (g_mainLoop) g_mainLoop->exit(nExitCode);
}
