// orlund_grid_show FORM-FILE: opens the form in the user program as a user
// would from the command line, searches, and prints every grid control:
// a line of its headings ("NAME|HEADING|HEADING..."), then its first three
// rows as shown ("NAME#ROW|CELL|CELL..."). Exit code 2 when the form did
// not open.
#include <cstdio>
#include <string>

#include <QApplication>

#include "grid/CorvelGridCtrl.h"
#include "kolt/ui/KoltInstallWindowHooks.h"
#include "runtime/VwGridCtrlOb.h"
#include "tests/ui/AppStart.h"
#include "ui/MessageLoop.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"

namespace {
std::string Describe(COrlundView& view) {
  std::string out;
  for (INT_PTR i = 0; i < view.GetObCount(); ++i) {
    auto* pOb = dynamic_cast<orlund::CVwGridCtrlOb*>(view.GetOb(i));
    auto* pGrid = pOb ? dynamic_cast<CCorvelGridCtrl*>(pOb->GetCtrlWnd()) : nullptr;
    if (!pGrid) continue;
    const std::string name = pOb->GetCode().GetString();
    const int nColumns = pGrid->CLCGrid::GetColumnCount();
    out += name;
    for (int c = 0; c < nColumns; ++c) {
      CColumnLayout* pLayout = pGrid->GetLayout(c);
      out += "|" + std::string(pLayout ? pLayout->m_strHeading.GetString() : "");
    }
    out += "\n";
    for (int r = 0; r < pGrid->GetRowCount() && r < 3; ++r) {
      out += name + "#" + std::to_string(r);
      for (int c = 0; c < nColumns; ++c) {
        CString text;
        int nMatched = 0;
        pGrid->CLCGrid::GetCellText(r, c, text, nMatched);
        out += "|" + std::string(text.Trim().GetString());
      }
      out += "\n";
    }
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
