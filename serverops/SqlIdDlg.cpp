// The Set CURRENT SQLID dialog.
#include "serverops/SqlIdDlg.h"

#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "commonui/ServerDialogLogic.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "serverops/KoltServer.h"
#include "serverops/ServerList.h"
#include "ui/DataExchange.h"

namespace vyr {

BEGIN_MESSAGE_MAP(CSqlIdDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_VYR_SQLID_SERVER, OnSelChangeServer)
END_MESSAGE_MAP()

CSqlIdDlg::CSqlIdDlg(CWnd* pParent) : CDialog(IDD_VYR_SET_SQLID, pParent), m_pApp(DesignerHost()) {}

void CSqlIdDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VYR_SQLID_SERVER_LABEL, m_wndServerLabel);
  DDX_Control(pDX, IDC_VYR_SQLID_SERVER, m_wndServer);
  DDX_Control(pDX, IDC_VYR_SQLID_VALUE, m_wndSqlId);
  DDX_CBString(pDX, IDC_VYR_SQLID_SERVER, m_strServer);
  DDX_Text(pDX, IDC_VYR_SQLID_VALUE, m_strSqlId);
  DDX_Check(pDX, IDC_VYR_SQLID_REMEMBER, m_bRemember);
}

BOOL CSqlIdDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_strServer.IsEmpty()) {
    // The form's server: the one choice, not to be changed.
    m_wndServer.AddString(m_strServer);
    m_wndServer.SetCurSel(0);
    m_wndServer.EnableWindow(FALSE);
    m_wndServerLabel.EnableWindow(FALSE);
  } else {
    FillServerList();
  }
  ShowSqlIdOfServer();
  m_wndSqlId.SetSel(0, -1);
  m_wndSqlId.SendMessage(EM_SCROLLCARET);
  return TRUE;
}

void CSqlIdDlg::FillServerList() {
  CPtrArray arrServers;
  ListDesignerServers(arrServers);
  for (INT_PTR i = 0; i < arrServers.GetSize(); ++i)
    m_wndServer.AddString(static_cast<CKoltServer*>(arrServers[i])->m_dispatch.GetName());
  DeleteKoltServers(arrServers);
  m_wndServer.SetCurSel(0);
  const CString strDefault = GetDefaultServer();
  if (!strDefault.IsEmpty()) m_wndServer.SelectString(-1, strDefault);
  // The SQLID shown and stored is the one of the server shown, also when
  // the default server is no longer defined.
  m_strServer.Empty();
  const int nSel = m_wndServer.GetCurSel();
  if (nSel >= 0) m_wndServer.GetLBText(nSel, m_strServer);
}

void CSqlIdDlg::ShowSqlIdOfServer() {
  IDesignerHost* pApp = m_pApp;
  GetSqlIdOfServer(
      [pApp](const CString& strServer, CString& strSqlId) {
        return pApp ? pApp->FindServerSqlId(strServer, strSqlId) : FALSE;
      },
      m_strServer, m_strSqlId, m_bRemember);
  UpdateData(FALSE);
}

void CSqlIdDlg::OnSelChangeServer() {
  if (!UpdateData(TRUE)) return;
  // A value chosen during this run is shown as it is; the remember box
  // keeps the developer's choice then, since nothing was read to set it.
  CString strRunSqlId;
  if (m_pApp && m_pApp->FindServerSqlId(m_strServer, strRunSqlId)) {
    m_strSqlId = strRunSqlId;
    UpdateData(FALSE);
    return;
  }
  ShowSqlIdOfServer();
}

void CSqlIdDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // No server defined: nothing to set a SQLID for.
  if (m_strServer.IsEmpty()) {
    AfxMessageBox(IDS_VYR_SELECT_SERVER, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  IDesignerHost* pApp = m_pApp;
  ApplySqlIdOfServer(
      [pApp](const CString& strServer, const CString& strSqlId) {
        if (pApp) pApp->SetServerSqlId(strServer, strSqlId);
      },
      m_strServer, m_strSqlId, m_bRemember);
  EndDialog(IDOK);
}

void CSqlIdDlg::LoadSqlId() { LoadStoredSqlId(m_strServer, m_strSqlId); }

void CSqlIdDlg::SaveSqlId(BOOL bRemember) {
  if (bRemember) SaveStoredSqlId(m_strServer, m_strSqlId);
}

}  // namespace vyr
