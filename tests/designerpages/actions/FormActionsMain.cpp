// orlund_form_actions FORM-FILE STEP...: opens the form in the user program
// as a user would from the command line and takes the steps in order,
// writing what the user would see to standard output, one thing a line:
//   press:NAME       clicks the button NAME of the current form (the first,
//                    or the one "open" opened last)
//   type:NAME=TEXT   types TEXT into the control NAME of the current form
//   open:FILE        "open|FILE", then opens the form FILE as File Open
//                    does ("missing|FILE" when it did not open); it is the
//                    current form from then on
//   close            closes the current form's window as its close box does
//   show             "show|", every open form ("form|TITLE"), then each of its
//                    controls that has a window ("NAME|TEXT", a combo
//                    box's items after it: "NAME|TEXT|ITEM|ITEM..."),
//                    then "end|"
//   main             "main|open" while the main window is there, else
//                    "main|closed"
//   sql              "sql|STATEMENT": the current form's last search as it
//                    ran
//   rect:NAME        "rect|NAME|LEFT,TOP,WIDTH,HEIGHT": the window of the
//                    current form's control NAME as it shows in the view
// Every message box is written as "box|TEXT" and answered OK (Yes for a
// question); every modal dialog as "modal|WHAT", cancelled; every document or program the desktop is asked to open is
// written as "opened|FILE|PARAMETERS|size:BYTES" (size -1: no such file).
// Exit code 2 when the form did not open, 3 for a step it does not know.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <QApplication>

#include "kolt/ui/KoltInstallWindowHooks.h"
#include "tests/ui/AppStart.h"
#include "ui/FrameWnd.h"
#include "ui/MessageLoop.h"
#include "ui/ModalResponder.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"
#include "win32/Shell.h"

namespace {

void Line(const std::string& text) {
  std::fputs((text + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

CCorvelCtrl* ControlNamed(COrlundView& view, const std::string& name) {
  for (INT_PTR i = 0; i < view.GetObCount(); ++i)
    if (std::string(view.GetOb(i)->GetCode()) == name) return dynamic_cast<CCorvelCtrl*>(view.GetOb(i));
  return nullptr;
}

void Describe(COrlundView& view) {
  CString title;
  if (CDocument* pDoc = view.GetDocument()) title = pDoc->GetTitle();
  Line("form|" + std::string(title));
  for (INT_PTR i = 0; i < view.GetObCount(); ++i) {
    auto* pCtrl = dynamic_cast<CCorvelCtrl*>(view.GetOb(i));
    CWnd* pWnd = pCtrl ? pCtrl->GetCtrlWnd() : nullptr;
    if (!pWnd) continue;
    CString text;
    pWnd->GetWindowText(text);
    std::string line = std::string(pCtrl->GetCode()) + "|" + OneLine(std::string(text));
    // A combo box's items follow its text.
    const int nItems = int(pWnd->SendMessage(CB_GETCOUNT));
    for (int k = 0; k < nItems; ++k) {
      char item[512] = {};
      if (pWnd->SendMessage(CB_GETLBTEXTLEN, WPARAM(k)) < LRESULT(sizeof item))
        pWnd->SendMessage(CB_GETLBTEXT, WPARAM(k), reinterpret_cast<LPARAM>(item));
      line += std::string("|") + item;
    }
    Line(line);
  }
}

// Every open form's view, in the order the templates hold them.
std::vector<COrlundView*> FormViews(CWinApp& app) {
  std::vector<COrlundView*> views;
  for (POSITION tp = app.GetFirstDocTemplatePosition(); tp;) {
    CDocTemplate* pTemplate = app.GetNextDocTemplate(tp);
    for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;)
      if (auto* pDoc = dynamic_cast<COrlundDoc*>(pTemplate->GetNextDoc(pos)))
        if (COrlundView* view = pDoc->GetFormView()) views.push_back(view);
  }
  return views;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FORM-FILE STEP...\n", argv[0]);
    return 1;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  KoltInstallWindowHooks();
  InstallFormDocument();
  int rc = 2;
  {
    COrlundApp app;
    auto answer = [](HWND, const MessageBoxCall& box) {
      Line("box|" + OneLine(box.text));
      const UINT buttons = box.type & 0xF;
      return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
    };
    SetMessageBoxPresenter(answer);
    // No one is there to answer a dialog: it is cancelled, and said.
    CModalResponder::Install([](const CString& what) { Line("modal|" + OneLine(std::string(what))); });
    const BOOL bStarted = StartAppWith(app, "orlund", {std::string("/IFormFile:\"") + argv[1] + "\""});
    // Again after start-up, which may install the desktop's own presenter.
    SetMessageBoxPresenter(answer);
    SetShellOpener([](HWND, LPCSTR, LPCSTR file, LPCSTR parameters, LPCSTR, INT) -> INT_PTR {
      std::error_code ec;
      const std::string path = file ? file : "";
      const auto size = std::filesystem::file_size(path, ec);
      Line("opened|" + path + "|" + (parameters ? parameters : "") + "|size:" +
           (ec ? std::string("-1") : std::to_string(size)));
      return 42;
    });
    AfxPumpMessages();
    COrlundView* current = bStarted ? dynamic_cast<COrlundView*>(app.GetActiveView()) : nullptr;
    if (current) rc = 0;
    // The current form, while it is open.
    auto currentView = [&]() -> COrlundView* {
      for (COrlundView* view : FormViews(app))
        if (view == current) return current;
      return nullptr;
    };
    for (int i = 2; rc == 0 && i < argc; ++i) {
      const std::string step = argv[i];
      if (step.rfind("open:", 0) == 0) {
        const std::string file = step.substr(5);
        Line("open|" + file);
        CDocument* pDoc = app.OpenDocumentFile(file.c_str());
        AfxPumpMessages();
        auto* pForm = dynamic_cast<COrlundDoc*>(pDoc);
        current = pForm ? pForm->GetFormView() : nullptr;
        if (!current) Line("missing|" + file);
      } else if (step == "close") {
        COrlundView* view = currentView();
        if (CFrameWnd* frame = view ? view->GetParentFrame() : nullptr) frame->SendMessage(WM_CLOSE);
        AfxPumpMessages();
        current = nullptr;
      } else if (step.rfind("press:", 0) == 0 || step.rfind("type:", 0) == 0) {
        COrlundView* view = currentView();
        const bool bPress = step[0] == 'p';
        std::string name = step.substr(bPress ? 6 : 5), text;
        if (!bPress) {
          const size_t at = name.find('=');
          text = at == std::string::npos ? std::string() : name.substr(at + 1);
          name = name.substr(0, at);
        }
        CCorvelCtrl* pCtrl = view ? ControlNamed(*view, name) : nullptr;
        CWnd* pWnd = pCtrl ? pCtrl->GetCtrlWnd() : nullptr;
        if (!pWnd) {
          Line("missing|" + name);
          continue;
        }
        if (bPress)
          pWnd->SendMessage(BM_CLICK);
        else
          pWnd->SetWindowText(text.c_str());
        AfxPumpMessages();
      } else if (step == "show") {
        Line("show|");
        for (COrlundView* view : FormViews(app)) Describe(*view);
        Line("end|");
      } else if (step.rfind("rect:", 0) == 0) {
        COrlundView* view = currentView();
        const std::string name = step.substr(5);
        CCorvelCtrl* pCtrl = view ? ControlNamed(*view, name) : nullptr;
        CWnd* pWnd = pCtrl ? pCtrl->GetCtrlWnd() : nullptr;
        if (!pWnd) {
          Line("missing|" + name);
          continue;
        }
        CRect rc;
        pWnd->GetWindowRect(&rc);
        view->ScreenToClient(&rc);
        Line("rect|" + name + "|" + std::to_string(rc.left) + "," + std::to_string(rc.top) + "," +
             std::to_string(rc.Width()) + "," + std::to_string(rc.Height()));
      } else if (step == "sql") {
        COrlundView* view = currentView();
        Line("sql|" + (view ? OneLine(std::string(view->GetSavedSelect())) : std::string()));
      } else if (step == "main") {
        Line(app.m_pMainWnd && app.m_pMainWnd->m_hWnd && ::IsWindow(app.m_pMainWnd->m_hWnd) ? "main|open"
                                                                                           : "main|closed");
      } else {
        std::fprintf(stderr, "unknown step %s\n", step.c_str());
        rc = 3;
      }
    }
    SetShellOpener(nullptr);
    ShutdownApp(app);
    CModalResponder::Uninstall();
    SetMessageBoxPresenter(nullptr);
  }
  return rc;
}
