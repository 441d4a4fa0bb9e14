// The grid's row filter: the conditions of the grid's record tested on the
// client against the rows already held, without a new query. Either only
// the matching rows are shown, or every row is shown and the matching ones
// are marked. Each test compares by the column's SQL type, so that 10 is
// greater than 9 and dates compare by their calendar value.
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
  LONG nConnector;  // 0 AND, 1 OR
  LONG nPositive;
};

// The typed comparison of the sort (one ascending key each side, equal
// positions): negative, 0 or positive.
int CompareFilterTexts(int nType, const CString& a, const CString& b) {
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

// TRUE when the row's text fails the condition.
BOOL TestFilterCondition(SHORT nCode, int nType, const CString& strRow, const CString& strValue1,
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
    case kFilterEndsWith: {
      const int nAt = strRow.Find(strValue1);
      bHolds = nAt >= 0 && nAt + strValue1.GetLength() == strRow.GetLength();
      break;
    }
    case kFilterIsNull:
    case kFilterIsNotNull: {
      const BOOL bNull = strRow == GridDisplayNullAs() || strRow == GridEnterNullAs();
      bHolds = nCode == kFilterIsNull ? bNull : !bNull;
      break;
    }
    default: break;
  }
  return !bHolds;
}

}  // namespace

BOOL CGridDataSource::HasFilter() const { return m_pAttributes && !m_pAttributes->m_filterConditions.empty(); }

void CGridDataSource::ApplyFilter(BOOL bShowAll) {
  const BOOL bOnlyMatching = !m_pAttributes || m_pAttributes->m_bShowOnlyMatchingRows;
  const int nSaveMode = GetSaveMode();
  m_nRowsDisplayed = m_nRowsFetched;
  m_nRowsMatching = bOnlyMatching ? m_nRowsFetched : 0;
  m_displayMap.RemoveAll();

  // The tests, from the last condition to the first; an OR condition goes
  // in front of those already taken.
  std::vector<FilterTestEntry> tests;
  if (m_pAttributes && !bShowAll) {
    const auto& conditions = m_pAttributes->m_filterConditions;
    for (auto it = conditions.rbegin(); it != conditions.rend(); ++it) {
      int nColumn = -1;
      for (int c = 0; c < m_columnOrder.GetSize() && nColumn < 0; ++c) {
        const CColumnLayout* pLayout = Layout(c);
        if (pLayout && !IsLobColumn(c) && pLayout->m_strHeading.str() == it->m_strColumn.str()) nColumn = c;
      }
      // A condition on a column the grid does not show (or a LOB column)
      // cannot be tested: it is left out rather than hiding every row.
      if (nColumn < 0 || it->m_nCondition < 0 || it->m_nCondition > kFilterLastCode) continue;
      FilterTestEntry e{nColumn, SqlBaseType(m_columns[Descriptor(nColumn)].GetSqlType()), it->m_nCondition,
                        it->m_strValue1, CString(), it->m_nConnector, it->m_nSense};
      if (e.nCode == kFilterBetween) {
        e.strValue2 = it->m_strValue2;
        const BOOL b1 = NormalizeFilterValue(e.nType, e.strValue1);
        const BOOL b2 = NormalizeFilterValue(e.nType, e.strValue2);
        if (!b1 && !b2) continue;
      } else {
        NormalizeFilterValue(e.nType, e.strValue1);
      }
      if (e.nConnector == 1 && !tests.empty()) tests.insert(tests.begin(), e);
      else tests.push_back(e);
    }
  }

  for (INT_PTR i = 0; i < m_changedRows.GetSize(); ++i) static_cast<CGridRow*>(m_changedRows[i])->ClearMatched();
  CString strCell;
  for (INT_PTR k = 0; k < m_rows.GetSize(); ++k) {
    auto* pRow = static_cast<CGridRow*>(m_rows[k]);
    pRow->ClearMatched();
    if (pRow->IsRemoved()) continue;
    if (tests.empty()) {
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
    BOOL bMatches = FALSE;
    for (size_t i = tests.size(); i-- > 0;) {
      const FilterTestEntry& e = tests[i];
      pTested->GetValueText(e.nColumn, strCell, TRUE);
      strCell.Trim();
      BOOL bHolds = !TestFilterCondition(e.nCode, e.nType, strCell, e.strValue1, e.strValue2);
      if (!e.nPositive) bHolds = !bHolds;
      if (bHolds && e.nConnector == 1) {
        bMatches = TRUE;
        break;
      }
      if (bHolds) {
        if (i == 0) bMatches = TRUE;
        continue;
      }
      if (e.nConnector == 1 && i > 0) continue;
      break;
    }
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
