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
  GetRowIdentity(change.identity);
  if (m_bWalk && !m_bRowOutsideWalk && m_nCurrentRow >= 0 && m_nCurrentRow < m_foundRows.GetCount()) {
    change.nWalk = m_nWalkId;
    change.nPos = m_nCurrentRow;
  }
  // A delete keeps the row as it found it too: inserted again with its
  // key, the row is an update of that row, identified by its values.
  if (kind != FormChange::sql) {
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
  if (change.kind == FormChange::sql) {
    ++m_nUnitStatements;
    return;
  }
  // The entry of the row as the unit's writes left it: named by its
  // identity, or (a form that has never searched names no row) by the row
  // shown.
  auto holds = [&](const CFormUnitRow& row, const std::vector<std::string>& identity) {
    if (row.kind == FormChange::remove) return false;
    if (!identity.empty() || !row.identity.empty()) return row.identity == identity;
    return row.nShownRow == change.nShownRow;
  };
  auto found = m_unitRows.end();
  if (change.kind == FormChange::insert) {
    // A row the unit deleted, inserted again: the table held it before the
    // unit, so the entry is an update of it.
    found = std::find_if(m_unitRows.begin(), m_unitRows.end(), [&](const CFormUnitRow& row) {
      return row.kind == FormChange::remove && !row.identityBefore.empty() && row.identityBefore == change.identityAfter;
    });
    if (found != m_unitRows.end()) found->kind = FormChange::update;
  } else {
    found = std::find_if(m_unitRows.begin(), m_unitRows.end(),
                         [&](const CFormUnitRow& row) { return holds(row, change.identity); });
  }
  if (found == m_unitRows.end()) {
    CFormUnitRow row;
    row.kind = change.kind;
    row.before = std::move(change.before);
    if (change.kind != FormChange::insert) row.identityBefore = change.identity;
    row.identity = change.kind == FormChange::remove ? change.identity : change.identityAfter;
    row.nShownRow = change.nShownRow;
    row.bRowUpdated = change.bRowUpdated;
    row.bRowInserted = change.bRowInserted;
    row.nWalk = change.nWalk;
    row.nPos = change.nPos;
    row.nLastWrite = ++m_nFormWrites;
    m_unitRows.push_back(std::move(row));
    return;
  }
  // One entry a row: it keeps the values the unit first found the row
  // with, and takes the texts typed last.
  CFormUnitRow& row = *found;
  if (change.kind == FormChange::remove) {
    // A row inserted in the unit and deleted leaves nothing to give back.
    if (row.kind == FormChange::insert) {
      m_unitRows.erase(found);
      return;
    }
    row.kind = FormChange::remove;
  } else {
    if (row.before.size() == change.before.size()) {
      for (size_t i = 0; i < row.before.size(); ++i) row.before[i]->CopyEditFrom(*change.before[i]);
    } else {
      row.before = std::move(change.before);
    }
    row.identity = change.identityAfter;
  }
  row.nShownRow = change.nShownRow;
  row.nWalk = change.nWalk;
  row.nPos = change.nPos;
  row.nLastWrite = ++m_nFormWrites;
}

void COrlundView::UnitCommitted() {
  m_unitRows.clear();
  m_nUnitStatements = 0;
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

void COrlundView::UnitLost(CUnitLoss& loss) {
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

  std::vector<CFormUnitRow> rows;
  rows.swap(m_unitRows);
  const int nStatements = m_nUnitStatements;
  m_nUnitStatements = 0;
  // Where the walk holds each row, under the identity the unit's writes
  // gave it, whichever search found it: it takes back the identity the
  // table holds again; a row the unit inserted is passed without a word of
  // another user, unless its typed values are still pending there.
  std::vector<const std::vector<std::string>*> identities;
  std::vector<long> at;
  for (const CFormUnitRow& row : rows) {
    identities.push_back(&row.identity);
    at.push_back(row.nWalk == m_nWalkId ? row.nPos : -1);
  }
  FindFoundRows(identities, at);
  for (size_t k = 0; k < rows.size(); ++k) {
    if (at[k] < 0) continue;
    if (rows[k].kind == FormChange::insert) m_foundRows.SetMarks(at[k], CFoundRows::kDeletedByForm);
    else if (!rows[k].identityBefore.empty() && rows[k].identityBefore != rows[k].identity)
      m_foundRows.Replace(at[k], rows[k].identityBefore);
  }

  // The row the fields show: the one the form's last write left there (the
  // row shown since that write, of its identity as written), or the found
  // row the walk stands on. Only one: the others were left.
  std::vector<std::string> shownIdentity;
  GetRowIdentity(shownIdentity);
  size_t nShown = rows.size();
  for (size_t k = 0; k < rows.size(); ++k) {
    const CFormUnitRow& row = rows[k];
    if (row.kind == FormChange::remove || row.before.size() != size_t(m_boundColumns.GetSize())) continue;
    const BOOL bHere = (row.nShownRow == m_nShownRow &&
                        (row.identity.empty() || shownIdentity.empty() || row.identity == shownIdentity)) ||
                       (m_bWalk && !m_bRowOutsideWalk && at[k] >= 0 && at[k] == m_nCurrentRow);
    if (bHere && (nShown == rows.size() || row.nLastWrite > rows[nShown].nLastWrite)) nShown = k;
  }

  int nUpdated = 0, nInserted = 0, nDeleted = 0;
  const CString& strDisplayNull = GetDisplayNullText();
  for (size_t k = 0; k < rows.size(); ++k) {
    CFormUnitRow& row = rows[k];
    if (row.kind == FormChange::remove) {
      ++nDeleted;
      continue;
    }
    (row.kind == FormChange::update ? nUpdated : nInserted) += 1;
    if (k != nShown) {
      // A row the form has left: the walk shows what was typed when it
      // reaches the row again; closing, a search and Clear ask about it.
      CPendingRow pending;
      pending.kind = row.kind;
      pending.identity = row.kind == FormChange::update ? row.identityBefore : row.identity;
      pending.before = std::move(row.before);
      auto same = FindPendingRow(pending.identity);
      if (same != m_pendingRows.end() && !pending.identity.empty()) *same = std::move(pending);
      else m_pendingRows.push_back(std::move(pending));
      continue;
    }
    // The fields keep what the user typed; the row's values are those the
    // table holds again, so that the fields count as changed.
    for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
      auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
      pColumn->CopyValueFrom(*row.before[size_t(i)]);
      if (!pColumn->IsBound() || !IsPrimaryTableColumn(pColumn)) continue;
      CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
      CWnd* pWnd = ControlWindowOf(pOb);
      if (!pWnd) continue;
      CString strShown;
      GetControlValue(strShown, pOb, nullptr);
      const CString strRow = pColumn->HasValue() ? pColumn->GetDisplayText(GetColumnHost()) : CString();
      if (strShown != strRow && !(strShown.IsEmpty() && strRow == strDisplayNull)) pWnd->SendMessage(EM_SETMODIFY, TRUE);
    }
    m_bRowUpdated = row.bRowUpdated;
    m_bRowInserted = row.bRowInserted;
    if (row.kind == FormChange::insert) {
      m_bPendingInsert = TRUE;
      m_nInsertGivenBackAt = at[k];
    }
  }

  CString strCount;
  auto line = [&](CStringArray& lines, UINT nId, int nCount) {
    if (nCount <= 0) return;
    CString strText = EngineString(nId);
    strText.Replace("%1", FormatRowCount(strCount, nCount));
    lines.Add(strText);
  };
  line(loss.pending, IDS_ENG_UNIT_LOST_FORM_UPDATE, nUpdated);
  line(loss.pending, IDS_ENG_UNIT_LOST_FORM_INSERT, nInserted);
  // A delete and a statement keep nothing typed: they are undone alone.
  line(loss.undone, IDS_ENG_UNIT_LOST_FORM_DELETE, nDeleted);
  line(loss.undone, IDS_ENG_UNIT_LOST_SQL, nStatements);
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

// List row nRow was read holding values, as a change names its row (its
// marks aside; a NULL by the text that enters or shows one); by its text
// where the values it was read as are not known.
BOOL RowHeld(CListCtrl& list, const CListViewRows* pRows, int nRow, const CStringArray& values,
             const CString& strEnterNull, const CString& strDisplayNull) {
  const auto* pRead = pRows ? pRows->ReadRow(nRow) : nullptr;
  if (!pRead || pRead->size() != size_t(values.GetSize())) return RowShows(list, nRow, values);
  for (INT_PTR i = 0; i < values.GetSize(); ++i) {
    const CListViewRows::CReadValue& read = (*pRead)[size_t(i)];
    if (IsListMark(values[i])) continue;
    if (read.bNull ? values[i] != strEnterNull && values[i] != strDisplayNull : read.strText != values[i])
      return FALSE;
  }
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
      while (pNames && nRow < int(typed.size()) &&
             (typed[size_t(nRow)] ||
              !RowHeld(*pList, pRows, nRow, *pNames, std::as_const(*this).GetEnterNullAs(), GetDisplayNullText())))
        ++nRow;
      if (!pNames || nRow == int(typed.size())) continue;
      show(nRow, write.newValues);
      typed[size_t(nRow)] = true;
      break;
    }
  }
}

BOOL COrlundView::GetPendingListRow(CCorvelOb* pListOb, int nRow, CStringArray& oldValues, CByteArray* pOldNulls) {
  auto found = m_listChanges.find(pListOb);
  auto* pList = dynamic_cast<CListCtrl*>(ControlWindowOf(pListOb));
  if (found == m_listChanges.end() || !pList || nRow < 0 || nRow >= pList->GetItemCount()) return FALSE;
  const std::vector<CListRowWrite>& pending = found->second->Pending();
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
    if (it->nCode != CRowChangeRequest::kUpdate || !RowShows(*pList, nRow, it->newValues)) continue;
    oldValues.Copy(it->oldValues);
    if (pOldNulls) pOldNulls->Copy(it->oldNulls);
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
      request.pOldNulls = write.oldNulls.GetSize() ? &write.oldNulls : nullptr;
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
