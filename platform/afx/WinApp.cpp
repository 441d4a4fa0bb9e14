// CWinThread and CWinApp: names and profile calls, and the calls the window
// layer carries out once it is linked in (see WinApp.h).
#include "afx/WinApp.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "afx/MsgBox.h"
#include "win32/MessageBoxResponder.h"

// Keeps the application's names and reads and writes its profile in the registry, while the loop,
// idle and document calls are forwarded through a table of function pointers. A forwarding call
// tests both the table and its entry, and falls back to a fixed result when either is null. The
// names decide where the profile lives, because ProfileKeyPath builds the path from them on each
// call; set them before the first profile access. Reads go through OpenSection and ReadValue, and
// storing a value goes through GetSectionKey, which creates what is missing.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

// The framework's first and last recent-file commands.
BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
  ON_UPDATE_COMMAND_UI(0xE110, OnUpdateRecentFileMenu)
  ON_COMMAND_EX_RANGE(0xE110, 0xE11F, OnOpenRecentFile)
END_MESSAGE_MAP()

namespace {

CWinApp* g_app = nullptr;
const AFX_APP_WINDOW_SIDE* g_side = nullptr;

// Indices into m_owned, which has exactly five strings: a further name needs a larger array as
// well.
enum { kAppName, kRegistryKey, kProfileName, kHelpPath, kExeName };

}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  // Without a name the pointer stays null, which is what lets InitNames derive one later.
  if (lpszAppName) m_pszAppName = Own(kAppName, lpszAppName);
  // The one application object of the process.
  g_app = this;
}

CWinApp::~CWinApp() {
  // Runs while g_app still points here and the members still exist. The derived part is already
  // gone, so virtual calls made from the hook reach CWinApp's own versions.
  if (g_side && g_side->pfnDestroy) g_side->pfnDestroy(this);
  // The test keeps the end of one object from clearing the pointer to another constructed after
  // it.
  if (g_app == this) g_app = nullptr;
}

// Keeps the pointer and not a copy, so the table must outlive its use here. Null brings back the
// fallbacks.
void AfxSetAppWindowSide(const AFX_APP_WINDOW_SIDE* pSide) { g_side = pSide; }

// ExitInstance is virtual, so even without a loop the application's own override runs and supplies
// the exit code.
int CWinThread::Run() { return g_side && g_side->pfnRun ? g_side->pfnRun(this) : ExitInstance(); }
BOOL CWinThread::PumpMessage() { return g_side && g_side->pfnPumpMessage ? g_side->pfnPumpMessage(this) : FALSE; }
BOOL CWinThread::OnIdle(LONG lCount) { return g_side && g_side->pfnOnIdle ? g_side->pfnOnIdle(this, lCount) : FALSE; }
BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  return g_side && g_side->pfnPreTranslateMessage ? g_side->pfnPreTranslateMessage(this, pMsg) : FALSE;
}
// Timer ticks and paints do not restart the idle work.
BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  // A null message counts as one that restarts idle work.
  return !pMsg || (pMsg->message != WM_TIMER && pMsg->message != WM_PAINT);
}

// An override that doesn't call this one must save the settings itself. The code is the wParam of
// the last message stored in m_msgCur, or 0 if none ever was, since that member starts zeroed.
int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  return int(m_msgCur.wParam);
}

void CWinApp::SaveStdProfileSettings() {
  if (g_side && g_side->pfnSaveStdProfileSettings) g_side->pfnSaveStdProfileSettings(this);
}
BOOL CWinApp::OnOpenRecentFile(UINT nID) {
  return g_side && g_side->pfnOpenRecentFile ? g_side->pfnOpenRecentFile(this, nID) : FALSE;
}
void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  if (g_side && g_side->pfnUpdateRecentFileMenu) g_side->pfnUpdateRecentFileMenu(this, pCmdUI);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
  return g_side && g_side->pfnOpenDocumentFile ? g_side->pfnOpenDocumentFile(this, lpszFileName) : nullptr;
}
void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
  if (g_side && g_side->pfnAddToRecentFileList) g_side->pfnAddToRecentFileList(this, lpszPathName);
}
BOOL CWinApp::SaveAllModified() {
  // With no window layer there is nobody to object, so the answer is TRUE and a caller may go on.
  return g_side && g_side->pfnSaveAllModified ? g_side->pfnSaveAllModified(this) : TRUE;
}

// The returned pointer stays good until the same slot is set again or the object is destroyed; a
// caller that keeps a name for longer must copy it.
LPCTSTR CWinApp::Own(int slot, const std::string& value) {
  m_owned[slot] = value;
  return m_owned[slot].c_str();
}

// Fills in just the names that are still null, so those set beforehand win. For
// "/opt/calc/Calc.exe" with nothing set, the executable name is "Calc", the help file
// "/opt/calc/Calc.hlp" and the profile name "Calc.INI".
void CWinApp::InitNames(const char* exePath) {
  std::string path = exePath ? exePath : "";
  if (path.empty()) {
    char buf[4096];
    // readlink writes no terminator, so the length it returns is what bounds the text. On failure
    // the path stays empty.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) path.assign(buf, size_t(n));
  }
  std::string dir, file = path;
  if (size_t slash = path.rfind('/'); slash != std::string::npos) {
    dir = path.substr(0, slash + 1);
    file = path.substr(slash + 1);
  }
  // With no dot, rfind gives npos and substr keeps the whole name.
  std::string exe = file.substr(0, file.rfind('.'));
  // Must come first: the application, help and profile names below all build on m_pszExeName.
  if (!m_pszExeName) m_pszExeName = Own(kExeName, exe);
  if (!m_pszAppName) {
    CString title;
    m_pszAppName = Own(kAppName, title.LoadString(AFX_IDS_APP_TITLE) ? title.str() : std::string(m_pszExeName));
  }
  if (!m_pszHelpFilePath) m_pszHelpFilePath = Own(kHelpPath, dir + m_pszExeName + ".hlp");
  if (!m_pszProfileName) m_pszProfileName = Own(kProfileName, std::string(m_pszExeName) + ".INI");
}

// Call it once the application name is set. With a null name the profile name becomes an empty
// text, which InitNames then leaves alone because the pointer is no longer null. A later change of
// the application name does not reach the profile name.
void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  m_pszRegistryKey = Own(kRegistryKey, lpszRegistryKey ? lpszRegistryKey : "");
  m_pszProfileName = Own(kProfileName, m_pszAppName ? m_pszAppName : "");
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
  CString key;
  key.LoadString(nIDRegistryKey);
  SetRegistryKey(key.GetString());
}

std::string CWinApp::ProfileKeyPath() const {
  // With registry key "MyKey" and profile name "Calc" the result is Software\MyKey\Calc. The
  // application name stands in only while the profile name is null.
  std::string profile = m_pszProfileName ? m_pszProfileName : (m_pszAppName ? m_pszAppName : "");
  if (m_pszRegistryKey) return std::string("Software\\") + m_pszRegistryKey + "\\" + profile;
  return "Software\\Orlund\\Profiles\\" + profile;
}

HKEY CWinApp::GetAppRegistryKey() {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, ProfileKeyPath().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection) {
  if (!lpszSection) return nullptr;
  HKEY app = GetAppRegistryKey();
  if (!app) return nullptr;
  HKEY key = nullptr;
  LONG rc = RegCreateKeyExA(app, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                            &key, nullptr);
  // The section's handle does not depend on its parent's, so the parent can be closed at once
  // whether or not the call succeeded.
  RegCloseKey(app);
  return rc == ERROR_SUCCESS ? key : nullptr;
}

// Reading never creates keys: a program that only looks at its profile
// leaves the registry file as it was.
HKEY CWinApp::OpenSection(LPCTSTR lpszSection) const {
  if (!lpszSection) return nullptr;
  HKEY key = nullptr;
  std::string path = ProfileKeyPath() + "\\" + lpszSection;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

namespace {

// Asks twice: first without a buffer for the size, then for the data. False means the value is
// missing or could not be read; checking the type is left to the caller.
bool ReadValue(HKEY key, LPCTSTR entry, DWORD& type, std::vector<BYTE>& data) {
  DWORD size = 0;
  if (RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  data.resize(size);
  // The second query may report fewer bytes than the first, so the buffer is cut to what was
  // really delivered.
  return RegQueryValueExA(key, entry, nullptr, &type, data.data(), &size) == ERROR_SUCCESS && (data.resize(size), true);
}

}  // namespace

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  CString def(lpszDefault);
  if (!lpszEntry) return def;
  HKEY key = OpenSection(lpszSection);
  if (!key) return def;
  DWORD type = 0;
  std::vector<BYTE> data;
  bool ok = ReadValue(key, lpszEntry, type, data) && (type == REG_SZ || type == REG_EXPAND_SZ);
  RegCloseKey(key);
  if (!ok) return def;
  const char* p = reinterpret_cast<const char*>(data.data());
  // Stored text need not end in a NUL, so the search for one stops at the data's size; four bytes
  // "abc" and NUL give length 3.
  return CString(p, int(strnlen(p, data.size())));
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  if (!lpszEntry) return UINT(nDefault);
  HKEY key = OpenSection(lpszSection);
  if (!key) return UINT(nDefault);
  DWORD type = 0;
  std::vector<BYTE> data;
  UINT result = UINT(nDefault);
  if (ReadValue(key, lpszEntry, type, data)) {
    if (type == REG_DWORD && data.size() == 4) {
      // Puts the bytes together lowest first: 10 27 00 00 (hex) gives 0x2710, which is 10000.
      result = UINT(data[0]) | UINT(data[1]) << 8 | UINT(data[2]) << 16 | UINT(data[3]) << 24;
    } else if (type == REG_SZ && !data.empty()) {
      // A number typed into the file by hand as text still counts.
      std::string text(reinterpret_cast<const char*>(data.data()), strnlen(reinterpret_cast<const char*>(data.data()), data.size()));
      char* end = nullptr;
      long v = std::strtol(text.c_str(), &end, 10);
      // Leading digits are enough, so "42px" gives 42, while text without a number leaves the
      // default. "-5" comes back as 4294967291, which a cast to int turns into -5 again.
      if (end != text.c_str()) result = UINT(v);
    }
  }
  RegCloseKey(key);
  return result;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  if (!lpszSection) return FALSE;
  if (!lpszEntry) {
    HKEY app = GetAppRegistryKey();
    if (!app) return FALSE;
    LONG rc = RegDeleteTreeA(app, lpszSection);
    RegCloseKey(app);
    // A section that was not there counts as deleted, so repeating the call still succeeds.
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
  }
  if (!lpszValue) {
    HKEY key = OpenSection(lpszSection);
    // OpenSection creates nothing, so a section that can't be opened is taken as having no entry
    // to delete.
    if (!key) return TRUE;
    LONG rc = RegDeleteValueA(key, lpszEntry);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
  }
  HKEY key = GetSectionKey(lpszSection);
  if (!key) return FALSE;
  // The length includes the terminating NUL, so an empty string is stored as one byte and remains
  // different from a deleted entry.
  LONG rc = RegSetValueExA(key, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                           DWORD(std::strlen(lpszValue) + 1));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  if (!lpszSection || !lpszEntry) return FALSE;
  HKEY key = GetSectionKey(lpszSection);
  if (!key) return FALSE;
  DWORD v = DWORD(nValue);
  LONG rc = RegSetValueExA(key, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes) {
  // Once both pointers are known to be good the outputs are cleared, so each later failure leaves
  // null and 0 behind.
  if (!ppData || !pBytes) return FALSE;
  *ppData = nullptr;
  *pBytes = 0;
  if (!lpszEntry) return FALSE;
  HKEY key = OpenSection(lpszSection);
  if (!key) return FALSE;
  DWORD type = 0;
  std::vector<BYTE> data;
  bool ok = ReadValue(key, lpszEntry, type, data) && type == REG_BINARY;
  RegCloseKey(key);
  if (!ok) return FALSE;
  *ppData = new BYTE[data.size() ? data.size() : 1];
  // The block has at least one byte, so an empty value succeeds with a pointer to delete and a
  // count of 0.
  if (!data.empty()) std::memcpy(*ppData, data.data(), data.size());
  *pBytes = UINT(data.size());
  return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes) {
  // Null data is accepted only with a count of 0, which stores an empty value.
  if (!lpszSection || !lpszEntry || (!pData && nBytes)) return FALSE;
  HKEY key = GetSectionKey(lpszSection);
  if (!key) return FALSE;
  LONG rc = RegSetValueExA(key, lpszEntry, 0, REG_BINARY, pData, nBytes);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
  // The type is adjusted before the box is shown, so an override that replaces this method has to
  // do this step itself.
  nType = AfxDefaultMessageBoxIcon(nType);
  return ShowMessageBox(nullptr, lpszPrompt, m_pszAppName ? m_pszAppName : "", nType, nIDPrompt);
}

CWinApp* AfxGetApp() { return g_app; }
// Gives the application object whichever thread asks, and null while none exists.
CWinThread* AfxGetThread() { return g_app; }

LPCTSTR AfxGetAppName() {
  return g_app && g_app->m_pszAppName ? g_app->m_pszAppName : "";
}
