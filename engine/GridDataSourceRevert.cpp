// Undoing pending changes, writing one pending row at once, deleting the
// selected rows, and settling the rows after all changes were written.
#include <algorithm>
#include <memory>
#include <vector>

#include "afx/MsgBox.h"
#include "engine/GridDataSource.h"
#include "engine/GridRow.h"
#include "engine/GridSupport.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/ColumnLayout.h"
#include "formmodel/GridCtrlAttributes.h"
#include "foundations/KoltWrappers.h"
#include "engine/GridSourceView.h"
#include "engine/RowConflictDialog.h"

namespace {

void RemovePointer(CPtrArray& array, const void* p) {
  for (INT_PTR i = array.GetSize() - 1; i >= 0; --i)
    if (array[i] == p) array.RemoveAt(i);
}

}  // namespace

int CGridDataSource::RevertRow(long nRow) {
  if (nRow < 0 || nRow >= m_displayMap.GetSize()) return 1;
  const long nIndex = long(m_displayMap[nRow]);
  auto* pRow = static_cast<CGridRow*>(m_rows[nIndex]);
  // The row goes back to what was read, whatever its state: its formulas go
  // with its other pending changes. A row waiting for Update All to delete
  // it still holds those it had; left in its cells they would be no formula
  // row's, and no relink or recalculation would reach them.
  pRow->RemoveFormula(-1);
  switch (pRow->GetState()) {
    case CGridRow::kDeleted:
      pRow->SetState(CGridRow::kUnchanged);
      --m_nDeleted;
      break;
    case CGridRow::kUpdated: {
      const int nCopy = FindEditedCopy(nIndex);
      if (nCopy >= 0) {
        auto* pCopy = static_cast<CGridRow*>(m_changedRows[nCopy]);
        RemovePointer(m_formulaRows, pCopy);
        pCopy->RemoveFormula(-1);
        m_changedRows.RemoveAt(nCopy);
        CGridRow::Free(pCopy);
        --m_nUpdated;
      }
      pRow->ClearDependents();
      pRow->DeleteReferenceLists(FALSE);
      pRow->SetState(CGridRow::kUnchanged);
      IAServer* pServer = m_pView ? m_pView->GetServer() : nullptr;
      if (!pServer || pServer->GetServerType() != 15) pRow->ResetLobValues();
      break;
    }
    case CGridRow::kInserted:
      RemoveDisplayed(nRow);
      --m_nInserted;
      break;
    default:
      pRow->ResetLobValues();
      break;
  }
  RemovePointer(m_formulaRows, pRow);
  // Revert All relinks and saves once, after its last row.
  if (m_bRevertingAll) return 1;
  RelinkFormulas();
  pRow->RecalculateFormulas();
  // A new search of the same rows brings back no formula reverted here.
  SaveFormulaRows();
  return 1;
}

int CGridDataSource::RevertAllChanges() {
  // Rows a filter keeps out of view are reverted with the others, as
  // Update All writes them: else their changes would stay pending unseen
  // for the next Update All, and their formulas would outlast the formula
  // rows cleared below. Every row is shown while they are reverted.
  const BOOL bShowAll = HasHiddenPendingRows();
  if (bShowAll) ApplyFilter(TRUE);
  m_bRevertingAll = TRUE;
  // After Update All, the rows the database refused keep what was typed.
  auto kept = [this](long nIndex) {
    return m_bKeepRefused && nIndex >= 0 && nIndex < m_rows.GetSize() &&
           static_cast<CGridRow*>(m_rows[nIndex])->IsRefused();
  };
  if (GetSaveMode() == 0) {
    for (long i = long(m_displayMap.GetSize()) - 1; i >= 0; --i)
      if (!kept(long(m_displayMap[i]))) RevertRow(i);
  } else {
    // Rows a lost unit of work gave back go back to what the table holds.
    for (long i = long(m_displayMap.GetSize()) - 1; i >= 0; --i)
      if (static_cast<CGridRow*>(m_rows[long(m_displayMap[i])])->GetState() != CGridRow::kUnchanged &&
          !kept(long(m_displayMap[i])))
        RevertRow(i);
    for (INT_PTR i = 0; i < m_formulaRows.GetSize(); ++i) static_cast<CGridRow*>(m_formulaRows[i])->RemoveFormula(-1);
    CPtrArray stay;
    for (INT_PTR i = 0; i < m_changedRows.GetSize(); ++i) {
      auto* pChanged = static_cast<CGridRow*>(m_changedRows[i]);
      const long nIndex = pChanged->GetRowNumber();
      if (kept(nIndex) && m_rows[nIndex] != pChanged) stay.Add(pChanged);
      else pChanged->SetState(CGridRow::kUnchanged);
    }
    m_changedRows.RemoveAll();
    m_changedRows.Append(stay);
    m_nUpdated = long(stay.GetSize());
  }
  m_bRevertingAll = FALSE;
  // A refused row kept after Update All keeps its formulas, and stays a
  // formula row: else no relink or recalculation would reach them.
  for (INT_PTR i = m_formulaRows.GetSize() - 1; i >= 0; --i)
    if (!static_cast<CGridRow*>(m_formulaRows[i])->HasFormulas()) m_formulaRows.RemoveAt(i);
  RelinkFormulas();
  if (bShowAll) ApplyFilter();
  m_unmatchedFormulaCells.RemoveAll();
  SaveFormulaRows();
  return 1;
}

int CGridDataSource::SaveRow(long nRow, CRowChangeResult* pResult) {
  if (nRow < 0 || nRow >= m_displayMap.GetSize()) return 0;
  const long nIndex = long(m_displayMap[nRow]);
  auto* pRow = static_cast<CGridRow*>(m_rows[nIndex]);
  if (pRow->GetState() == CGridRow::kUnchanged) return 0;
  // Written now, as with save mode 2; the scope of the unit of work is
  // the caller's (writing-all is set while all changes are applied).
  const WORD nSaved = m_pAttributes ? m_pAttributes->m_wCommitScope : WORD(2);
  if (m_pAttributes) m_pAttributes->m_wCommitScope = 2;
  CStringArray texts;
  int nResult = 7;
  switch (pRow->GetState()) {
    case CGridRow::kDeleted:
      pRow->GetValueTexts(texts, TRUE);
      nResult = ApplyRowChange(kDelete, pRow, texts);
      break;
    case CGridRow::kUpdated: {
      const int nCopy = FindEditedCopy(nIndex);
      CGridRow* pSource = nCopy >= 0 ? static_cast<CGridRow*>(m_changedRows[nCopy]) : pRow;
      pSource->GetValueTexts(texts, TRUE);
      ShowHexCells(pSource, texts);
      nResult = ApplyRowChange(kUpdate, pRow, texts, FALSE, FALSE, pResult);
      break;
    }
    case CGridRow::kInserted:
      pRow->GetValueTexts(texts, TRUE);
      ShowHexCells(pRow, texts);
      nResult = ApplyRowChange(kInsert, pRow, texts);
      break;
    default:
      break;
  }
  if (m_pAttributes) m_pAttributes->m_wCommitScope = nSaved;
  if (nResult == 1) return 0;
  if (nResult == 7) return -1;
  if (nResult == -5 || nResult == -2) return nResult;
  if (nResult < 8) return -6;
  return nResult - 7;
}

void CGridDataSource::DropUnchangedCopies() {
  BOOL bDropped = FALSE;
  for (INT_PTR i = m_changedRows.GetSize() - 1; i >= 0; --i) {
    auto* pCopy = static_cast<CGridRow*>(m_changedRows[i]);
    const int nIndex = pCopy->GetRowNumber();
    if (nIndex < 0 || nIndex >= m_rows.GetSize()) continue;
    auto* pFetched = static_cast<CGridRow*>(m_rows[nIndex]);
    BOOL bSame = TRUE;
    CString a, b;
    for (int c = 0; c < m_nColumnCount && bSame; ++c) {
      pCopy->GetValueText(c, a, TRUE);
      pFetched->GetValueText(c, b, TRUE);
      bSame = a.str() == b.str();
    }
    // A copy that holds formulas is a change of its own.
    if (!bSame || pCopy == pFetched || pCopy->HasFormulas()) continue;
    pFetched->SetState(CGridRow::kUnchanged);
    pFetched->RemoveFormula(-1);
    RemovePointer(m_formulaRows, pCopy);
    RemovePointer(m_formulaRows, pFetched);
    m_changedRows.RemoveAt(i);
    --m_nUpdated;
    CGridRow::Free(pCopy);
    bDropped = TRUE;
  }
  // Formulas that read a dropped copy read its row now.
  if (bDropped) RelinkFormulas();
}

BOOL CGridDataSource::HasPendingChanges() const {
  return !m_formulaRows.IsEmpty() || !m_changedRows.IsEmpty() || m_nInserted != 0 || m_nDeleted != 0;
}

BOOL CGridDataSource::DeleteRows(const CUIntArray& rows) {
  COperation operation(*this);
  // Bottom up: each row deleted leaves the positions above it as they were.
  std::vector<long> sorted;
  for (INT_PTR i = 0; i < rows.GetSize(); ++i)
    if (long(rows[i]) < m_displayMap.GetSize()) sorted.push_back(long(rows[i]));
  std::sort(sorted.begin(), sorted.end(), std::greater<long>());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  if (!ConfirmDeletingReadRows(sorted)) return FALSE;
  if (GetSaveMode() != 2) {
    // The deletes wait until all changes are applied.
    for (long nRow : sorted)
      if (static_cast<CGridRow*>(m_rows[long(m_displayMap[nRow])])->GetState() != CGridRow::kDeleted)
        SettleDeletedRow(nRow);
    return TRUE;
  }

  // The deletes are one step of the unit of work, which the question at
  // the end keeps or takes back as a whole.
  if (!m_pUnit) return FALSE;
  CUnitStep step(*m_pUnit);
  if (!step.Begin()) return FALSE;
  // The grid's earlier writes stay the unit's whatever becomes of these.
  const long nUncommittedBefore = m_nUncommitted;
  m_bWritingAll = TRUE;
  std::vector<long> deleted, dropped;
  BOOL bStopped = FALSE;
  // Written top down, each row once.
  for (auto at = sorted.rbegin(); at != sorted.rend() && !bStopped; ++at) {
    const long nRow = *at;
    auto* pRow = static_cast<CGridRow*>(m_rows[long(m_displayMap[nRow])]);
    // A row still to insert (given back by a lost unit of work) has no row
    // in the table to delete.
    if (pRow->GetState() == CGridRow::kInserted) {
      dropped.push_back(nRow);
      continue;
    }
    CStringArray texts;
    pRow->GetValueTexts(texts, TRUE);
    const LONG nLosses = m_pUnit->GetLosses();
    int n = ApplyRowChange(kDelete, pRow, texts);
    // A unit lost on the way (whichever call found it) ends the deletes.
    m_pUnit->CheckEnded(CString());
    if (m_pUnit->GetLosses() != nLosses) n = -3;
    if (n == 1) {
      deleted.push_back(nRow);
    } else if (n == -5) {
      CRowConflictDialog dialog;
      if (dialog.DoModal() != IDOK) {
        // The deletes made so far are taken back, and the grid reads the
        // rows as they are now.
        step.Undo();
        m_nUncommitted = 0;
        RevertAllChanges();
        RefreshGrid();
        m_bWritingAll = FALSE;
        return FALSE;
      }
    } else if (n == 7 || n >= 8) {
      MoveGridTo(n == 7 ? -1 : n - 8, nRow);
      if (AfxMessageBox(m_strLastMessage + ".\n" + EngineString(IDS_GRID_CONTINUE), MB_YESNO | MB_ICONQUESTION) != IDYES)
        bStopped = TRUE;
    } else {
      // The unit of work was lost: its owner has said so and why; the rows
      // stay shown.
      m_nUncommitted = 0;
      m_bWritingAll = FALSE;
      return FALSE;
    }
  }
  // Rows leave the grid bottom up, so that each leaves the positions of
  // those above it as they were.
  auto settle = [&] {
    std::vector<long> gone(deleted);
    gone.insert(gone.end(), dropped.begin(), dropped.end());
    std::sort(gone.begin(), gone.end(), std::greater<long>());
    for (long nRow : gone) SettleDeletedRow(nRow);
  };
  if (deleted.empty()) {
    step.Keep();
    m_bWritingAll = FALSE;
    settle();
    return TRUE;
  }
  CString strText;
  if (deleted.size() == 1) {
    strText = EngineString(IDS_GRID_CONFIRM_DELETE_ONE);
  } else {
    CString strCount;
    strText = EngineString(IDS_GRID_CONFIRM_DELETE_N);
    strText.Replace("%1", FormatRowCount(strCount, long(deleted.size())));
  }
  IAServer* pServer = m_pView ? m_pView->GetServer() : nullptr;
  const BOOL bAutoCommit = pServer && pServer->GetAutoCommit();
  const BOOL bOk = AfxMessageBox(strText, bAutoCommit ? MB_OK : MB_OKCANCEL) == IDOK;
  m_bWritingAll = FALSE;
  if (!bOk) {
    // Cancel takes back these deletes alone: the rows stay shown, and the
    // rest of the unit of work stays as it was.
    step.Undo();
    m_nUncommitted = nUncommittedBefore;
    return FALSE;
  }
  step.Keep();
  // The commit (when the grid's rule asks for one) comes before the rows
  // leave the grid: one the database refuses keeps every row shown, its
  // delete pending for Update All, as a lost unit gives back the rest.
  const LONG nLosses = m_pUnit->GetLosses();
  if (!EndWork(FALSE)) {
    if (m_pUnit && m_pUnit->GetLosses() != nLosses)
      for (long nRow : deleted) {
        auto* pRow = static_cast<CGridRow*>(m_rows[long(m_displayMap[nRow])]);
        if (pRow->IsRemoved() || pRow->GetState() != CGridRow::kUnchanged) continue;
        pRow->SetState(CGridRow::kDeleted);
        ++m_nDeleted;
      }
    return FALSE;
  }
  // Only the rows deleted on the server leave the grid: a refused or
  // skipped delete keeps its row shown.
  settle();
  for (INT_PTR i = 0; i < m_formulaRows.GetSize(); ++i) static_cast<CGridRow*>(m_formulaRows[i])->StoreFormulaResults();
  RecalculateFormulas();
  SaveFormulaRows();
  return TRUE;
}

void CGridDataSource::FinishAppliedRows(long nFirst, long nLast) {
  std::vector<CGridRow*> inserted;
  SettleAppliedRows(nFirst, nLast, TRUE, inserted);
  ReadBackInsertedRows(std::vector<CGridRow*>(inserted.rbegin(), inserted.rend()));
}

void CGridDataSource::SettleAppliedRows(long nFirst, long nLast, BOOL bUnchangedFormulas, std::vector<CGridRow*>& inserted) {
  // Only the rows of the range were written: the counts of pending inserts
  // and deletes (a grid that writes at the end) lose those alone. Each row
  // shown as written here is kept with what it held before while the unit
  // of work still holds its write.
  const BOOL bCounted = GetSaveMode() == 0;
  for (long k = std::min(nFirst, long(m_displayMap.GetSize())) - 1; k > nLast; --k) {
    const long nIndex = long(m_displayMap[k]);
    auto* pRow = static_cast<CGridRow*>(m_rows[nIndex]);
    // A row the database refused in this Update All was not written: it
    // stays pending.
    if (m_bWritingAll && pRow->IsRefused()) continue;
    if (pRow->GetState() != CGridRow::kUnchanged) RecordUnitWrite(pRow->GetState(), pRow);
    switch (pRow->GetState()) {
      case CGridRow::kUpdated:
        MergeEditedCopy(nIndex);
        pRow->StoreFormulaResults();
        break;
      case CGridRow::kDeleted:
        RemoveDisplayed(k);
        if (bCounted && m_nDeleted > 0) --m_nDeleted;
        break;
      case CGridRow::kInserted:
        inserted.push_back(pRow);
        if (bCounted && m_nInserted > 0) --m_nInserted;
        break;
      default:
        if (!bUnchangedFormulas) break;
        if (pRow->HasFormulas()) pRow->StoreFormulaResults();
        if (m_pAttributes && m_pAttributes->m_bResetFormulas) pRow->RemoveFormula(-1);
        // Formulas that outlast the write stay formula rows' formulas.
        TrackFormulaRow(pRow);
        break;
    }
    pRow->SetState(CGridRow::kUnchanged);
  }
  // Formulas that read a merged copy read its row now.
  RelinkFormulas();
}

void CGridDataSource::MergeEditedCopy(long nIndex) {
  auto* pRow = static_cast<CGridRow*>(m_rows[nIndex]);
  const int nCopy = FindEditedCopy(nIndex);
  if (nCopy >= 0) {
    auto* pCopy = static_cast<CGridRow*>(m_changedRows[nCopy]);
    pRow->CopyFrom(*pCopy);
    RemovePointer(m_formulaRows, pCopy);
    m_changedRows.RemoveAt(nCopy);
    --m_nUpdated;
    CGridRow::Free(pCopy);
    // The formulas came over still bound to the copy: they read and
    // register from this row now, and it is a formula row in its place.
    pRow->RebindFormulas();
    TrackFormulaRow(pRow);
  }
  for (int c = 0; c < m_nColumnCount; ++c)
    if (IsLobColumn(c) && !pRow->IsNull(c)) pRow->RecordLobFileTime(c);
}

void CGridDataSource::ReadBackInsertedRows(const std::vector<CGridRow*>& rows) {
  for (CGridRow* pRow : rows) {
    CStringArray texts;
    pRow->GetValueTexts(texts, FALSE);
    ReadInsertedRow(texts, pRow);
    for (int c = 0; c < m_nColumnCount; ++c)
      if (IsLobColumn(c) && !pRow->IsNull(c)) pRow->RecordLobFileTime(c);
  }
}
