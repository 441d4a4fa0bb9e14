// The configuration dialog, its template, and how it records the file.
#include "kolt/ui/KoltConfigureDlg.h"

#include <iterator>
#include <vector>

#include "kolt/ServerDefinition.h"
#include "kolt/dispatch/KoltEnterprise.h"
#include "kolt/ui/KoltDialogIds.h"
#include "ui/DataExchange.h"
#include "ui/FileDialog.h"
#include "win32/RegistryStore.h"
#include "win32/Win32.h"

namespace kolt {

namespace {

// Where the root object looks for the file's path.
const char kComponentKey[] = "SOFTWARE\\QBX\\KOLT";
// Value under that key holding the path as a REG_SZ string; with no value there, the dialog falls
// back on the default file.
const char kFileValue[] = "ServerDefinitionFile";

// The path box is read-only, so the user changes the file only through the browse button, which
// reloads the list too. The error line has SS_NOPREFIX so that an ampersand in a message shows as
// itself.
const AFX_DLGITEM kConfigureItems[] = {
    {"STATIC", 0xFFFF, "伺服器定義檔(&F)：", 7, 9, 70, 8, SS_LEFT | WS_VISIBLE, 0},
    {"EDIT", IDC_KOLT_FILE, "", 80, 7, 170, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY | WS_VISIBLE, 0},
    {"BUTTON", IDC_KOLT_BROWSE, "瀏覽(&B)...", 254, 7, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"STATIC", 0xFFFF, "伺服器(&S)：", 7, 27, 100, 8, SS_LEFT | WS_VISIBLE, 0},
    {"SysListView32", IDC_KOLT_SERVERS, "", 7, 38, 297, 90,
     LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"STATIC", IDC_KOLT_LOAD_ERROR, "", 7, 132, 297, 20, SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 0},
    {"BUTTON", IDOK, "確定", 200, 156, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 0},
    {"BUTTON", IDCANCEL, "取消", 254, 156, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};

// Sized to its items with a margin of 7: the buttons end at 254 + 50 = 304, which gives 311
// across, and at 156 + 14 = 170, which gives 177 down.
const AFX_DLGTEMPLATE kConfigureTemplate = {IDD_KOLT_CONFIGURE, 0, 0, 311, 177,
                                   DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, "KOLT 組態",
                                   "新細明體", 9, FW_NORMAL, FALSE, CHINESEBIG5_CHARSET, kConfigureItems,
                                   int(std::size(kConfigureItems)), nullptr};

// Every kind other than Postgres reads as "sqlite", so a new driver kind needs its own case here.
const char* DriverText(kolt::DriverKind kind) { return kind == kolt::DriverKind::Postgres ? "postgres" : "sqlite"; }

}  // namespace

const AFX_DLGTEMPLATE& CKoltConfigureDlg::Template() { return kConfigureTemplate; }

// Only the template's id goes to the base, so the template must be registered before DoModal;
// KoltInstallWindowHooks does that.
CKoltConfigureDlg::CKoltConfigureDlg(CWnd* pParent) : CDialog(UINT(IDD_KOLT_CONFIGURE), pParent) {
  std::string configured = CKoltEnterprise::ConfiguredDefinitionFile();
  m_file = (configured.empty() ? CKoltEnterprise::DefaultDefinitionFile() : configured).c_str();
}

// The key is created when missing, under the current user, so the setting is per user.
BOOL CKoltConfigureDlg::StoreDefinitionFile(const std::string& path) {
  HKEY key = nullptr;
  LONG rc = RegCreateKeyEx(HKEY_CURRENT_USER, kComponentKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) return FALSE;
  if (path.empty()) {
    rc = RegDeleteValue(key, kFileValue);
    // Forgetting a setting that was never made counts as success.
    if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_SUCCESS;
  } else {
    // The size counts the terminating null: a path of 8 characters is stored as 9 bytes.
    rc = RegSetValueEx(key, kFileValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       DWORD(path.size() + 1));
  }
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

void CKoltConfigureDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_KOLT_SERVERS, m_servers);
  DDX_Text(pDX, IDC_KOLT_FILE, m_file);
}

BOOL CKoltConfigureDlg::OnInitDialog() {
  // The base call comes first: it runs the data exchange that attaches m_servers, which the calls
  // below need.
  CDialog::OnInitDialog();
  m_servers.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  m_servers.InsertColumn(0, "名稱", LVCFMT_LEFT, 90);
  m_servers.InsertColumn(1, "驅動程式", LVCFMT_LEFT, 70);
  m_servers.InsertColumn(2, "位置", LVCFMT_LEFT, 260);
  Reload();
  return TRUE;
}

// The list is emptied before loading, so a file that fails leaves no rows of the previous one
// beside its error. A successful load sets m_error empty, which also clears an earlier message
// from the dialog.
BOOL CKoltConfigureDlg::Reload() {
  m_servers.DeleteAllItems();
  std::vector<kolt::ServerDefinition> definitions;
  kolt::Status st = kolt::loadServerDefinitions(std::string(m_file.GetString()), definitions);
  m_loaded = !st.error;
  m_error = st.error ? CString(st.message.c_str()) : CString();
  SetDlgItemText(IDC_KOLT_LOAD_ERROR, m_error);
  if (!m_loaded) return FALSE;
  int row = 0;
  for (const kolt::ServerDefinition& d : definitions) {
    int item = m_servers.InsertItem(row++, d.name.c_str());
    m_servers.SetItemText(item, 1, DriverText(d.driver));
    m_servers.SetItemText(item, 2, d.location.c_str());
  }
  if (row > 0) m_servers.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  return TRUE;
}

void CKoltConfigureDlg::OnBrowse() {
  CFileDialog dlg(TRUE, "def", m_file, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST,
                  "伺服器定義檔 (*.def)|*.def|所有檔案 (*.*)|*.*||", this);
  if (dlg.DoModal() != IDOK) return;
  // The new path stays in m_file even when it fails to load; the error then shows, and OnOK
  // refuses it until another file is chosen.
  m_file = dlg.GetPathName();
  SetDlgItemText(IDC_KOLT_FILE, m_file);
  Reload();
}

void CKoltConfigureDlg::OnOK() {
  // Only a file that loads is recorded: a broken one would leave the
  // programs without any server at their next start.
  if (!Reload()) {
    MessageBox(m_error, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  std::string chosen = m_file.GetString();
  std::string configured = CKoltEnterprise::ConfiguredDefinitionFile();
  // With nothing recorded and the default still shown, nothing is written, so the component goes
  // on following its default. Choosing the default while another file is recorded does write it,
  // as an explicit path.
  bool unchangedDefault = configured.empty() && chosen == CKoltEnterprise::DefaultDefinitionFile();
  if (!unchangedDefault && chosen != configured && !StoreDefinitionFile(chosen)) {
    MessageBox("無法將伺服器定義檔記錄到登錄中。", nullptr,
               MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CDialog::OnOK();
}

BEGIN_MESSAGE_MAP(CKoltConfigureDlg, CDialog)
  ON_BN_CLICKED(IDC_KOLT_BROWSE, OnBrowse)
END_MESSAGE_MAP()

}  // namespace kolt
