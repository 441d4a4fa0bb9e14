// The form wizard's server page.
#include "designerwizards/WizServerPg.h"

#include <memory>

#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "commonui/ServerDialogLogic.h"
#include "designerwizards/FormWizard.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltServer.h"
#include "serverops/KoltServers.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CWizServerPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CWizServerPg, CPropertyPage)
  ON_LBN_SELCHANGE(IDC_FORMWIZ_SERVER_LIST, OnSelChange)
  ON_LBN_DBLCLK(IDC_FORMWIZ_SERVER_LIST, OnDblClk)
END_MESSAGE_MAP()

CWizServerPg::CWizServerPg() : CPropertyPage(IDD_FORMWIZ_SERVER) {}

// The list box holds only names, so the server objects collected in OnInitDialog are freed here.
CWizServerPg::~CWizServerPg() {
  for (INT_PTR i = 0; i < m_arrServers.GetSize(); ++i) delete static_cast<CKoltServer*>(m_arrServers[i]);
}

void CWizServerPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FORMWIZ_SERVER_LIST, m_list);
}

BOOL CWizServerPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  IDesignerHost* pHost = DesignerHost();
  CKoltEnterprise* pRoot = pHost ? pHost->GetEnterprise() : nullptr;
  if (!pRoot) return FALSE;
  try {
    std::unique_ptr<CKoltServers> pServers(pRoot->GetServers());
    // The component's text stays with the root; the page stays empty.
    if (!pServers) return FALSE;
    const short nCount = pServers->m_dispatch.GetCount();
    for (short i = 0; i < nCount; ++i) {
      // The collection above only supplies the count; each server comes from the root by index. A
      // null entry is skipped in both the list and the array.
      CKoltServer* pServer = pRoot->GetServerAt(i);
      if (!pServer) continue;
      m_list.AddString(pServer->m_dispatch.GetName());
      m_arrServers.Add(pServer);
    }
  } catch (CException* e) {
    e->Delete();
    AfxMessageBox(IDS_VYR_ERROR_OCCURRED);
    return FALSE;
  }
  // The first row is the fallback: SelectString leaves the selection alone when the remembered
  // server is not listed. With an empty list there is no selection and m_strServer stays empty.
  m_list.SetCurSel(0);
  const CString strDefault = GetDefaultServer();
  if (!strDefault.IsEmpty()) m_list.SelectString(-1, strDefault);
  if (m_list.GetCurSel() >= 0) m_list.GetText(m_list.GetCurSel(), m_strServer);
  return TRUE;
}

BOOL CWizServerPg::OnSetActive() {
  if (CFormWizard* pSheet = FormWizardOf(this))
    pSheet->SetButtons(pSheet->GetPageIndex(this) > 0, TRUE, FALSE, ID_WIZNEXT);
  return CPropertyPage::OnSetActive();
}

void CWizServerPg::OnSelChange() {
  const int nSel = m_list.GetCurSel();
  if (nSel >= 0) m_list.GetText(nSel, m_strServer);
}

void CWizServerPg::CommitServer() {
  const int nSel = m_list.GetCurSel();
  if (nSel >= 0) m_list.GetText(nSel, m_strServer);
}

LRESULT CWizServerPg::OnWizardNext() {
  CommitServer();
  IDesignerHost* pHost = DesignerHost();
  CKoltEnterprise* pRoot = pHost ? pHost->GetEnterprise() : nullptr;
  // This object only proves that the name is known and is freed on return. Without it the page
  // moves on and the sheet's connection and server stay as they were.
  std::unique_ptr<CKoltServer> pServer(pRoot && !m_strServer.IsEmpty() ? pRoot->GetServer(m_strServer) : nullptr);
  if (!pServer) return CPropertyPage::OnWizardNext();
  // The registry has shown why a connection failed.
  CKoltConnection* pConnection = pHost->GetServerConnection(m_strServer, TRUE);
  // -1 keeps the wizard on this page so that another server can be chosen.
  if (!pConnection) return -1;
  if (CFormWizard* pSheet = FormWizardOf(this)) {
    // The sheet gets the connection and the server name together, and only after connecting. The
    // name is remembered as the default after that too, so a server that could not be reached does
    // not replace the earlier default.
    pSheet->m_pConnection = pConnection;
    pSheet->SetServer(m_strServer);
  }
  RememberDefaultServer(m_strServer);
  return CPropertyPage::OnWizardNext();
}

// A double click does not pass through the Next button, so OnWizardNext is called here and its
// result, -1 included, goes to MoveAsNext.
void CWizServerPg::OnDblClk() { MoveAsNext(this, OnWizardNext()); }

}  // namespace vyr
