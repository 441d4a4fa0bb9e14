// The open-from-server dialog.
#include "userapp/OpenFromServerDlg.h"

#include "afx/MsgBox.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlIdentifierHelper.h"
#include "ui/DataExchange.h"
#include "ui/Edit.h"
#include "userapp/ComponentServers.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundView.h"
#include "userapp/ViewCommandIds.h"

namespace {
constexpr int kMaxNameChars = 102;
}  // namespace

BEGIN_MESSAGE_MAP(COpenFromServerDlg, CDialog)
  ON_BN_CLICKED(viewids::kOpenList, OnList)
END_MESSAGE_MAP()

COpenFromServerDlg::COpenFromServerDlg(CWnd* pParent) : CDialog(viewids::kOpenFromServerDlg, pParent) {}

COpenFromServerDlg::~COpenFromServerDlg() {
  for (INT_PTR i = 0; i < m_servers.GetSize(); ++i) {
    auto* pServer = static_cast<IAServer*>(m_servers[i]);
    pServer->ReleaseDispatch();
    delete pServer;
  }
}

void COpenFromServerDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, viewids::kOpenServer, m_comboServer);
  DDX_CBString(pDX, viewids::kOpenServer, m_strServer);
  DDX_Text(pDX, viewids::kOpenName, m_strName);
  DDX_Text(pDX, viewids::kOpenOwner, m_strOwner);
}

char COpenFromServerDlg::QuoteOf(IAServer* pServer) const {
  return pServer && pServer->GetQuotesSwapped() ? '\'' : '"';
}

BOOL COpenFromServerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int id : {viewids::kOpenName, viewids::kOpenOwner})
    if (CWnd* pEdit = GetDlgItem(id)) pEdit->SendMessage(EM_LIMITTEXT, kMaxNameChars);
  COrlundApp* pApp = OrlundApp();
  ForEachComponentServer(pApp ? pApp->GetEnterprise() : nullptr, [this](IAServer& server) {
    if (m_comboServer.AddString(server.GetName()) < 0) {
      AfxMessageBox(viewids::kIdsAnErrorOccurred, MB_OK | MB_ICONSTOP);
      return FALSE;
    }
    auto* pServer = new IAServer;
    pServer->AttachDispatch(server.DetachDispatch());
    m_servers.Add(pServer);
    m_chQuote = QuoteOf(pServer);
    return TRUE;
  });
  m_comboServer.SetCurSel(0);
  // The active form's server comes first.
  auto* pView = dynamic_cast<COrlundView*>(pApp ? pApp->GetActiveView() : nullptr);
  if (pView && pView->GetServer()) {
    m_strServer = pView->GetServer()->GetName();
    m_chQuote = QuoteOf(pView->GetServer());
  }
  if (!m_strServer.IsEmpty()) m_comboServer.SelectString(-1, m_strServer);
  if (CWnd* pList = GetDlgItem(viewids::kOpenList)) pList->EnableWindow(m_bOfferList);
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
  if (nSel >= 0 && nSel < m_servers.GetSize()) m_chQuote = QuoteOf(static_cast<IAServer*>(m_servers[nSel]));
  EndDialog(IDOK);
  for (CString* pName : {&m_strOwner, &m_strName}) {
    CSqlIdentifierHelper::MakeUpperUnlessQuoted(*pName, m_chQuote);
    CSqlIdentifierHelper::Unquote(*pName, m_chQuote);
  }
}

void COpenFromServerDlg::OnList() {
  UpdateData(TRUE);
  AfxGetApp()->WriteProfileString("Options", "DefaultServer", m_strServer);
  EndDialog(kListResult);
}
