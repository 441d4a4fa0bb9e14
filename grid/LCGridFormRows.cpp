// What the form a grid lies on asks of the grid's rows before it moves to
// another row or changes its own: whether anything typed into the grid is
// not written yet, and writing it.
#include "engine/GridDataSource.h"
#include "grid/LCGrid.h"

BOOL CLCGrid::HasUnwrittenChanges() {
  if (!m_pDataSource) return FALSE;
  // Rows a grid writes as the user leaves them are written already; only a
  // grid that writes at the end holds rows of its own, and either grid the
  // rows a lost unit of work gave back.
  return m_bInserting || (m_bRowEdited && HasRowEditChanges()) || m_pDataSource->HasPendingRows();
}

BOOL CLCGrid::WriteUnwrittenChanges() {
  if (!m_pDataSource || m_bBusy) return !m_pDataSource || !HasUnwrittenChanges();
  if (m_bInserting) {
    if (!EndInsert(TRUE) || m_bInserting) return FALSE;
  } else if (m_bRowEdited && !m_bApplyingRow) {
    if (!EndRowEdit(TRUE) || m_bRowEdited) return FALSE;
  }
  if (!m_pDataSource->HasPendingRows()) return TRUE;
  return ExecuteCommand(gridUpdateAll) && !m_pDataSource->HasPendingRows();
}

void CLCGrid::RowsChanged() {
  Invalidate(FALSE);
  UpdateVScrollBar();
}
