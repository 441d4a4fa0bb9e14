// The options dialog of the user program.
#include "userapp/OptionsDlg.h"

#include <unistd.h>

#include "afx/MsgBox.h"
#include "foundations/KoltWrappers.h"
#include "ui/DataExchange.h"
#include "ui/Shell.h"
#include "win32/RegistryStore.h"
#include "userapp/OrlundApp.h"
#include "userapp/ViewCommandIds.h"

namespace {
// COrlundApp::LoadOptions reads the same keys in this section with the same defaults. A key or
// default changed here must change there too, or the dialog shows other values than the program
// uses.
const char kOptions[] = "Options";

// The folder browser starts at the form path and shows each folder chosen
// in its status line.
int CALLBACK BrowseCallback(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData) {
  // lpData is the lParam set by OnBrowse, the text of the form path; TRUE tells the browser that
  // it gets a path and not an item list.
  if (uMsg == BFFM_INITIALIZED && lpData) {
    ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE, lpData);
  } else if (uMsg == BFFM_SELCHANGED) {
    char path[1024] = {};
    // An item that has no file system path leaves the status line as it was.
    if (SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(lParam), path))
      ::SendMessage(hwnd, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(path));
  }
  return 0;
}
}  // namespace

// "/home/forms" becomes "/home/forms/" and "/" stays. An empty path would become "/", the root,
// which is why OnOK tests for an empty one first.
CString WithTrailingSeparator(const CString& strPath) {
  if (!strPath.IsEmpty() && strPath[strPath.GetLength() - 1] == '/') return strPath;
  return strPath + "/";
}

BEGIN_MESSAGE_MAP(COptionsDlg, CDialog)
  ON_BN_CLICKED(viewids::kOptionsAdvanced, OnAdvanced)
  ON_BN_CLICKED(viewids::kOptionsBrowse, OnBrowse)
END_MESSAGE_MAP()

COptionsDlg::COptionsDlg(CWnd* pParent) : CDialog(viewids::kOptionsDlg, pParent) {}

void COptionsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, viewids::kOptionsDisplayNull, m_strDisplayNull);
  DDX_Text(pDX, viewids::kOptionsEnterNull, m_strEnterNull);
  DDX_Text(pDX, viewids::kOptionsEnterDefault, m_strEnterDefault);
  DDX_Check(pDX, viewids::kOptionsConfirmDelete, m_bConfirmDelete);
  DDX_Check(pDX, viewids::kOptionsConfirmUpdate, m_bConfirmUpdate);
  DDX_Check(pDX, viewids::kOptionsConfirmInsert, m_bConfirmInsert);
  DDX_Text(pDX, viewids::kOptionsFormPath, m_strFormPath);
}

// The members are filled before the base call, because that call's exchange copies them into the
// controls.
BOOL COptionsDlg::OnInitDialog() {
  CWinApp* pApp = AfxGetApp();
  m_strDisplayNull = pApp->GetProfileString(kOptions, "DisplayNullAs", "");
  m_strEnterNull = pApp->GetProfileString(kOptions, "EnterNullAs", "-");
  m_strEnterDefault = pApp->GetProfileString(kOptions, "EnterDefaultAs", "+");
  m_bConfirmDelete = int(pApp->GetProfileInt(kOptions, "ConfirmOnDelete", 1));
  m_bConfirmUpdate = int(pApp->GetProfileInt(kOptions, "ConfirmOnUpdate", 1));
  m_bConfirmInsert = int(pApp->GetProfileInt(kOptions, "ConfirmOnInsert", 1));
  m_strFormPath = pApp->GetProfileString(kOptions, "DefaultFormPath", "");
  if (m_strFormPath.IsEmpty()) {
    char dir[257] = {};
    // The buffer holds a path of up to 256 characters and its terminator. With a longer one getcwd
    // fails and the field stays empty.
    if (::getcwd(dir, sizeof dir)) m_strFormPath = dir;
  }
  return CDialog::OnInitDialog();
}

void COptionsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // A typed entry equal to both texts could mean either NULL or the default value. Two empty texts
  // are equal as well and are refused; texts that differ only in case are accepted.
  if (m_strEnterNull == m_strEnterDefault) {
    AfxMessageBox(viewids::kIdsNullEqualsDefault, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CWinApp* pApp = AfxGetApp();
  BOOL bWritten = pApp->WriteProfileString(kOptions, "DisplayNullAs", m_strDisplayNull);
  // The write stands to the left of && so that it is still tried after an earlier one failed,
  // while bWritten, once FALSE, stays FALSE.
  bWritten = pApp->WriteProfileString(kOptions, "EnterNullAs", m_strEnterNull) && bWritten;
  bWritten = pApp->WriteProfileString(kOptions, "EnterDefaultAs", m_strEnterDefault) && bWritten;
  bWritten = pApp->WriteProfileInt(kOptions, "ConfirmOnDelete", m_bConfirmDelete) && bWritten;
  bWritten = pApp->WriteProfileInt(kOptions, "ConfirmOnUpdate", m_bConfirmUpdate) && bWritten;
  bWritten = pApp->WriteProfileInt(kOptions, "ConfirmOnInsert", m_bConfirmInsert) && bWritten;
  // An empty path stays empty: it means the current directory when read.
  if (!m_strFormPath.IsEmpty()) m_strFormPath = WithTrailingSeparator(m_strFormPath);
  bWritten = pApp->WriteProfileString(kOptions, "DefaultFormPath", m_strFormPath) && bWritten;
  // The program goes on with what the profile holds.
  if (COrlundApp* pOrlund = OrlundApp()) pOrlund->LoadOptions();
  if (!bWritten) {
    // Options not written are not in force: the dialog stays, with what
    // was typed, and says which file could not be written.
    CString strText;
    strText.LoadString(viewids::kIdsSettingsNotSaved);
    strText.Replace("%1", CString(RegCurrentUserFile()));
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  EndDialog(IDOK);
}

void COptionsDlg::OnAdvanced() {
  COrlundApp* pApp = OrlundApp();
  IAEnterprise* pRoot = pApp ? pApp->GetEnterprise() : nullptr;
  if (!pRoot) return;
  // The name is kept from before Configure, since only a change of definition file calls for a new
  // start of the component; other changes end here without a message.
  const CString strBefore = pRoot->GetServerDefinitionFile();
  if (!pRoot->Configure(LONG(AfxHandleToLong(m_hWnd)))) return;
  if (pRoot->GetServerDefinitionFile() == strBefore) return;
  // Without open forms the component starts again at once on the new file.
  if (!pApp->RecreateEnterpriseIfIdle()) AfxMessageBox(viewids::kIdsRestartForChanges, MB_OK | MB_ICONINFORMATION);
}

void COptionsDlg::OnBrowse() {
  // What was typed is taken in first, because the UpdateData(FALSE) below rewrites every field and
  // would undo unsaved typing in the others.
  UpdateData(TRUE);
  CString strTitle;
  strTitle.LoadString(viewids::kIdsSelectFormFolder);
  char display[1024] = {};
  BROWSEINFO bi{};
  bi.hwndOwner = m_hWnd;
  bi.pszDisplayName = display;
  bi.lpszTitle = strTitle;
  bi.ulFlags = BIF_DONTGOBELOWDOMAIN | BIF_STATUSTEXT;
  bi.lpfn = BrowseCallback;
  // The callback gets a pointer into m_strFormPath, so the string must not change until
  // SHBrowseForFolder returns.
  bi.lParam = reinterpret_cast<LPARAM>(m_strFormPath.GetString());
  LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
  if (!pidl) return;
  char path[1024] = {};
  if (SHGetPathFromIDList(pidl, path)) {
    m_strFormPath = WithTrailingSeparator(path);
    UpdateData(FALSE);
  }
  // The item list belongs to the caller and is freed whether or not it gave a path.
  ILFree(pidl);
}
