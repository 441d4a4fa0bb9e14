// The data source's consistency check: what must hold between the row
// array, the display map, the edited copies, the formula rows and the
// formula links after any operation, so that no row is shown twice or
// lost and no link leads to a row that was freed.
#include <set>

#include "engine/GridDataSource.h"
#include "engine/GridRow.h"

CString CGridDataSource::CheckConsistency() const {
  CString strWhy;
  auto fail = [&strWhy](const CString& strWhat) {
    if (strWhy.IsEmpty()) strWhy = strWhat;
  };
  CString s;
  std::set<const CGridRow*> rows, copies;
  long nKept = 0;
  for (INT_PTR k = 0; k < m_rows.GetSize(); ++k) {
    const auto* pRow = static_cast<const CGridRow*>(m_rows[k]);
    if (!pRow) {
      fail("a row of the row array is null");
      continue;
    }
    if (!rows.insert(pRow).second) fail("a row is twice in the row array");
    if (pRow->GetRowNumber() != int(k)) {
      s.Format("row array entry %d has the row number %d", int(k), pRow->GetRowNumber());
      fail(s);
    }
    if (!pRow->IsRemoved()) ++nKept;
  }
  if (nKept != m_nRowsFetched) {
    s.Format("%ld rows held, the count says %ld", nKept, m_nRowsFetched);
    fail(s);
  }
  if (m_displayMap.GetSize() != m_nRowsDisplayed) {
    s.Format("%d rows in the display map, the count says %ld", int(m_displayMap.GetSize()), m_nRowsDisplayed);
    fail(s);
  }
  std::set<DWORD> shown;
  for (INT_PTR p = 0; p < m_displayMap.GetSize(); ++p) {
    const DWORD k = m_displayMap[p];
    if (k >= DWORD(m_rows.GetSize())) {
      s.Format("display row %d shows row %lu of %d", int(p), static_cast<unsigned long>(k), int(m_rows.GetSize()));
      fail(s);
      continue;
    }
    if (!shown.insert(k).second) {
      s.Format("row %lu is shown twice", static_cast<unsigned long>(k));
      fail(s);
    }
    if (static_cast<const CGridRow*>(m_rows[INT_PTR(k)])->IsRemoved()) {
      s.Format("display row %d shows a row that left the grid", int(p));
      fail(s);
    }
  }

  const BOOL bCopies = GetSaveMode() == 0;
  std::set<int> copied;
  for (INT_PTR i = 0; i < m_changedRows.GetSize(); ++i) {
    const auto* pRow = static_cast<const CGridRow*>(m_changedRows[i]);
    if (!pRow) {
      fail("a changed row is null");
      continue;
    }
    // Save mode 2 lists the rows it wrote; beside them it holds edited
    // copies only of rows a lost unit of work gave back.
    if (rows.count(pRow)) {
      if (bCopies) fail("an edited copy is in the row array");
      continue;
    }
    copies.insert(pRow);
    const int n = pRow->GetRowNumber();
    if (n < 0 || n >= m_rows.GetSize()) {
      s.Format("an edited copy stands for row %d of %d", n, int(m_rows.GetSize()));
      fail(s);
      continue;
    }
    if (!copied.insert(n).second) {
      s.Format("row %d has two edited copies", n);
      fail(s);
    }
    const auto* pFetched = static_cast<const CGridRow*>(m_rows[n]);
    if (pFetched->GetState() != CGridRow::kUpdated || pFetched->IsRemoved()) {
      s.Format("row %d has an edited copy but is not an updated row", n);
      fail(s);
    }
  }
  if (m_nUpdated != long(m_changedRows.GetSize())) {
    s.Format("%d changed rows, the count says %ld", int(m_changedRows.GetSize()), m_nUpdated);
    fail(s);
  }

  std::set<const CGridRow*> formulaRows;
  for (INT_PTR i = 0; i < m_formulaRows.GetSize(); ++i) {
    const auto* pRow = static_cast<const CGridRow*>(m_formulaRows[i]);
    if (!rows.count(pRow) && !copies.count(pRow)) {
      fail("a formula row is no row of the grid");
      continue;
    }
    if (!formulaRows.insert(pRow).second) fail("a row is twice among the formula rows");
  }
  // Relinking, renumbering and recalculation reach formulas through the
  // formula rows only: a formula held anywhere else keeps what it last read.
  auto tracked = [&](const CGridRow* pRow, const char* pszWhat) {
    if (!pRow->HasFormulas() || formulaRows.count(pRow)) return;
    s.Format("%s %d holds formulas but is no formula row", pszWhat, pRow->GetRowNumber());
    fail(s);
  };
  for (const CGridRow* pRow : rows) tracked(pRow, "row");
  for (const CGridRow* pRow : copies) tracked(pRow, "the edited copy of row");
  auto isLive = [&](const CGridRow* pRow) { return rows.count(pRow) || copies.count(pRow); };
  for (const CGridRow* pRow : rows) fail(pRow->CheckFormulaLinks(isLive));
  for (const CGridRow* pRow : copies) fail(pRow->CheckFormulaLinks(isLive));
  return strWhy;
}
