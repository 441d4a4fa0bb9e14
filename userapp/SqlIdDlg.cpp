// The Set CURRENT SQLID dialog and the SQLID stored per server.
#include "userapp/SqlIdDlg.h"

#include <algorithm>

#include "ui/DataExchange.h"
#include "userapp/ComponentServers.h"
#include "userapp/OrlundApp.h"
#include "userapp/ViewCommandIds.h"

namespace {
constexpr DWORD kMaxSqlIdBytes = 255;

CString ServerKey(const CString& strServer) { return "SOFTWARE\\QBX\\KOLT\\Servers\\" + strServer; }
}  // namespace

BEGIN_MESSAGE_MAP(CSqlIdDlg, CDialog)
  ON_CBN_SELCHANGE(viewids::kSqlIdServer, OnServerChange)
END_MESSAGE_MAP()

CSqlIdDlg::CSqlIdDlg(CWnd* pParent) : CDialog(viewids::kSqlIdDlg, pParent), m_pApp(OrlundApp()) {}

void CSqlIdDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, viewids::kSqlIdServer, m_comboServer);
  DDX_Control(pDX, viewids::kSqlIdValue, m_editSqlId);
  DDX_CBString(pDX, viewids::kSqlIdServer, m_strServer);
  DDX_Text(pDX, viewids::kSqlIdValue, m_strSqlId);
  DDX_Check(pDX, viewids::kSqlIdRemember, m_bRemember);
}

BOOL CSqlIdDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_strServer.IsEmpty()) {
    // A form's server: the one choice, not to be changed.
    m_comboServer.AddString(m_strServer);
    m_comboServer.SetCurSel(0);
    m_comboServer.EnableWindow(FALSE);
    if (CWnd* pLabel = GetDlgItem(viewids::kSqlIdServerLabel)) pLabel->EnableWindow(FALSE);
  } else {
    ForEachComponentServer(m_pApp ? m_pApp->GetEnterprise() : nullptr, [this](IAServer& server) {
      m_comboServer.AddString(server.GetName());
      return TRUE;
    });
    m_comboServer.SetCurSel(0);
    const CString strDefault = AfxGetApp()->GetProfileString("Options", "DefaultServer", "");
    if (!strDefault.IsEmpty()) m_comboServer.SelectString(-1, strDefault);
    const int nSel = m_comboServer.GetCurSel();
    if (nSel >= 0) m_comboServer.GetLBText(nSel, m_strServer);
  }
  ShowSqlIdOfServer();
  return FALSE;  // the focus is on the SQLID
}

void CSqlIdDlg::ShowSqlIdOfServer() {
  if (m_pApp && m_pApp->FindServerSqlId(m_strServer, m_strSqlId)) {
    m_bRemember = 0;
  } else {
    m_strSqlId.Empty();
    LoadSqlId();
    m_bRemember = m_strSqlId.IsEmpty() ? 0 : 1;
  }
  UpdateData(FALSE);
  m_editSqlId.SetSel(0, -1);
  GotoDlgCtrl(&m_editSqlId);
}

void CSqlIdDlg::OnServerChange() {
  const int nSel = m_comboServer.GetCurSel();
  if (nSel < 0) return;
  m_comboServer.GetLBText(nSel, m_strServer);
  ShowSqlIdOfServer();
}

void CSqlIdDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_bRemember) SaveSqlId();
  if (m_pApp) m_pApp->SetServerSqlId(m_strServer, m_strSqlId);
  AfxGetApp()->WriteProfileString("Options", "DefaultServer", m_strServer);
  EndDialog(IDOK);
}

void CSqlIdDlg::LoadSqlId() {
  HKEY hKey = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, ServerKey(m_strServer), 0, KEY_READ, &hKey) != ERROR_SUCCESS) return;
  m_strSqlId.Empty();
  BYTE data[kMaxSqlIdBytes + 1] = {};
  DWORD cb = kMaxSqlIdBytes;
  DWORD dwType = 0;
  if (RegQueryValueEx(hKey, "SQLID", nullptr, &dwType, data, &cb) == ERROR_SUCCESS && dwType == REG_SZ) {
    // The text ends where the stored data ends (a terminator, when stored,
    // ends it earlier).
    DWORD n = std::min(cb, kMaxSqlIdBytes);
    while (n > 0 && data[n - 1] == 0) --n;
    m_strSqlId = CString(reinterpret_cast<const char*>(data), int(n));
    if (m_strSqlId == ".") m_strSqlId.Empty();
  }
  RegCloseKey(hKey);
}

BOOL CSqlIdDlg::SaveSqlId() {
  HKEY hKey = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, ServerKey(m_strServer), 0, KEY_WRITE, &hKey) != ERROR_SUCCESS) return FALSE;
  const CString strStored = m_strSqlId.IsEmpty() ? CString(".") : m_strSqlId;
  const LONG rc = RegSetValueEx(hKey, "SQLID", 0, REG_SZ, reinterpret_cast<const BYTE*>(strStored.GetString()),
                                DWORD(strStored.GetLength()));
  RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}
