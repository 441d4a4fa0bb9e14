// CWinThread and CWinApp, the application object: its names, its profile in
// the registry, the start-up and shut-down hooks, and the command target the
// frames route unhandled commands to. The profile side works without
// windows; the message loop, the idle processing and the documents come from
// the window layer, which plugs itself in (AFX_APP_WINDOW_SIDE) and defines
// the document calls marked below. Without it Run ends the application at
// once.
//
// Profile values live under the key
//   HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>
// once SetRegistryKey has been called. Before that (the framework would use
// an .INI file) they live under
//   HKEY_CURRENT_USER\Software\Orlund\Profiles\<profile name>\<section>
#pragma once

#include <string>

#include "afx/Coll.h"
#include "afx/Object.h"
#include "afx/String.h"
#include "afx/CmdTarget.h"
#include "win32/Win32.h"

#ifndef afx_msg
#define afx_msg
#endif

#ifndef AFX_IDS_APP_TITLE
#define AFX_IDS_APP_TITLE 0xE000
#endif

class CWnd;
class CDocument;
class CDocManager;
class CDocTemplate;
class CCommandLineInfo;
class CRecentFileList;
class CWinThread;
class CWinApp;
class CPrintDialog;
class CDC;

// What the window layer lends the application object; installed once the
// window layer is linked in.
struct AFX_APP_WINDOW_SIDE {
  int (*pfnRun)(CWinThread* pThread);
  BOOL (*pfnPumpMessage)(CWinThread* pThread);
  BOOL (*pfnOnIdle)(CWinThread* pThread, LONG lCount);
  BOOL (*pfnPreTranslateMessage)(CWinThread* pThread, MSG* pMsg);
  CDocument* (*pfnOpenDocumentFile)(CWinApp* pApp, LPCTSTR lpszFileName);
  BOOL (*pfnSaveAllModified)(CWinApp* pApp);
  void (*pfnAddToRecentFileList)(CWinApp* pApp, LPCTSTR lpszPathName);
  void (*pfnDestroy)(CWinApp* pApp);  // frees the document manager and the recent-file list
  void (*pfnSaveStdProfileSettings)(CWinApp* pApp);
  BOOL (*pfnOpenRecentFile)(CWinApp* pApp, UINT nID);
  void (*pfnUpdateRecentFileMenu)(CWinApp* pApp, CCmdUI* pCmdUI);
};
void AfxSetAppWindowSide(const AFX_APP_WINDOW_SIDE* pSide);

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
public:
  CWinThread() = default;
  ~CWinThread() override = default;
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  CWnd* m_pMainWnd = nullptr;
  CWnd* m_pActiveWnd = nullptr;
  BOOL m_bAutoDelete = FALSE;
  MSG m_msgCur{};

  virtual CWnd* GetMainWnd() { return m_pMainWnd; }
  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }
  // The message loop: idle processing while nothing is waiting, then the
  // messages, until WM_QUIT; returns ExitInstance's code.
  virtual int Run();
  // Offers an input message to the windows from its own up to the main
  // window; TRUE when one of them took it.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Waits for and handles what is due; FALSE once WM_QUIT came.
  virtual BOOL PumpMessage();
  // TRUE while more idle work is wanted; count 0 updates the command state
  // of the main frame and its bars.
  virtual BOOL OnIdle(LONG lCount);
  virtual BOOL IsIdleMessage(MSG* pMsg);
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Names. The application may point them at its own text; the texts the
  // application object sets itself it owns and frees.
  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszRegistryKey = nullptr;
  LPCTSTR m_pszProfileName = nullptr;
  LPCTSTR m_pszHelpFilePath = nullptr;
  LPCTSTR m_pszExeName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPTSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;  // the show state of the first frame

  // Fills the names the framework derives at start-up: the executable's
  // name and help file from exePath (the running program when null), the
  // application name from string AFX_IDS_APP_TITLE or the executable's
  // name, and the profile name.
  void InitNames(const char* exePath = nullptr);

  // Keeps the profile in the registry under Software\<key>\<application
  // name>: the profile name becomes a copy of the current application name.
  void SetRegistryKey(LPCTSTR lpszRegistryKey);
  void SetRegistryKey(UINT nIDRegistryKey);

  CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  // A null entry deletes the section with everything in it; a null value
  // deletes the entry.
  BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  // *ppData is allocated with new[]; the caller deletes it with delete[].
  BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
  BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);

  // The profile's key and a section's key, created when missing; the
  // caller closes them with RegCloseKey. Null on failure.
  HKEY GetAppRegistryKey();
  HKEY GetSectionKey(LPCTSTR lpszSection);

  virtual BOOL InitApplication() { return TRUE; }
  // Writes the recent-file list; returns the code WM_QUIT carried.
  int ExitInstance() override;
  // Shows AfxMessageBox's boxes: captioned with the application name.
  virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

  // Documents (the window layer). m_pDocManager is made by the first
  // AddDocTemplate.
  CDocManager* m_pDocManager = nullptr;
  // The recent-file list (made by LoadStdProfileSettings, or installed by
  // the program); the application object deletes it.
  CRecentFileList* m_pRecentFileList = nullptr;
  BOOL m_bShellOpen = FALSE;  // EnableShellOpen
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  virtual void AddToRecentFileList(LPCTSTR lpszPathName);
  // Asks every modified document; FALSE when the user cancelled.
  virtual BOOL SaveAllModified();
  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  int GetOpenDocumentCount();
  void CloseAllDocuments(BOOL bEndSession);
  BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                        CDocTemplate* pTemplate);
  // The desktop opens the documents of the templates with this program.
  void EnableShellOpen() { m_bShellOpen = TRUE; }
  // Registers the templates' document types with the user's desktop: a
  // desktop entry and a MIME package under the user's data folder
  // ($XDG_DATA_HOME, else ~/.local/share; never system-wide). With
  // bCompat the types' icons and the print verb are registered too.
  void RegisterShellFileTypes(BOOL bCompat = FALSE);
  void UnregisterShellFileTypes();
  // Kept for the programs' start-up; the look is always three-dimensional.
  BOOL Enable3dControls() { return TRUE; }
  BOOL Enable3dControlsStatic() { return TRUE; }
  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
  HICON LoadIcon(UINT nIDResource) const;
  // Makes the recent-file list of nMaxMRU entries ("Recent File List",
  // "File%d") and reads it from the profile.
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  void SaveStdProfileSettings();
  // Command handlers the application's message map names.
  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnAppExit();
  // Print setup (ID_FILE_PRINT_SETUP): the printer, paper and orientation
  // the application prints on from then on (a PDF file too).
  afx_msg void OnFilePrintSetup();
  // Runs a print or print-setup box starting from the application's printer
  // and keeps the printer chosen.
  INT_PTR DoPrintDialog(CPrintDialog* pPD);
  // Attaches a DC for the application's printer; FALSE when there is none.
  BOOL CreatePrinterDC(CDC& dc);
  CString m_strPrinterDevice;  // empty: the system's default printer
  short m_nPrinterOrientation = 1;
  // Print setup's paper (a DMPAPER_ size); 0: the printer's own, A4 for a
  // PDF file.
  short m_nPrinterPaper = 0;
  // The recent-file commands (ID_FILE_MRU_FILE1 and on), in this class's
  // own message table.
  afx_msg BOOL OnOpenRecentFile(UINT nID);
  afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

  // The registry path of the profile below HKEY_CURRENT_USER.
  std::string ProfileKeyPath() const;

private:
  HKEY OpenSection(LPCTSTR lpszSection) const;

protected:
  DECLARE_MESSAGE_MAP()

private:
  LPCTSTR Own(int slot, const std::string& value);

  std::string m_owned[5];
};

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
LPCTSTR AfxGetAppName();
