// FormProgram: the user program started for a benchmark on a settings
// folder of its own, with one embedded server on a given folder, and a
// form that formbuild makes from a description opened from its file.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "FormBuild.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/GridCtrlAttributes.h"
#include "formmodel/VyrDoc.h"
#include "ui/MessageLoop.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"

class FormProgram {
public:
  std::string config;
  COrlundApp* app = nullptr;
  COrlundView* view = nullptr;

  FormProgram() = default;
  FormProgram(const FormProgram&) = delete;
  FormProgram& operator=(const FormProgram&) = delete;

  // tag names the settings folder; server the embedded server on folder;
  // description is formbuild's text after its "server" line, and the form
  // is kept as forms/<formName>. prepare runs before the program starts,
  // adjust on the built form before it is written.
  bool Start(const std::string& tag, const std::string& server, const std::string& folder,
             const std::string& description, const std::string& formName,
             const std::function<void(COrlundApp&)>& prepare = {},
             const std::function<void(CVyrDoc&)>& adjust = {}) {
    if (!StartApp(tag, prepare, [&] {
          std::ofstream(config + "/kolt-servers.def")
              << "[server " << server << "]\ndriver = sqlite\nlocation = " << folder << "\n";
        }))
      return false;
    formbuild::Description d;
    std::string error;
    if (!formbuild::Parse("server " + server + "\n" + description, d, error)) return false;
    const std::string base = config + "/forms/" + formName;
    {
      CVyrDoc doc;
      formbuild::Build(d, doc);
      if (adjust) adjust(doc);
      if (!formbuild::WriteFiles(doc, base)) return false;
    }
    return OpenForm(base + ".vyr");
  }

  // The program on the servers it knows by itself (the embedded DEMO
  // server), with the form file at path opened.
  bool StartOnFile(const std::string& tag, const std::string& path,
                   const std::function<void(COrlundApp&)>& prepare = {}) {
    return StartApp(tag, prepare, [] {}) && OpenForm(path);
  }

  bool OpenForm(const std::string& path) {
    auto* doc = dynamic_cast<COrlundDoc*>(app->OpenDocumentFile(path.c_str()));
    AfxPumpMessages();
    view = doc ? doc->GetFormView() : nullptr;
    return view != nullptr;
  }

  // The form's first grid object and its record, set to read every row
  // (commit scope 2, no row limit); FALSE without one.
  bool FindGrid(CCorvelOb*& ob, CGridCtrlAttributes*& record) const {
    record = nullptr;
    for (INT_PTR i = 0; i < view->GetObCount() && !record; ++i)
      if (auto* ctrl = dynamic_cast<CGridCtrl*>(COrlundView::GetObjectCtrl(view->GetOb(i)))) {
        ob = view->GetOb(i);
        record = &ctrl->GetRecord();
      }
    if (!record) return false;
    record->m_wCommitScope = 2;
    record->m_nRowLimit = -1;
    return true;
  }

  // A settings folder of the run's own (settings written before the start
  // by configure), then the application started.
  bool StartApp(const std::string& tag, const std::function<void(COrlundApp&)>& prepare,
                const std::function<void()>& configure) {
    namespace fs = std::filesystem;
    config = (fs::temp_directory_path() / ("bench-" + tag + "-" + std::to_string(::getpid()))).string();
    fs::create_directories(config + "/forms");
    setenv("ORLUND_CONFIG_DIR", config.c_str(), 1);
    configure();
    formbuild::Initialise();
    InstallFormDocument();
    app = new COrlundApp;
    if (prepare) prepare(*app);
    static char name[] = "orlund";
    static char* argv[] = {name, nullptr};
    AfxSetCommandLineArgs(1, argv);
    static char empty[] = "";
    app->m_lpCmdLine = empty;
    if (!app->InitInstance()) return false;
    app->LoadOptions();
    return true;
  }

  ~FormProgram() {
    if (app) {
      app->CloseAllDocuments(TRUE);
      if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
      app->m_pMainWnd = nullptr;
      app->ExitInstance();
      delete app;
    }
    std::error_code ec;
    std::filesystem::remove_all(config, ec);
  }
};
