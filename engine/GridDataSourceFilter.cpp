// The grid's row filter: the conditions of the grid's record tested on the
// client against the rows already held, without a new query. Either only
// the matching rows are shown, or every row is shown and the matching ones
// are marked. The conditions read as the same WHERE clause would: AND
// binds tighter than OR, each test compares by the column's SQL type (10
// is greater than 9, 2.5 is not 2, dates by their calendar value), and a
// comparison with a NULL cell is unknown, so that neither it nor its
// negation keeps the row.
#include <algorithm>
#include <vector>

#include "engine/GridDataSource.h"
#include "engine/GridDataSourceSort.h"
#include "engine/GridRow.h"
#include "engine/GridSupport.h"
#include "formmodel/ColumnLayout.h"
#include "formmodel/GridCtrlAttributes.h"
#include "foundations/NormalizeDateTime.h"
#include "foundations/SqlTypes.h"
#include "engine/GridSourceView.h"

namespace {

enum : SHORT {
  kFilterEqual = 7,
  kFilterNotEqual = 8,
  kFilterGreater = 9,
  kFilterGreaterOrEqual = 10,
  kFilterLess = 11,
  kFilterLessOrEqual = 12,
  kFilterBetween = 13,
  kFilterContains = 14,
  kFilterStartsWith = 15,
  kFilterEndsWith = 16,
  kFilterIsNull = 23,
  kFilterIsNotNull = 24,
  kFilterLastCode = 27,
};

// One condition as the filter tests it.
struct FilterTestEntry {
  int nColumn;  // display column
  int nType;    // SQL type without the nullable bit
  SHORT nCode;
  CString strValue1;
  CString strValue2;
  LONG nPositive;
};

// The conditions between two ORs: all must hold.
using FilterGroup = std::vector<FilterTestEntry>;

// The typed comparison of the sort (one ascending key each side, equal
// positions): negative, 0 or positive. Whole-number columns compare as
// decimals, so that a typed 2.5 is neither 2 nor 3.
int CompareFilterTexts(int nType, const CString& a, const CString& b) {
  if (nType == SQLTYPE_SMALLINT || nType == SQLTYPE_INTEGER || nType == SQLTYPE_BIGINT) nType = SQLTYPE_DECIMAL;
  CGridSortItem x, y;
  x.m_keyTexts.Add(a);
  y.m_keyTexts.Add(b);
  x.m_keyTypes.Add(WORD(nType));
  y.m_keyTypes.Add(WORD(nType));
  return CompareSortItems(x, y);
}

// A value typed for the column in the column's canonical form; FALSE when
// a date, time or timestamp names no real one.
BOOL NormalizeFilterValue(int nType, CString& strValue) {
  if (nType != SQLTYPE_DATE && nType != SQLTYPE_TIME && nType != SQLTYPE_TIMESTAMP) return TRUE;
  return NormalizeDateTime(short(nType), strValue);
}

// TRUE when the row's cell fails the condition; bNull: the cell is NULL.
BOOL TestFilterCondition(SHORT nCode, int nType, const CString& strRow, BOOL bNull, const CString& strValue1,
                         const CString& strValue2) {
  BOOL bHolds = TRUE;
  switch (nCode) {
    case kFilterEqual: bHolds = CompareFilterTexts(nType, strRow, strValue1) == 0; break;
    case kFilterNotEqual: bHolds = CompareFilterTexts(nType, strRow, strValue1) != 0; break;
    case kFilterGreater: bHolds = CompareFilterTexts(nType, strRow, strValue1) > 0; break;
    case kFilterGreaterOrEqual: bHolds = CompareFilterTexts(nType, strRow, strValue1) >= 0; break;
    case kFilterLess: bHolds = CompareFilterTexts(nType, strRow, strValue1) < 0; break;
    case kFilterLessOrEqual: bHolds = CompareFilterTexts(nType, strRow, strValue1) <= 0; break;
    case kFilterBetween:
      bHolds = CompareFilterTexts(nType, strValue1, strRow) <= 0 && CompareFilterTexts(nType, strRow, strValue2) <= 0;
      break;
    case kFilterContains: bHolds = strRow.Find(strValue1) >= 0; break;
    case kFilterStartsWith: bHolds = strRow.Find(strValue1) == 0; break;
    case kFilterEndsWith: bHolds = strRow.Right(strValue1.GetLength()) == strValue1; break;
    case kFilterIsNull: bHolds = bNull; break;
    case kFilterIsNotNull: bHolds = !bNull; break;
    default: break;
  }
  return !bHolds;
}

// Whether the row keeps the entry, its negation applied: a comparison with
// a NULL cell keeps it either way round.
BOOL FilterEntryHolds(const FilterTestEntry& e, const CGridRow& row, CString& strCell) {
  const BOOL bNull = row.IsNull(e.nColumn);
  if (bNull && e.nCode >= kFilterEqual && e.nCode <= kFilterEndsWith) return FALSE;
  row.GetValueText(e.nColumn, strCell, TRUE);
  strCell.Trim();
  const BOOL bHolds = !TestFilterCondition(e.nCode, e.nType, strCell, bNull, e.strValue1, e.strValue2);
  return e.nPositive ? bHolds : !bHolds;
}

}  // namespace

BOOL CGridDataSource::HasFilter() const { return m_pAttributes && !m_pAttributes->m_filterConditions.empty(); }

void CGridDataSource::ApplyFilter(BOOL bShowAll) {
  const BOOL bOnlyMatching = !m_pAttributes || m_pAttributes->m_bShowOnlyMatchingRows;
  const int nSaveMode = GetSaveMode();
  m_nRowsDisplayed = m_nRowsFetched;
  m_nRowsMatching = bOnlyMatching ? m_nRowsFetched : 0;
  m_displayMap.RemoveAll();

  // The tests as OR of AND groups, a new group at each OR connector (the
  // connector joins a condition to the one before it).
  std::vector<FilterGroup> groups;
  if (m_pAttributes && !bShowAll) {
    const auto& conditions = m_pAttributes->m_filterConditions;
    for (size_t i = 0; i < conditions.size(); ++i) {
      const CFilterCondition& c = conditions[i];
      if (groups.empty() || c.m_nConnector == 1) groups.emplace_back();
      int nColumn = -1;
      for (int col = 0; col < m_columnOrder.GetSize() && nColumn < 0; ++col) {
        const CColumnLayout* pLayout = Layout(col);
        if (pLayout && !IsLobColumn(col) && pLayout->m_strHeading.str() == c.m_strColumn.str()) nColumn = col;
      }
      // A condition on a column the grid does not show (or a LOB column)
      // cannot be tested: it is left out of its group rather than hiding
      // every row.
      if (nColumn < 0 || c.m_nCondition < 0 || c.m_nCondition > kFilterLastCode) continue;
      FilterTestEntry e{nColumn, SqlBaseType(m_columns[Descriptor(nColumn)].GetSqlType()), c.m_nCondition,
                        c.m_strValue1, CString(), c.m_nSense};
      if (e.nCode == kFilterBetween) {
        e.strValue2 = c.m_strValue2;
        const BOOL b1 = NormalizeFilterValue(e.nType, e.strValue1);
        const BOOL b2 = NormalizeFilterValue(e.nType, e.strValue2);
        if (!b1 && !b2) continue;
      } else {
        NormalizeFilterValue(e.nType, e.strValue1);
      }
      groups.back().push_back(e);
    }
    // A group none of whose conditions could be tested says nothing.
    std::erase_if(groups, [](const FilterGroup& g) { return g.empty(); });
  }

  for (INT_PTR i = 0; i < m_changedRows.GetSize(); ++i) static_cast<CGridRow*>(m_changedRows[i])->ClearMatched();
  CString strCell;
  for (INT_PTR k = 0; k < m_rows.GetSize(); ++k) {
    auto* pRow = static_cast<CGridRow*>(m_rows[k]);
    pRow->ClearMatched();
    if (pRow->IsRemoved()) continue;
    if (groups.empty()) {
      if (pRow->GetState() != CGridRow::kDeleted || nSaveMode == 0) m_displayMap.Add(DWORD(k));
      continue;
    }
    if (pRow->GetState() == CGridRow::kDeleted) {
      if (nSaveMode != 0) continue;
      // A deleted row waiting for Update All matches nothing: it stays in
      // view only while every row is shown.
      if (bOnlyMatching) {
        --m_nRowsDisplayed;
        --m_nRowsMatching;
      } else {
        m_displayMap.Add(DWORD(k));
      }
      continue;
    }
    const int nCopy = FindEditedCopy(long(k));
    CGridRow* pTested = nCopy >= 0 ? static_cast<CGridRow*>(m_changedRows[nCopy]) : pRow;
    const BOOL bMatches = std::any_of(groups.begin(), groups.end(), [&](const FilterGroup& g) {
      return std::all_of(g.begin(), g.end(), [&](const FilterTestEntry& e) { return FilterEntryHolds(e, *pTested, strCell); });
    });
    if (bOnlyMatching) {
      if (bMatches) {
        m_displayMap.Add(DWORD(k));
      } else {
        --m_nRowsDisplayed;
        --m_nRowsMatching;
      }
    } else {
      m_displayMap.Add(DWORD(k));
      if (bMatches) {
        // The grid reads the mark from the row it shows: an edited copy.
        pRow->SetMatched();
        if (pTested != pRow) pTested->SetMatched();
        ++m_nRowsMatching;
      }
    }
  }
  // Rows that left the grid are not counted: the counts follow the map.
  m_nRowsDisplayed = long(m_displayMap.GetSize());
  if (bOnlyMatching) m_nRowsMatching = m_nRowsDisplayed;
  // The last sort holds for the rows now shown; sorting also moves the
  // formulas' references, which otherwise follow the new positions here.
  if (!m_bSorted || !SortRows(m_nSortFirst, m_nSortLast, m_nSortDirection, TRUE)) AdjustFormulas(-1, TRUE);
}
