// The open-from-server dialog.
#include "userapp/OpenFromServerDlg.h"

#include "afx/MsgBox.h"
#include "commonui/ComponentServers.h"
#include "commonui/ProgramHost.h"
#include "foundations/KoltWrappers.h"
#include "ui/DataExchange.h"
#include "ui/Edit.h"
#include "userapp/ViewCommandIds.h"

BEGIN_MESSAGE_MAP(COpenFromServerDlg, CDialog)
  ON_BN_CLICKED(viewids::kOpenList, OnList)
END_MESSAGE_MAP()

COpenFromServerDlg::COpenFromServerDlg(CWnd* pParent) : CDialog(viewids::kOpenFromServerDlg, pParent) {}

COpenFromServerDlg::~COpenFromServerDlg() = default;

// The base OnInitDialog runs this exchange first, and it attaches m_comboServer to its control, so
// the box can be filled only after that call.
void COpenFromServerDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, viewids::kOpenServer, m_comboServer);
  DDX_CBStringExact(pDX, viewids::kOpenServer, m_strServer);
  DDX_Text(pDX, viewids::kOpenName, m_strName);
  DDX_Text(pDX, viewids::kOpenOwner, m_strOwner);
}

BOOL COpenFromServerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int id : {viewids::kOpenName, viewids::kOpenOwner})
    if (CWnd* pEdit = GetDlgItem(id)) pEdit->SendMessage(EM_LIMITTEXT, kMaxServerFormNameChars);
  IProgramHost* pHost = ProgramHost();
  // Each server enters the combo box and m_servers in the same step, and a refused AddString
  // leaves before m_servers grows. OnOK relies on this: index 2 of the box must be element 2 of
  // m_servers.
  ForEachComponentServer(pHost ? pHost->GetEnterprise() : nullptr, [this](IAServer& server) {
    if (m_comboServer.AddString(server.GetName()) < 0) {
      AfxMessageBox(viewids::kIdsAnErrorOccurred, MB_OK | MB_ICONSTOP);
      return FALSE;
    }
    auto* pServer = new IAServer;
    // The dispatch moves from the wrapper passed in to one the dialog keeps, so it outlives the
    // callback without a second reference.
    pServer->AttachDispatch(server.DetachDispatch());
    m_servers.Add(pServer);
    m_chQuote = ServerIdentifierQuote(pServer);
    return TRUE;
  });
  m_comboServer.SetCurSel(0);
  // The active form's server comes first.
  IActiveFormView* pView = pHost ? pHost->GetActiveFormView() : nullptr;
  if (pView && pView->GetServer()) {
    m_strServer = pView->GetServer()->GetName();
    m_chQuote = ServerIdentifierQuote(pView->GetServer());
  }
  // The server of that whole name, or none: never one whose name only
  // begins with it.
  if (!m_strServer.IsEmpty()) m_comboServer.SetCurSel(m_comboServer.FindStringExact(-1, m_strServer));
  if (CWnd* pList = GetDlgItem(viewids::kOpenList)) pList->EnableWindow(m_bOfferList);
  // The base class's exchange ran while the box was still empty, so a second one is needed to show
  // the server.
  UpdateData(FALSE);
  return TRUE;
}

void COpenFromServerDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_strOwner.IsEmpty() || m_strName.IsEmpty()) {
    AfxMessageBox(viewids::kIdsNeedOwnerAndName, MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(GetDlgItem(viewids::kOpenOwner));
    return;
  }
  // The names follow the quoting of the server chosen.
  const int nSel = m_comboServer.GetCurSel();
  if (nSel >= 0 && nSel < m_servers.GetSize()) m_chQuote = ServerIdentifierQuote(m_servers.GetAt(nSel));
  EndDialog(IDOK);
  // EndDialog only marks the modal loop to end, so the names are still normalized before DoModal
  // returns to the caller.
  NormalizeServerFormNames(m_strOwner, m_strName, m_chQuote);
}

void COpenFromServerDlg::OnList() {
  // Owner and name may be empty on this way out; only the server is remembered.
  UpdateData(TRUE);
  RememberDefaultServer(m_strServer);
  EndDialog(kListResult);
}
