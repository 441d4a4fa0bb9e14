// The form properties' tables page.
#include "designerpages/PanelTablesPg.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "commonui/ServerDialogLogic.h"
#include "designerpages/AddTableDlg.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/SortCondition.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "foundations/BusyIndicator.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlIdentifierHelper.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "serverops/KoltCalls.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltErrorInfo.h"
#include "serverops/KoltServer.h"
#include "serverops/KoltStatement.h"
#include "serverops/RefreshFormDlg.h"
#include "ui/DataExchange.h"

namespace vyr {

namespace {

// Marks the removed table's slot in the position map. Real indexes share the map's WORD entries
// with it, so they must stay below it.
constexpr WORD kRemovedPosition = 32767;

CString LoadText(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

// Runs on paths that have already failed, so an exception of its own is dropped and cannot hide
// the first error. The wrapper releases the object that Rollback returns.
void RollBack(CKoltConnection* pConnection) {
  try {
    COleDispatchDriver result(pConnection->m_dispatch.Rollback(), TRUE);
  } catch (CException* e) {
    e->Delete();
  }
}

// What a refresh compares of a column.
struct ColumnFacts {
  CString strName;
  SHORT nType = 0;
  CString strOwner;
  CString strTable;
  LONG nLength = 0;
  SHORT nPrecision = 0;
  SHORT nScale = 0;
};

// The collection's columns; FALSE when the component answers an error.
BOOL ReadColumns(IAColumns* pColumns, std::vector<ColumnFacts>& out) {
  // No collection counts as no columns and succeeds. On FALSE, out may hold the columns read
  // before the failure, so a caller must not use it.
  out.clear();
  if (!pColumns) return TRUE;
  try {
    const SHORT nCount = pColumns->GetCount();
    for (SHORT i = 0; i < nCount; ++i) {
      std::unique_ptr<IAColumn> pColumn(pColumns->GetItemChecked(i));
      if (!pColumn) return FALSE;
      out.push_back({pColumn->GetName(), pColumn->GetSqlType(), pColumn->GetOwner(), pColumn->GetTableName(),
                     pColumn->GetLength(), pColumn->GetPrecision(), pColumn->GetScale()});
    }
  } catch (IAError* e) {
    delete e;
    return FALSE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

// A table index through the position map of a removal.
LONG Renumbered(const CWordArray& map, LONG nTable) {
  // After removing table 1 of four the map is 0, 32767, 1, 2: table 3 becomes 2. An index outside
  // the map, such as 7, or the removed one comes back unchanged.
  if (nTable < 0 || nTable >= map.GetSize() || map[nTable] == kRemovedPosition) return nTable;
  return LONG(map[nTable]);
}

}  // namespace

IMPLEMENT_DYNCREATE(CPanelTablesPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CPanelTablesPg, CPropertyPage)
  ON_BN_CLICKED(IDC_VYR_TABLES_ADD, OnAdd)
  ON_BN_CLICKED(IDC_VYR_TABLES_SET_PRIMARY, OnSetPrimary)
  ON_BN_CLICKED(IDC_VYR_TABLES_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_VYR_TABLES_REFRESH, OnRefresh)
  ON_LBN_SELCHANGE(IDC_VYR_TABLES_LIST, OnSelChange)
END_MESSAGE_MAP()

CPanelTablesPg::CPanelTablesPg() : CPropertyPage(IDD_VYR_TABLES_PAGE) {}

CPanelTablesPg::~CPanelTablesPg() {
  DeleteRemovedObjects();
  delete m_pRefreshedRules;
}

void CPanelTablesPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VYR_TABLES_REFRESH, m_btnRefresh);
  DDX_Control(pDX, IDC_VYR_TABLES_SET_PRIMARY, m_btnSetPrimary);
  DDX_Control(pDX, IDC_VYR_TABLES_DELETE, m_btnDelete);
  DDX_Control(pDX, IDC_VYR_TABLES_LIST, m_listTables);
  DDX_Text(pDX, IDC_VYR_TABLES_PRIMARY, m_strPrimary);
}

CVyrDoc* CPanelTablesPg::Document() const { return m_pDoc ? m_pDoc : GetActiveDoc(); }

CString CPanelTablesPg::QualifiedName(const CTable* pTable) {
  CString s;
  if (pTable) pTable->GetQualifiedName(s);
  return s;
}

CString CPanelTablesPg::TableLabel(const CTable* pTable) const {
  return m_pPanel ? m_pPanel->GetTableLabel(m_pPanel->FindTable(pTable)) : CString();
}

// A list box cannot change a row's text in place, so a row whose label differs is deleted and
// inserted at the same index with its pointer set again. That can lose the selection, which is
// restored at the end. m_strPrimary is refreshed as a member alone; the caller shows it with
// UpdateData(FALSE).
void CPanelTablesPg::RelabelTables() {
  if (!m_pPanel) return;
  const int nSel = m_listTables.GetCurSel();
  for (int i = 0; i < m_listTables.GetCount(); ++i) {
    void* pData = m_listTables.GetItemDataPtr(i);
    const CString strLabel = TableLabel(static_cast<const CTable*>(pData));
    CString strShown;
    m_listTables.GetText(i, strShown);
    if (strShown == strLabel) continue;
    m_listTables.DeleteString(UINT(i));
    m_listTables.InsertString(i, strLabel);
    m_listTables.SetItemDataPtr(i, pData);
  }
  m_listTables.SetCurSel(nSel);
  if (CTable* pPrimary = m_pPanel->GetPrimaryTable()) m_strPrimary = TableLabel(pPrimary);
}

// Lists the binding places of the document's controls in one flat order, which m_pending shares as
// its index. Controls with 2, 0 and 1 places give entries 0 and 1 for the first and 2 for the
// third. The document's objects must therefore keep their order while changes are pending.
std::vector<CPanelTablesPg::BoundControl> CPanelTablesPg::BoundControls() const {
  std::vector<BoundControl> controls;
  CVyrDoc* pDoc = Document();
  if (!pDoc) return controls;
  for (INT_PTR i = 0; i < pDoc->GetObCount(); ++i) {
    CFormCtrl* pCtrl = GetObjectCtrl(pDoc->GetOb(i));
    CCtrlAttributes* pRecord = pCtrl ? pCtrl->GetAttributes() : nullptr;
    const int nPlaces = pRecord ? pRecord->GetBindingPlaceCount() : 0;
    for (int n = 0; n < nPlaces; ++n) controls.push_back({pCtrl, pRecord, n});
  }
  return controls;
}

// A pending binding goes before the record's, because the record is not written until OnOK.
// Without this a second removal would start from table indexes that the first one had already
// shifted.
CColumnBinding CPanelTablesPg::CurrentBinding(size_t nPlace, const BoundControl& control) const {
  if (nPlace < m_pending.size() && m_pending[nPlace]) return *m_pending[nPlace];
  return control.pRecord->GetBindingPlace(control.nPlace);
}

void CPanelTablesPg::DeleteRemovedObjects() {
  for (CObject* p : m_arrRemoved) delete p;
  m_arrRemoved.RemoveAll();
}

// ---- the page ----

BOOL CPanelTablesPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (!m_pPanel) return FALSE;
  for (int i = 0; i < m_pPanel->GetTableCount(); ++i) {
    CTable* pTable = m_pPanel->GetTableAt(i);
    if (!pTable) return FALSE;
    const int nEntry = m_listTables.AddString(m_pPanel->GetTableLabel(i));
    if (nEntry < 0 || m_listTables.SetItemDataPtr(nEntry, pTable) < 0) {
      AfxMessageBox(IDS_VYR_ERROR_OCCURRED, MB_OK | MB_ICONSTOP);
      return FALSE;
    }
  }
  if (CTable* pPrimary = m_pPanel->GetPrimaryTable()) {
    m_strPrimary = TableLabel(pPrimary);
    UpdateData(FALSE);
    return TRUE;
  }
  return FALSE;
}

BOOL CPanelTablesPg::OnSetActive() {
  if (!m_strPrimary.IsEmpty()) m_listTables.SelectString(-1, m_strPrimary);
  UpdateButtons();
  return CPropertyPage::OnSetActive();
}

void CPanelTablesPg::UpdateButtons() {
  const BOOL bAny = m_listTables.GetCount() > 0;
  const BOOL bSelected = bAny && m_listTables.GetCurSel() >= 0;
  m_btnDelete.EnableWindow(bSelected);
  m_btnRefresh.EnableWindow(bSelected);
  m_btnSetPrimary.EnableWindow(bAny);
}

void CPanelTablesPg::OnSelChange() { UpdateButtons(); }

BOOL CPanelTablesPg::OnKillActive() {
  // Reads the shown primary name into m_strPrimary, so a changed member must have gone out through
  // UpdateData(FALSE) before, or the old text comes back. A page with tables cannot be left
  // without a primary one; an empty list can.
  UpdateData(TRUE);
  if (m_listTables.GetCount() > 0 && m_strPrimary.IsEmpty()) {
    AfxMessageBox(IDS_VYR_NEED_PRIMARY);
    GotoDlgCtrl(&m_listTables);
    return FALSE;
  }
  return CPropertyPage::OnKillActive();
}

void CPanelTablesPg::OnOK() {
  DeleteRemovedObjects();
  ClearCreatedList();
  CVyrDoc* pDoc = Document();
  if (pDoc && m_pPanel) {
    // The assignment frees the form's old tables, joins and sorts and gives
    // it copies of the working ones.
    pDoc->GetPanelRecord() = *m_pPanel;
    // The pending bindings number tables and columns as the working copy does, so they are written
    // along with it. The list is built in the same order as when they were planned, which makes
    // index i name the same place.
    const std::vector<BoundControl> controls = BoundControls();
    for (size_t i = 0; i < controls.size() && i < m_pending.size(); ++i)
      if (m_pending[i]) controls[i].pRecord->SetBindingPlace(controls[i].nPlace, *m_pending[i]);
    if (m_pRefreshedRules) {
      pDoc->GetRuleGroup() = *m_pRefreshedRules;
      pDoc->GetRuleGroup().SetOwner(pDoc);
    }
  }
  DeletePendingRecords();
  CPropertyPage::OnOK();
}

void CPanelTablesPg::OnCancel() {
  // What the page took out of the working copy is its own; what it added
  // goes with the copy.
  DeleteRemovedObjects();
  ClearCreatedList();
  DeletePendingRecords();
  CPropertyPage::OnCancel();
}

// ---- adding ----

void CPanelTablesPg::OnAdd() {
  CAddTableDlg dlg(this);
  if (CWinApp* pApp = AfxGetApp()) dlg.m_strOwner = pApp->GetProfileString("Options", "DefaultOwner", "");
  const INT_PTR nResult = dlg.DoModal();
  if (nResult == CAddTableDlg::kListResult) {
    CObjectListDlg list(this, CObjectListDlg::kTablesToAdd, this);
    CVyrDoc* pDoc = Document();
    if (IAServer* pServer = pDoc ? pDoc->GetPanelRecord().GetServerObject() : nullptr) list.m_strServer = pServer->GetName();
    list.m_strOwner = dlg.m_strOwner;
    list.m_strName = dlg.m_strName;
    list.DoModal();
    return;
  }
  if (nResult != IDOK) return;
  // Typed names follow the quoting of the server the table is read from.
  CString strOwner = dlg.m_strOwner, strName = dlg.m_strName;
  CVyrDoc* pDoc = Document();
  const char chQuote = ServerIdentifierQuote(pDoc ? pDoc->GetPanelRecord().GetServerObject() : nullptr);
  NormalizeServerFormNames(strOwner, strName, chQuote);
  AddTable(strOwner, strName);
}

// Builds a table from the server by preparing a select on it and taking the statement's columns;
// no row is fetched here. The caller owns the result. Null comes back without a message from this
// method when the form has no server, the host has no enterprise, or no connection or statement
// can be had; a refused prepare or missing columns show a message box first.
CTable* CPanelTablesPg::CreateTable(const CString& strOwner, const CString& strName, CVyrDoc* pDoc) {
  CVyrDoc* pForm = pDoc ? pDoc : GetActiveDoc();
  IAServer* pFormServer = pForm ? pForm->GetPanelRecord().GetServerObject() : nullptr;
  IDesignerHost* pHost = DesignerHost();
  if (!pFormServer || !pHost || !pHost->GetEnterprise()) return nullptr;
  CKoltConnection* pConnection = nullptr;
  try {
    const char chQuote = ServerIdentifierQuote(pFormServer);
    const CString strServer = pFormServer->GetName();
    std::unique_ptr<CKoltServer> pServer(pHost->GetEnterprise()->GetServer(strServer));
    pConnection = pServer ? pHost->GetServerConnection(strServer, TRUE) : nullptr;
    if (!pServer || !pConnection) return nullptr;

    auto pTable = std::make_unique<CTable>();
    CString owner = strOwner, name = strName;
    // Names for a server of type 15 are taken as given. For the rest each part loses its quotes
    // first and gets them back if needed, so a name already quoted is not quoted twice.
    if (pServer->m_dispatch.GetServerType() != 15) {
      for (CString* p : {&owner, &name}) {
        CSqlIdentifierHelper::Unquote(*p, chQuote);
        CSqlIdentifierHelper::QuoteIfNeeded(*p, chQuote);
      }
    }
    pTable->SetOwner(owner);
    pTable->SetName(name);

    pConnection->m_dispatch.SetStatusText("");
    CBusyIndicator busy(&pConnection->m_dispatch);
    std::unique_ptr<CKoltStatement> pStatement(pConnection->NewStatement());
    if (!pStatement) {
      RollBack(pConnection);
      return nullptr;
    }
    pStatement->m_dispatch.SetSqlText("select * from " + QualifiedName(pTable.get()));
    // Prepared here rather than by the layer, whose Prepare shows an error
    // object's text but not a refusing status's: either is shown once.
    if (!KoltStatusStep(pStatement->m_error, FALSE, [&] { return pStatement->m_dispatch.Prepare(); })) {
      RollBack(pConnection);
      // The indicator ends before the box, which waits for the developer to close it.
      busy.End();
      AfxMessageBox(pStatement->m_error.m_strError, MB_OK);
      pStatement->m_error.m_strError.Empty();
      return nullptr;
    }
    IAColumns* pColumns = pStatement->GetColumns();
    if (!pColumns) {
      RollBack(pConnection);
      busy.End();
      AfxMessageBox(IDS_VYR_ERROR_OCCURRED, MB_OK | MB_ICONSTOP);
      return nullptr;
    }
    pTable->SetColumns(pColumns);
    // The columns are already read, so a failed commit does not lose the table: the error text is
    // cleared, the transaction rolled back and the table returned all the same.
    if (!pConnection->Commit()) {
      pConnection->m_error.m_strError.Empty();
      RollBack(pConnection);
    }
    return pTable.release();
  } catch (CException* e) {
    if (pConnection) RollBack(pConnection);
    CKoltErrorInfo::ShowException(e);
    return nullptr;
  }
}

void CPanelTablesPg::AddTable(const CString& strOwner, const CString& strName) {
  if (!m_pPanel) return;
  CTable* pTable = CreateTable(strOwner, strName, Document());
  if (!pTable) return;
  // The row starts with the qualified name, since TableLabel looks the table up in the panel and
  // it is not there yet; RelabelTables sets the label later. The row comes first because a refused
  // one can then delete the table with nothing else to undo.
  const int nEntry = m_listTables.AddString(QualifiedName(pTable));
  if (nEntry < 0) {
    delete pTable;
    AfxMessageBox(IDS_VYR_ERROR_OCCURRED, MB_OK | MB_ICONSTOP);
    return;
  }
  if (m_pTableCount) ++*m_pTableCount;
  m_listTables.SetItemDataPtr(nEntry, pTable);
  m_listTables.SetCurSel(nEntry);
  m_pPanel->AddTable(pTable);
  AddCreatedObject(pTable);
  // A table added to an empty list gets row 0 and becomes the primary one at once; from row 1 on,
  // the join message at the end is shown instead.
  if (nEntry == 0) MakePrimary(pTable);
  RelabelTables();
  UpdateButtons();
  UpdateData(FALSE);
  SetModified();
  // Asked over the list as it now stands, the new table labelled.
  if (nEntry >= 1) AfxMessageBox(IDS_VYR_JOIN_NEEDED, MB_OK | MB_ICONINFORMATION);
}

// ---- primary ----

void CPanelTablesPg::MakePrimary(CTable* pTable) {
  // The flag is cleared before it is set: when pTable is the primary table already, the other
  // order would leave it without the flag. Flag, panel pointer and primary name change together
  // here.
  if (CTable* pOld = m_pPanel->GetPrimaryTable()) pOld->SetPrimary(FALSE);
  pTable->SetPrimary(TRUE);
  m_pPanel->SetPrimaryTable(pTable);
  m_strPrimary = TableLabel(pTable);
}

void CPanelTablesPg::OnSetPrimary() {
  const int nSel = m_listTables.GetCurSel();
  if (nSel < 0 || !m_pPanel) {
    AfxMessageBox(IDS_VYR_SELECT_PRIMARY);
    return;
  }
  MakePrimary(static_cast<CTable*>(m_listTables.GetItemDataPtr(nSel)));
  UpdateData(FALSE);
  SetModified();
}

// ---- removing ----

void CPanelTablesPg::OnDelete() {
  if (AfxMessageBox(IDS_VYR_TABLE_DELETE_ASK, MB_YESNO) != IDYES) return;
  const int nSel = m_listTables.GetCurSel();
  if (nSel < 0 || !m_pPanel) {
    AfxMessageBox(IDS_VYR_SELECT_TABLE_DELETE);
    return;
  }
  auto* pTable = static_cast<CTable*>(m_listTables.GetItemDataPtr(nSel));
  if (pTable && pTable == m_pPanel->GetPrimaryTable()) {
    if (AfxMessageBox(IDS_VYR_PRIMARY_DELETE_ASK, MB_YESNO | MB_ICONINFORMATION) != IDYES) return;
    // RemoveTable takes the empty name as the sign that a primary table is wanted and, when a
    // single row is left, makes that table the primary one.
    m_strPrimary.Empty();
  }
  RemoveTable(nSel);
}

// Takes a table out of the working copy in a fixed order. Joins and sorts on it go first, and the
// others are renumbered while nTable still means the old index; then the table leaves the panel,
// and last the control bindings follow. The controls' own records stay as they are until OnOK.
void CPanelTablesPg::RemoveTable(int nPosition) {
  const int nCount = m_listTables.GetCount();
  // The map is built from row positions and used on table indexes, so the rows must stand in the
  // panel's table order.
  m_arrPositionMap.SetSize(nCount);
  for (int i = 0; i < nCount; ++i)
    m_arrPositionMap[i] = i < nPosition ? WORD(i) : i == nPosition ? kRemovedPosition : WORD(i - 1);

  auto* pTable = static_cast<CTable*>(m_listTables.GetItemDataPtr(nPosition));
  const int nTable = m_pPanel->FindTable(pTable);
  if (nTable < 0) return;
  RemoveJoinsOfTable(nTable);
  RemoveSortsOfTable(nTable);
  if (m_pPanel->RemoveTable(pTable)) {
    AddRemovedObject(pTable);
    m_listTables.DeleteString(UINT(nPosition));
    if (m_pTableCount) --*m_pTableCount;
  }
  if (m_strPrimary.IsEmpty() && m_listTables.GetCount() == 1)
    MakePrimary(static_cast<CTable*>(m_listTables.GetItemDataPtr(0)));
  RelabelTables();

  // Controls bound to the removed table lose their column; those of later
  // tables follow their table down.
  const std::vector<BoundControl> controls = BoundControls();
  // Resizing keeps what earlier changes left pending. With table 1 removed, a binding to table 1
  // is cleared, one to table 3 becomes 2 and one to table 0 stays; each place gets a pending
  // entry, changed or not.
  m_pending.resize(controls.size());
  for (size_t i = 0; i < controls.size(); ++i) {
    CColumnBinding binding = CurrentBinding(i, controls[i]);
    if (binding.nTableIndex == nTable) binding = CColumnBinding{};
    else if (binding.nTableIndex > nTable) --binding.nTableIndex;
    m_pending[i] = binding;
  }
  UpdateButtons();
  UpdateData(FALSE);
  SetModified();
}

// Needs m_arrPositionMap filled for this removal. A join goes when either side is on the table,
// and is kept for the page to free. The index moves on just for a join that stays, since RemoveAt
// brings the next one to i.
void CPanelTablesPg::RemoveJoinsOfTable(int nTable) {
  CObArray& joins = m_pPanel->GetJoinConditions();
  for (INT_PTR i = 0; i < joins.GetSize();) {
    auto* pJoin = static_cast<CJoinCondition*>(joins[i]);
    if (pJoin->m_nLeftTable == nTable || pJoin->m_nRightTable == nTable) {
      joins.RemoveAt(i);
      AddRemovedObject(pJoin);
      continue;
    }
    pJoin->m_nLeftTable = Renumbered(m_arrPositionMap, pJoin->m_nLeftTable);
    pJoin->m_nRightTable = Renumbered(m_arrPositionMap, pJoin->m_nRightTable);
    ++i;
  }
}

// Removing table 1 from sorts on tables 1, 1 and 2 takes the first two out with i still 0; the
// third then refers to table 1, its table's new index.
void CPanelTablesPg::RemoveSortsOfTable(int nTable) {
  CObArray& sorts = m_pPanel->GetSortConditions();
  for (INT_PTR i = 0; i < sorts.GetSize();) {
    auto* pSort = static_cast<CSortCondition*>(sorts[i]);
    if (pSort->m_nTable == nTable) {
      sorts.RemoveAt(i);
      AddRemovedObject(pSort);
      continue;
    }
    pSort->m_nTable = Renumbered(m_arrPositionMap, pSort->m_nTable);
    ++i;
  }
}

// Walks backwards, so removing an item does not shift those still to visit. Groups are searched in
// depth, and one that this call empties is removed too, while a group that was empty before stays.
// Items are deleted at once, so the group passed in must be a copy that can be thrown away.
// m_bRulesAffected is set but not cleared here; the caller resets it.
void CPanelTablesPg::RemoveRulesOfObject(CRuleGroup& group, int nControlId) {
  CObArray& items = group.GetItems();
  for (INT_PTR i = items.GetSize() - 1; i >= 0; --i) {
    auto* pItem = static_cast<CRuleItem*>(items[i]);
    if (auto* pGroup = dynamic_cast<CRuleGroup*>(pItem)) {
      const BOOL bHadItems = !pGroup->IsEmpty();
      RemoveRulesOfObject(*pGroup, nControlId);
      if (bHadItems && pGroup->IsEmpty()) {
        items.RemoveAt(i);
        delete pGroup;
      }
    } else if (pItem && pItem->AppliesTo(nControlId)) {
      items.RemoveAt(i);
      delete pItem;
      m_bRulesAffected = TRUE;
    }
  }
}

// ---- replacing after a refresh ----

void CPanelTablesPg::ReplaceTable(int nPosition, CTable* pTable) {
  // Takes pTable over in either case: it is deleted when the old table is not in the panel,
  // otherwise put at the old one's index, so joins, sorts and bindings keep their table number.
  auto* pOld = static_cast<CTable*>(m_listTables.GetItemDataPtr(nPosition));
  const int nIndex = m_pPanel->FindTable(pOld);
  if (nIndex < 0) {
    delete pTable;
    return;
  }
  const BOOL bPrimary = pOld == m_pPanel->GetPrimaryTable();
  m_pPanel->SetTableAt(nIndex, pTable);
  AddRemovedObject(pOld);
  AddCreatedObject(pTable);
  m_listTables.SetItemDataPtr(nPosition, pTable);
  m_listTables.SetCurSel(nPosition);
  if (bPrimary) m_strPrimary = TableLabel(pTable);
  UpdateButtons();
  UpdateData(FALSE);
  SetModified();
}

// Compares place by place over the shorter length; the surplus is for the caller to report.
// Columns A, B refreshed to X, A, B count as two changed, besides the one added. An unreadable
// collection gives 0, the same as no change.
int CPanelTablesPg::CountChangedColumns(IAColumns* pOld, IAColumns* pNew) {
  std::vector<ColumnFacts> before, after;
  if (!ReadColumns(pOld, before) || !ReadColumns(pNew, after)) return 0;
  int nChanged = 0;
  for (size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
    const ColumnFacts &a = before[i], &b = after[i];
    if (a.strOwner != b.strOwner || a.strTable != b.strTable || a.strName != b.strName || a.nLength != b.nLength ||
        a.nPrecision != b.nPrecision || a.nScale != b.nScale || a.nType != b.nType)
      ++nChanged;
  }
  return nChanged;
}

// Reads the selected table from the server again, compares it with the one held, and works out
// where each column went. From that map it plans the new columns of joins, sorts and bindings,
// trims a copy of the rules and writes the report. Joins, sorts, table, rules and bindings change
// after the developer agrees; until then pFresh and the plan belong to this call and go with it.
void CPanelTablesPg::OnRefresh() {
  const int nSel = m_listTables.GetCurSel();
  if (!m_pPanel || m_pPanel->GetTableCount() == 0 || nSel < 0) return;
  CVyrDoc* pDoc = Document();
  if (!pDoc) return;
  auto* pOld = static_cast<CTable*>(m_listTables.GetItemDataPtr(nSel));
  const int nTable = m_pPanel->FindTable(pOld);
  std::vector<ColumnFacts> before, after;
  if (nTable < 0 || !ReadColumns(pOld->GetColumns(), before)) return;
  std::unique_ptr<CTable> pFresh(CreateTable(pOld->GetOwner(), pOld->GetName(), pDoc));
  if (!pFresh || !ReadColumns(pFresh->GetColumns(), after)) return;

  const CString strTable = QualifiedName(pOld);
  CString strReport, strLine;
  BOOL bChanged = FALSE;
  if (after.size() != before.size()) {
    const BOOL bMore = after.size() > before.size();
    const int nDiff = int(bMore ? after.size() - before.size() : before.size() - after.size());
    strLine.Format(LoadText(bMore ? IDS_VYR_REFRESH_ADDED : IDS_VYR_REFRESH_DROPPED), strTable.GetString(), nDiff);
    strReport += strLine;
    bChanged = TRUE;
  }
  if (const int nChanged = CountChangedColumns(pOld->GetColumns(), pFresh->GetColumns())) {
    strLine.Format(LoadText(IDS_VYR_REFRESH_UPDATED), strTable.GetString(), nChanged);
    strReport += strLine;
    bChanged = TRUE;
  }

  // Where each old column went: the same place, else the first column of
  // the same name and type, else nowhere (-1).
  std::vector<int> map(before.size(), -1);
  // Old ID, NAME against new CODE, ID, NAME with the same types gives the map 1, 2. A column that
  // kept its name but changed its type counts as gone.
  for (size_t i = 0; i < before.size(); ++i) {
    if (i < after.size() && after[i].strName == before[i].strName && after[i].nType == before[i].nType) {
      map[i] = int(i);
      continue;
    }
    for (size_t j = 0; j < after.size(); ++j) {
      if (after[j].strName == before[i].strName && after[j].nType == before[i].nType) {
        map[i] = int(j);
        break;
      }
    }
  }

  // Kept across refreshes, so a second one starts from the rules the first one left; OnOK copies
  // it to the document. The working copy below replaces it when the developer agrees.
  if (!m_pRefreshedRules) {
    m_pRefreshedRules = new CRuleGroup;
    *m_pRefreshedRules = pDoc->GetRuleGroup();
  }
  auto pWorking = std::make_unique<CRuleGroup>();
  *pWorking = *m_pRefreshedRules;

  // The changes are planned first and made only when the developer agrees:
  // a declined refresh leaves the working copy as it was. Every join and
  // sort on the table follows its column through the map, whether a
  // control shows the column or not; one whose column is gone (or named no
  // column of the old table) goes.
  auto mapped = [&map](LONG nColumn) {
    return nColumn >= 0 && size_t(nColumn) < map.size() ? map[size_t(nColumn)] : -1;
  };
  CObArray& joins = m_pPanel->GetJoinConditions();
  CObArray& sorts = m_pPanel->GetSortConditions();
  // Both run parallel to joins and sorts by index, and hold a value where the columns move. The
  // lists must not change until these have been applied.
  std::vector<std::optional<std::pair<SHORT, SHORT>>> joinColumns(size_t(joins.GetSize()));
  std::vector<std::optional<SHORT>> sortColumns(size_t(sorts.GetSize()));
  std::set<CObject*> joinsGone, sortsGone;
  // For each old column that is gone: whether joins and sorts used it.
  std::map<LONG, std::pair<bool, bool>> goneUses;
  for (INT_PTR k = 0; k < joins.GetSize(); ++k) {
    auto* pJoin = static_cast<CJoinCondition*>(joins[k]);
    const bool bLeft = pJoin->m_nLeftTable == nTable, bRight = pJoin->m_nRightTable == nTable;
    if (!bLeft && !bRight) continue;
    // A side on another table keeps its column; with both sides on this table, both go through the
    // map.
    const int nLeft = bLeft ? mapped(pJoin->m_nLeftColumn) : pJoin->m_nLeftColumn;
    const int nRight = bRight ? mapped(pJoin->m_nRightColumn) : pJoin->m_nRightColumn;
    if (nLeft < 0 || nRight < 0) {
      joinsGone.insert(pJoin);
      if (bLeft && nLeft < 0) goneUses[pJoin->m_nLeftColumn].first = true;
      if (bRight && nRight < 0) goneUses[pJoin->m_nRightColumn].first = true;
    } else if (nLeft != pJoin->m_nLeftColumn || nRight != pJoin->m_nRightColumn) {
      joinColumns[size_t(k)] = std::pair{SHORT(nLeft), SHORT(nRight)};
    }
  }
  for (INT_PTR k = 0; k < sorts.GetSize(); ++k) {
    auto* pSort = static_cast<CSortCondition*>(sorts[k]);
    if (pSort->m_nTable != nTable) continue;
    const int nNew = mapped(pSort->m_nColumn);
    if (nNew < 0) {
      sortsGone.insert(pSort);
      goneUses[pSort->m_nColumn].second = true;
    } else if (nNew != pSort->m_nColumn) {
      sortColumns[size_t(k)] = SHORT(nNew);
    }
  }
  // The items a gone column takes with it, as the report lists them.
  auto itemList = [](bool bJoins, bool bSorts, bool bRules) {
    CString strItems;
    if (bJoins) strItems += LoadText(IDS_VYR_REFRESH_ITEM_JOINS);
    if (bSorts) strItems += LoadText(IDS_VYR_REFRESH_ITEM_SORTS);
    if (bRules) strItems += LoadText(IDS_VYR_REFRESH_ITEM_RULES);
    // The last item ends the sentence.
    const CString strSemicolon = "；\r\n";
    if (strItems.Right(strSemicolon.GetLength()) == strSemicolon)
      strItems = strItems.Left(strItems.GetLength() - strSemicolon.GetLength()) + "。\r\n";
    return strItems;
  };
  auto columnName = [&before](LONG nColumn) {
    if (nColumn >= 0 && size_t(nColumn) < before.size()) return before[size_t(nColumn)].strName;
    CString strNumber;
    // Numbers count from 1 here: a join naming column 7 of a five-column table is reported as 8.
    // Such a join counts as a change even when the server's table is the same.
    strNumber.Format("%ld", static_cast<long>(nColumn + 1));
    return strNumber;
  };

  std::set<LONG> reported;
  const std::vector<BoundControl> controls = BoundControls();
  std::vector<std::optional<CColumnBinding>> bindings(controls.size());
  for (size_t i = 0; i < controls.size(); ++i) {
    const CColumnBinding binding = CurrentBinding(i, controls[i]);
    const LONG nColumn = binding.nColumnIndex;
    if (binding.nTableIndex != nTable || nColumn < 0 || size_t(nColumn) >= map.size() || map[size_t(nColumn)] == nColumn)
      continue;
    const int nNew = map[size_t(nColumn)];
    m_bRulesAffected = FALSE;
    bindings[i] = nNew < 0 ? CColumnBinding{} : CColumnBinding{nTable, nNew};
    m_bJoinsAffected = m_bSortsAffected = FALSE;
    if (nNew < 0) {
      const auto uses = goneUses.find(nColumn);
      if (uses != goneUses.end()) {
        m_bJoinsAffected = uses->second.first;
        m_bSortsAffected = uses->second.second;
      }
      // The control's rules check its own column; a launch's column has none.
      if (controls[i].nPlace == 0) RemoveRulesOfObject(*pWorking, int(controls[i].pCtrl->GetControlID()));
    }
    // A column that moved, or went without dropping a condition or rule, adds no line here. The
    // counts above have already reported it, since its old place now holds another column or none.
    if (m_bJoinsAffected || m_bSortsAffected || m_bRulesAffected) {
      strLine.Format(LoadText(IDS_VYR_REFRESH_COLUMN_USED), before[size_t(nColumn)].strName.GetString(),
                     controls[i].pCtrl->GetObjectName(pDoc).GetString(),
                     itemList(m_bJoinsAffected, m_bSortsAffected, m_bRulesAffected).GetString());
      strReport += strLine;
      reported.insert(nColumn);
      bChanged = TRUE;
    }
  }
  // A gone column that only joins or sorts used: they go too, and say so.
  for (const auto& [nColumn, uses] : goneUses) {
    if (reported.count(nColumn)) continue;
    strLine.Format(LoadText(IDS_VYR_REFRESH_CONDITIONS_DROPPED), columnName(nColumn).GetString(),
                   itemList(uses.first, uses.second, false).GetString());
    strReport += strLine;
    bChanged = TRUE;
  }

  if (!bChanged) {
    strLine.Format(LoadText(IDS_VYR_TABLE_UNCHANGED), strTable.GetString());
    AfxMessageBox(strLine);
    return;
  }
  CRefreshFormDlg dlg(this);
  dlg.m_strChanges = strReport;
  if (dlg.DoModal() != IDOK) return;

  // The moves go in before the removals, because joinColumns is matched by position.
  for (size_t k = 0; k < joinColumns.size(); ++k) {
    if (!joinColumns[k]) continue;
    auto* pJoin = static_cast<CJoinCondition*>(joins[INT_PTR(k)]);
    pJoin->m_nLeftColumn = joinColumns[k]->first;
    pJoin->m_nRightColumn = joinColumns[k]->second;
  }
  for (size_t k = 0; k < sortColumns.size(); ++k)
    if (sortColumns[k]) static_cast<CSortCondition*>(sorts[INT_PTR(k)])->m_nColumn = *sortColumns[k];
  // Goes backwards, so RemoveAt leaves the positions still to visit alone. The object is handed
  // over first: after RemoveAt, joins[k] would be another one.
  for (INT_PTR k = joins.GetSize() - 1; k >= 0; --k) {
    if (!joinsGone.count(joins[k])) continue;
    AddRemovedObject(joins[k]);
    joins.RemoveAt(k);
  }
  for (INT_PTR k = sorts.GetSize() - 1; k >= 0; --k) {
    if (!sortsGone.count(sorts[k])) continue;
    AddRemovedObject(sorts[k]);
    sorts.RemoveAt(k);
  }
  ReplaceTable(nSel, pFresh.release());
  *m_pRefreshedRules = *pWorking;
  // Places this refresh did not touch keep their earlier pending binding, or none.
  m_pending.resize(controls.size());
  for (size_t i = 0; i < controls.size(); ++i)
    if (bindings[i]) m_pending[i] = bindings[i];
}

}  // namespace vyr
