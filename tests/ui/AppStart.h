// Starting and ending a program's application object inside a test, as its
// process would: the words of a command line, then InitInstance.
#pragma once

#include <string>
#include <vector>

#include "afx/WinApp.h"
#include "ui/MessageLoop.h"
#include "ui/Wnd.h"

// Runs start-up of app as the program named argv0 with the words of a
// command line.
inline BOOL StartAppWith(CWinApp& app, const char* argv0, const std::vector<std::string>& words) {
  static std::vector<std::string> store;
  static std::string line;
  store = words;
  store.insert(store.begin(), argv0);
  std::vector<char*> argv;
  for (auto& s : store) argv.push_back(s.data());
  AfxSetCommandLineArgs(int(argv.size()), argv.data());
  line.clear();
  for (size_t i = 1; i < store.size(); ++i) line += (i > 1 ? " " : "") + store[i];
  app.m_lpCmdLine = line.data();
  return app.InitInstance();
}

// Closes the documents and the main window, then ExitInstance.
inline void ShutdownApp(CWinApp& app) {
  app.CloseAllDocuments(TRUE);
  if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd) app.m_pMainWnd->DestroyWindow();
  app.m_pMainWnd = nullptr;
  app.ExitInstance();
}
