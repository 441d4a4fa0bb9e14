// The grid in the form's unit of work: rows shown as written while the unit
// still holds their writes are kept with the values they had before, so
// that a unit that ends without them (a refused commit, a rollback, a unit
// the engine or the server ended) shows them as pending again, with the
// values the user typed, instead of as stored. Rows the grid lets go while
// the unit holds their writes (read again, closed, given a new statement)
// leave copies with the unit's record of them: a lost unit places them
// among the rows shown, found by key, once the grid is open.
#include <algorithm>
#include <map>
#include <memory>
#include <string>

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
  if (!m_lostWrites.empty()) return TRUE;
  if (GetSaveMode() == 0) return HasPendingChanges();
  for (INT_PTR k = 0; k < m_rows.GetSize(); ++k) {
    const auto* pRow = static_cast<const CGridRow*>(m_rows[k]);
    if (!pRow->IsRemoved() && pRow->GetState() != CGridRow::kUnchanged) return TRUE;
  }
  return FALSE;
}

void CGridDataSource::RecordUnitWrite(BYTE nState, CGridRow* pRow, const CGridRow* pFor) {
  // A write the unit has committed already (each row of a grid that
  // commits as it writes), or one the server committed by itself, is
  // stored: nothing to keep.
  if (!m_pUnit || m_pUnit->GetPendingCount() == 0) return;
  // One entry a row: a row the unit holds already keeps the values the
  // unit first found it with, whatever it was written with since.
  if (const CGridRow* pRowOf = pRow ? pRow : pFor) {
    for (auto it = m_unitWrites.begin(); it != m_unitWrites.end(); ++it) {
      if (it->pRow != pRowOf) continue;
      if (!pRow) return;
      if (!MergeUnitWrite(*it, nState)) m_unitWrites.erase(it);
      return;
    }
    // A row the grid let go (read again, closed) while the unit held its
    // write, written again from the row read since: the held entry is the
    // row's, found by what the table holds of it under the unit.
    if (CUnitWrite* pHeld = FindHeldWrite(*pRowOf)) {
      if (!pRow) return;
      CUnitWrite write = std::move(*pHeld);
      m_heldWrites.erase(m_heldWrites.begin() + (pHeld - m_heldWrites.data()));
      write.pRow = pRow;
      write.pAfter.reset();
      if (MergeUnitWrite(write, nState)) m_unitWrites.push_back(std::move(write));
      return;
    }
  }
  CUnitWrite write;
  write.nState = nState;
  write.pRow = pRow;
  if (pRow && nState == CGridRow::kUpdated) {
    write.pBefore = std::make_unique<CGridRow>(m_pView, pRow->GetRowNumber(), &m_columnOrder);
    write.pBefore->CopyFrom(*pRow);
    write.pBefore->FreeFormulas();
  }
  m_unitWrites.push_back(std::move(write));
}

BOOL CGridDataSource::MergeUnitWrite(CUnitWrite& write, BYTE nState) {
  // A row inserted in the unit stays an insert however it is changed, and
  // one deleted after it leaves the unit nothing to give back; an updated
  // row deleted goes back to the values it had before the update.
  if (write.nState == CGridRow::kInserted) return nState != CGridRow::kDeleted;
  if (nState == CGridRow::kDeleted) write.nState = CGridRow::kDeleted;
  return TRUE;
}

std::vector<int> CGridDataSource::IdentifyingColumns() const {
  // A row is known by its key where the grid shows all of it, else by all
  // its values but its large objects.
  std::vector<int> identifying = ShownKeyColumns();
  if (identifying.empty())
    for (int c = 0; c < int(m_columnOrder.GetSize()); ++c)
      if (!IsLobColumn(c) && !HasLayoutLobKind(c)) identifying.push_back(c);
  return identifying;
}

std::string CGridDataSource::RowIdentity(const CGridRow& row, const std::vector<int>& identifying) {
  std::string key;
  for (int c : identifying) {
    if (row.IsNull(c)) {
      key += '\x01';
    } else {
      CString strText;
      row.GetValueText(c, strText, TRUE);
      key += strText.str();
    }
    key += '\0';
  }
  return key;
}

BOOL CGridDataSource::HeldWriteFits(const CUnitWrite& write) const {
  if (write.columns.GetSize() != m_columns.GetSize() || m_tables.IsEmpty() ||
      write.strTable.CompareNoCase(m_tables[0]) != 0)
    return FALSE;
  for (INT_PTR d = 0; d < m_columns.GetSize(); ++d)
    if (write.columns[d].CompareNoCase(m_columns[d].GetColumnName()) != 0) return FALSE;
  return TRUE;
}

CGridDataSource::CUnitWrite* CGridDataSource::FindHeldWrite(const CGridRow& row) {
  if (m_heldWrites.empty()) return nullptr;
  const std::vector<int> identifying = IdentifyingColumns();
  const std::string key = RowIdentity(row, identifying);
  for (CUnitWrite& write : m_heldWrites)
    if (write.nState != CGridRow::kDeleted && write.pAfter && HeldWriteFits(write) &&
        RowIdentity(*write.pAfter, identifying) == key)
      return &write;
  return nullptr;
}

void CGridDataSource::DropRowlessWrites() {
  m_unitWrites.erase(std::remove_if(m_unitWrites.begin(), m_unitWrites.end(),
                                    [](const CUnitWrite& write) { return !write.pRow; }),
                     m_unitWrites.end());
}

void CGridDataSource::ShowFailure(CKoltResult& result, IAConnection* pConnection) {
  if (m_pUnit && pConnection && pConnection == ViewConnection() && m_pUnit->CheckEnded(result.GetDescription())) return;
  if (ShowWriteRefused(result, m_pGridOb ? m_pGridOb->GetCode() : CString())) return;
  result.Show();
}

void CGridDataSource::HoldUnitWrites() {
  if (m_unitWrites.empty()) return;
  CStringArray columns;
  for (INT_PTR d = 0; d < m_columns.GetSize(); ++d) columns.Add(m_columns[d].GetColumnName());
  const CString strTable = m_tables.GetSize() ? m_tables[0] : CString();
  for (CUnitWrite& write : m_unitWrites) {
    CGridRow* pRow = write.pRow;
    write.pRow = nullptr;
    if (!pRow) continue;
    auto copy = [&] {
      auto pCopy = std::make_unique<CGridRow>(m_pView, pRow->GetRowNumber(), &m_columnOrder);
      pCopy->CopyFrom(*pRow);
      pCopy->FreeFormulas();
      pCopy->SetState(CGridRow::kUnchanged);
      pCopy->ClearRemoved();
      return pCopy;
    };
    // A deleted row updated first in the unit keeps the values it had
    // before the update.
    if (write.nState == CGridRow::kDeleted) {
      if (!write.pBefore) write.pBefore = copy();
    } else {
      write.pAfter = copy();
    }
    write.columns.Copy(columns);
    write.strTable = strTable;
    m_heldWrites.push_back(std::move(write));
  }
  m_unitWrites.clear();
}

void CGridDataSource::UnitCommitted() {
  m_unitWrites.clear();
  m_heldWrites.clear();
  m_bRestorePending = FALSE;
  m_bReadInUnit = FALSE;
  m_nUncommitted = 0;
}

void CGridDataSource::UnitLost(CUnitLoss& loss) {
  m_nUncommitted = 0;
  if (const size_t nWrites = m_unitWrites.size() + m_heldWrites.size()) {
    CString strText = EngineString(IDS_ENG_UNIT_LOST_GRID), strCount;
    strText.Replace("%1", m_pGridOb ? m_pGridOb->GetCode() : CString());
    strText.Replace("%2", FormatRowCount(strCount, long(nWrites)));
    loss.pending.Add(strText);
  }
  // A row written at once whose commit this is stays with its writer.
  DropRowlessWrites();
  // Writes whose rows have gone wait to be placed among the rows shown.
  for (CUnitWrite& write : m_heldWrites) m_lostWrites.push_back(std::move(write));
  m_heldWrites.clear();
  // Under an operation that walks the rows, they come back when it ends.
  m_bRestorePending = TRUE;
  if (m_nOperations == 0) RestoreUnitWrites();
}

void CGridDataSource::RestoreUnitWrites() {
  m_bRestorePending = FALSE;
  const BOOL bReadInUnit = m_bReadInUnit;
  m_bReadInUnit = FALSE;
  if (m_unitWrites.empty() && m_lostWrites.empty()) {
    // Rows read while the unit held writes may show what it never stored:
    // a grid that holds nothing of the user's reads its rows again.
    if (bReadInUnit && m_bOpen && !HasPendingRows()) RefreshGrid();
    return;
  }
  RestoreShownWrites();
  // A closed grid places the rest when it opens again.
  if (m_bOpen && m_nColumnCount > 0) PlaceLostWrites();
  RelinkFormulas();
  RecalculateFormulas();
  if (m_pGridWindow) m_pGridWindow->RowsChanged();
}

void CGridDataSource::RestoreShownWrites() {
  std::vector<CUnitWrite> writes;
  writes.swap(m_unitWrites);
  // One entry a row: each goes back to what the unit first found it with.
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
        // Updated in the unit before it was deleted: the table holds what
        // the row had before the update.
        if (it->pBefore) {
          pRow->CopyFrom(*it->pBefore);
          pRow->SetRowNumber(int(nIndex));
        }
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
}

void CGridDataSource::PlaceLostWrites() {
  if (m_bPlacing || m_lostWrites.empty() || !m_bOpen || m_nColumnCount == 0) return;
  m_bPlacing = TRUE;
  if (!m_bAllFetched) FetchAllRows();
  m_bPlacing = FALSE;
  std::vector<CUnitWrite> writes;
  writes.swap(m_lostWrites);

  const std::vector<int> identifying = IdentifyingColumns();
  auto identity = [&](const CGridRow& row) { return RowIdentity(row, identifying); };
  // The rows shown that hold no change of their own, by identity.
  std::multimap<std::string, long> shown;
  for (INT_PTR d = 0; d < m_displayMap.GetSize(); ++d) {
    const long nIndex = long(m_displayMap[d]);
    const auto* pRow = static_cast<const CGridRow*>(m_rows[nIndex]);
    if (!pRow->IsRemoved() && pRow->GetState() == CGridRow::kUnchanged) shown.emplace(identity(*pRow), nIndex);
  }
  auto take = [&](const CGridRow* pKnown) -> long {
    if (!pKnown) return -1;
    const auto it = shown.find(identity(*pKnown));
    if (it == shown.end()) return -1;
    const long nIndex = it->second;
    shown.erase(it);
    return nIndex;
  };
  auto append = [&](const CGridRow& from) -> long {
    const long nIndex = long(m_rows.GetSize());
    auto pRow = std::make_unique<CGridRow>(m_pView, int(nIndex), &m_columnOrder);
    pRow->CopyFrom(from);
    pRow->SetRowNumber(int(nIndex));
    const long nAt = long(m_displayMap.GetSize());
    m_displayMap.Add(DWORD(nIndex));
    m_rows.Add(pRow.release());
    ++m_nRowsFetched;
    ++m_nRowsDisplayed;
    m_nRowsLoaded = long(m_rows.GetSize());
    AdjustFormulas(nAt, TRUE);
    return nIndex;
  };
  for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
    CUnitWrite& write = *it;
    if (!HeldWriteFits(write)) continue;
    switch (write.nState) {
      case CGridRow::kUpdated: {
        if (!write.pBefore || !write.pAfter) break;
        long nIndex = take(write.pAfter.get());
        if (nIndex < 0) nIndex = take(write.pBefore.get());
        auto* pRow = nIndex >= 0 ? static_cast<CGridRow*>(m_rows[nIndex]) : nullptr;
        if (pRow) {
          pRow->RemoveFormula(-1);
          for (INT_PTR f = m_formulaRows.GetSize() - 1; f >= 0; --f)
            if (m_formulaRows[f] == pRow) m_formulaRows.RemoveAt(f);
          pRow->CopyFrom(*write.pBefore);
          pRow->SetRowNumber(int(nIndex));
        } else {
          nIndex = append(*write.pBefore);
          pRow = static_cast<CGridRow*>(m_rows[nIndex]);
        }
        // The row shows what the table holds; its edited copy, the values
        // typed, waits for Update All.
        auto pCopy = std::make_unique<CGridRow>(m_pView, int(nIndex), &m_columnOrder);
        pCopy->CopyFrom(*write.pAfter);
        pCopy->SetRowNumber(int(nIndex));
        pCopy->SetState(CGridRow::kUpdated);
        pRow->SetState(CGridRow::kUpdated);
        m_changedRows.Add(pCopy.release());
        ++m_nUpdated;
        break;
      }
      case CGridRow::kInserted: {
        if (!write.pAfter) break;
        long nIndex = take(write.pAfter.get());
        if (nIndex < 0) nIndex = append(*write.pAfter);
        static_cast<CGridRow*>(m_rows[nIndex])->SetState(CGridRow::kInserted);
        ++m_nInserted;
        break;
      }
      case CGridRow::kDeleted: {
        if (!write.pBefore) break;
        long nIndex = take(write.pBefore.get());
        if (nIndex < 0) nIndex = append(*write.pBefore);
        static_cast<CGridRow*>(m_rows[nIndex])->SetState(CGridRow::kDeleted);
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
