// The edit-table wizard's server step.
#include "userdialogs/WizServer.h"

#include "afx/MsgBox.h"
#include "commonui/ProgramHost.h"
#include "commonui/ServerDialogLogic.h"
#include "foundations/KoltWrappers.h"
#include "ui/DataExchange.h"
#include "userdialogs/FormWiz.h"

// Offers the servers known to the database component and moves on once the sheet has accepted one.
// OnInitDialog wraps each server in an object the page owns and makes the first selection; from
// then on m_strChosenServer, not the list box, carries the choice between visits. Next and a
// double-click share MoveOn.
IMPLEMENT_DYNCREATE(CWizServer, CPropertyPage)

BEGIN_MESSAGE_MAP(CWizServer, CPropertyPage)
  ON_LBN_SELCHANGE(IDC_WIZ_SERVER_LIST, OnSelChange)
  ON_LBN_DBLCLK(IDC_WIZ_SERVER_LIST, OnDblClk)
END_MESSAGE_MAP()

CWizServer::CWizServer() : CPropertyPage(IDD_WIZ_SERVER) {}

CWizServer::~CWizServer() {
  for (int i = 0; i < m_servers.GetSize(); ++i) {
    // The pointer array knows no types, so each entry is cast back before its dispatch object is
    // released and the wrapper deleted.
    auto* pServer = static_cast<IAServer*>(m_servers[i]);
    pServer->ReleaseDispatch();
    delete pServer;
  }
}

void CWizServer::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_WIZ_SERVER_LIST, m_listServers);
}

BOOL CWizServer::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  IProgramHost* pHost = ProgramHost();
  IAEnterprise* pEnterprise = pHost ? pHost->GetEnterprise() : nullptr;
  if (!pEnterprise) return TRUE;
  IAServers collection(pEnterprise->Servers(KoltMissingArg()), TRUE);
  const LONG nCount = collection.m_lpDispatch ? collection.GetCount() : 0;
  for (LONG i = 0; i < nCount; ++i) {
    LPDISPATCH pObject = pEnterprise->Servers(COleVariant(i));
    if (!pObject) continue;
    // The error wrapper only borrows the object, so the failing path releases it by hand;
    // otherwise the IAServer below takes it over.
    IAError error(pObject, FALSE);
    if (error.GetIsError()) {
      AfxMessageBox(error.GetDescription());
      pObject->Release();
      return FALSE;
    }
    auto* pServer = new IAServer(pObject, TRUE);
    m_listServers.AddString(pServer->GetName());
    m_servers.Add(pServer);
  }
  // Later choices win: the first entry, then the remembered default, then the active form's
  // server. With no server chosen by then, OnSelChange is called to read the name from the list,
  // since selecting by code sends no notification.
  m_listServers.SetCurSel(0);
  const CString strDefault = GetDefaultServer();
  if (!strDefault.IsEmpty()) m_listServers.SelectString(-1, strDefault);
  // The server of the form the user is working in comes first.
  if (IActiveFormView* pView = pHost->GetActiveFormView()) {
    if (IAServer* pServer = pView->GetServer()) m_strChosenServer = pServer->GetName();
  }
  if (!m_strChosenServer.IsEmpty()) m_listServers.SelectString(-1, m_strChosenServer);
  else OnSelChange();
  return TRUE;
}

void CWizServer::UpdateWizardButtons() {
  CFormWiz::ShowWizardButtons(GetParent(), FALSE, !m_strChosenServer.IsEmpty(), FALSE);
}

void CWizServer::OnSelChange() {
  const int nSel = m_listServers.GetCurSel();
  if (nSel >= 0) m_listServers.GetText(nSel, m_strChosenServer);
  UpdateWizardButtons();
}

BOOL CWizServer::OnSetActive() {
  CPropertyPage::OnSetActive();
  if (!m_strChosenServer.IsEmpty()) m_listServers.SelectString(-1, m_strChosenServer);
  UpdateWizardButtons();
  return TRUE;
}

BOOL CWizServer::MoveOn() {
  auto* pWizard = dynamic_cast<CFormWiz*>(GetParent());
  if (!pWizard || !pWizard->SelectServer(m_strChosenServer)) return FALSE;
  // The default is remembered only after the sheet has accepted the server.
  RememberDefaultServer(m_strChosenServer);
  return TRUE;
}

LRESULT CWizServer::OnWizardNext() { return MoveOn() ? 0 : -1; }

void CWizServer::OnDblClk() {
  auto* pSheet = dynamic_cast<CPropertySheet*>(GetParent());
  // Goes on by page index, so MoveOn has to succeed here first.
  if (pSheet && MoveOn()) pSheet->SetActivePage(pSheet->GetActiveIndex() + 1);
}
