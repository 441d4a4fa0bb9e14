// Calls of the grid window that hand column information and a row set to
// its data source and repaint.
#include "engine/GridDataSource.h"
#include "grid/LCGrid.h"

void CLCGrid::GetLobLocatorTypes(CWordArray& out) {
  out.RemoveAll();
  if (m_pDataSource) m_pDataSource->GetLobLocatorTypes(out);
}

void CLCGrid::LoadSingleRow(const CStringArray& values) {
  m_bRowPicked = FALSE;
  if (!m_pDataSource) return;
  m_pDataSource->LoadSingleRow(values);
  if (GetSafeHwnd()) Invalidate(FALSE);
}
