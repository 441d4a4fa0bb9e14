// Opening a grid cell's value outside the grid: the cell editor's action on
// a large-object cell that holds a value, and the single-row edit dialog's
// launch of one column of the selected row.
#include "afx/MsgBox.h"
#include "engine/GridDataSource.h"
#include "grid/LCGrid.h"
#include "grid/LCGridStrings.h"

BOOL CLCGrid::LaunchCellValue(int nColumn) {
  if (!m_pDataSource || !m_bRowSelection || m_nSelIndex < 0 || nColumn < 0) return FALSE;
  if (!m_pDataSource->LaunchCellValue(Src(nColumn), m_nSelIndex, FALSE)) return FALSE;
  if (GetSafeHwnd()) Invalidate(FALSE);
  return TRUE;
}

void CLCGrid::LaunchLobCell(int nColumn, long nRow) {
  if (!m_pDataSource) return;
  const int s = Src(nColumn);
  if (!m_pDataSource->LaunchCellValue(s, nRow, IsKeyDown(VK_SHIFT)) || !m_bAllowEdit) return;
  // The opened file is the value now: held as the row's edit, written when
  // the user says the editing outside is done.
  if (!m_bInserting && (!m_bRowEdited || m_nEditRow != nRow)) LoadHeldValues(nRow);
  CString shown;
  int nMatched = 0;
  m_pDataSource->GetCellText(s, nRow, shown, nMatched, TRUE);
  if (s < m_editValues.GetSize()) m_editValues[s] = shown;
  if (s < m_editChanged.GetSize()) m_editChanged[s] = 1;
  Invalidate(FALSE);
  if (IsCommitAtEnd()) return;
  if (AfxMessageBox(GridString(IDS_EDIT_LOB_DONE), MB_OKCANCEL) == IDOK)
    EndRowEdit(TRUE);
  else
    DropHeldEdits();
  Invalidate(FALSE);
}
