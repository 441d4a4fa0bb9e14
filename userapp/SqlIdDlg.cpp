// The Set CURRENT SQLID dialog and the SQLID stored per server.
#include "userapp/SqlIdDlg.h"

#include "commonui/ComponentServers.h"
#include "commonui/ProgramHost.h"
#include "commonui/ServerDialogLogic.h"
#include "ui/DataExchange.h"
#include "userapp/ViewCommandIds.h"

// Lets the user choose a server and edit the SQLID kept for it. The members m_strServer,
// m_strSqlId and m_bRemember carry the state: each choice of server reloads the other two and
// writes them to the controls, and OK reads them back and applies them.
BEGIN_MESSAGE_MAP(CSqlIdDlg, CDialog)
  ON_CBN_SELCHANGE(viewids::kSqlIdServer, OnServerChange)
END_MESSAGE_MAP()

CSqlIdDlg::CSqlIdDlg(CWnd* pParent) : CDialog(viewids::kSqlIdDlg, pParent), m_pHost(ProgramHost()) {}

void CSqlIdDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, viewids::kSqlIdServer, m_comboServer);
  DDX_Control(pDX, viewids::kSqlIdValue, m_editSqlId);
  DDX_CBStringExact(pDX, viewids::kSqlIdServer, m_strServer);
  DDX_Text(pDX, viewids::kSqlIdValue, m_strSqlId);
  DDX_Check(pDX, viewids::kSqlIdRemember, m_bRemember);
}

BOOL CSqlIdDlg::OnInitDialog() {
  // Must come first: the base call runs the data exchange that attaches m_comboServer and
  // m_editSqlId to their windows.
  CDialog::OnInitDialog();
  if (!m_strServer.IsEmpty()) {
    // A form's server: the one choice, not to be changed.
    m_comboServer.AddString(m_strServer);
    m_comboServer.SetCurSel(0);
    m_comboServer.EnableWindow(FALSE);
    if (CWnd* pLabel = GetDlgItem(viewids::kSqlIdServerLabel)) pLabel->EnableWindow(FALSE);
  } else {
    ForEachComponentServer(m_pHost ? m_pHost->GetEnterprise() : nullptr, [this](IAServer& server) {
      m_comboServer.AddString(server.GetName());
      return TRUE;
    });
    m_comboServer.SetCurSel(0);
    const CString strDefault = GetDefaultServer();
    // The server of that whole name, or none.
    if (!strDefault.IsEmpty()) m_comboServer.SetCurSel(m_comboServer.FindStringExact(-1, strDefault));
    // A default server that is not in the list leaves no selection (-1), and m_strServer then
    // stays empty.
    const int nSel = m_comboServer.GetCurSel();
    if (nSel >= 0) m_comboServer.GetLBText(nSel, m_strServer);
  }
  ShowSqlIdOfServer();
  return FALSE;  // the focus is on the SQLID
}

void CSqlIdDlg::ShowSqlIdOfServer() {
  GetSqlIdOfServer(m_pHost, m_strServer, m_strSqlId, m_bRemember);
  // Overwrites the controls from the members, so an SQLID typed for the previous server is
  // dropped.
  UpdateData(FALSE);
  m_editSqlId.SetSel(0, -1);
  GotoDlgCtrl(&m_editSqlId);
}

void CSqlIdDlg::OnServerChange() {
  const int nSel = m_comboServer.GetCurSel();
  if (nSel < 0) return;
  // Read from the list by index, since the combo box's own text may still be the old one during
  // CBN_SELCHANGE.
  m_comboServer.GetLBText(nSel, m_strServer);
  ShowSqlIdOfServer();
}

void CSqlIdDlg::OnOK() {
  // When the exchange fails, nothing is applied and the dialog stays open.
  if (!UpdateData(TRUE)) return;
  ApplySqlIdOfServer(m_pHost, m_strServer, m_strSqlId, m_bRemember);
  EndDialog(IDOK);
}

void CSqlIdDlg::LoadSqlId() { LoadStoredSqlId(m_strServer, m_strSqlId); }

BOOL CSqlIdDlg::SaveSqlId() { return SaveStoredSqlId(m_strServer, m_strSqlId); }
