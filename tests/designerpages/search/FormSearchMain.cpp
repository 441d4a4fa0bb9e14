// orlund_form_search FORM-FILE: opens the form in the user program as a user
// would from the command line, searches, and prints every control that has
// a window: its name, its text and, for lists, their items, one control a
// line ("NAME|TEXT|ITEM|ITEM..."); a LOB control showing text adds its
// editor's window style in hex ("NAME||style:HEX"), a ticked check box
// "(ticked)" after its text. Exit code 2 when the form did not open.
#include <cstdio>
#include <string>

#include <QApplication>

#include "grid/LOBImage.h"
#include "kolt/ui/KoltInstallWindowHooks.h"
#include "tests/ui/AppStart.h"
#include "ui/MessageLoop.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"

namespace {
std::string Describe(COrlundView& view) {
  std::string out;
  for (INT_PTR i = 0; i < view.GetObCount(); ++i) {
    auto* pCtrl = dynamic_cast<CCorvelCtrl*>(view.GetOb(i));
    CWnd* pWnd = pCtrl ? pCtrl->GetCtrlWnd() : nullptr;
    if (!pWnd) continue;
    CString text;
    pWnd->GetWindowText(text);
    out += std::string(pCtrl->GetCode()) + "|" + std::string(text);
    // A ticked check box says so after its caption.
    if (pWnd->SendMessage(BM_GETCHECK) == BST_CHECKED) out += "|(ticked)";
    const int nItems = int(pWnd->SendMessage(CB_GETCOUNT));
    for (int k = 0; k < nItems && nItems > 0; ++k) {
      char item[512] = {};
      if (pWnd->SendMessage(CB_GETLBTEXTLEN, WPARAM(k)) < LRESULT(sizeof item))
        pWnd->SendMessage(CB_GETLBTEXT, WPARAM(k), reinterpret_cast<LPARAM>(item));
      out += std::string("|") + item;
    }
    if (auto* pLob = dynamic_cast<CLOBImage*>(pWnd))
      if (CWnd* pEditor = pLob->GetEditorWnd()) {
        char style[32];
        std::snprintf(style, sizeof style, "|style:%lX", static_cast<unsigned long>(pEditor->GetStyle()));
        out += style;
      }
    out += "\n";
  }
  return out;
}
}  // namespace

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
        view->Search(-1, FALSE);
        AfxPumpMessages();
        std::fputs(Describe(*view).c_str(), stdout);
        rc = 0;
      }
    }
    ShutdownApp(app);
  }
  return rc;
}
