// The open-from-server dialog.
#include "serverops/OpenFromServerDlg.h"

#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "commonui/ServerDialogLogic.h"
#include "res/vyr/resource.h"
#include "serverops/KoltServer.h"
#include "serverops/ServerList.h"
#include "ui/DataExchange.h"

namespace vyr {

namespace {

// The object list's match-all pattern, which an earlier search may have
// left as the default owner.
const char kMatchAll[] = "%";

}  // namespace

// Lets the developer pick a server and type the owner and name of a form. The server objects
// listed at start-up stay in m_arrServers and each combo entry points at its own, so OnOK can ask
// the selected one for its quote character. OnOK ends with IDOK once owner, name and server pass
// its checks. OnList skips those checks, stores the typed owner as the default that a later
// OnInitDialog reads back, and ends with IDYES.
BEGIN_MESSAGE_MAP(COpenFromServerDlg, CDialog)
  ON_BN_CLICKED(IDC_VYR_OPEN_LIST, OnList)
  ON_CBN_SELCHANGE(IDC_VYR_OPEN_SERVER, OnSelChangeServer)
END_MESSAGE_MAP()

COpenFromServerDlg::COpenFromServerDlg(CWnd* pParent) : CDialog(IDD_VYR_OPEN_FROM_SERVER, pParent) {}

// The servers are freed only here because the combo entries hold plain pointers to them, which
// OnOK follows.
COpenFromServerDlg::~COpenFromServerDlg() { DeleteKoltServers(m_arrServers); }

void COpenFromServerDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VYR_OPEN_SERVER, m_wndServer);
  DDX_CBStringExact(pDX, IDC_VYR_OPEN_SERVER, m_strServer);
  DDX_Text(pDX, IDC_VYR_FORM_NAME, m_strName);
  DDV_MaxChars(pDX, m_strName, kMaxServerFormNameChars);
  DDX_Text(pDX, IDC_VYR_FORM_OWNER, m_strOwner);
  DDV_MaxChars(pDX, m_strOwner, kMaxServerFormNameChars);
}

BOOL COpenFromServerDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_wndServer to its control; entries can be
  // added only after it.
  CDialog::OnInitDialog();
  ListDesignerServers(m_arrServers);
  for (INT_PTR i = 0; i < m_arrServers.GetSize(); ++i) {
    auto* pServer = static_cast<CKoltServer*>(m_arrServers[i]);
    const int nIndex = m_wndServer.AddString(pServer->m_dispatch.GetName());
    if (nIndex >= 0) m_wndServer.SetItemDataPtr(nIndex, pServer);
  }
  m_strServer = GetDefaultServer();
  // A remembered server that is no longer defined selects nothing, not one
  // whose name begins with its name.
  if (!m_strServer.IsEmpty()) m_wndServer.SetCurSel(m_wndServer.FindStringExact(-1, m_strServer));
  else m_wndServer.SetCurSel(0);
  CWinApp* pApp = AfxGetApp();
  // This replaces an owner set before DoModal, while a preset m_strName is kept.
  m_strOwner = pApp ? pApp->GetProfileString("Options", "DefaultOwner", "") : CString();
  if (m_strOwner == kMatchAll) m_strOwner.Empty();
  if (m_strName == kMatchAll) m_strName.Empty();
  UpdateData(FALSE);
  return TRUE;
}

void COpenFromServerDlg::OnSelChangeServer() {}

void COpenFromServerDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (!IsServerFormNameComplete(CServerFormName{m_strOwner, m_strName, CString(), FALSE})) {
    AfxMessageBox(IDS_VYR_NEED_OWNER_AND_NAME, MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(GetDlgItem(IDC_VYR_FORM_OWNER));
    return;
  }
  // Nothing selected (the remembered server is gone, or none is defined):
  // there is no server to open from.
  const int nSel = m_wndServer.GetCurSel();
  if (nSel < 0) {
    AfxMessageBox(IDS_VYR_SELECT_SERVER, MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(&m_wndServer);
    return;
  }
  auto* pServer = static_cast<CKoltServer*>(m_wndServer.GetItemDataPtr(nSel));
  const char chQuote = ServerIdentifierQuote(pServer ? &pServer->m_dispatch : nullptr);
  // EndDialog only marks the modal loop as finished, so the names are still normalized before
  // DoModal returns to the caller.
  EndDialog(IDOK);
  NormalizeServerFormNames(m_strOwner, m_strName, chQuote);
}

void COpenFromServerDlg::OnList() {
  UpdateData(TRUE);
  RememberDefaultServer(m_strServer);
  // An empty owner field leaves the stored default as it was.
  if (!m_strOwner.IsEmpty()) {
    if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileString("Options", "DefaultOwner", m_strOwner);
  }
  EndDialog(IDYES);
}

}  // namespace vyr
