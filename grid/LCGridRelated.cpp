// The grid's related rows: the child tables of its table and the WHERE
// text that selects a child's rows belonging to the selected row or cell,
// for the view's Edit related items command.
#include "engine/GridDataSource.h"
#include "foundations/RelatedTables.h"
#include "grid/LCGrid.h"

void CLCGrid::GetRelatedTables(CStringArray& names) {
  names.RemoveAll();
  CRelatedTables* pGraph = m_pDataSource ? m_pDataSource->GetRelatedTables() : nullptr;
  if (pGraph) pGraph->GetChildTableNames(names);
}

void CLCGrid::BuildRelatedWhere(const CString& strOwner, const CString& strTable, CString& strWhere) {
  if (!m_pDataSource) return;
  if (m_bColumnSelection) {
    strWhere.Empty();
  } else if (m_bRowSelection) {
    m_pDataSource->BuildRelatedWhere(strOwner, strTable, -1, m_nSelIndex, strWhere);
  } else if (m_nSelCol1 >= 0 && m_nSelRow1 >= 0) {
    m_pDataSource->BuildRelatedWhere(strOwner, strTable, Src(m_nSelCol1), m_nSelRow1, strWhere);
  }
}

int CLCGrid::RelatedItemsEnabled() {
  CStringArray names;
  GetRelatedTables(names);
  if (names.IsEmpty()) return 0;
  // A column or a single cell offers its related rows only through a key
  // column; a row or the whole grid through any related table.
  if (m_bColumnSelection || (!m_bRowSelection && !m_bAllSelected && m_nSelCol1 >= 0 && m_nSelRow1 >= 0)) {
    const CColumnLayout* pLayout = GetLayout(m_nSelCol1);
    return pLayout && pLayout->m_bKeyColumn ? 1 : 0;
  }
  return int(names.GetSize() / 2);
}
