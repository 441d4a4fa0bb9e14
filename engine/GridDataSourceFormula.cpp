// The grid data source's side of cell formulas: setting one formula on a
// whole column, checking typed formulas for parse errors and circular
// references, removing formulas, and keeping every formula's references
// and results right when rows are sorted, filtered, inserted, deleted,
// written and fetched again. The formula rows (the rows that hold at least
// one formula) are mirrored in the grid's record as texts, so that a new
// fetch of the same rows gets its formulas back.
#include <algorithm>
#include <memory>
#include <vector>

#include "afx/MsgBox.h"
#include "engine/GridDataSource.h"
#include "engine/GridFormula.h"
#include "engine/GridRow.h"
#include "engine/GridSupport.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/ColumnLayout.h"
#include "formmodel/GridCtrlAttributes.h"
#include "foundations/SqlTypes.h"

namespace {

void DeleteFormulaLinkGrid(CPtrArray& grid) {
  for (INT_PTR i = 0; i < grid.GetSize(); ++i) delete static_cast<CFormulaLinkList*>(grid[i]);
  grid.RemoveAll();
}

}  // namespace

CGridRow* CGridDataSource::GetEditedCopy(CGridRow* pRow) const {
  if (!pRow) return nullptr;
  const int nCopy = FindEditedCopy(pRow->GetRowNumber());
  return nCopy >= 0 ? static_cast<CGridRow*>(m_changedRows[nCopy]) : nullptr;
}

long CGridDataSource::FindRowPosition(const CGridRow* pRow) const {
  // The row itself, or the fetched row an edited copy stands for; the
  // pointer is only compared, so a row that has gone is simply not found.
  long nIndex = -1;
  for (INT_PTR k = 0; k < m_rows.GetSize() && nIndex < 0; ++k)
    if (m_rows[k] == pRow) nIndex = long(k);
  for (INT_PTR i = 0; i < m_changedRows.GetSize() && nIndex < 0; ++i)
    if (m_changedRows[i] == pRow) nIndex = static_cast<const CGridRow*>(m_changedRows[i])->GetRowNumber();
  if (nIndex < 0) return -1;
  for (INT_PTR p = 0; p < m_displayMap.GetSize() && p < m_nRowsDisplayed; ++p)
    if (long(m_displayMap[p]) == nIndex) return long(p);
  return -1;
}

int CGridDataSource::GetFormulaWidth(int nColumn) const {
  if (nColumn < 0 || nColumn >= m_columnOrder.GetSize()) return 0;
  const CColumnDescriptor& d = m_columns[Descriptor(nColumn)];
  if (d.IsTextType()) return int(d.GetLength());
  switch (SqlBaseType(d.GetSqlType())) {
    case SQLTYPE_FLOAT: return int(d.GetLength() & 0xFFFF);
    case SQLTYPE_BIGINT:
    case SQLTYPE_INTEGER:
    case SQLTYPE_SMALLINT: return int(d.GetLength()) + 1;
    default: return d.GetPrecision() + 1;
  }
}

short CGridDataSource::GetFormulaDecimals(int nColumn) const {
  if (nColumn < 0 || nColumn >= m_columnOrder.GetSize()) return 0;
  const CColumnDescriptor& d = m_columns[Descriptor(nColumn)];
  if (d.IsTextType()) return 0;
  switch (SqlBaseType(d.GetSqlType())) {
    case SQLTYPE_BIGINT:
    case SQLTYPE_INTEGER:
    case SQLTYPE_SMALLINT: return 0;
    case SQLTYPE_FLOAT: return d.GetDisplayDigits();
    default: return d.GetScale();
  }
}

void CGridDataSource::TrackFormulaRow(CGridRow* pRow) {
  INT_PTR nAt = -1;
  for (INT_PTR i = 0; i < m_formulaRows.GetSize() && nAt < 0; ++i)
    if (m_formulaRows[i] == pRow) nAt = i;
  if (pRow->HasFormulas() && nAt < 0) m_formulaRows.Add(pRow);
  else if (!pRow->HasFormulas() && nAt >= 0) m_formulaRows.RemoveAt(nAt);
}

BOOL CGridDataSource::CheckCircularFormula(CGridRow* pRow, CCellFormula* pFormula, int nColumn) {
  CDWordArray rows;
  CWordArray columns;
  pFormula->GetReferences(rows, columns);
  BOOL bOk = TRUE;
  for (INT_PTR i = 0; i < rows.GetSize() && bOk; ++i) {
    const long nIndex = long(int(rows[i]));
    const int nRefColumn = short(columns[i]);
    CGridRow* pReferenced = nIndex == -1 ? pRow : GetRowAt(nIndex);
    if (!pReferenced || nRefColumn < 0) continue;
    if (pReferenced == pRow && nRefColumn == nColumn) continue;
    if (pReferenced->IsCircular(nRefColumn, pRow, nColumn)) {
      EngineMessageBox(IDS_GRID_CIRCULAR, MB_OK | MB_ICONEXCLAMATION);
      bOk = FALSE;
    }
  }
  return bOk;
}

BOOL CGridDataSource::SetColumnFormula(int nColumn, const CString& strText) {
  if (nColumn < 0 || nColumn >= m_columnOrder.GetSize() || strText.IsEmpty()) return FALSE;
  const CString strExpression = strText.Mid(1);
  const int d = Descriptor(nColumn);
  const long n = m_nRowsDisplayed;
  // Every row is checked before any row changes.
  for (long i = 0; i < n; ++i) {
    CGridRow* pRow = GetRowAt(i);
    if (!pRow) return FALSE;
    CCellFormula check(this);
    check.Bind(pRow, d);
    if (!check.SetFormula(strExpression, 0, 0) || !CheckCircularFormula(pRow, &check, d)) return FALSE;
  }
  const int nSaveMode = GetSaveMode();
  for (long i = 0; i < n; ++i) {
    CGridRow* pRow = GetRowAt(i);
    if (!pRow->SetFormula(nColumn, strExpression, this)) return FALSE;
    pRow->RecalculateCell(d);
    if (nSaveMode == 0 && pRow->GetState() != CGridRow::kInserted) pRow->SetState(CGridRow::kUpdated);
    TrackFormulaRow(pRow);
  }
  SaveFormulaRows();
  return TRUE;
}

BOOL CGridDataSource::ValidateFormula(const CString& strText, const int cell[2]) {
  const CString strExpression = strText.Mid(1);
  const int nColumn = cell[0];
  if (nColumn < 0 || nColumn >= m_columnOrder.GetSize()) return FALSE;
  const int d = Descriptor(nColumn);
  const long nFirst = cell[1] < 0 ? 0 : cell[1];
  const long nLast = cell[1] < 0 ? m_nRowsDisplayed - 1 : cell[1];
  CCellFormula check(this);
  for (long i = nFirst; i <= nLast; ++i) {
    CGridRow* pRow = GetRowAt(i);
    if (!pRow) continue;
    check.Bind(pRow, d);
    if (!check.SetFormula(strExpression, 0, 0) || !CheckCircularFormula(pRow, &check, d)) return FALSE;
  }
  return TRUE;
}

int CGridDataSource::CheckNewFormulas(CGridRow* pRow, long nRow, const CStringArray& formulas, const CWordArray& columns) {
  const int nColumns = m_nColumnCount;
  CPtrArray grid;  // CFormulaLinkList* per (position × columns + column)
  auto linksAt = [&](long nAt, int nColumn) -> CFormulaLinkList* {
    const INT_PTR nEntry = INT_PTR(nAt) * nColumns + nColumn;
    return nEntry < grid.GetSize() ? static_cast<CFormulaLinkList*>(grid[nEntry]) : nullptr;
  };
  std::vector<CFormulaLinkList> newLinks(size_t(formulas.GetSize()));
  for (INT_PTR k = 0; k < formulas.GetSize(); ++k) {
    const int d = Descriptor(int(columns[k]));
    CCellFormula check(this);
    check.Bind(pRow, d);
    CString strText = formulas[k];
    if (strText.Left(1) == "=") strText = strText.Mid(1);
    if (!check.SetFormula(strText, 0, 0)) {
      DeleteFormulaLinkGrid(grid);
      return d;
    }
    CCellFormula::Reference r;
    for (int i = 0; check.GetReference(i, r); ++i) {
      if (r.nColumn < 0) continue;
      if (r.nRowIndex == -1 && r.nColumn == d) continue;
      const long nAt = r.nRowIndex == -1 ? nRow : r.nRowIndex;
      CGridRow* pTarget = r.nRowIndex == -1 ? pRow : r.pRow;
      newLinks[size_t(k)].push_back({nAt, pTarget, r.nColumn});
      // What the read cell's own formula reads, also in the edited row:
      // a cell of the same row can close the circle as well.
      if (pRow && pTarget) pTarget->CollectReferences(int(nAt), r.nColumn, grid);
    }
  }
  for (INT_PTR k = 0; k < formulas.GetSize(); ++k) {
    const int d = Descriptor(int(columns[k]));
    const INT_PTR nEntry = INT_PTR(nRow) * nColumns + d;
    if (grid.GetSize() <= nEntry) grid.SetSize(nEntry + 1);
    auto* pLinks = static_cast<CFormulaLinkList*>(grid[nEntry]);
    if (!pLinks) grid[nEntry] = pLinks = new CFormulaLinkList;
    pLinks->insert(pLinks->end(), newLinks[size_t(k)].begin(), newLinks[size_t(k)].end());
  }
  // A depth-first walk from each new formula's cells looks for a way back
  // to the formula's own cell.
  int nResult = -1;
  for (INT_PTR k = formulas.GetSize() - 1; k >= 0 && nResult < 0; --k) {
    const int d = Descriptor(int(columns[k]));
    std::vector<std::pair<long, int>> stack, seen;
    for (const CFormulaLink& l : newLinks[size_t(k)]) stack.push_back({l.nPosition, l.nColumn});
    while (!stack.empty() && nResult < 0) {
      const auto cell = stack.back();
      stack.pop_back();
      if (cell.first == nRow && cell.second == d) {
        nResult = d;
        break;
      }
      if (std::find(seen.begin(), seen.end(), cell) != seen.end()) continue;
      seen.push_back(cell);
      if (const CFormulaLinkList* pLinks = linksAt(cell.first, cell.second))
        for (auto it = pLinks->rbegin(); it != pLinks->rend(); ++it) stack.push_back({it->nPosition, it->nColumn});
    }
  }
  DeleteFormulaLinkGrid(grid);
  return nResult;
}

void CGridDataSource::RemoveColumnFormulas(int nColumn) {
  const int nSaveMode = GetSaveMode();
  BOOL bFreed = FALSE;
  for (long i = 0; i < m_nRowsDisplayed && i < m_displayMap.GetSize(); ++i) {
    CGridRow* pRow = GetRowAt(i);
    if (!pRow) continue;
    pRow->RemoveFormula(nColumn);
    TrackFormulaRow(pRow);
    if (nSaveMode != 0 || pRow->GetState() != CGridRow::kUpdated) continue;
    const long k = long(m_displayMap[i]);
    auto* pFetched = static_cast<CGridRow*>(m_rows[k]);
    if (!pFetched->DiffersFrom(*pRow, TRUE) && !pRow->HasFormulas()) {
      // Only this column's formulas made the row differ: its change is
      // undone. A copy that still holds formulas of other columns is a
      // change of its own and stays.
      pFetched->RemoveFormula(nColumn);
      pFetched->SetState(CGridRow::kUnchanged);
      TrackFormulaRow(pFetched);
      const int nCopy = FindEditedCopy(k);
      if (nCopy >= 0) {
        for (INT_PTR f = m_formulaRows.GetSize() - 1; f >= 0; --f)
          if (m_formulaRows[f] == pRow) m_formulaRows.RemoveAt(f);
        m_changedRows.RemoveAt(nCopy);
        CGridRow::Free(pRow);
        --m_nUpdated;
        bFreed = TRUE;
      }
    } else if (pFetched != pRow) {
      for (INT_PTR f = m_formulaRows.GetSize() - 1; f >= 0; --f)
        if (m_formulaRows[f] == pFetched) m_formulaRows.RemoveAt(f);
      pFetched->RemoveFormula(nColumn);
    }
  }
  // Formulas of other columns that read a freed copy read its row now.
  if (bFreed) RelinkFormulas();
  SaveFormulaRows();
}

void CGridDataSource::RecalculateFormulas() {
  const int nSaveMode = GetSaveMode();
  for (INT_PTR i = m_formulaRows.GetSize() - 1; i >= 0; --i) {
    auto* pRow = static_cast<CGridRow*>(m_formulaRows[i]);
    pRow->RecalculateFormulas();
    if (nSaveMode == 0 && pRow->GetState() != CGridRow::kInserted && pRow->FormulaResultsDiffer(-1))
      pRow->SetState(CGridRow::kUpdated);
  }
}

BOOL CGridDataSource::HasCellFormula(int nColumn, long nRow) {
  CGridRow* pRow = GetRowAt(nRow);
  CString strResult;
  return pRow && pRow->GetFormulaResult(nColumn, strResult);
}

BOOL CGridDataSource::HasFormulas(short nColumn, BOOL bAny) const {
  if (bAny && nColumn == -1) return m_formulaRows.GetSize() > 0;
  CString strResult;
  for (INT_PTR i = 0; i < m_formulaRows.GetSize(); ++i) {
    const auto* pRow = static_cast<const CGridRow*>(m_formulaRows[i]);
    if (bAny ? pRow->GetFormulaResult(nColumn, strResult) : pRow->FormulaResultsDiffer(nColumn)) return TRUE;
  }
  return FALSE;
}

void CGridDataSource::AdjustFormulas(long nRow, BOOL bInserted) {
  for (INT_PTR i = m_formulaRows.GetSize() - 1; i >= 0; --i)
    static_cast<CGridRow*>(m_formulaRows[i])->AdjustFormulas(int(nRow), bInserted);
}

void CGridDataSource::RelinkFormulas() {
  // Every row's links are cleared, not only the formula rows': a row read
  // by a formula need not hold one itself, and a row that left the
  // formula rows (a fetched row behind its edited copy, a dropped new
  // row) must not keep naming cells whose readers are rebuilt here.
  for (INT_PTR i = 0; i < m_rows.GetSize(); ++i) {
    static_cast<CGridRow*>(m_rows[i])->ClearDependents();
    static_cast<CGridRow*>(m_rows[i])->DeleteReferenceLists(FALSE);
  }
  for (INT_PTR i = 0; i < m_changedRows.GetSize(); ++i) {
    static_cast<CGridRow*>(m_changedRows[i])->ClearDependents();
    static_cast<CGridRow*>(m_changedRows[i])->DeleteReferenceLists(FALSE);
  }
  for (INT_PTR i = m_formulaRows.GetSize() - 1; i >= 0; --i) static_cast<CGridRow*>(m_formulaRows[i])->RebindFormulas();
}

void CGridDataSource::SaveFormulaRows() {
  if (!m_pAttributes) return;
  CStringArray& saved = m_pAttributes->m_formulaCells;
  saved.RemoveAll();
  CStringArray texts;
  for (INT_PTR i = 0; i < m_formulaRows.GetSize(); ++i) {
    const auto* pRow = static_cast<const CGridRow*>(m_formulaRows[i]);
    pRow->GetValueTexts(texts, FALSE);
    saved.Append(texts);
    pRow->GetFormulaTexts(texts);
    saved.Append(texts);
  }
  // Rows not fetched yet keep their formulas; once every row is held, a
  // saved row that none matched names no row any more.
  if (m_bAllFetched) m_unmatchedFormulaCells.RemoveAll();
  saved.Append(m_unmatchedFormulaCells);
}

void CGridDataSource::RestoreSavedFormulas(long nFirst) {
  if (!m_pAttributes || m_nColumnCount <= 0) return;
  CStringArray& saved = m_pAttributes->m_formulaCells;
  const INT_PTR nColumns = m_nColumnCount;
  if (nFirst <= 0) {
    m_unmatchedFormulaCells.RemoveAll();
    if (saved.GetSize() % (2 * nColumns) != 0) {
      saved.RemoveAll();
      return;
    }
    m_unmatchedFormulaCells.Copy(saved);
  }
  const INT_PTR nSaved = m_unmatchedFormulaCells.GetSize() / (2 * nColumns);
  if (!nSaved) return;
  const int nSaveMode = GetSaveMode();
  // Only the rows of this fetch look for their formulas: rows held before
  // keep what the user made of theirs. A saved row leaves the unmatched
  // ones when a row of this fetch took it.
  CStringArray rows;
  rows.Copy(m_unmatchedFormulaCells);
  std::vector<bool> taken(size_t(nSaved), false);
  CStringArray values;
  for (long k = std::max(nFirst, 0L); k < m_rows.GetSize(); ++k) {
    auto* pRow = static_cast<CGridRow*>(m_rows[k]);
    if (pRow->IsRemoved()) continue;
    for (INT_PTR b = 0; b < nSaved; ++b) {
      values.RemoveAll();
      for (INT_PTR c = 0; c < nColumns; ++c) values.Add(rows[b * 2 * nColumns + c]);
      // The saved values are in display order, the row compares by
      // descriptor index.
      CStringArray byDescriptor;
      byDescriptor.SetSize(nColumns);
      for (INT_PTR c = 0; c < nColumns; ++c) byDescriptor[Descriptor(int(c))] = values[c];
      if (pRow->DiffersFromTexts(byDescriptor)) continue;
      taken[size_t(b)] = true;
      for (INT_PTR c = 0; c < nColumns; ++c) {
        const CString& strFormula = rows[b * 2 * nColumns + nColumns + c];
        if (strFormula.IsEmpty() || !pRow->SetFormula(int(c), strFormula, this)) continue;
        pRow->RecalculateCell(Descriptor(int(c)));
        if (nSaveMode == 0 && pRow->GetState() != CGridRow::kInserted) pRow->SetState(CGridRow::kUpdated);
        TrackFormulaRow(pRow);
      }
    }
  }
  m_unmatchedFormulaCells.RemoveAll();
  for (INT_PTR b = 0; b < nSaved; ++b)
    if (!taken[size_t(b)])
      for (INT_PTR c = 0; c < 2 * nColumns; ++c) m_unmatchedFormulaCells.Add(rows[b * 2 * nColumns + c]);
  SaveFormulaRows();
}

void CGridDataSource::RenameFormulaReferences(const CStringArray& oldNames, const CStringArray& newNames) {
  if (oldNames.GetSize() != newNames.GetSize()) return;
  for (INT_PTR i = 0; i < oldNames.GetSize(); ++i) {
    if (oldNames[i].str() == newNames[i].str()) continue;
    CStringArray one, other;
    one.Add(oldNames[i]);
    other.Add(newNames[i]);
    for (INT_PTR f = 0; f < m_formulaRows.GetSize(); ++f)
      static_cast<CGridRow*>(m_formulaRows[f])->RenameFormulaColumns(one, other);
  }
  SaveFormulaRows();
}

int CGridDataSource::WriteFormulaRow(int nIndex, CRowChangeResult* pResult) {
  if (nIndex < 0 || nIndex >= m_formulaRows.GetSize()) return -7;
  auto* pRow = static_cast<CGridRow*>(m_formulaRows[nIndex]);
  CStringArray texts;
  texts.SetSize(m_columnOrder.GetSize());
  for (int c = 0; c < m_columnOrder.GetSize(); ++c) {
    if (!pRow->IsFormulaValid(c)) return -7;
    pRow->GetDisplayValue(Descriptor(c), texts[c]);
    FormatNumberText(texts[c], c, FALSE);
  }
  ShowHexCells(pRow, texts);
  const int n = ApplyRowChange(kUpdate, pRow, texts, FALSE, FALSE, pResult);
  if (n == 1) return 0;
  if (n == 7) return -1;
  if (n == -2 || n == -5 || n == -7) return n;
  if (n < 8) return -6;
  return n - 7;
}
