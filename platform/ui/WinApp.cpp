// The window layer's half of the application object: the message loop with
// its idle processing, PreTranslateMessage for every input message, the main
// window, the start-up helper, CWinApp's document calls and its recent-file
// list. Plugged into the
// framework core's CWinThread/CWinApp at start-up (AFX_APP_WINDOW_SIDE).
#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <string>
#include <vector>

#include "afx/WinApp.h"
#include "ui/CommandLineInfo.h"
#include "ui/DocManager.h"
#include "ui/DocTemplate.h"
#include "ui/FrameWnd.h"
#include "ui/MessageLoop.h"
#include "ui/RecentFileList.h"
#include "win32/ProcessHeap.h"

namespace {
// WM_QUIT waiting for the loop (the window layer has no message queue of
// its own: posted messages are Qt events).
bool g_quitPending = false;
int g_quitCode = 0;
CWnd* g_mainWndNoApp = nullptr;  // AfxSetMainWnd without an application object
std::vector<std::string>& Args() {
  static auto* args = new std::vector<std::string>;
  return *args;
}

int Run(CWinThread* t) {
  BOOL idle = TRUE;
  LONG count = 0;
  for (;;) {
    while (idle && !g_quitPending)
      if (!t->OnIdle(count++)) idle = FALSE;
    if (!t->PumpMessage()) return t->ExitInstance();
    if (t->IsIdleMessage(&t->m_msgCur)) {
      idle = TRUE;
      count = 0;
    }
  }
}

BOOL PumpMessage(CWinThread* t) {
  if (!g_quitPending && QCoreApplication::instance()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Windows given up while they were busy go now, as after a message.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  if (g_quitPending || !QCoreApplication::instance()) {
    g_quitPending = false;
    t->m_msgCur = MSG{nullptr, WM_QUIT, WPARAM(g_quitCode), 0, 0, {0, 0}};
    return FALSE;
  }
  t->m_msgCur = MSG{};
  return TRUE;
}

void UpdateFrameAndBars(CWnd* frame) {
  if (!frame || !frame->m_hWnd || !frame->IsWindowVisible() || frame->IsIconic()) return;
  frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
}

BOOL OnIdle(CWinThread* t, LONG lCount) {
  if (lCount <= 0) UpdateFrameAndBars(t->GetMainWnd());
  return lCount < 1;
}

BOOL PreTranslateMessage(CWinThread* t, MSG* pMsg) {
  CWnd* main = t->GetMainWnd();
  if (CWnd::WalkPreTranslateTree(main ? main->m_hWnd : nullptr, pMsg)) return TRUE;
  // Input to a window outside the main window (a modeless box) still
  // reaches the main window's accelerators.
  if (main && main->m_hWnd && main->IsWindowEnabled()) {
    CWnd* w = CWnd::FromHandle(pMsg->hwnd);
    CWnd* top = w ? w->GetTopLevelParent() : nullptr;
    if (top && top != main) return main->PreTranslateMessage(pMsg);
  }
  return FALSE;
}

CDocument* OpenDocumentFile(CWinApp* app, LPCTSTR lpszFileName) {
  return app->m_pDocManager ? app->m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}
BOOL SaveAllModified(CWinApp* app) { return app->m_pDocManager ? app->m_pDocManager->SaveAllModified() : TRUE; }
void AddToRecentFileList(CWinApp* app, LPCTSTR lpszPathName) {
  if (app->m_pRecentFileList) app->m_pRecentFileList->Add(lpszPathName);
}
void SaveStdProfileSettings(CWinApp* app) {
  if (app->m_pRecentFileList) app->m_pRecentFileList->WriteList();
}
BOOL OpenRecentFile(CWinApp* app, UINT nID) {
  CRecentFileList* list = app->m_pRecentFileList;
  int index = int(nID) - ID_FILE_MRU_FILE1;
  if (!list || index < 0 || index >= list->GetSize() || (*list)[index].IsEmpty()) return FALSE;
  // An entry that no longer opens leaves the list.
  CString path = (*list)[index];
  if (!app->OpenDocumentFile(path)) list->Remove(index);
  return TRUE;
}
void UpdateRecentFileMenu(CWinApp* app, CCmdUI* pCmdUI) {
  if (app->m_pRecentFileList) app->m_pRecentFileList->UpdateMenu(pCmdUI);
  else pCmdUI->Enable(FALSE);
}
void Destroy(CWinApp* app) {
  delete app->m_pDocManager;
  app->m_pDocManager = nullptr;
  delete app->m_pRecentFileList;
  app->m_pRecentFileList = nullptr;
  // A quit meant for this application does not end the next one.
  g_quitPending = false;
}

constexpr AFX_APP_WINDOW_SIDE kSide = {&Run,
                                       &PumpMessage,
                                       &OnIdle,
                                       &PreTranslateMessage,
                                       &OpenDocumentFile,
                                       &SaveAllModified,
                                       &AddToRecentFileList,
                                       &Destroy,
                                       &SaveStdProfileSettings,
                                       &OpenRecentFile,
                                       &UpdateRecentFileMenu};
// The window layer is linked in: the application object uses it.
const bool g_installed = (AfxSetAppWindowSide(&kSide), true);
}  // namespace

// ---- Hooks of the window registry and the input filter ----
void AfxNoteQuitMessage(int nExitCode) {
  if (!AfxGetThread()) return;  // no loop to end
  g_quitPending = true;
  g_quitCode = nExitCode;
}

void AfxMainWndGone(CWnd* pWnd) {
  if (!pWnd) return;
  if (g_mainWndNoApp == pWnd) g_mainWndNoApp = nullptr;
  CWinThread* t = AfxGetThread();
  if (t && t->m_pMainWnd == pWnd) {
    // The main window gone ends the application.
    t->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
}

BOOL AfxPreTranslateInput(MSG* pMsg) {
  (void)g_installed;
  if (CWinThread* t = AfxGetThread()) return t->PreTranslateMessage(pMsg);
  return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

CWnd* AfxGetMainWnd() {
  if (CWinThread* t = AfxGetThread()) return t->GetMainWnd();
  return g_mainWndNoApp;
}

void AfxSetMainWnd(CWnd* pWnd) {
  if (CWinThread* t = AfxGetThread()) t->m_pMainWnd = pWnd;
  else g_mainWndNoApp = pWnd;
}

// ---- Start-up ----
void AfxSetCommandLineArgs(int argc, char** argv) {
  Args().clear();
  for (int i = 0; i < argc; ++i) Args().push_back(argv[i] ? argv[i] : "");
}

int AfxWinMain(int argc, char** argv) {
  // Before the window layer, so that its own blocks are in the reserve too.
  AfxPrepareProcessHeap();
  AfxInitWindowLayer(argc, argv);
  // A program started by the other one gets the command line as it was
  // written, with the quotes and the handed-over arguments (a password) that
  // its argument list does not carry. Otherwise the command line is the
  // arguments joined by blanks, which the programs' keyword parser reads as
  // typed ("/IFormFile:/tmp/a b.vyr").
  static std::string cmdLine;
  bool handedOver = false;
  std::string line = StartCommandLine(argc, argv, &handedOver);
  std::vector<std::string> parts = SplitCommandLine(line);
  std::vector<char*> args;
  for (std::string& p : parts) args.push_back(p.data());
  if (handedOver) {
    AfxSetCommandLineArgs(int(args.size()), args.data());
    cmdLine = CommandLineArguments(line);
  } else {
    AfxSetCommandLineArgs(argc, argv);
    cmdLine.clear();
    for (size_t i = 1; i < Args().size(); ++i) cmdLine += (i > 1 ? " " : "") + Args()[i];
  }
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  app->InitNames(nullptr);
  app->m_lpCmdLine = cmdLine.data();
  if (app->m_nCmdShow == 0) app->m_nCmdShow = SW_SHOWNORMAL;
  if (!app->InitApplication() || !app->InitInstance()) {
    if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}

// ---- CWinApp's documents ----
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  if (!m_pDocManager) m_pDocManager = new CDocManager;
  m_pDocManager->AddDocTemplate(pTemplate);
}
POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  return m_pDocManager ? m_pDocManager->GetNextDocTemplate(pos) : nullptr;
}
int CWinApp::GetOpenDocumentCount() { return m_pDocManager ? m_pDocManager->GetOpenDocumentCount() : 0; }
void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  if (m_pDocManager) m_pDocManager->CloseAllDocuments(bEndSession);
}
BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
  if (!m_pDocManager) m_pDocManager = new CDocManager;
  return m_pDocManager->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}
void CWinApp::OnFileNew() {
  if (m_pDocManager) m_pDocManager->OnFileNew();
}
void CWinApp::OnFileOpen() {
  if (m_pDocManager) m_pDocManager->OnFileOpen();
}
void CWinApp::OnAppExit() {
  if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  if (nMaxMRU == 0) return;
  m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", int(std::min<UINT>(nMaxMRU, 16)));
  m_pRecentFileList->ReadList();
}

HICON CWinApp::LoadIcon(UINT nIDResource) const { return ::LoadIcon(nullptr, MAKEINTRESOURCE(nIDResource)); }

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  const auto& args = Args();
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool flag = a.size() > 1 && a[0] == '-';
    rCmdInfo.ParseParam(flag ? a.c_str() + 1 : a.c_str(), flag, i + 1 == args.size());
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // The application's own File New handler when it has one.
      if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FileNothing:
      return TRUE;
    default:
      // Printing, DDE and registration have no meaning here.
      return FALSE;
  }
}
