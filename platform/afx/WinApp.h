// CWinApp, the application object: its names, its profile in the registry
// and the start-up and shut-down hooks. This is the part without windows;
// the window layer adds the main window and the message loop.
//
// Profile values live under the key
//   HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>
// once SetRegistryKey has been called. Before that (the framework would use
// an .INI file) they live under
//   HKEY_CURRENT_USER\Software\Orlund\Profiles\<profile name>\<section>
#pragma once

#include <string>

#include "afx/Object.h"
#include "afx/String.h"
#include "win32/Win32.h"

#ifndef AFX_IDS_APP_TITLE
#define AFX_IDS_APP_TITLE 0xE000
#endif

class CWinApp : public CObject {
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
  int m_nCmdShow = 0;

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
  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }
  // Without the window layer there is no message loop: Run ends the
  // application at once.
  virtual int Run() { return ExitInstance(); }
  // Shows AfxMessageBox's boxes: captioned with the application name.
  virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

  // The registry path of the profile below HKEY_CURRENT_USER.
  std::string ProfileKeyPath() const;

private:
  HKEY OpenSection(LPCTSTR lpszSection) const;
  LPCTSTR Own(int slot, const std::string& value);

  std::string m_owned[5];
};

CWinApp* AfxGetApp();
LPCTSTR AfxGetAppName();
