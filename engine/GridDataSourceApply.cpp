// Applying all of a grid's changes: every pending insert, update and delete
// is written (save mode 0; save mode 2 has written its rows already), the
// counts are summed up in one confirmation, and the unit of work is
// committed or rolled back. A failing row lets the user skip it, commit
// what was written and retry it, undo everything, or refresh the grid.
#include <vector>

#include "afx/MsgBox.h"
#include "engine/GridDataSource.h"
#include "engine/GridRow.h"
#include "engine/GridSupport.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/GridCtrlAttributes.h"
#include "foundations/KoltWrappers.h"
#include "engine/GridSourceView.h"
#include "engine/CommitLockDialog.h"
#include "engine/RowConflictDialog.h"
#include "engine/UpdateErrorDialog.h"

namespace {

// Answers of the question after a failing row.
enum { kRowContinue = 1, kRowUndoAll = 2, kRowRetry = 3, kRowRefresh = 4 };

// The question after a row that could not be written for another reason
// than a conflict: what it was to do, the server's message, and Retry,
// Ignore (skip the row) or Abort (undo all changes).
int AskAfterFailedRow(BYTE nState, const CString& strMessage) {
  const UINT nWord = nState == CGridRow::kDeleted   ? IDS_GRID_WORD_DELETED
                     : nState == CGridRow::kInserted ? IDS_GRID_WORD_INSERTED
                                                     : IDS_GRID_WORD_UPDATED;
  CUpdateErrorDialog dlg;
  dlg.m_strQuestion.Format(EngineString(IDS_GRID_ROW_FAILED), EngineString(nWord).GetString());
  dlg.m_strError = strMessage;
  switch (dlg.DoModal()) {
    case IDR_UPDATE_ERROR_RETRY: return kRowRetry;
    case IDOK: return kRowContinue;
    case IDCANCEL: return kRowUndoAll;
    default: return 0;
  }
}

// "%1" of a message with the count written as a plain number.
CString CountSentence(UINT nOne, UINT nMany, long nCount) {
  if (nCount == 1 && nOne) return EngineString(nOne);
  CString strText = EngineString(nMany), strCount;
  strText.Replace("%1", FormatRowCount(strCount, nCount));
  return strText;
}

// Joins the sentences of the summary: the full stop of the text so far
// gives way to the joining words (a comma, "and" and a line break).
void AppendSentence(CString& strText, const CString& strSentence) {
  if (!strText.IsEmpty()) {
    std::string& s = strText.str();
    size_t nLast = s.size() - 1;
    while (nLast > 0 && (static_cast<unsigned char>(s[nLast]) & 0xC0) == 0x80) --nLast;
    s.erase(nLast);
    strText += EngineString(IDS_GRID_SENTENCE_JOIN);
  }
  strText += strSentence;
}

}  // namespace

BOOL CGridDataSource::HasHiddenPendingRows() const {
  std::vector<bool> shown(size_t(m_rows.GetSize()), false);
  for (INT_PTR i = 0; i < m_displayMap.GetSize(); ++i)
    if (m_displayMap[i] < shown.size()) shown[m_displayMap[i]] = true;
  for (INT_PTR k = 0; k < m_rows.GetSize(); ++k) {
    const auto* pRow = static_cast<const CGridRow*>(m_rows[k]);
    // A row holding formulas is pending even while their results are its
    // values.
    if (!shown[size_t(k)] && !pRow->IsRemoved() && (pRow->GetState() != CGridRow::kUnchanged || pRow->HasFormulas()))
      return TRUE;
  }
  return FALSE;
}

void CGridDataSource::RevertWrittenChanges() {
  m_bKeepRefused = TRUE;
  RevertAllChanges();
  m_bKeepRefused = FALSE;
}

BOOL CGridDataSource::ApplyAllChanges(int position[2], BOOL& bCancelled) {
  COperation operation(*this);
  // Rows that a filter showing only the matching rows keeps out of view
  // are written with the others (else they would stay pending unseen, and
  // go with the grid): every row is shown while the changes are written,
  // so that a failing row can be shown too, and the filter applies again
  // afterwards. The same holds for formula rows of a grid that writes at
  // once, whose results Update All stores.
  const BOOL bShowAll = HasHiddenPendingRows();
  if (bShowAll) ApplyFilter(TRUE);
  const BOOL bDone = WriteAllChanges(position, bCancelled);
  if (bShowAll) {
    const long nIndex =
        position[1] >= 0 && position[1] < m_displayMap.GetSize() ? long(m_displayMap[position[1]]) : -1;
    ApplyFilter();
    position[1] = -1;
    for (INT_PTR i = 0; i < m_displayMap.GetSize() && nIndex >= 0 && position[1] < 0; ++i)
      if (long(m_displayMap[i]) == nIndex) position[1] = int(i);
    if (position[1] < 0) position[0] = -1;
  }
  return bDone;
}

BOOL CGridDataSource::WriteAllChanges(int position[2], BOOL& bCancelled) {
  const int nSaveMode = GetSaveMode();
  BOOL bRetainLock = FALSE;
  if (nSaveMode == 0 && TableLockHolds() && !m_bUnlockChosen) {
    CCommitLockDialog dialog;
    switch (dialog.DoModal()) {
      case IDC_COMMIT_LOCK_UPDATE:
        bRetainLock = TRUE;
        break;
      case IDOK:
        m_bUnlockChosen = TRUE;
        break;
      default:
        // Nothing was written: the changes stay pending, and a caller that
        // is closing the grid must not take this as done.
        bCancelled = TRUE;
        position[0] = position[1] = -1;
        return FALSE;
    }
  }
  bCancelled = FALSE;
  // The run's writes are one step of the unit of work: a Cancel or an
  // abandoned run takes back what this run wrote and nothing before it.
  if (!m_pUnit) return FALSE;
  CUnitStep step(*m_pUnit);
  if (!step.Begin()) {
    position[0] = position[1] = -1;
    return FALSE;
  }
  m_bWritingAll = TRUE;
  // Rows refused by an earlier run are tried again with the rest.
  for (INT_PTR k = 0; k < m_rows.GetSize(); ++k) static_cast<CGridRow*>(m_rows[k])->SetRefused(false);
  long nUpdated = 0, nDependent = 0, nInserted = 0, nDeleted = 0, nRefused = 0;
  long nRetryRow = -1;
  BOOL bPendingWritten = FALSE;
  // Each run that stops takes back what it wrote, so that no later
  // commit stores rows the grid still shows pending; with bRevert the
  // grid's pending changes go too (the user's "undo all").
  auto fail = [&](BOOL bRevert) {
    step.Undo();
    if (bRevert) RevertAllChanges();
    m_nUncommitted = 0;
    m_bWritingAll = FALSE;
    return FALSE;
  };

  for (long i = m_nRowsDisplayed - 1; i >= 0 && nRetryRow < 0; --i) {
    if (i >= m_displayMap.GetSize()) continue;
    auto* pRow = static_cast<CGridRow*>(m_rows[long(m_displayMap[i])]);
    const BYTE nState = pRow->GetState();
    CRowChangeResult result;
    const LONG nLosses = m_pUnit->GetLosses();
    int c;
    // A grid that writes at once writes the rows a lost unit of work gave
    // back as a grid that writes at the end does.
    if (nSaveMode != 0 && nState == CGridRow::kUnchanged) {
      INT_PTR nFormulaRow = -1;
      for (INT_PTR f = 0; f < m_formulaRows.GetSize() && nFormulaRow < 0; ++f)
        if (m_formulaRows[f] == pRow) nFormulaRow = f;
      if (!pRow->HasFormulas() || nFormulaRow < 0) continue;
      c = WriteFormulaRow(int(nFormulaRow), &result);
      if (c == -7 || c == -2) continue;
      if (c == 0) {
        ++nUpdated;
        nDependent += result.nDependentRows;
        continue;
      }
    } else {
      c = SaveRow(i, &result);
      if (c == -2) continue;
      if (c == 0) {
        bPendingWritten = TRUE;
        if (nState == CGridRow::kDeleted) ++nDeleted;
        else if (nState == CGridRow::kInserted) ++nInserted;
        else if (nState == CGridRow::kUpdated) {
          ++nUpdated;
          nDependent += result.nDependentRows;
        }
        continue;
      }
    }
    m_pUnit->CheckEnded(CString());
    if (c == -6 || m_pUnit->GetLosses() != nLosses) {
      // The unit of work was lost (a deadlock, a lock waited for too long,
      // the connection, the engine's own end): what this run wrote went
      // with it, and every change stays pending. Its owner has said why.
      m_nUncommitted = 0;
      m_bWritingAll = FALSE;
      return FALSE;
    }
    position[0] = c > 0 ? c - 1 : -1;
    position[1] = int(i);
    MoveGridTo(position[0], i);
    if (m_bLastWaitCancelled) {
      // The user's Cancel of the row's wait ends the run: no question to go
      // on (each next row would wait again), every change stays pending,
      // and the cancel is told once.
      if (!m_strLastMessage.IsEmpty()) AfxMessageBox(m_strLastMessage, MB_OK | MB_ICONEXCLAMATION);
      bCancelled = TRUE;
      return fail(FALSE);
    }
    int nAnswer;
    if (c == -5) {
      CRowConflictDialog dialog;
      nAnswer = dialog.DoModal() == IDOK ? kRowContinue : kRowRefresh;
    } else {
      nAnswer = AskAfterFailedRow(nState, m_strLastMessage);
    }
    switch (nAnswer) {
      case kRowContinue:
        // Skipped, not dropped: the row keeps what was typed, pending, for
        // the user to correct and write again; the summary counts it.
        pRow->SetRefused(true);
        ++nRefused;
        break;
      case kRowRetry:
        // The rows written so far are committed; this row and those
        // before it stay pending for the retry.
        nRetryRow = i;
        break;
      case kRowUndoAll:
        return fail(TRUE);
      case kRowRefresh:
        fail(TRUE);
        RefreshGrid();
        return FALSE;
      default:
        return fail(FALSE);
    }
  }

  CString strSummary;
  if (nUpdated) AppendSentence(strSummary, CountSentence(IDS_GRID_CONFIRM_UPDATE_ONE, IDS_GRID_CONFIRM_UPDATE_N, nUpdated));
  if (nUpdated && nDependent) AppendSentence(strSummary, CountSentence(0, IDS_GRID_DEPENDENT_ROWS, nDependent));
  if (nInserted) AppendSentence(strSummary, CountSentence(IDS_GRID_CONFIRM_INSERT_ONE, IDS_GRID_CONFIRM_INSERT_N, nInserted));
  if (nDeleted) AppendSentence(strSummary, CountSentence(IDS_GRID_CONFIRM_DELETE_ONE, IDS_GRID_CONFIRM_DELETE_N, nDeleted));
  if (strSummary.IsEmpty()) {
    step.Keep();
    m_bWritingAll = FALSE;
    if (nRefused) AfxMessageBox(CountSentence(IDS_GRID_REFUSED_ONE, IDS_GRID_REFUSED_N, nRefused), MB_OK | MB_ICONINFORMATION);
    return nRetryRow < 0 && nRefused == 0;
  }
  if (nRefused) AppendSentence(strSummary, CountSentence(IDS_GRID_REFUSED_ONE, IDS_GRID_REFUSED_N, nRefused));

  UINT nType = MB_OKCANCEL;
  if (bRetainLock) {
    strSummary += EngineString(IDS_GRID_LOCK_RETAINED);
  } else if (IAServer* pServer = m_pView ? m_pView->GetServer() : nullptr) {
    if (pServer->GetAutoCommit()) nType = MB_OK;
  }
  const BOOL bRollback = AfxMessageBox(strSummary, nType | MB_ICONINFORMATION) != IDOK;
  if (bRollback) {
    // Cancel takes back this run's writes alone: the rest of the unit of
    // work stays, and every change of the grid stays pending.
    step.Undo();
    m_nUncommitted = 0;
    bCancelled = TRUE;
    position[0] = position[1] = -1;
    m_bWritingAll = FALSE;
    return FALSE;
  }
  step.Keep();
  // The commit comes before any row is taken as written: one the database
  // refuses has shown every change of the unit as not written, and the
  // grid's changes stay pending.
  if ((nRetryRow >= 0 || !bRetainLock) && !EndWork(FALSE)) {
    position[0] = position[1] = -1;
    m_nLockInForce = 0;
    m_bWritingAll = FALSE;
    return FALSE;
  }
  std::vector<CGridRow*> inserted;
  if (nRetryRow >= 0) {
    FinishAppliedRows(m_nRowsDisplayed, nRetryRow);
    m_bWritingAll = FALSE;
    return FALSE;
  }
  if (nSaveMode != 0) {
    if (bPendingWritten) SettleAppliedRows(long(m_displayMap.GetSize()), -1, FALSE, inserted);
    for (INT_PTR f = 0; f < m_formulaRows.GetSize(); ++f) static_cast<CGridRow*>(m_formulaRows[f])->StoreFormulaResults();
    RecalculateFormulas();
    if (m_pAttributes && m_pAttributes->m_bResetFormulas) RevertWrittenChanges();
    else SaveFormulaRows();
  } else {
    SettleAppliedRows(long(m_displayMap.GetSize()), -1, FALSE, inserted);
    if (m_pAttributes && m_pAttributes->m_bResetFormulas) RevertWrittenChanges();
  }
  // A retained lock keeps the unit of work: its writes are still to be
  // committed (by the next Update All, or when the grid closes).
  if (!bRetainLock) m_nLockInForce = 0;
  ReadBackInsertedRows(inserted);
  if (nSaveMode == 0) AdjustFormulas(-1, TRUE);
  m_bWritingAll = FALSE;
  return nRefused == 0;
}
