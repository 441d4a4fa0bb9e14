/*
 * Pairs the tables of forms that share a source and target server with tables of the target. The
 * pairs live in the sub items of the wizard's m_items; the source combo and the pair list are
 * views of them, refilled when the page is activated or another link is chosen. OnAdd has
 * MatchTables check a pair, then writes the replacement name and a column map into the table
 * items; RemovePair takes both out again. UpdateButtons follows these changes and also sets the
 * wizard's own buttons. OnWizardFinish drops the forms still without a replacement.
 */
#include "designerwizards/MigrateTablesPg.h"

#include <memory>

#include "afx/MsgBox.h"
#include "commonui/ListHelpers.h"
#include "designerwizards/MigrateWiz.h"
#include "formmodel/VyrDoc.h"
#include "foundations/SqlStatement.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltServer.h"
#include "serverops/ObjectListDlg.h"
#include "serverops/ServerList.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CMigrateTablesPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CMigrateTablesPg, CPropertyPage)
  ON_CONTROL(CBN_CLOSEUP, IDC_MIGRATE_LINK, OnLinkChosen)
  ON_CBN_SELCHANGE(IDC_MIGRATE_LINK, OnLinkChosen)
  ON_CONTROL(CBN_CLOSEUP, IDC_MIGRATE_SOURCE_TABLE, OnSourceChosen)
  ON_CBN_SELCHANGE(IDC_MIGRATE_SOURCE_TABLE, OnSourceChosen)
  ON_EN_CHANGE(IDC_MIGRATE_REPLACEMENT, OnReplacementChanged)
  ON_BN_CLICKED(IDC_MIGRATE_BROWSE, OnBrowse)
  ON_BN_CLICKED(IDC_MIGRATE_ADD, OnAdd)
  ON_BN_CLICKED(IDC_MIGRATE_REMOVE, OnRemove)
  ON_BN_CLICKED(IDC_MIGRATE_REMOVE_ALL, OnRemoveAll)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_MIGRATE_TABLE_LINKS, OnPairChanged)
END_MESSAGE_MAP()

CMigrateTablesPg::CMigrateTablesPg() : CPropertyPage(IDD_MIGRATE_TABLES) {}
CMigrateTablesPg::~CMigrateTablesPg() = default;

void CMigrateTablesPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MIGRATE_LINK, m_comboLink);
  DDX_Control(pDX, IDC_MIGRATE_SOURCE_TABLE, m_comboSource);
  DDX_Control(pDX, IDC_MIGRATE_TABLE_LINKS, m_listPairs);
}

BOOL CMigrateTablesPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_listPairs.SetExtendedStyle(m_listPairs.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect rc;
  m_listPairs.GetClientRect(&rc);
  CString strSource, strReplacement;
  strSource.LoadString(IDS_MIGRATE_COL_SOURCE_TABLE);
  strReplacement.LoadString(IDS_MIGRATE_COL_REPLACEMENT);
  m_listPairs.InsertColumn(0, strSource, LVCFMT_LEFT, rc.Width() / 2);
  m_listPairs.InsertColumn(1, strReplacement, LVCFMT_LEFT, rc.Width() * 5 / 11);
  return TRUE;
}

// Null when no link is selected. The pointer leads into m_linkForms, so it must not be kept across
// OnSetActive, which rebuilds that vector.
const std::vector<int>* CMigrateTablesPg::ChosenForms() const {
  const int n = m_comboLink.GetCurSel();
  return n >= 0 && size_t(n) < m_linkForms.size() ? &m_linkForms[size_t(n)] : nullptr;
}

// Groups the migrating forms by link text. With items 0 and 2 going from A to B and item 1 from A
// to C, the entry A->B gets the indices 0 and 2, and A->C gets 1. The link shown last time is
// chosen again if it still exists.
BOOL CMigrateTablesPg::OnSetActive() {
  CMigrateWiz* pWiz = CMigrateWiz::FromPage(this);
  if (pWiz) {
    m_comboLink.ResetContent();
    m_linkForms.clear();
    for (int i = 0; i < pWiz->m_items.GetSize(); ++i) {
      const CMigrateItem& item = pWiz->m_items[i];
      if (!item.IsMigrating()) continue;
      const CString strText = CMigrateWiz::LinkText(item);
      int n = m_comboLink.FindStringExact(-1, strText);
      if (n < 0) {
        n = m_comboLink.AddString(strText);
        // A sorted combo box can place the new entry before existing ones. Inserting the list at
        // the returned index keeps m_linkForms parallel to the entries, which ChosenForms relies
        // on.
        m_linkForms.insert(m_linkForms.begin() + n, std::vector<int>());
      }
      m_linkForms[size_t(n)].push_back(i);
    }
    const int nChosen = m_strLink.IsEmpty() ? -1 : m_comboLink.FindStringExact(-1, m_strLink);
    m_comboLink.SetCurSel(nChosen >= 0 ? nChosen : 0);
    FillTables();
  }
  UpdateButtons();
  return CPropertyPage::OnSetActive();
}

// Splits the chosen link's tables by m_strText3: those without a replacement go to the source
// combo, paired ones to the list. A name already in the combo is skipped, so a table shared by
// several forms shows there once.
void CMigrateTablesPg::FillTables() {
  CMigrateWiz* pWiz = CMigrateWiz::FromPage(this);
  m_strLink.Empty();
  if (m_comboLink.GetCurSel() >= 0) m_comboLink.GetLBText(m_comboLink.GetCurSel(), m_strLink);
  m_comboSource.ResetContent();
  m_listPairs.DeleteAllItems();
  if (const std::vector<int>* pForms = ChosenForms(); pWiz && pForms)
    for (int i : *pForms) {
      const CMigrateItemArray& tables = pWiz->m_items[i].GetSubItems();
      for (int t = 0; t < tables.GetSize(); ++t) {
        const CMigrateItem& table = tables[t];
        if (table.m_strText3.IsEmpty()) {
          if (m_comboSource.FindStringExact(-1, table.m_strText2) < 0) m_comboSource.AddString(table.m_strText2);
        } else if (FindListViewItem(m_listPairs, 1, table.m_strText2.GetString()) < 0) {
          const int nRow = m_listPairs.InsertItem(m_listPairs.GetItemCount(), table.m_strText2);
          m_listPairs.SetItemText(nRow, 1, table.m_strText3);
        }
      }
    }
  // When the combo is empty this selects nothing, and OnSourceChosen then clears the replacement
  // field.
  m_comboSource.SetCurSel(0);
  OnSourceChosen();
}

void CMigrateTablesPg::UpdateButtons() {
  if (!m_comboLink.GetSafeHwnd()) return;
  CString strReplacement;
  GetDlgItemText(IDC_MIGRATE_REPLACEMENT, strReplacement);
  GetDlgItem(IDC_MIGRATE_REMOVE_ALL)->EnableWindow(m_listPairs.GetItemCount() > 0);
  GetDlgItem(IDC_MIGRATE_REMOVE)->EnableWindow(GetSelectedListItem(m_listPairs) >= 0);
  GetDlgItem(IDC_MIGRATE_ADD)->EnableWindow(m_comboSource.GetCurSel() >= 0 && !strReplacement.IsEmpty());
  GetDlgItem(IDC_MIGRATE_BROWSE)->EnableWindow(ChosenForms() != nullptr);
  CMigrateWiz* pWiz = CMigrateWiz::FromPage(this);
  if (!pWiz) return;
  // Next leads to the statements page, so it is enabled only when a ticked form has statements to
  // rewrite.
  BOOL bStatements = FALSE;
  for (int i = 0; i < pWiz->m_items.GetSize(); ++i)
    if (pWiz->m_items[i].IsTicked() && pWiz->m_items[i].HasStatements()) bStatements = TRUE;
  pWiz->SetButtons(TRUE, bStatements, pWiz->CanFinish());
}

// The closing of the list and a selection change both arrive here. Refilling only for a different
// link keeps a second notification from overwriting a replacement being typed.
void CMigrateTablesPg::OnLinkChosen() {
  CString strLink;
  if (m_comboLink.GetCurSel() >= 0) m_comboLink.GetLBText(m_comboLink.GetCurSel(), strLink);
  if (strLink != m_strLink) FillTables();
  UpdateButtons();
}

void CMigrateTablesPg::OnSourceChosen() {
  CString strTable;
  if (m_comboSource.GetCurSel() >= 0) m_comboSource.GetLBText(m_comboSource.GetCurSel(), strTable);
  SetDlgItemText(IDC_MIGRATE_REPLACEMENT, strTable);
  UpdateButtons();
}

void CMigrateTablesPg::OnReplacementChanged() { UpdateButtons(); }

void CMigrateTablesPg::OnPairChanged(NMHDR*, LRESULT* pResult) {
  UpdateButtons();
  if (pResult) *pResult = 0;
}

// The dialog opens on the target server of the link's first form, which the link's other forms
// share, as it is part of the link text. Cancelling leaves the filters and the field unchanged.
void CMigrateTablesPg::OnBrowse() {
  CMigrateWiz* pWiz = CMigrateWiz::FromPage(this);
  const std::vector<int>* pForms = ChosenForms();
  if (!pWiz || !pForms || pForms->empty()) return;
  CObjectListDlg dlg(this, CObjectListDlg::kOneTable, pWiz->m_items[pForms->front()].m_strText3);
  dlg.m_strOwner = m_strOwnerFilter;
  dlg.m_strName = m_strNameFilter;
  if (dlg.DoModal() != IDOK) return;
  m_strOwnerFilter = dlg.m_strChosenOwner;
  m_strNameFilter = dlg.m_strChosenName;
  SetDlgItemText(IDC_MIGRATE_REPLACEMENT, dlg.m_strChosenOwner + "." + dlg.m_strChosenName);
  UpdateButtons();
}

namespace {

// A qualified name as the server's SQL must give it: owner and table each
// delimited where needed (as stored on a server of type 15).
CString SqlTableName(const CString& strQualified, IAServer* pServer) {
  if (!pServer || !pServer->m_lpDispatch || pServer->GetServerType() == 15) return strQualified;
  CString strOwner, strTable;
  if (!CSqlStatement::SplitTableName(strQualified, pServer->GetQuoteStyle() ? '\'' : '"', strOwner, strTable))
    return strQualified;
  return strOwner + "." + strTable;
}

}  // namespace

// Describes a select on each table and finds a partner for each source column. With source columns
// ID, NAME, CITY and replacement columns NAME, CITY, ID of equal types, the map is 2, 0, 1. The
// replacement may have further columns, and their order is free.
CUIntArray* CMigrateTablesPg::MatchTables(CVyrDoc* pDoc, const CString& strSourceServer,
                                          const CString& strSourceTable, const CString& strTargetServer,
                                          const CString& strReplacement) {
  IDesignerHost* pHost = DesignerHost();
  CKoltEnterprise* pRoot = DesignerEnterprise();
  if (!pHost || !pRoot || !pDoc) return nullptr;
  CKoltConnection* pSourceConnection = pHost->GetServerConnection(strSourceServer, TRUE);
  if (!pSourceConnection) return nullptr;
  CSqlStatement source(&pSourceConnection->m_dispatch, pDoc->GetPanelRecord().GetServerObject());
  IAServer* pSourceServer = pDoc->GetPanelRecord().GetServerObject();
  if (!source.DescribeSelect("select * from " + SqlTableName(strSourceTable, pSourceServer))) return nullptr;
  // The server object is owned here and must outlive the target statement, which is given a
  // pointer to its dispatch. The connections belong to the host and are not deleted.
  std::unique_ptr<CKoltServer> pTargetServer(pRoot->GetServer(strTargetServer));
  if (!pTargetServer) return nullptr;
  CKoltConnection* pTargetConnection = pHost->GetServerConnection(strTargetServer, TRUE);
  if (!pTargetConnection) return nullptr;
  // The replacement is read as typed, by the rule Finish builds it by, so
  // that the map is made against the columns Finish binds the form to.
  CString strOwner, strName;
  if (!CMigrateWiz::SplitReplacement(strReplacement, strOwner, strName) ||
      !ReadTypedTableName(pTargetServer->m_dispatch, strOwner, strName))
    return nullptr;
  CSqlStatement target(&pTargetConnection->m_dispatch, &pTargetServer->m_dispatch);
  if (!target.DescribeSelect("select * from " + strOwner + "." + strName)) return nullptr;
  if (target.GetSize() < source.GetSize()) {
    AfxMessageBox(IDS_MIGRATE_TABLES_DIFFER, MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  auto pMap = std::make_unique<CUIntArray>();
  for (INT_PTR s = 0; s < source.GetSize(); ++s) {
    const CColumnDescriptor& column = source[s];
    INT_PTR nFound = -1;
    // Name and type must both agree. Types are compared as unsigned 16-bit values, so -1 and 65535
    // count as equal. One column without a partner refuses the whole pair, as the map needs an
    // entry for each source column.
    for (INT_PTR t = target.GetSize() - 1; t >= 0 && nFound < 0; --t)
      if (target[t].GetColumnName() == column.GetColumnName() &&
          USHORT(target[t].GetSqlType()) == USHORT(column.GetSqlType()))
        nFound = t;
    if (nFound < 0) {
      AfxMessageBox(IDS_MIGRATE_TABLES_DIFFER, MB_OK | MB_ICONEXCLAMATION);
      return nullptr;
    }
    pMap->Add(UINT(nFound));
  }
  return pMap.release();
}

// Matches the tables once, for the link's first form, and stores the result in all forms of the
// link, since they share both servers. Nothing is stored until the last check has passed.
void CMigrateTablesPg::OnAdd() {
  CMigrateWiz* pWiz = CMigrateWiz::FromPage(this);
  const std::vector<int>* pForms = ChosenForms();
  const int nSource = m_comboSource.GetCurSel();
  if (!pWiz || !pForms || pForms->empty() || nSource < 0) return;
  CString strTable, strReplacement;
  m_comboSource.GetLBText(nSource, strTable);
  GetDlgItemText(IDC_MIGRATE_REPLACEMENT, strReplacement);
  // A replacement is named with its owner: without one it could not take
  // the table's place.
  CString strOwner, strName;
  if (!CMigrateWiz::SplitReplacement(strReplacement, strOwner, strName)) {
    CString strText;
    AfxFormatString1(strText, IDS_MIGRATE_NO_OWNER, strReplacement);
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
    GetDlgItem(IDC_MIGRATE_REPLACEMENT)->SetFocus();
    return;
  }
  const CMigrateItem& first = pWiz->m_items[pForms->front()];
  // Kept as the target reads it: the pair shows, and Finish builds from,
  // the table the columns were matched against.
  CKoltEnterprise* pRoot = DesignerEnterprise();
  std::unique_ptr<CKoltServer> pTarget(pRoot ? pRoot->GetServer(first.m_strText3) : nullptr);
  if (!pTarget || !ReadTypedTableName(pTarget->m_dispatch, strOwner, strName)) return;
  strReplacement = strOwner + "." + strName;
  std::unique_ptr<CUIntArray> pMap(
      MatchTables(first.m_pDoc, first.m_strText2, strTable, first.m_strText3, strReplacement));
  if (!pMap) return;
  for (int i : *pForms) {
    CMigrateItemArray& tables = pWiz->m_items[i].GetSubItems();
    for (int t = 0; t < tables.GetSize(); ++t)
      if (tables[t].m_strText2 == strTable) {
        tables[t].m_strText3 = strReplacement;
        // pMap is deleted when the method returns, so each matching table item gets a copy of its
        // own.
        auto* pCopy = new CUIntArray;
        pCopy->Copy(*pMap);
        tables[t].SetColumnMap(pCopy);
      }
  }
  m_strNameFilter.Empty();
  m_comboSource.DeleteString(UINT(nSource));
  m_comboSource.SetCurSel(0);
  const int nRow = m_listPairs.InsertItem(m_listPairs.GetItemCount(), strTable);
  m_listPairs.SetItemText(nRow, 1, strReplacement);
  // The next source table is selected but the field stays empty, so Add is disabled until a
  // replacement is given.
  SetDlgItemText(IDC_MIGRATE_REPLACEMENT, "");
  UpdateButtons();
}

void CMigrateTablesPg::ClearTableReplacements(const CString& strTable) {
  CMigrateWiz* pWiz = CMigrateWiz::FromPage(this);
  const std::vector<int>* pForms = ChosenForms();
  if (!pWiz || !pForms) return;
  for (int i : *pForms) {
    CMigrateItemArray& tables = pWiz->m_items[i].GetSubItems();
    for (int t = 0; t < tables.GetSize(); ++t)
      if (tables[t].m_strText2 == strTable) {
        // Name and map go together: MapColumn would still translate column indices through a map
        // left behind.
        tables[t].m_strText3.Empty();
        tables[t].SetColumnMap(nullptr);
      }
  }
}

// Ignores an invalid row, such as the negative one OnRemove passes when nothing is selected. The
// table returns to the source combo as its selection; callers then run OnSourceChosen to update
// the field and the buttons.
void CMigrateTablesPg::RemovePair(int nRow) {
  if (nRow < 0 || nRow >= m_listPairs.GetItemCount()) return;
  const CString strTable = m_listPairs.GetItemText(nRow, 0);
  ClearTableReplacements(strTable);
  int n = m_comboSource.FindStringExact(-1, strTable);
  if (n < 0) n = m_comboSource.AddString(strTable);
  m_comboSource.SetCurSel(n);
  m_listPairs.DeleteItem(nRow);
}

void CMigrateTablesPg::OnRemove() {
  RemovePair(GetSelectedListItem(m_listPairs));
  OnSourceChosen();
}

void CMigrateTablesPg::OnRemoveAll() {
  // Goes from the last row up, because deleting a row shifts the indices of those after it.
  for (int nRow = m_listPairs.GetItemCount() - 1; nRow >= 0; --nRow) RemovePair(nRow);
  m_comboSource.SetCurSel(0);
  OnSourceChosen();
}

// Zero lets the sheet move to the next page. Nothing needs storing here, as OnAdd and RemovePair
// write to the items at once.
LRESULT CMigrateTablesPg::OnWizardNext() { return 0; }
LRESULT CMigrateTablesPg::OnWizardBack() { return 0; }

// Finish is enabled as soon as one form is ready, so others may still lack a replacement. Those
// lose their target and are listed in m_notMoved, which MigrateForms shows at the end.
BOOL CMigrateTablesPg::OnWizardFinish() {
  if (CMigrateWiz* pWiz = CMigrateWiz::FromPage(this))
    for (int i = 0; i < pWiz->m_items.GetSize(); ++i) {
      CMigrateItem& item = pWiz->m_items[i];
      if (!item.IsMigrating() || item.HasReplacement()) continue;
      pWiz->ClearFormTarget(i);
      item.m_dwFlag = 0;
      if (item.m_pDoc) pWiz->m_notMoved.Add(item.m_pDoc->GetTitle());
    }
  return TRUE;
}

}  // namespace vyr
