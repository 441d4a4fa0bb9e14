// The form's own static package: the Bind package and Revert to dynamic SQL
// commands, and the bind itself up to the primary table's statements (the
// list sources, rules and list controls are in VyrViewBindLists.cpp).
#include <memory>

#include "afx/CmdTarget.h"
#include "afx/MsgBox.h"
#include "com/OleVariant.h"
#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "formmodel/ActionBtnAttributes.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/VyrDoc.h"
#include "foundations/KoltWrappers.h"
#include "res/vyr/resource.h"
#include "serverops/BindCompletedDlg.h"
#include "serverops/DesignerHost.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltHostVariable.h"
#include "serverops/KoltPackage.h"
#include "serverops/KoltServer.h"
#include "serverops/KoltStatement.h"
#include "serverops/PackageDlg.h"
#include "vyrapp/PackageBinder.h"
#include "vyrapp/VyrView.h"

namespace {

// The source kinds and the button action are compared as text: these are string resource ids, and
// a record matches only when it holds exactly the loaded string. Changing one of these resources
// stops records saved with the earlier text from matching.
constexpr UINT kSelectSourceKind = 32937;    // "Select 陳述式"
constexpr UINT kExistingValuesKind = 32806;  // "現存的值"
constexpr UINT kSqlAction = 33190;           // "SQL"

CString LoadText(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

// TRUE when the list kinds' record says its values come from kind nKind.
BOOL SourceIs(CCtrlAttributes* pRecord, UINT nKind) {
  // A null record, or one that is not a CTextBoxAttributes, fails the cast and answers FALSE, so
  // callers need no check of their own.
  auto* pText = dynamic_cast<CTextBoxAttributes*>(pRecord);
  return pText && pText->m_strValueSource == LoadText(nKind);
}

BOOL IsListObject(CCorvelOb* pOb) {
  using namespace vyr;
  return dynamic_cast<CVwListBox*>(pOb) || dynamic_cast<CVwListExtCtrlOb*>(pOb) || dynamic_cast<CVwCombo*>(pOb);
}

}  // namespace

// ---- commands ----

void CVyrView::OnUpdateBindPackage(CCmdUI* pCmdUI) {
  // The command needs a form that is still dynamic, a primary table, at least one object and a
  // server that is not CLI. Collect tests more closely what there is to bind, but only once the
  // command runs.
  CVyrDoc* pDoc = GetDocument();
  BOOL bEnable = FALSE;
  if (pDoc) {
    CPanelAttributes& panel = pDoc->GetPanelRecord();
    IAServer* pServer = panel.GetServerObject();
    if (!panel.m_bStaticPackage && panel.GetPrimaryTable() && GetObCount() > 0 && pServer) {
      const CString strProtocol = pServer->GetProtocol();
      const CString strHost = pServer->GetHostName();
      // Both halves must hold for CLI. An empty protocol with host "CLI" disables the command;
      // "TCP/IP" with a real host name leaves it enabled, and so does any other protocol, whatever
      // the host.
      const BOOL bCli = (strProtocol == "TCP/IP" || strProtocol.IsEmpty()) && (strHost == "CLI" || strHost.IsEmpty());
      bEnable = !bCli;
    }
  }
  pCmdUI->Enable(bEnable);
}

void CVyrView::OnUpdateRevertToDynamic(CCmdUI* pCmdUI) {
  CVyrDoc* pDoc = GetDocument();
  pCmdUI->Enable(pDoc && pDoc->GetPanelRecord().m_bStaticPackage);
}

// The binder lives on the stack for one command, so its destructor cleans up on each way out of
// Run, the early returns included.
void CVyrView::OnBindPackage() {
  CPackageBinder binder(*this);
  binder.Run();
}

void CVyrView::OnRevertToDynamic() {
  CVyrDoc* pDoc = GetDocument();
  if (!pDoc) return;
  CPanelAttributes& panel = pDoc->GetPanelRecord();
  if (!panel.m_bStaticPackage) return;
  CString strText;
  // Both texts are formatted while the panel still holds the collection and package names;
  // RevertToDynamic, called last, forgets them.
  strText.Format(IDS_BIND_REVERT_ASK, panel.m_strPackageCollection.GetString(), panel.m_strPackageName.GetString());
  // No and Cancel do the same here: the form stays bound and nothing is changed.
  if (AfxMessageBox(strText, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) return;
  strText.Format(IDS_BIND_REVERTED, panel.m_strPackageCollection.GetString(), panel.m_strPackageName.GetString());
  AfxMessageBox(strText, MB_OK);
  RevertToDynamic();
}

// ---- the bind ----

CPackageBinder::CPackageBinder(CVyrView& view) : m_view(view) {}

CPackageBinder::~CPackageBinder() { Cleanup(); }

// Can run twice: Run calls it before pushing the undo step and the destructor calls it again. The
// second call finds no package and an empty table list, so it does nothing. m_pPanel can still be
// null when Run returned before setting it.
void CPackageBinder::Cleanup() {
  m_pPackage.reset();
  for (INT_PTR i = 0; i < m_addedTables.GetSize(); ++i) {
    auto* pTable = static_cast<CTable*>(m_addedTables[i]);
    // The binder owns the tables it added. Each leaves the panel before it is deleted, so that the
    // panel never keeps a pointer to a freed table.
    if (m_pPanel) m_pPanel->RemoveTable(pTable);
    delete pTable;
  }
  m_addedTables.RemoveAll();
}

// Everything that can refuse the bind cheaply comes first: server, connection, something to bind,
// enough section numbers. Only then is the developer asked for the package options, and only after
// OK is an undo step made, so a refusal or Cancel leaves none behind.
void CPackageBinder::Run() {
  m_pDoc = m_view.GetDocument();
  if (!m_pDoc) return;
  m_pPanel = &m_pDoc->GetPanelRecord();
  IAServer* pServerObject = m_pPanel->GetServerObject();
  if (!pServerObject || !m_pPanel->GetPrimaryTable()) return;
  {
    // The extra reference is for the CKoltServer wrapper, which is built on the same raw dispatch
    // pointer that pServerObject goes on using after this block.
    pServerObject->m_lpDispatch->AddRef();
    CKoltServer server(pServerObject->m_lpDispatch);
    if (!server.TestConnect()) return;
  }
  m_nServerType = pServerObject->GetServerType();
  // The parameter marker of every primary table statement. Server types 2 and 5 take the host
  // variable alone, the others also an indicator. It must be set before Bind, which builds the
  // statement texts from it.
  m_strMarker = m_nServerType == 2 || m_nServerType == 5 ? ":H" : ":H:IND";
  m_chQuote = m_pPanel->GetIdentifierQuote();
  CWaitCursor wait;

  if (!Collect()) {
    AfxMessageBox(IDS_BIND_NO_BOUND_COLUMNS, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!SectionsFit()) {
    AfxMessageBox(IDS_BIND_TOO_MANY_SECTIONS, MB_OK | MB_ICONEXCLAMATION);
    return;
  }

  vyr::CPackageDlg dlg(&m_view);
  dlg.m_nDecimalPoint = int(pServerObject->GetDecimalComma());
  dlg.m_nStringDelimiter = int(pServerObject->GetSwappedQuotes());
  // Only a proposal, cut to eight characters: a form named CUSTOMERS is offered as CUSTOMER. Bind
  // uses whatever the dialog holds after OK.
  dlg.m_strPackageName = m_pPanel->GetName().Left(8);
  if (dlg.DoModal() != IDOK) return;

  // The bind is one undo step: its sections in the objects' records and the
  // rules, the package in the panel. Undone, the form is dynamic again (as
  // after a revert, the package stays on the server). A bind that fails
  // takes its sections back, and its step is then empty and dropped.
  auto pStep =
      std::make_unique<CVyrFormUndo>(&m_view, CCorvelUndo::kindEdit, CVyrFormUndo::kPanel | CVyrFormUndo::kRules);
  // Has to come before Bind, which writes section numbers into the records; the step needs the
  // state from before them to undo the bind.
  pStep->TouchAll();
  try {
    Bind(dlg);
  } catch (Failure& failure) {
    // bShown marks a failure the user has already been told about, which then gets no general
    // message. The sections are cleared in either case, since some may have been written before
    // the throw.
    if (!failure.bShown) AfxMessageBox(IDS_BIND_NOT_BOUND, MB_OK | MB_ICONEXCLAMATION);
    m_view.ResetStaticSqlSections();
  } catch (CException* e) {
    // The form is not bound: said, with the framework's reason beside it,
    // never left to look as if the bind had worked.
    const CString strReason = e->GetErrorMessage();
    // A framework exception caught by pointer is released with Delete, not with the delete
    // operator. The reason is copied out first because e is gone afterwards.
    e->Delete();
    CString strText;
    strText.LoadString(IDS_BIND_NOT_BOUND);
    if (!strReason.IsEmpty()) strText += "\n" + strReason;
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
    m_view.ResetStaticSqlSections();
  } catch (IAError* e) {
    delete e;
    AfxMessageBox(IDS_BIND_NOT_BOUND, MB_OK | MB_ICONEXCLAMATION);
    m_view.ResetStaticSqlSections();
  }
  // The tables read for the statements leave the panel before the step
  // takes what the bind left.
  Cleanup();
  m_view.UndoStack().Push(pStep.release());
}

// Fills one package with the statements of the table, lists, rules and list controls, sets the
// options, then sends it to the server. Failures on the way are thrown to Run, which reports them
// and clears the sections; only a refusal by the server is handled here.
void CPackageBinder::Bind(vyr::CPackageDlg& dlg) {
  IDesignerHost* pHost = DesignerHost();
  m_pConnection = pHost ? pHost->GetServerConnection(m_pPanel->GetServerObject()->GetName(), TRUE) : nullptr;
  if (!m_pConnection) throw Failure{};
  m_pPackage.reset(m_pConnection->NewPackage());
  if (!m_pPackage) throw Failure{};
  IAPackage& package = m_pPackage->m_dispatch;
  package.SetCollection(dlg.m_strCollection);
  package.SetOwner(dlg.m_strOwner);
  package.SetPackageName(dlg.m_strPackageName);
  package.SetConsistencyToken(kConsistencyToken);

  // One bound column is enough, and one call writes the statements for all of them, hence the
  // break. With no bound column the call must be skipped, as the INSERT and UPDATE would have
  // empty column lists.
  for (bool bound : m_primaryBound)
    if (bound) {
      PrimaryTableStatements();
      break;
    }
  ValueListStatements();
  RuleStatements();
  SelectListStatements();
  ListCtrlStatements();

  package.SetBindOption6(dlg.m_nDecimalPoint);
  package.SetBindOption7(dlg.m_nStringDelimiter);
  package.SetBindOption12(SHORT(dlg.m_nTimeFormat));
  package.SetBindOption11(SHORT(dlg.m_nDateFormat));
  package.SetBindOption10(SHORT(dlg.m_nRelease));
  package.SetBindOption8(SHORT(dlg.m_nIsolationLevel));
  // A refused bind shows the server's own text and returns normally, so Run adds no second
  // message. The panel has not been touched yet and the form stays dynamic.
  if (!m_pPackage->Bind(dlg.m_bReplace, dlg.m_bKeepGrants)) {
    AfxMessageBox(m_pPackage->m_error.m_strError, MB_OK);
    m_pPackage->m_error.m_strError.Empty();
    m_view.ResetStaticSqlSections();
    return;
  }
  vyr::CBindCompletedDlg done(&m_view);
  done.m_strCollection = dlg.m_strCollection;
  done.m_strPackageName = dlg.m_strPackageName;
  done.m_strToken = kConsistencyToken;
  done.DoModal();
  // The panel is marked only after the server accepted the package. This flag is what switches the
  // Bind and Revert commands over, and the two names are what the revert question shows.
  m_pPanel->m_bStaticPackage = CPanelAttributes::kSectionsAsUsed;
  m_pPanel->m_strPackageCollection = dlg.m_strCollection;
  m_pPanel->m_strPackageName = dlg.m_strPackageName;
  m_pDoc->SetModifiedFlag();
}

// Sorts the form's objects in one pass into the lists that the statement routines and SectionsFit
// work from. It answers FALSE when there is nothing to bind.
BOOL CPackageBinder::Collect() {
  CTable* pPrimary = m_pPanel->GetPrimaryTable();
  const int nPrimary = m_pPanel->FindTable(pPrimary);
  IAColumns* pPrimaryColumns = pPrimary->GetColumns();
  // A missing column collection or a negative count gives an empty vector; no column can then be
  // marked as bound.
  m_primaryBound.assign(pPrimaryColumns ? size_t(std::max<SHORT>(pPrimaryColumns->GetCount(), 0)) : 0, false);
  m_primaryDeleteCompared.assign(m_primaryBound.size(), false);
  BOOL bBoundPrimary = FALSE;
  using namespace vyr;
  for (INT_PTR i = 0; i < m_view.GetObCount(); ++i) {
    CCorvelOb* pOb = m_view.GetOb(i);
    const BOOL bList = IsListObject(pOb);
    const BOOL bListCtrl = dynamic_cast<CVwListExtCtrlOb*>(pOb) != nullptr;
    const BOOL bEdit = dynamic_cast<CVwEdit*>(pOb) || dynamic_cast<CVwMLEdit*>(pOb);
    const BOOL bCheck = dynamic_cast<CVwCheck*>(pOb) != nullptr;
    if (auto* pBtn = dynamic_cast<CVwBtn*>(pOb)) {
      auto* pRecord = GetObjectCtrl(pBtn) ? dynamic_cast<CActionBtnAttributes*>(GetObjectCtrl(pBtn)->GetAttributes())
                                          : nullptr;
      // Buttons are only counted. An SQL button alone is reason enough for a package, even on a
      // form with no bound column.
      if (pRecord && pRecord->m_strAction == LoadText(kSqlAction)) ++m_nSqlButtons;
      continue;
    }
    if (!bList && !bEdit && !bCheck) continue;
    // Done before the record and binding are tested, so the rules of an unbound edit or list are
    // collected too. Check boxes are left out.
    if (!bCheck && m_view.HasRules(pOb)) m_view.CollectObjectRules(m_pDoc->GetRuleGroup(), m_rules, pOb);
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    CCtrlAttributes* pRecord = pCtrl ? pCtrl->GetAttributes() : nullptr;
    if (!pRecord) continue;
    // A list filled by a SELECT needs no column of its own, so it is taken before the binding test
    // below. A list control goes into both vectors, because it also needs sections from the list
    // control range.
    if (bList && SourceIs(pRecord, kSelectSourceKind)) {
      m_selectLists.push_back(pOb);
      if (bListCtrl) m_selectCtrls.push_back(pOb);
    }
    const CColumnBinding* pBinding = pRecord->GetColumnBinding();
    if (!pBinding || !pBinding->IsBound()) continue;
    if (bList && SourceIs(pRecord, kExistingValuesKind)) m_valueLists.push_back(pOb);
    // Every control the user program writes into the primary table is in
    // the table's statements, whatever fills its list: a column left out
    // would never be written through the package.
    if (pBinding->nTableIndex == nPrimary && !bListCtrl && size_t(pBinding->nColumnIndex) < m_primaryBound.size()) {
      // Several controls of one column set the same entry, so the column appears once in each
      // statement. The size test before this also drops a negative index, which becomes a huge
      // size_t.
      m_primaryBound[size_t(pBinding->nColumnIndex)] = true;
      // The searched delete compares a column unless every control of it
      // is left out of DELETE.
      if (!pRecord->IsIgnoredOnDelete()) m_primaryDeleteCompared[size_t(pBinding->nColumnIndex)] = true;
      bBoundPrimary = TRUE;
    }
  }
  // Rules alone do not count: a form whose only content for the package is rules is turned down.
  return bBoundPrimary || !m_valueLists.empty() || !m_selectLists.empty() || m_nSqlButtons > 0;
}

// Each list control with a SELECT takes five sections: three of them use kFirstListCtrl up to
// kFirstListCtrl + 14. A range may be filled exactly, since its last number is then one below the
// next start. The upper limit also keeps every number within the SHORT that AddStatement casts to.
BOOL CPackageBinder::SectionsFit() const {
  // Each range ends where the next begins; rules run up to the largest
  // section the user program can name.
  return kFirstValueList + INT_PTR(m_valueLists.size()) <= kFirstSelectList &&
         kFirstSelectList + INT_PTR(m_selectLists.size()) <= kFirstListCtrl &&
         kFirstListCtrl + 5 * INT_PTR(m_selectCtrls.size()) <= kFirstRule &&
         kFirstRule + m_rules.GetSize() <= 32767;
}

CString CPackageBinder::ColumnName(const CString& strPlain, const CString& strQuoted) const {
  return m_nServerType == 15 ? strPlain : strQuoted;
}

CPackageBinder::HostVar CPackageBinder::Flag(const CString& strName) const {
  HostVar v;
  v.strName = strName;
  v.nSqlType = 500;
  v.nLength = 2;
  return v;
}

// Reads all columns in table order, bound or not, so that an index into out matches an index into
// m_primaryBound. An unreadable column ends the whole bind, since skipping it would shift the
// later ones.
void CPackageBinder::ReadColumns(IAColumns* pColumns, std::vector<Column>& out) {
  out.clear();
  if (!pColumns) throw Failure{};
  const SHORT nCount = pColumns->GetCount();
  for (SHORT i = 0; i < nCount; ++i) {
    std::unique_ptr<IAColumn> pColumn;
    try {
      pColumn.reset(pColumns->GetItemChecked(i));
    } catch (IAError* e) {
      delete e;
      throw Failure{};
    }
    if (!pColumn) throw Failure{};
    Column c;
    const CString strPlain = pColumn->GetName();
    // Server type 15 uses the plain name and is never asked for a quoted one.
    c.strName = ColumnName(strPlain, m_nServerType == 15 ? strPlain : pColumn->GetQuotedName(SHORT(m_chQuote)));
    c.var.strName = c.strName;
    c.var.nSqlType = pColumn->GetSqlType();
    c.var.nLength = pColumn->GetLength();
    c.var.nPrecision = pColumn->GetPrecision();
    c.var.nScale = pColumn->GetScale();
    out.push_back(c);
  }
}

// Adds one statement to the package with its variables in the order of vars. The caller must pass
// as many variables as the text has markers.
void CPackageBinder::AddStatement(const CString& strText, int nSection, const std::vector<HostVar>& vars) {
  if (strText.GetLength() > kMaxStatementText) {
    AfxMessageBox(IDS_BIND_STATEMENT_TOO_LONG, MB_OK | MB_ICONEXCLAMATION);
    throw Failure{};
  }
  std::unique_ptr<CKoltStatement> pStatement(m_pPackage->NewStatement());
  if (!pStatement) throw Failure{};
  for (const HostVar& v : vars) {
    std::unique_ptr<CKoltHostVariable> pVar(pStatement->AddHostVariable());
    if (!pVar) throw Failure{};
    pVar->m_dispatch.SetName(v.strName);
    pVar->m_dispatch.SetSqlType(v.nSqlType);
    pVar->m_dispatch.SetLength(v.nLength);
    pVar->m_dispatch.SetPrecision(v.nPrecision);
    pVar->m_dispatch.SetScale(v.nScale);
  }
  pStatement->m_dispatch.SetSqlText(strText);
  pStatement->m_dispatch.SetSectionNumber(SHORT(nSection));
}

// Writes sections 1 to 5 and the cursor's. It relies on at least one bound column, which Bind
// checks.
void CPackageBinder::PrimaryTableStatements() {
  CTable* pTable = m_pPanel->GetPrimaryTable();
  std::vector<Column> cols;
  ReadColumns(pTable->GetColumns(), cols);
  const CString strTable = m_pPanel->GetTableSqlName(*pTable);
  const CString& M = m_strMarker;
  auto bound = [&](size_t i) { return i < m_primaryBound.size() && m_primaryBound[i]; };
  auto compared = [&](size_t i) { return i < m_primaryDeleteCompared.size() && m_primaryDeleteCompared[i]; };
  // A comparison with NULL is never true in SQL, so a second marker carries a flag: when it is 1,
  // a NULL column matches. For QTY on server type 2 this gives (QTY=:H OR (:H=1 AND QTY IS NULL)).
  auto rowPredicate = [&](const CString& N) { return "(" + N + "=" + M + " OR (" + M + "=1 AND " + N + " IS NULL))"; };
  // The insert names the columns the form writes, so that the others take
  // their defaults; the cursor reads every column.
  CString strColumns, strInserted, strValues, strSearch, strRow, strDeleteRow, strSet;
  // With columns ID, QTY and NOTE, of which QTY and NOTE are bound, strColumns becomes ID,QTY,NOTE
  // and strInserted QTY,NOTE, while strSet becomes QTY=:H,NOTE=:H on server type 2.
  for (size_t i = 0; i < cols.size(); ++i) {
    const CString& N = cols[i].strName;
    strColumns += (i ? "," : "") + N;
    if (!bound(i)) continue;
    // The first bound column need not be column 0, so the separators depend on strSet being empty.
    // This is read once, before strSet grows at the end of the pass.
    const BOOL bFirst = strSet.IsEmpty();
    strInserted += (bFirst ? "" : ",") + N;
    strValues += (bFirst ? "" : ",") + M;
    // Unlike the row predicate, a flag of 1 here switches the column's test off altogether, so a
    // field left empty does not narrow the search.
    strSearch += (bFirst ? "" : " AND ") + ("(" + N + "=" + M + " OR (" + M + "=1))");
    strRow += (bFirst ? "" : " AND ") + rowPredicate(N);
    strSet += (bFirst ? "" : ",") + (N + "=" + M);
    // Needs its own test for the first term, because the first bound column may be one that DELETE
    // ignores.
    if (compared(i)) strDeleteRow += (strDeleteRow.IsEmpty() ? "" : " AND ") + rowPredicate(N);
  }
  std::vector<HostVar> insert, remove, update, cursor, positionedUpdate;
  for (size_t i = cols.size(); i-- > 0;) {
    if (!bound(i)) continue;
    insert.push_back(cols[i].var);
    HostVar empty = cols[i].var;
    empty.strName += "IsEmpty";
    cursor.push_back(empty);
    cursor.push_back(Flag(cols[i].strName));
    if (compared(i)) {
      remove.push_back(cols[i].var);
      remove.push_back(Flag(cols[i].strName + "IsNull"));
    }
    update.push_back(cols[i].var);
    positionedUpdate.push_back(cols[i].var);
  }
  // An update has three markers for each bound column, one in SET and two in the row predicate, so
  // two bound columns need six variables.
  for (size_t i = cols.size(); i-- > 0;) {
    if (!bound(i)) continue;
    update.push_back(cols[i].var);
    update.push_back(Flag(cols[i].strName + "IsNull"));
  }
  CString s;
  s.Format("INSERT INTO %s (%s) VALUES (%s)", strTable.GetString(), strInserted.GetString(), strValues.GetString());
  AddStatement(s, 1, insert);
  // Every column ignored on DELETE: the delete names its row by nothing
  // but its being the one the form shows, as the user program's does.
  s.Format("DELETE FROM %s WHERE %s", strTable.GetString(), strDeleteRow.IsEmpty() ? "1=1" : strDeleteRow.GetString());
  AddStatement(s, 2, remove);
  s.Format("UPDATE %s SET %s WHERE %s", strTable.GetString(), strSet.GetString(), strRow.GetString());
  AddStatement(s, 3, update);
  s.Format("DECLARE CURSOR%d CURSOR FOR SELECT %s FROM %s WHERE %s FOR UPDATE OF %s", kCursorSection,
           strColumns.GetString(), strTable.GetString(), strSearch.GetString(), strColumns.GetString());
  AddStatement(s, kCursorSection, cursor);
  // The cursor's name is built from kCursorSection here, in its declaration and in the positioned
  // update; the three must agree. This text has no markers, hence the empty variable list.
  s.Format("DELETE FROM %s WHERE CURRENT OF CURSOR%d", strTable.GetString(), kCursorSection);
  AddStatement(s, 4, {});
  s.Format("UPDATE %s SET %s WHERE CURRENT OF CURSOR%d", strTable.GetString(), strSet.GetString(), kCursorSection);
  AddStatement(s, 5, positionedUpdate);
}
