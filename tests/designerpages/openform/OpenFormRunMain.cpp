// orlund_open_form_run FORM-FILE [NAME=VALUE...] BUTTON: opens the form in
// the user program as a user would from the command line, types each value
// into the control of that name, searches and prints its controls ("---
// calling"), presses the button and prints the controls of the form that
// is active then ("--- opened"). Each control is a line "NAME|TEXT". Exit
// code 2 when the form did not open, 3 when it has no such control.
#include <cstdio>
#include <string>

#include <QApplication>

#include "kolt/ui/KoltInstallWindowHooks.h"
#include "tests/ui/AppStart.h"
#include "ui/MessageLoop.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"

namespace {
void Describe(COrlundView& view, const char* title) {
  std::printf("--- %s\n", title);
  for (INT_PTR i = 0; i < view.GetObCount(); ++i) {
    auto* pCtrl = dynamic_cast<CCorvelCtrl*>(view.GetOb(i));
    CWnd* pWnd = pCtrl ? pCtrl->GetCtrlWnd() : nullptr;
    if (!pWnd) continue;
    CString text;
    pWnd->GetWindowText(text);
    std::printf("%s|%s\n", pCtrl->GetCode().GetString(), text.GetString());
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FORM-FILE [NAME=VALUE...] BUTTON\n", argv[0]);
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
        const auto windowOf = [&](const std::string& name) -> CWnd* {
          auto* pCtrl = dynamic_cast<CCorvelCtrl*>(view->GetObByCode(name.c_str()));
          return pCtrl ? pCtrl->GetCtrlWnd() : nullptr;
        };
        rc = 0;
        for (int n = 2; n + 1 < argc && rc == 0; ++n) {
          const std::string arg = argv[n];
          const size_t eq = arg.find('=');
          CWnd* pWnd = eq == std::string::npos ? nullptr : windowOf(arg.substr(0, eq));
          if (pWnd) pWnd->SetWindowText(arg.substr(eq + 1).c_str());
          else rc = 3;
        }
        CWnd* pButton = windowOf(argv[argc - 1]);
        if (!pButton) rc = 3;
        if (rc == 0) {
          view->Search(-1, FALSE);
          AfxPumpMessages();
          Describe(*view, "calling");
          pButton->SendMessage(BM_CLICK);
          AfxPumpMessages();
          auto* opened = dynamic_cast<COrlundView*>(app.GetActiveView());
          if (opened && opened != view) Describe(*opened, "opened");
        }
      }
    }
    ShutdownApp(app);
  }
  return rc;
}
