// The form view and its unit of work: the owner made for the view's
// connection, the ends of the unit the form's actions ask for (a commit
// when the commit scope is reached or on the Commit action, a rollback
// after errors), and the form's own part in the unit: the changes its
// Update, Insert, Delete and SQL action keep there, recorded with what the
// fields showed before, so that a unit that ends without them shows them
// as not written again; and the part of its list views, each a participant
// of its own, whose changes a lost unit gives back on their rows.
#include <algorithm>
#include <map>

#include "afx/MsgBox.h"
#include "engine/RowChange.h"
#include "engine/ViewEngineSupport.h"
#include "engine/ViewListRows.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "foundations/VyrColumn.h"
#include "runtime/ListCtrlRt.h"
#include "ui/ListCtrl.h"
#include "ui/Wnd.h"
#include "userapp/OrlundView.h"

namespace {
enum : UINT { kUnitActNextRow = 32835, kUnitActPrevRow = 33076 };
}  // namespace

CUnitOfWork& COrlundView::UnitOfWork() {
  if (!m_pUnit) {
    m_pUnit = std::make_unique<CUnitOfWork>(static_cast<IGridSourceView&>(*this));
    m_pUnit->Join(this);
  }
  return *m_pUnit;
}

BOOL COrlundView::UnitEnded(const CString& strReason) { return UnitOfWork().CheckEnded(strReason); }

BOOL COrlundView::ReportFailure(CKoltResult& result) {
  if (UnitEnded(result.GetDescription())) return TRUE;
  result.Show();
  return FALSE;
}

BOOL COrlundView::EndTransactionIfDue(BOOL bRollback, BOOL bNoPrompt) {
  if (bRollback) return EndTransaction(TRUE, bNoPrompt);
  CPanelAttributes* pPanel = GetPanelAttributes();
  const LONG nScope = pPanel ? pPanel->GetCommitScope() : 0;
  const int nPending = GetPendingChangeCount();
  if (nPending <= 0 || nScope == 0 || nPending < nScope) return TRUE;
  return EndTransaction(FALSE, bNoPrompt);
}

BOOL COrlundView::EndTransaction(BOOL bRollback, BOOL bNoPrompt) {
  if (!m_pConnection) return TRUE;
  if (!bRollback) return UnitOfWork().Commit();
  UnitOfWork().Rollback(!bNoPrompt);
  return TRUE;
}

// The rollback after errors: the unit usually ended with the error (a lost
// connection, a deadlock); either way it ends now, and its owner tells
// what went with it.
void COrlundView::Rollback() { UnitOfWork().EndAfterError(CString()); }

void COrlundView::Commit() {
  // What the form's grids hold belongs to the unit of work being committed;
  // a row they refuse keeps the unit open.
  if (!WriteFormGridChanges(*this)) return;
  SetActionButtonsBusy(TRUE, FALSE);
  EndTransaction(FALSE, FALSE);
  SetActionButtonsBusy(FALSE, FALSE);
}

COrlundView::CFormUnitChange COrlundView::SnapshotFields(FormChange kind) {
  CFormUnitChange change;
  change.kind = kind;
  change.nShownRow = m_nShownRow;
  change.bRowUpdated = m_bRowUpdated;
  change.bRowInserted = m_bRowInserted;
  if (m_bWalk && m_nCurrentRow >= 0 && m_nCurrentRow < m_foundRows.GetCount()) {
    change.nWalk = m_nWalkId;
    change.nPos = m_nCurrentRow;
    GetRowIdentity(change.identity);
  }
  if (kind == FormChange::update || kind == FormChange::insert) {
    for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
      auto pCopy = std::make_shared<CVyrColumn>(GetColumnHost());
      pCopy->CopyValueFrom(*static_cast<CVyrColumn*>(m_boundColumns[i]));
      change.before.push_back(std::move(pCopy));
    }
  }
  return change;
}

void COrlundView::RecordFormChange(CFormUnitChange change) {
  // Nothing stays to undo where every statement commits by itself.
  if (m_pServer && m_pServer->GetAutoCommit()) return;
  m_formChanges.push_back(std::move(change));
}

void COrlundView::UnitCommitted() {
  m_formChanges.clear();
  // A later search may not reopen a statement across a unit's end; on a
  // server of type 15 the cursor no longer stands FOR UPDATE.
  m_bKeepSearchStatement = FALSE;
  const SHORT nServerType = m_pServer ? m_pServer->GetServerType() : 0;
  if (nServerType == 15) m_bCursorForUpdate = FALSE;
  // A cursor opened without WITH HOLD ends with the unit: the walk goes on
  // through the rows found, each read by its identity.
  if ((nServerType == 3 || nServerType == 4 || nServerType == 15) && m_bCursorOpen && m_bWalk) {
    m_bCursorOpen = FALSE;
    m_nCursorRow = -1;
  }
}

void COrlundView::UnitLost(CStringArray& undone) {
  // Every cursor went with the unit: the walk goes on through the rows
  // found, each read by its identity.
  m_bCursorForUpdate = FALSE;
  m_bCursorOpen = FALSE;
  m_nCursorRow = -1;
  m_bKeepSearchStatement = FALSE;
  m_bUpdateKept = FALSE;
  if (!m_bWalk) m_bSearchRun = FALSE;
  EnableActionButton(m_bWalk, kUnitActNextRow);
  EnableActionButton(m_bWalk, kUnitActPrevRow);

  int nUpdated = 0, nInserted = 0, nDeleted = 0, nStatements = 0;
  const CString& strDisplayNull = GetDisplayNullText();
  // The latest change first: a row goes back to what it was before the
  // first of its changes that the unit held, and shows what was typed last.
  for (auto it = m_formChanges.rbegin(); it != m_formChanges.rend(); ++it) {
    CFormUnitChange& change = *it;
    // A change made in an earlier search's walk has no place in this one.
    if (change.nWalk != m_nWalkId || !m_bWalk) change.nPos = -1;
    switch (change.kind) {
      case FormChange::update:
      case FormChange::insert: {
        (change.kind == FormChange::update ? nUpdated : nInserted) += change.nCount;
        // The row keeps its place in the walk under the identity the table
        // holds again.
        if (change.kind == FormChange::update && change.nPos >= 0 && !change.identity.empty())
          m_foundRows.Replace(change.nPos, change.identity);
        // A row inserted in the unit is not in the table: the walk passes its
        // place without a word of another user, unless its typed values are
        // still pending there.
        if (change.kind == FormChange::insert && change.nPos >= 0 && change.nPos < m_foundRows.GetCount())
          m_foundRows.SetMarks(change.nPos, CFoundRows::kDeletedByForm);
        if (change.nShownRow != m_nShownRow || change.before.size() != size_t(m_boundColumns.GetSize())) {
          // A row the form has left: the walk shows what was typed when it
          // reaches the row again.
          if (change.nPos < 0) break;
          auto same = [&](const CPendingRow& p) { return p.nPos == change.nPos; };
          auto found = std::find_if(m_pendingRows.begin(), m_pendingRows.end(), same);
          if (found == m_pendingRows.end()) {
            CPendingRow pending;
            pending.nPos = change.nPos;
            pending.kind = change.kind;
            pending.before = change.before;
            m_pendingRows.push_back(std::move(pending));
          } else if (change.kind == FormChange::insert) {
            found->kind = FormChange::insert;
          }
          break;
        }
        // The fields keep what the user typed; the row's values are those
        // the table holds again, so that the fields count as changed.
        for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
          auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
          pColumn->CopyValueFrom(*change.before[size_t(i)]);
          if (!pColumn->IsBound() || !IsPrimaryTableColumn(pColumn)) continue;
          CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
          CWnd* pWnd = ControlWindowOf(pOb);
          if (!pWnd) continue;
          CString strShown;
          GetControlValue(strShown, pOb, nullptr);
          const CString strRow = pColumn->HasValue() ? pColumn->GetDisplayText(GetColumnHost()) : CString();
          if (strShown != strRow && !(strShown.IsEmpty() && strRow == strDisplayNull)) pWnd->SendMessage(EM_SETMODIFY, TRUE);
        }
        m_bRowUpdated = change.bRowUpdated;
        m_bRowInserted = change.bRowInserted;
        if (change.kind == FormChange::insert) m_bPendingInsert = TRUE;
        break;
      }
      case FormChange::remove:
        nDeleted += change.nCount;
        break;
      case FormChange::sql:
        nStatements += change.nCount;
        break;
    }
  }
  m_formChanges.clear();

  CString strCount;
  auto line = [&](UINT nId, int nCount) {
    if (nCount <= 0) return;
    CString strText = EngineString(nId);
    strText.Replace("%1", FormatRowCount(strCount, nCount));
    undone.Add(strText);
  };
  line(IDS_ENG_UNIT_LOST_FORM_UPDATE, nUpdated);
  line(IDS_ENG_UNIT_LOST_FORM_INSERT, nInserted);
  line(IDS_ENG_UNIT_LOST_FORM_DELETE, nDeleted);
  line(IDS_ENG_UNIT_LOST_SQL, nStatements);
}

// ---- list views in the unit of work ----

CListRowChanges& COrlundView::ListChanges(CCorvelOb* pListOb) {
  std::unique_ptr<CListRowChanges>& pChanges = m_listChanges[pListOb];
  if (!pChanges) pChanges = std::make_unique<CListRowChanges>(*this, pListOb);
  return *pChanges;
}

int COrlundView::GetPendingRowCount() const {
  size_t nRows = m_pendingRows.size();
  for (const auto& [pOb, pChanges] : m_listChanges) nRows += pChanges->Pending().size();
  return int(nRows);
}

void COrlundView::ReloadList(CCorvelOb* pListOb) {
  // A unit the server ended took the connection with it: the list keeps
  // the rows it shows, the pending ones over them, until the next action
  // connects again.
  if (m_pConnection && !m_pConnection->GetIsConnected()) {
    ShowPendingListRows(pListOb);
    return;
  }
  CFormCtrl* pCtrl = GetObjectCtrl(pListOb);
  if (CVyrColumn* pColumn = pCtrl ? GetColumnByCtrlId(int(pCtrl->GetControlID())) : nullptr) {
    LoadControlList(pCtrl, pColumn, -1, -1);
    ResetRefreshedControls();
  }
}

namespace {

// A value that names nothing a list shows as text: a large object's
// marks (" " left alone, "\n" changed).
BOOL IsListMark(const CString& strValue) { return strValue == " " || strValue == "\n"; }

// List row nRow shows values (their marks aside).
BOOL RowShows(CListCtrl& list, int nRow, const CStringArray& values) {
  for (INT_PTR i = 0; i < values.GetSize(); ++i)
    if (!IsListMark(values[i]) && list.GetItemText(nRow, int(i)) != values[i]) return FALSE;
  return TRUE;
}

}  // namespace

void COrlundView::ShowPendingListRows(CCorvelOb* pListOb) {
  auto found = m_listChanges.find(pListOb);
  if (found == m_listChanges.end() || found->second->Pending().empty()) return;
  auto* pList = dynamic_cast<CListCtrl*>(ControlWindowOf(pListOb));
  CFormCtrl* pCtrl = GetObjectCtrl(pListOb);
  if (!pList || !pCtrl) return;
  CListViewRows* pRows = GetListViewRows(pListOb);
  std::vector<bool> typed(size_t(pList->GetItemCount()), false);
  auto show = [&](int nRow, const CStringArray& values) {
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
      if (!IsListMark(values[i])) pList->SetItemText(nRow, int(i), values[i]);
  };
  for (const CListRowWrite& write : found->second->Pending()) {
    if (write.nCode == CRowChangeRequest::kInsert) {
      // After the rows read; its value lists hold what was typed.
      const int nRow = pList->InsertItem(pList->GetItemCount(), "");
      show(nRow, write.newValues);
      typed.push_back(true);
      INT_PTR nValueRow = -1;
      for (size_t j = 0; j < pCtrl->m_valueColumns.size(); ++j) {
        const CString strValue = INT_PTR(j) < write.newValues.GetSize() && !IsListMark(write.newValues[INT_PTR(j)])
                                     ? write.newValues[INT_PTR(j)]
                                     : CString();
        nValueRow = pCtrl->m_valueColumns[j].Add(strValue);
      }
      if (pRows && nValueRow >= 0) pRows->rowMap.Add(DWORD(nValueRow));
      continue;
    }
    // A delete's row shows as the table holds it until it is deleted again.
    if (write.nCode != CRowChangeRequest::kUpdate) continue;
    // The row that holds what the change was typed over; else, changed by
    // another user since, the row of its key (writing it is then a
    // conflict, told).
    CStringArray key;
    for (INT_PTR i = 0; i < write.oldValues.GetSize(); ++i) {
      const BOOL bKey = std::find(write.keyAt.begin(), write.keyAt.end(), int(i)) != write.keyAt.end();
      key.Add(bKey ? write.oldValues[i] : CString(" "));
    }
    const CStringArray* names[] = {&write.oldValues, write.keyAt.empty() ? nullptr : &key};
    for (const CStringArray* pNames : names) {
      int nRow = 0;
      while (pNames && nRow < int(typed.size()) && (typed[size_t(nRow)] || !RowShows(*pList, nRow, *pNames))) ++nRow;
      if (!pNames || nRow == int(typed.size())) continue;
      show(nRow, write.newValues);
      typed[size_t(nRow)] = true;
      break;
    }
  }
}

BOOL COrlundView::GetPendingListRow(CCorvelOb* pListOb, int nRow, CStringArray& oldValues) {
  auto found = m_listChanges.find(pListOb);
  auto* pList = dynamic_cast<CListCtrl*>(ControlWindowOf(pListOb));
  if (found == m_listChanges.end() || !pList || nRow < 0 || nRow >= pList->GetItemCount()) return FALSE;
  const std::vector<CListRowWrite>& pending = found->second->Pending();
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
    if (it->nCode != CRowChangeRequest::kUpdate || !RowShows(*pList, nRow, it->newValues)) continue;
    oldValues.Copy(it->oldValues);
    return TRUE;
  }
  return FALSE;
}

BOOL COrlundView::WritePendingListRows() {
  for (auto& [pOb, pChanges] : m_listChanges) {
    auto* pListOb = const_cast<CCorvelOb*>(pOb);
    auto* pRunList = dynamic_cast<orlund::CListCtrlRt*>(pListOb);
    // Each in turn, the oldest first, as the user's own change of the row:
    // its question asked, its old values checked. A write that is refused
    // or cancelled keeps it and the rest pending.
    while (!pChanges->Pending().empty()) {
      const size_t nBefore = pChanges->Pending().size();
      CListRowWrite write = pChanges->Pending().front();
      CRowChangeRequest request;
      request.pTable = &write.strTable;
      request.pColumnNames = &write.columns;
      request.pSqlTypes = &write.types;
      request.pNewValues = &write.newValues;
      request.pOldValues = &write.oldValues;
      request.pFormObject = pListOb;
      request.nChangeCode = write.nCode;
      request.bShowMessages = TRUE;
      request.bConfirm = TRUE;
      const int nResult =
          ApplyRowChange(&request, pRunList && write.nCode == CRowChangeRequest::kUpdate ? pRunList->m_pRelatedTables
                                                                                          : nullptr,
                         nullptr);
      if (nResult != 1 || pChanges->Pending().size() >= nBefore) return FALSE;
    }
  }
  return TRUE;
}
