// orlund_form_search FORM-FILE [STEP...]: opens the form in the user program
// as a user would from the command line, searches, and prints every control
// that has a window: its name, its text and, for lists, their items, one
// control a line ("NAME|TEXT|ITEM|ITEM..."; a list box's text is its
// selected item); a LOB control showing text adds
// its editor's window style in hex ("NAME||style:HEX"), a ticked check box
// "(ticked)" after its text. Exit code 2 when the form did not open.
// With steps, the form is left as it opened and the steps run in order:
// "search" and "next" as the Search and Next Row buttons run them,
// "sql:STATEMENT" executed and committed on the form's connection (exit
// code 3 when it fails), "show" prints the controls and a line "--".
#include <cstdio>
#include <memory>
#include <string>

#include <QApplication>

#include "engine/ViewEngineSupport.h"
#include "foundations/KoltWrappers.h"
#include "grid/LOBImage.h"
#include "kolt/ui/KoltInstallWindowHooks.h"
#include "ui/ListBox.h"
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
    auto* pListBox = dynamic_cast<CListBox*>(pWnd);
    if (pListBox && pListBox->GetCurSel() >= 0) pListBox->GetText(pListBox->GetCurSel(), text);
    else if (!pListBox) pWnd->GetWindowText(text);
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
    for (int k = 0; pListBox && k < pListBox->GetCount(); ++k) {
      CString item;
      pListBox->GetText(k, item);
      out += std::string("|") + item.GetString();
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

// Runs one step on the open form; FALSE when a statement failed.
bool RunStep(COrlundView& view, const std::string& step) {
  if (step == "search") {
    view.Search(-1, FALSE);
    view.RefreshDependentLists(1);
  } else if (step == "next") {
    view.FetchRow(TRUE, FALSE);
    view.RefreshDependentLists(2);
  } else if (step == "show") {
    std::fputs((Describe(view) + "--\n").c_str(), stdout);
  } else if (step.rfind("sql:", 0) == 0) {
    std::unique_ptr<IAStatement> statement(view.CreateStatement());
    if (!statement) return false;
    statement->SetSqlText(step.substr(4).c_str());
    CKoltResult done(statement->Execute());
    if (done.IsError()) {
      std::fprintf(stderr, "%s: %s\n", step.c_str(), done.GetDescription().GetString());
      return false;
    }
    CKoltResult(view.GetConnection()->Commit());
  } else {
    std::fprintf(stderr, "unknown step %s\n", step.c_str());
    return false;
  }
  AfxPumpMessages();
  return true;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FORM-FILE [STEP...]\n", argv[0]);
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
        rc = 0;
        if (argc == 2) {
          view->Search(-1, FALSE);
          AfxPumpMessages();
          std::fputs(Describe(*view).c_str(), stdout);
        }
        for (int i = 2; i < argc && rc == 0; ++i)
          if (!RunStep(*view, argv[i])) rc = 3;
      }
    }
    ShutdownApp(app);
  }
  return rc;
}
