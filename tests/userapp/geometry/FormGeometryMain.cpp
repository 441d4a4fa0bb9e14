// orlund_form_geometry FORM-FILE: opens the form in the user program, as a
// user would from the command line, and prints what the form shows (see
// tests/ui/FormGeometry.h), so that the designer's tests can compare their
// preview with it. Exit code 2 when the form did not open.
#include <cstdio>

#include <QApplication>

#include "tests/ui/AppStart.h"
#include "tests/ui/FormGeometry.h"
#include "ui/MessageLoop.h"
#include "kolt/ui/KoltInstallWindowHooks.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FORM-FILE\n", argv[0]);
    return 1;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  KoltInstallWindowHooks();
  InstallFormDocument();
  int rc = 2;
  {
    COrlundApp app;
    if (StartAppWith(app, "orlund", {std::string("/IFormFile:\"") + argv[1] + "\""})) {
      AfxPumpMessages();
      if (auto* view = dynamic_cast<COrlundView*>(app.GetActiveView())) {
        std::fputs(DescribeRunningForm(*view).c_str(), stdout);
        rc = 0;
      }
    }
    ShutdownApp(app);
  }
  return rc;
}
