/*
 * Holds the state the wizard's pages share and carries out the migration they prepare. An entry of
 * m_items stands for a form, with its statements and, as sub items, its tables; the pages fill in
 * target server, replacement tables and new statements. MigrateForms then takes the forms one by
 * one through MigrateForm, which loads the replacement tables from the target before it changes
 * anything. Column references are translated by MapColumn while the form still has its old tables,
 * so the tables must be exchanged after bindings, joins and sorts. Forms that could not be moved
 * are collected in m_notMoved for the closing message.
 */
#include "designerwizards/MigrateWiz.h"

#include <memory>
#include <utility>
#include <vector>

#include "afx/CmdTarget.h"
#include "afx/MsgBox.h"
#include "designer/ListCtrlRt.h"
#include "designer/StaticSqlReset.h"
#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "designer/VyrFormUndo.h"
#include "designerwizards/MigrateFormsPg.h"
#include "designerwizards/MigrateServersPg.h"
#include "designerwizards/MigrateStatementsPg.h"
#include "designerwizards/MigrateTablesPg.h"
#include "designerwizards/WizardButtons.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleOb.h"
#include "formmodel/SortCondition.h"
#include "formmodel/SqlSource.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxCtrl.h"
#include "formmodel/VyrDoc.h"
#include "foundations/BusyIndicator.h"
#include "foundations/SqlIdentifierHelper.h"
#include "res/vyr/resource.h"
#include "serverops/KoltCalls.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltServer.h"
#include "serverops/KoltStatement.h"
#include "serverops/ServerList.h"
#include "ui/FrameWnd.h"
#include "velmora/CorvelUndo.h"
#include "velmora/CorvelView.h"

namespace vyr {

namespace {

// A column map entry for a column that has no partner.
constexpr UINT kMigrateNoColumn = 65535;

// A form bound to its static package would run the package's sections,
// bound on the old server for the old tables: the migrated form goes back
// to dynamic SQL, as the revert command leaves it.
void MigrateRevertToDynamic(CVyrDoc& doc, CCorvelView* pView) {
  CPanelAttributes& panel = doc.GetPanelRecord();
  // A form with neither the static flag nor a package name is already dynamic and keeps its
  // sections.
  if (!panel.m_bStaticPackage && panel.m_strPackageName.IsEmpty()) return;
  ResetStaticSqlSections(doc, pView);
  panel.m_bStaticPackage = 0;
  panel.m_strPackageCollection.Empty();
  panel.m_strPackageName.Empty();
}

// The first parameter of an action record, made when missing.
void MigrateSetFirstParameter(CActionBtnAttributes& action, const CString& strText) {
  CStringArray& params = action.GetParameters();
  if (params.GetSize() == 0) params.Add(strText);
  else params[0] = strText;
}

}  // namespace

IMPLEMENT_DYNAMIC(CMigrateWiz, CPropertySheet)

CMigrateWiz::CMigrateWiz(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage),
      m_pFormsPg(new CMigrateFormsPg),
      m_pServersPg(new CMigrateServersPg),
      m_pTablesPg(new CMigrateTablesPg),
      m_pStatementsPg(new CMigrateStatementsPg) {
  // The flag must be set before the sheet is created, as the window is built from m_psh.
  m_psh.dwFlags |= PSH_WIZARD;
}

// AddPage does not hand the pages over to the sheet, so they are deleted here.
CMigrateWiz::~CMigrateWiz() {
  delete m_pFormsPg;
  delete m_pServersPg;
  delete m_pTablesPg;
  delete m_pStatementsPg;
}

void CMigrateWiz::AddPages() {
  AddPage(m_pFormsPg);
  AddPage(m_pServersPg);
  AddPage(m_pTablesPg);
  AddPage(m_pStatementsPg);
}

CPropertyPage* CMigrateWiz::GetPageById(UINT nTemplateId) const {
  for (CPropertyPage* pPage : {static_cast<CPropertyPage*>(m_pFormsPg), static_cast<CPropertyPage*>(m_pServersPg),
                               static_cast<CPropertyPage*>(m_pTablesPg), static_cast<CPropertyPage*>(m_pStatementsPg)})
    if (pPage->m_nIDTemplate == nTemplateId) return pPage;
  return nullptr;
}

// Empties the new statements but keeps their array's size, so that its indices still match the
// form's entries. The table items stay too, without replacement and map.
void CMigrateWiz::ClearFormTarget(int nItem) {
  if (nItem < 0 || nItem >= m_items.GetSize()) return;
  CMigrateItem& item = m_items[nItem];
  item.m_strText3.Empty();
  for (INT_PTR i = 0; i < item.m_newTexts.GetSize(); ++i) item.m_newTexts[i].Empty();
  CMigrateItemArray& tables = item.GetSubItems();
  for (int i = 0; i < tables.GetSize(); ++i) {
    tables[i].m_strText3.Empty();
    tables[i].SetColumnMap(nullptr);
  }
}

void CMigrateWiz::SetButtons(BOOL bBack, BOOL bNext, BOOL bFinish) {
  ShowWizardButtons(*this, bBack, bNext, bFinish, ID_WIZNEXT);
}

BOOL CMigrateWiz::OnInitDialog() {
  BOOL bResult = CPropertySheet::OnInitDialog();
  PlaceWizardButtons(*this);
  return bResult;
}

CMigrateWiz* CMigrateWiz::FromPage(CWnd* pPage) {
  // The sheet is the page's parent only once the page's window exists. Pages must be ready for
  // null.
  return pPage ? dynamic_cast<CMigrateWiz*>(pPage->GetParent()) : nullptr;
}

CCorvelView* CMigrateWiz::GetFormView(CVyrDoc* pDoc) {
  if (!pDoc) return nullptr;
  POSITION pos = pDoc->GetFirstViewPosition();
  while (pos)
    if (auto* pView = dynamic_cast<CCorvelView*>(pDoc->GetNextView(pos))) return pView;
  return nullptr;
}

BOOL CMigrateWiz::CanFinish() const {
  for (int i = 0; i < m_items.GetSize(); ++i)
    if (m_items[i].IsMigrating() && m_items[i].HasReplacement()) return TRUE;
  return FALSE;
}

// In a form item m_strText2 is the source server and m_strText3 the target; in a table item the
// same fields are the table and its replacement.
CString CMigrateWiz::LinkText(const CMigrateItem& item) { return item.m_strText2 + "->" + item.m_strText3; }

// Reads the statement the control holds now, from the place that the entry's number selects.
// MigrateForm writes by the same rules, so the two must be changed together. An invalid entry or a
// control without a matching record gives an empty text.
CString CMigrateWiz::GetHeldStatement(const CMigrateItem& item, int nEntry) {
  if (nEntry < 0 || nEntry >= item.GetEntryCount()) return CString();
  CFormCtrl* pCtrl = item.m_entries[size_t(nEntry)].pCtrl;
  const UINT nNumber = item.m_numbers[nEntry];
  if (auto* pButton = dynamic_cast<CActionBtnCtrl*>(pCtrl)) {
    CActionBtnAttributes& action = pButton->GetRecord();
    CActionBtnAttributes* pHolder = &action;
    // A button whose own action is the SQL action keeps the statement itself. Otherwise the number
    // picks a sub action: with three of them, number 2 takes the last, while number 3 is out of
    // range and falls back to the button's own action.
    if (!action.IsAction(IDS_MIGRATE_SQL_ACTION) && int(nNumber) < action.GetSubActionCount())
      pHolder = action.GetSubAction(int(nNumber));
    CStringArray& params = pHolder->GetParameters();
    return params.GetSize() ? params[0] : CString();
  }
  auto* pRecord = pCtrl ? dynamic_cast<CTextBoxAttributes*>(pCtrl->GetAttributes()) : nullptr;
  if (!pRecord) return CString();
  // Number 0 is the list source; higher numbers are replace values counted from one, so number 3
  // reads GetReplaceValue(2).
  if (nNumber == 0) return pRecord->m_valueSourceTexts.GetSize() ? pRecord->m_valueSourceTexts[0] : CString();
  CSqlSource* pSource = pRecord->GetReplaceValue(int(nNumber) - 1);
  return pSource ? pSource->GetText() : CString();
}

// Table items stand at the same indices as the form's tables. The name is compared as well, so a
// form whose tables changed in the meantime gives null instead of another table's item.
const CMigrateItem* CMigrateWiz::TableItemOf(const CMigrateItem& item, CVyrDoc& doc, LONG nTable) {
  const CTable* pTable = doc.GetPanelRecord().GetTableAt(int(nTable));
  const CMigrateItemArray& tables = item.GetSubItems();
  if (!pTable || nTable >= tables.GetSize()) return nullptr;
  CString strName;
  pTable->GetQualifiedName(strName);
  return tables[int(nTable)].m_strText2 == strName ? &tables[int(nTable)] : nullptr;
}

// With the map 2, 0, 1, column 0 becomes 2 and column 1 becomes 0. A table without a map, or an
// index outside it, keeps its column. The lookup goes by the old table name, so it works only
// until the table is replaced.
LONG CMigrateWiz::MapColumn(const CMigrateItem& item, CVyrDoc& doc, LONG nTable, LONG nColumn) {
  const CMigrateItem* pTable = TableItemOf(item, doc, nTable);
  if (!pTable || !pTable->m_pColumnMap || nColumn < 0 || nColumn >= pTable->m_pColumnMap->GetSize()) return nColumn;
  const UINT nNew = (*pTable->m_pColumnMap)[nColumn];
  return nNew < kMigrateNoColumn ? LONG(nNew) : nColumn;
}

// Splits at the last dot outside quotes, as a quoted name may contain dots: "A.B".T gives the
// owner "A.B" and the name T, quotes kept. An unquoted A.B.C gives A.B and C. Without such a dot
// the result is FALSE and both outputs are untouched.
BOOL CMigrateWiz::SplitReplacement(const CString& strText, CString& strOwner, CString& strName) {
  int nDot = -1;
  char chOpen = 0;
  for (int i = 0; i < strText.GetLength(); ++i) {
    const char ch = strText[i];
    if (chOpen) {
      if (ch == chOpen) chOpen = 0;
    } else if (ch == '"' || ch == '\'') {
      chOpen = ch;
    } else if (ch == '.') {
      nDot = i;
    }
  }
  if (nDot < 0) return FALSE;
  strOwner = strText.Left(nDot);
  strName = strText.Mid(nDot + 1);
  return TRUE;
}

void CMigrateWiz::MigrateForms() {
  UINT nRange = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    const CMigrateItem& item = m_items[i];
    if (!item.IsMigrating() || !item.m_pDoc) continue;
    CCorvelView* pView = GetFormView(item.m_pDoc);
    CPanelAttributes& panel = item.m_pDoc->GetPanelRecord();
    // Sizes the progress display: 10 objects, 2 joins and 1 sort in a form with 3 tables add 13 *
    // 3 = 39 steps.
    const UINT nSteps = UINT((pView ? pView->GetObCount() : 0) + panel.GetJoinConditions().GetSize() +
                             panel.GetSortConditions().GetSize());
    nRange += nSteps * UINT(item.GetSubItems().GetSize());
  }
  CWaitCursor wait;
  {
    // The block ends the progress display's life before the closing message appears.
    CFormProgress progress(nRange, FALSE);
    CString strStatus;
    strStatus.LoadString(IDS_VYR_MIGRATE_FORMS);
    FormModelHost().SetStatusText(strStatus);
    // Going backwards and inserting at the front leaves the failed forms in item order, ahead of
    // the titles the tables page added.
    for (int i = m_items.GetSize() - 1; i >= 0; --i)
      if (m_items[i].IsMigrating() && m_items[i].m_pDoc && !MigrateForm(m_items[i]))
        m_notMoved.InsertAt(0, m_items[i].m_pDoc->GetTitle());
  }
  CString strDone;
  strDone.LoadString(IDS_MIGRATE_DONE);
  if (m_notMoved.GetSize() == 0) {
    AfxMessageBox(strDone, MB_OK | MB_ICONINFORMATION);
    return;
  }
  CString strForms, strNotMoved;
  for (INT_PTR i = 0; i < m_notMoved.GetSize(); ++i) strForms += "\n" + m_notMoved[i];
  AfxFormatString1(strNotMoved, IDS_MIGRATE_NOT_MOVED, strForms);
  AfxMessageBox(strDone + "\n\n" + strNotMoved, MB_OK | MB_ICONEXCLAMATION);
}

// FALSE is returned only from the first loop, before anything in the form has changed. After that
// loop the steps run through, each skipping what it cannot find.
BOOL CMigrateWiz::MigrateForm(CMigrateItem& item) {
  CVyrDoc& doc = *item.m_pDoc;
  CPanelAttributes& panel = doc.GetPanelRecord();
  CCorvelView* pView = GetFormView(&doc);

  // Every replacement is read from the target first. Column references
  // follow the column maps, so a form whose replacement cannot be read
  // would keep its old table with references into the new one: such a
  // form is left as it was (the reason has been shown, and the final
  // message names the form). Each replacement takes the place of its own
  // item's table: a form that uses one table twice has both uses
  // replaced, each at its index.
  std::vector<std::pair<int, std::unique_ptr<CTable>>> replacements;
  CMigrateItemArray& tables = item.GetSubItems();
  for (int t = tables.GetSize() - 1; t >= 0; --t) {
    const CMigrateItem& table = tables[t];
    if (table.m_strText3.IsEmpty()) continue;
    // The form may have changed since its tables were listed. If this index no longer holds the
    // listed table, the replacement would overwrite another one.
    if (TableItemOf(item, doc, t) != &table) return FALSE;
    CString strOwner, strName;
    if (!SplitReplacement(table.m_strText3, strOwner, strName)) return FALSE;
    std::unique_ptr<CTable> pNew(CreateReplacementTable(item.m_strText3, strOwner, strName));
    if (!pNew) return FALSE;
    replacements.emplace_back(t, std::move(pNew));
  }
  // What the migration changes in the form (tables, server, joins, sorts,
  // bindings, statements, a revert to dynamic SQL) is one undo step, so
  // that undo brings the old tables back with their column references and
  // keeps the steps of the edits before.
  std::unique_ptr<CVyrFormUndo> pStep;
  if (pView) {
    pStep = std::make_unique<CVyrFormUndo>(pView, CCorvelUndo::kindEdit, CVyrFormUndo::kPanel | CVyrFormUndo::kRules);
    // Must come before the first change, so that the undo step holds the old state. A form without
    // a view gets no undo step.
    pStep->TouchAll();
  }
  MigrateRevertToDynamic(doc, pView);

  // Statements, from the last entry.
  for (int e = item.GetEntryCount() - 1; e >= 0; --e) {
    const CMigrateStatementEntry& entry = item.m_entries[size_t(e)];
    CCorvelOb* pFound = nullptr;
    if (pView)
      for (INT_PTR i = 0; i < pView->GetObCount() && !pFound; ++i) {
        CFormProgress::Step();
        // The entry's pointer may belong to a deleted control, so it is only compared here and not
        // followed until a present object matches it.
        if (GetObjectCtrl(pView->GetOb(i)) == entry.pCtrl) pFound = pView->GetOb(i);
      }
    // A control deleted while the wizard ran has nothing to change.
    if (!pFound) continue;
    const CString& strNew = item.m_newTexts[e];
    if (strNew.IsEmpty()) continue;
    const UINT nNumber = item.m_numbers[e];
    if (auto* pButton = dynamic_cast<CActionBtnCtrl*>(entry.pCtrl)) {
      CActionBtnAttributes& action = pButton->GetRecord();
      if (!action.IsAction(IDS_MIGRATE_SQL_ACTION) && int(nNumber) < action.GetSubActionCount())
        MigrateSetFirstParameter(*action.GetSubAction(int(nNumber)), strNew);
      else
        MigrateSetFirstParameter(action, strNew);
    } else if (auto* pRecord = dynamic_cast<CTextBoxAttributes*>(entry.pCtrl->GetAttributes())) {
      // The array may still be empty, and SetAtGrow then makes the first element.
      if (nNumber == 0) pRecord->m_valueSourceTexts.SetAtGrow(0, strNew);
      else if (CSqlSource* pSource = pRecord->GetReplaceValue(int(nNumber) - 1)) pSource->SetText(strNew);
      // The cached result columns belong to the old statement.
      pRecord->ResetListState();
      pRecord->m_resultColumnTypes.RemoveAll();
    }
  }

  // Column bindings: a control left on its old column index would show,
  // and write, another column of a replacement whose columns stand in
  // another order.
  if (pView)
    for (INT_PTR i = 0; i < pView->GetObCount(); ++i) {
      CFormCtrl* pCtrl = GetObjectCtrl(pView->GetOb(i));
      CCtrlAttributes* pRecord = pCtrl ? pCtrl->GetAttributes() : nullptr;
      for (int n = 0; pRecord && n < pRecord->GetBindingPlaceCount(); ++n) {
        const CColumnBinding old = pRecord->GetBindingPlace(n);
        if (!old.IsBound()) continue;
        CColumnBinding binding = old;
        // Just the column index is translated. The table index stays valid because a replacement
        // takes the index of the table it replaces.
        binding.nColumnIndex = MapColumn(item, doc, binding.nTableIndex, binding.nColumnIndex);
        if (!(binding == old)) pRecord->SetBindingPlace(n, binding);
      }
    }

  CObArray& joins = panel.GetJoinConditions();
  for (INT_PTR i = 0; i < joins.GetSize(); ++i) {
    auto* pJoin = static_cast<CJoinCondition*>(joins[i]);
    // Each side of a join goes through the map of its own table; a side whose table is not
    // replaced keeps its column.
    pJoin->m_nLeftColumn = SHORT(MapColumn(item, doc, pJoin->m_nLeftTable, pJoin->m_nLeftColumn));
    pJoin->m_nRightColumn = SHORT(MapColumn(item, doc, pJoin->m_nRightTable, pJoin->m_nRightColumn));
    CFormProgress::Step();
  }
  CObArray& sorts = panel.GetSortConditions();
  for (INT_PTR i = 0; i < sorts.GetSize(); ++i) {
    auto* pSort = static_cast<CSortCondition*>(sorts[i]);
    pSort->m_nColumn = SHORT(MapColumn(item, doc, pSort->m_nTable, pSort->m_nColumn));
    CFormProgress::Step();
  }

  // Tables, from the last.
  for (const auto& [nIndex, pNew] : replacements)
    if (CTable* pTable = panel.GetTableAt(nIndex)) {
      // Asked before the assignment below, which overwrites the table's contents with those of a
      // newly made one; the primary mark is then set again. The CTable object itself stays in
      // place, so pointers to it remain good.
      const BOOL bPrimary = pTable == panel.GetPrimaryTable();
      *pTable = *pNew;
      if (bPrimary) pTable->SetPrimary(TRUE);
    }

  // When the host finds no server object for the target, the panel is given the server's name
  // instead.
  panel.SetServerObject(FormModelHost().FindServer(item.m_strText3));
  if (!panel.GetServerObject()) panel.SetServer(item.m_strText3);
  doc.SetModifiedFlag();
  // The stack takes over the step. It exists only if there is a view, so pView is not null here.
  if (pStep) pView->UndoStack().Push(pStep.release());

  if (pView)
    if (CFrameWnd* pFrame = pView->GetParentFrame()) {
      CString strName;
      if (doc.IsServerForm()) {
        strName = panel.GetOwner() + "." + panel.GetName();
      } else {
        strName = doc.GetPathName();
        // Keeps the part after the last slash, so /forms/orders.frm shows as orders.frm.
        // Backslashes are tried only if there is no slash.
        int nSlash = strName.ReverseFind('/');
        if (nSlash < 0) nSlash = strName.ReverseFind('\\');
        if (nSlash >= 0) strName = strName.Mid(nSlash + 1);
      }
      pFrame->SetWindowText(item.m_strText3 + ": " + doc.GetTitle() + ": " + strName);
    }
  if (pView)
    for (INT_PTR i = 0; i < pView->GetObCount(); ++i) pView->GetOb(i)->Invalidate();
  return TRUE;
}

// Changes both names in place to the form the target server expects; servers of type 15 take them
// as typed. OnAdd's result is read again by MatchTables and CreateReplacementTable, so reading a
// name twice must give the same name.
BOOL ReadTypedTableName(IAServer& server, CString& strOwner, CString& strName) {
  LONG nQuoteStyle = 0;
  SHORT nType = 0;
  try {
    nQuoteStyle = server.GetQuoteStyle();
    nType = server.GetServerType();
  } catch (CException* e) {
    e->Delete();
    AfxMessageBox(IDS_VYR_ERROR_OCCURRED, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  if (nType == 15) return TRUE;
  const char chQuote = nQuoteStyle ? '\'' : '"';
  CSqlIdentifierHelper::QuoteTypedName(strOwner, chQuote);
  CSqlIdentifierHelper::QuoteTypedName(strName, chQuote);
  return TRUE;
}

// Gets the columns by preparing a select on the table; the statement is not executed. The caller
// owns the returned table. Null means that the server, connection or description failed.
CTable* CreateReplacementTable(const CString& strServer, const CString& strOwner, const CString& strName) {
  CKoltEnterprise* pRoot = DesignerEnterprise();
  IDesignerHost* pHost = DesignerHost();
  if (!pRoot || !pHost) return nullptr;
  std::unique_ptr<CKoltServer> pServer(pRoot->GetServer(strServer));
  if (!pServer) return nullptr;
  CString owner = strOwner, name = strName;
  if (!ReadTypedTableName(pServer->m_dispatch, owner, name)) return nullptr;
  auto pTable = std::make_unique<CTable>();
  pTable->SetOwner(owner);
  pTable->SetName(name);
  CKoltConnection* pConnection = pHost->GetServerConnection(strServer, TRUE);
  if (!pConnection) return nullptr;
  CBusyIndicator busy(&pConnection->m_dispatch);
  std::unique_ptr<CKoltStatement> pStatement(pConnection->NewStatement());
  if (!pStatement) {
    // The failure paths from here on roll back, so that no unit of work stays open on the
    // connection, which the host keeps for others.
    KoltReleaseResult(pConnection->m_dispatch.Rollback());
    return nullptr;
  }
  CString strQualified;
  pTable->GetQualifiedName(strQualified);
  pStatement->m_dispatch.SetSqlText("select * from " + strQualified);
  if (!pStatement->Prepare()) {
    KoltReleaseResult(pConnection->m_dispatch.Rollback());
    return nullptr;
  }
  IAColumns* pColumns = pStatement->GetColumns();
  if (!pColumns) {
    KoltReleaseResult(pConnection->m_dispatch.Rollback());
    AfxMessageBox(IDS_VYR_ERROR_OCCURRED, MB_OK | MB_ICONSTOP);
    return nullptr;
  }
  pTable->SetColumns(pColumns);
  // The columns have already been handed to the table, so a failed commit is rolled back and the
  // table is still returned.
  if (!pConnection->Commit()) KoltReleaseResult(pConnection->m_dispatch.Rollback());
  return pTable.release();
}

}  // namespace vyr
