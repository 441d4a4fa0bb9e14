// The server selection dialog.
#include "serverops/SelectServerDlg.h"

#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "commonui/ServerDialogLogic.h"
#include "res/vyr/resource.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltServer.h"
#include "serverops/ServerList.h"
#include "ui/DataExchange.h"
#include "ui/MsgCrackers.h"

namespace vyr {

// Offers the designer's servers in a list box and hands the chosen one to the caller as a new
// object. The objects in m_arrServers serve only to supply names; OnOK looks the selected name up
// again and keeps the result in m_pServer until GetServer gives it away.
BEGIN_MESSAGE_MAP(CSelectServerDlg, CDialog)
  ON_LBN_SELCHANGE(IDC_VYR_SERVER_LIST, OnSelChangeServers)
  ON_LBN_DBLCLK(IDC_VYR_SERVER_LIST, OnDblClkServers)
  ON_WM_CREATE()
END_MESSAGE_MAP()

CSelectServerDlg::CSelectServerDlg(CWnd* pParent) : CDialog(IDD_VYR_SELECT_SERVER, pParent) {}

CSelectServerDlg::~CSelectServerDlg() {
  DeleteKoltServers(m_arrServers);
  // A server nobody took is not left behind.
  delete m_pServer;
}

// Clearing the member passes ownership on: the destructor then has nothing to delete, and a second
// call returns null.
CKoltServer* CSelectServerDlg::GetServer() {
  CKoltServer* pServer = m_pServer;
  m_pServer = nullptr;
  return pServer;
}

void CSelectServerDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VYR_SERVER_LIST, m_wndServers);
  DDX_LBString(pDX, IDC_VYR_SERVER_LIST, m_strServer);
}

int CSelectServerDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CDialog::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

BOOL CSelectServerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // After a failed listing the dialog stays open with an empty list, which OnOK refuses.
  if (!ListDesignerServers(m_arrServers)) return FALSE;
  for (INT_PTR i = 0; i < m_arrServers.GetSize(); ++i)
    m_wndServers.AddString(static_cast<CKoltServer*>(m_arrServers[i])->m_dispatch.GetName());
  m_wndServers.SetCurSel(0);
  // When nothing matches, the first entry stays selected.
  if (!m_strServer.IsEmpty()) m_wndServers.SelectString(-1, m_strServer);
  if (!m_strMessage.IsEmpty()) {
    // The reason comes before the choice, over the dialog it explains.
    CenterWindow();
    ShowWindow(SW_SHOW);
    AfxMessageBox(m_strMessage, MB_OK);
  }
  return TRUE;
}

void CSelectServerDlg::OnSelChangeServers() {
  const int nSel = m_wndServers.GetCurSel();
  if (nSel >= 0) m_wndServers.GetText(nSel, m_strServer);
}

void CSelectServerDlg::OnDblClkServers() { OnOK(); }

void CSelectServerDlg::OnOK() {
  // Selecting an entry from code sends no change notification, so this exchange is what fetches
  // the name when OK is pressed straight away.
  if (!UpdateData(TRUE)) return;
  // An empty list leaves nothing to look up: the dialog stays until the
  // developer cancels.
  if (m_wndServers.GetCurSel() < 0 || m_strServer.IsEmpty()) {
    AfxMessageBox(IDS_VYR_SELECT_SERVER, MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(&m_wndServers);
    return;
  }
  // A result left from an earlier OK that nobody took is freed before it is replaced.
  delete m_pServer;
  CKoltEnterprise* pRoot = DesignerEnterprise();
  // The lookup may give null and the dialog still ends with IDOK, so the caller must test what
  // GetServer returns.
  m_pServer = pRoot ? pRoot->GetServer(m_strServer) : nullptr;
  RememberDefaultServer(m_strServer);
  EndDialog(IDOK);
}

}  // namespace vyr
