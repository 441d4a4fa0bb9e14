// The grid in the form's unit of work: rows shown as written while the unit
// still holds their writes are kept with the values they had before, so
// that a unit that ends without them (a refused commit, a rollback, a unit
// the engine or the server ended) shows them as pending again, with the
// values the user typed, instead of as stored.
#include <algorithm>
#include <memory>

#include "engine/GridDataSource.h"
#include "engine/GridRow.h"
#include "engine/GridSourceView.h"
#include "engine/GridWindow.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/GridCtrlAttributes.h"
#include "velmora/CorvelOb.h"

CGridDataSource::COperation::~COperation() {
  if (--m_source.m_nOperations == 0 && m_source.m_bRestorePending) m_source.RestoreUnitWrites();
}

CGridDataSource::CPendingEdit::CPendingEdit(CGridDataSource& source, BOOL bHold) : m_source(source) {
  if (!bHold || !m_source.m_pAttributes || m_source.GetSaveMode() != 2) return;
  m_nSaved = m_source.m_pAttributes->m_wCommitScope;
  m_source.m_pAttributes->m_wCommitScope = 0;
  m_bHeld = TRUE;
}

CGridDataSource::CPendingEdit::~CPendingEdit() {
  if (m_bHeld) m_source.m_pAttributes->m_wCommitScope = m_nSaved;
}

BOOL CGridDataSource::HasPendingRows() const {
  if (GetSaveMode() == 0) return HasPendingChanges();
  for (INT_PTR k = 0; k < m_rows.GetSize(); ++k) {
    const auto* pRow = static_cast<const CGridRow*>(m_rows[k]);
    if (!pRow->IsRemoved() && pRow->GetState() != CGridRow::kUnchanged) return TRUE;
  }
  return FALSE;
}

void CGridDataSource::RecordUnitWrite(BYTE nState, CGridRow* pRow) {
  // A write the unit has committed already (each row of a grid that
  // commits as it writes) is stored: nothing to keep.
  if (!m_pUnit || m_pUnit->GetPendingCount() == 0 || !pRow) return;
  CUnitWrite write;
  write.nState = nState;
  write.pRow = pRow;
  if (nState == CGridRow::kUpdated) {
    write.pBefore = std::make_unique<CGridRow>(m_pView, pRow->GetRowNumber(), &m_columnOrder);
    write.pBefore->CopyFrom(*pRow);
    write.pBefore->FreeFormulas();
  }
  m_unitWrites.push_back(std::move(write));
}

void CGridDataSource::ShowFailure(CKoltResult& result, IAConnection* pConnection) {
  if (m_pUnit && pConnection && pConnection == ViewConnection() && m_pUnit->CheckEnded(result.GetDescription())) return;
  result.Show();
}

void CGridDataSource::UnitCommitted() {
  m_unitWrites.clear();
  m_bRestorePending = FALSE;
  m_bReadInUnit = FALSE;
  m_nUncommitted = 0;
}

void CGridDataSource::UnitLost(CStringArray& undone) {
  m_nUncommitted = 0;
  if (!m_unitWrites.empty()) {
    CString strText = EngineString(IDS_ENG_UNIT_LOST_GRID), strCount;
    strText.Replace("%1", m_pGridOb ? m_pGridOb->GetCode() : CString());
    strText.Replace("%2", FormatRowCount(strCount, long(m_unitWrites.size())));
    undone.Add(strText);
  }
  // Under an operation that walks the rows, they come back when it ends.
  m_bRestorePending = TRUE;
  if (m_nOperations == 0) RestoreUnitWrites();
}

void CGridDataSource::RestoreUnitWrites() {
  m_bRestorePending = FALSE;
  const BOOL bReadInUnit = m_bReadInUnit;
  m_bReadInUnit = FALSE;
  if (m_unitWrites.empty()) {
    // Rows read while the unit held writes may show what it never stored:
    // a grid that holds nothing of the user's reads its rows again.
    if (bReadInUnit && m_bOpen && !HasPendingRows()) RefreshGrid();
    return;
  }
  std::vector<CUnitWrite> writes;
  writes.swap(m_unitWrites);
  // The latest write first: a row written twice ends as it was before the
  // first, with the values of the last.
  for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
    CGridRow* pRow = it->pRow;
    long nIndex = -1;
    for (INT_PTR k = 0; k < m_rows.GetSize() && nIndex < 0; ++k)
      if (m_rows[k] == pRow) nIndex = long(k);
    if (nIndex < 0) continue;
    switch (it->nState) {
      case CGridRow::kUpdated: {
        if (pRow->IsRemoved() || pRow->GetState() != CGridRow::kUnchanged || !it->pBefore) break;
        // The row shows what the table holds again; its edited copy, the
        // values typed, waits for Update All, with the row's formulas.
        auto pCopy = std::make_unique<CGridRow>(m_pView, int(nIndex), &m_columnOrder);
        pCopy->CopyFrom(*pRow);
        pCopy->SetRowNumber(int(nIndex));
        pRow->RemoveFormula(-1);
        for (INT_PTR f = m_formulaRows.GetSize() - 1; f >= 0; --f)
          if (m_formulaRows[f] == pRow) m_formulaRows.RemoveAt(f);
        pRow->CopyFrom(*it->pBefore);
        pRow->SetRowNumber(int(nIndex));
        pRow->SetState(CGridRow::kUpdated);
        pCopy->SetState(CGridRow::kUpdated);
        CGridRow* pEdited = pCopy.get();
        m_changedRows.Add(pCopy.release());
        ++m_nUpdated;
        pEdited->RebindFormulas();
        TrackFormulaRow(pEdited);
        break;
      }
      case CGridRow::kInserted:
        if (pRow->IsRemoved() || pRow->GetState() != CGridRow::kUnchanged) break;
        pRow->SetState(CGridRow::kInserted);
        ++m_nInserted;
        break;
      case CGridRow::kDeleted: {
        if (!pRow->IsRemoved()) break;
        // Back among the rows shown, after the rows that came before it,
        // waiting for Update All to delete it.
        long nAt = long(m_displayMap.GetSize());
        for (INT_PTR d = 0; d < m_displayMap.GetSize(); ++d)
          if (long(m_displayMap[d]) > nIndex) {
            nAt = long(d);
            break;
          }
        pRow->ClearRemoved();
        m_displayMap.InsertAt(nAt, DWORD(nIndex));
        ++m_nRowsFetched;
        ++m_nRowsDisplayed;
        AdjustFormulas(nAt, TRUE);
        pRow->SetState(CGridRow::kDeleted);
        ++m_nDeleted;
        break;
      }
      default:
        break;
    }
  }
  RelinkFormulas();
  RecalculateFormulas();
  if (m_pGridWindow) m_pGridWindow->RowsChanged();
}
