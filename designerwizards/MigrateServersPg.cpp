/*
 * Pairs source servers with target servers and writes each choice straight into the wizard's
 * items. A ticked form without a target is found through the source combo, one with a target
 * through the link list. m_sourceForms and m_linkForms hold the item indices behind each combo
 * entry and each link row, so every insertion or deletion in a control has to be matched at the
 * same position in its vector. OnAdd moves an entry to the links and Unlink moves it back; Refill
 * rebuilds both sides when the forms page asks for it.
 */
#include "designerwizards/MigrateServersPg.h"

#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "commonui/ListHelpers.h"
#include "designerwizards/MigrateWiz.h"
#include "res/vyr/resource.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltServer.h"
#include "serverops/ServerList.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CMigrateServersPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CMigrateServersPg, CPropertyPage)
  ON_BN_CLICKED(IDC_MIGRATE_ADD, OnAdd)
  ON_BN_CLICKED(IDC_MIGRATE_REMOVE, OnRemove)
  ON_BN_CLICKED(IDC_MIGRATE_REMOVE_ALL, OnRemoveAll)
  ON_CBN_SELCHANGE(IDC_MIGRATE_SOURCE_SERVER, OnSourceChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_MIGRATE_SERVER_LINKS, OnLinkChanged)
END_MESSAGE_MAP()

CMigrateServersPg::CMigrateServersPg() : CPropertyPage(IDD_MIGRATE_SERVERS) {}
CMigrateServersPg::~CMigrateServersPg() = default;

void CMigrateServersPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MIGRATE_SOURCE_SERVER, m_comboSource);
  DDX_Control(pDX, IDC_MIGRATE_TARGET_SERVER, m_comboTarget);
  DDX_Control(pDX, IDC_MIGRATE_SERVER_LINKS, m_listLinks);
}

BOOL CMigrateServersPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CPtrArray servers;
  // A failing component call has said why (32814 for an exception).
  ListDesignerServers(servers);
  for (INT_PTR i = 0; i < servers.GetSize(); ++i) {
    CString strName;
    try {
      strName = static_cast<CKoltServer*>(servers[i])->m_dispatch.GetName();
    } catch (CException* e) {
      e->Delete();
      AfxMessageBox(IDS_VYR_ERROR_OCCURRED, MB_OK | MB_ICONSTOP);
      // Names read before the failure stay in the combo, and the server objects are still freed
      // below.
      break;
    }
    m_comboTarget.AddString(strName);
  }
  DeleteKoltServers(servers);
  if (m_comboTarget.GetCount() > 0) m_comboTarget.SetCurSel(0);
  if (CWinApp* pApp = AfxGetApp()) {
    const CString strDefault = pApp->GetProfileString("Options", "DefaultServer", "");
    if (!strDefault.IsEmpty()) {
      // The first server stays selected when the configured default is not in the list.
      const int n = m_comboTarget.FindStringExact(-1, strDefault);
      if (n >= 0) m_comboTarget.SetCurSel(n);
    }
  }
  m_listLinks.SetExtendedStyle(m_listLinks.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect rc;
  m_listLinks.GetClientRect(&rc);
  CString strSource, strTarget;
  strSource.LoadString(IDS_MIGRATE_COL_SOURCE_SERVER);
  strTarget.LoadString(IDS_MIGRATE_COL_TARGET_SERVER);
  // Half plus 5/11 leaves a small margin: at 440 pixels the columns take 220 and 200.
  m_listLinks.InsertColumn(0, strSource, LVCFMT_LEFT, rc.Width() / 2);
  m_listLinks.InsertColumn(1, strTarget, LVCFMT_LEFT, rc.Width() * 5 / 11);
  return TRUE;
}

int CMigrateServersPg::AddToSource(const CString& strServer, const std::vector<int>& forms) {
  int n = m_comboSource.FindStringExact(-1, strServer);
  if (n < 0) {
    n = m_comboSource.AddString(strServer);
    // AddString returns where the entry landed, which in a sorting combo need not be the end. If B
    // goes between A and C, n is 1 and the form list is inserted at 1 too, moving C's list to 2.
    m_sourceForms.insert(m_sourceForms.begin() + n, std::vector<int>());
  }
  std::vector<int>& list = m_sourceForms[size_t(n)];
  list.insert(list.end(), forms.begin(), forms.end());
  return n;
}

void CMigrateServersPg::AppendLink(const CString& strSource, const CString& strTarget, const std::vector<int>& forms) {
  // The row is added last, which is why push_back keeps m_linkForms in step.
  const int nRow = m_listLinks.InsertItem(m_listLinks.GetItemCount(), strSource);
  m_listLinks.SetItemText(nRow, 1, strTarget);
  m_linkForms.push_back(forms);
}

// Makes both lists again from the ticked items and reselects the source server chosen before, or
// the first one if it is gone. Clearing m_bRefill lets later visits keep the lists as they are.
void CMigrateServersPg::Refill() {
  CMigrateWiz* pWiz = CMigrateWiz::FromPage(this);
  if (!pWiz) return;
  CString strChosen;
  if (m_comboSource.GetCurSel() >= 0) m_comboSource.GetLBText(m_comboSource.GetCurSel(), strChosen);
  m_comboSource.ResetContent();
  m_sourceForms.clear();
  m_listLinks.DeleteAllItems();
  m_linkForms.clear();
  CMigrateItemArray& items = pWiz->m_items;
  for (int i = 0; i < items.GetSize(); ++i) {
    const CMigrateItem& item = items[i];
    if (!item.IsTicked()) continue;
    if (item.m_strText3.IsEmpty()) {
      AddToSource(item.m_strText2, {i});
      continue;
    }
    const int nRow = FindListViewItem(m_listLinks, 1, item.m_strText2.GetString());
    if (nRow >= 0) m_linkForms[size_t(nRow)].push_back(i);
    else AppendLink(item.m_strText2, item.m_strText3, {i});
  }
  const int nChosen = strChosen.IsEmpty() ? -1 : m_comboSource.FindStringExact(-1, strChosen);
  m_comboSource.SetCurSel(nChosen >= 0 ? nChosen : 0);
  m_bRefill = FALSE;
}

void CMigrateServersPg::UpdateButtons() {
  if (!m_comboSource.GetSafeHwnd()) return;
  GetDlgItem(IDC_MIGRATE_ADD)->EnableWindow(m_comboSource.GetCurSel() >= 0 && m_comboTarget.GetCurSel() >= 0);
  GetDlgItem(IDC_MIGRATE_REMOVE)->EnableWindow(GetSelectedListItem(m_listLinks) >= 0);
  GetDlgItem(IDC_MIGRATE_REMOVE_ALL)->EnableWindow(m_listLinks.GetItemCount() > 0);
  // One link is enough for Next; source servers may stay unlinked, and their forms then have no
  // target and do not migrate.
  if (CMigrateWiz* pWiz = CMigrateWiz::FromPage(this)) pWiz->SetButtons(TRUE, m_listLinks.GetItemCount() > 0, FALSE);
}

BOOL CMigrateServersPg::OnSetActive() {
  if (m_bRefill) Refill();
  UpdateButtons();
  return CPropertyPage::OnSetActive();
}

void CMigrateServersPg::OnSourceChanged() { UpdateButtons(); }

void CMigrateServersPg::OnLinkChanged(NMHDR*, LRESULT* pResult) {
  UpdateButtons();
  if (pResult) *pResult = 0;
}

void CMigrateServersPg::OnAdd() {
  CMigrateWiz* pWiz = CMigrateWiz::FromPage(this);
  const int nSource = m_comboSource.GetCurSel();
  const int nTarget = m_comboTarget.GetCurSel();
  if (!pWiz || nSource < 0 || nTarget < 0) return;
  CString strSource, strTarget;
  m_comboSource.GetLBText(nSource, strSource);
  m_comboTarget.GetLBText(nTarget, strTarget);
  // A copy, not a reference: the vector is erased from m_sourceForms below, but its indices are
  // still needed for the new link row.
  const std::vector<int> forms = m_sourceForms[size_t(nSource)];
  for (int i : forms) pWiz->m_items[i].m_strText3 = strTarget;
  m_comboSource.DeleteString(UINT(nSource));
  m_sourceForms.erase(m_sourceForms.begin() + nSource);
  // With no entries left this selects nothing, and UpdateButtons then disables Add.
  m_comboSource.SetCurSel(0);
  AppendLink(strSource, strTarget, forms);
  UpdateButtons();
}

// Undoes one link: its forms lose their target and return to their source entry, which is made
// again if missing. An index outside the list, such as -1 for no selection, does nothing. The
// source name has to be read before the row is deleted.
void CMigrateServersPg::Unlink(int nRow) {
  CMigrateWiz* pWiz = CMigrateWiz::FromPage(this);
  if (!pWiz || nRow < 0 || nRow >= m_listLinks.GetItemCount()) return;
  const std::vector<int> forms = m_linkForms[size_t(nRow)];
  for (int i : forms) pWiz->ClearFormTarget(i);
  const int nSource = AddToSource(m_listLinks.GetItemText(nRow, 0), forms);
  m_comboSource.SetCurSel(nSource);
  m_listLinks.DeleteItem(nRow);
  m_linkForms.erase(m_linkForms.begin() + nRow);
}

void CMigrateServersPg::OnRemove() {
  Unlink(GetSelectedListItem(m_listLinks));
  UpdateButtons();
}

void CMigrateServersPg::OnRemoveAll() {
  // Runs from the last row up, since deleting a row renumbers those after it.
  for (int nRow = m_listLinks.GetItemCount() - 1; nRow >= 0; --nRow) Unlink(nRow);
  UpdateButtons();
}

// Nothing is left to store on leaving the page, because OnAdd and Unlink have already updated the
// items.
LRESULT CMigrateServersPg::OnWizardNext() { return 0; }
LRESULT CMigrateServersPg::OnWizardBack() { return 0; }

}  // namespace vyr
