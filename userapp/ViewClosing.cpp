// Closing a form that holds changes not yet written: the rows its grids
// hold or keep pending are handed to the database first (a refusal keeps
// the form open), and values typed into the fields of the row shown are
// written, dropped or kept open as the user chooses; what the unit of work
// holds is committed before the form goes. Nothing typed goes without a
// word, and a close the user abandons leaves the form as it was.
#include "afx/MsgBox.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "foundations/VyrColumn.h"
#include "grid/LCGrid.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"

namespace {

enum : UINT { IDS_CLOSE_FIELDS_NOT_WRITTEN = 33997, kActNextRow = 32835, kActPrevRow = 33076 };

// A grid's held row (a new row, or an edited one) goes to its data source
// as leaving the row sends it; then the grid's pending rows are written
// (update all), and what is still pending afterwards (a row the user chose
// to retry, a cancelled question) keeps the form. FALSE when the grid
// refused or the user cancelled: it has said why and keeps the rows.
BOOL SettleGrid(CLCGrid& grid) {
  if (!grid.HasDataSource()) return TRUE;
  if (grid.IsCellEditing()) grid.HideCellEdit();
  if (!grid.WriteUnwrittenChanges()) return FALSE;
  // Formula results of a grid that writes each row as it is left.
  if (grid.IsCommandEnabled(gridUpdateAll) && !grid.ExecuteCommand(gridUpdateAll)) return FALSE;
  return !grid.HasUnwrittenChanges() && !grid.IsCommandEnabled(gridUpdateAll);
}

}  // namespace

BOOL COrlundView::SettleGridChanges() {
  if (m_nViewMode == 2) return TRUE;
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    if (!IsKindOfClass(pOb, "CVwGridCtrlOb")) continue;
    auto* pCtrl = dynamic_cast<CCorvelCtrl*>(pOb);
    CWnd* pWnd = pCtrl ? pCtrl->GetCtrlWnd() : nullptr;
    auto* pGrid = pWnd && pWnd->GetSafeHwnd() && IsGridWnd(pWnd) ? dynamic_cast<CLCGrid*>(pWnd) : nullptr;
    if (pGrid && !SettleGrid(*pGrid)) return FALSE;
  }
  return TRUE;
}

BOOL COrlundView::HasUnwrittenFieldChanges() {
  // A field of a row the form shows: a column without a value (cleared, a
  // search's condition typed) is no row. A rollback ends the search but
  // leaves the row and what was typed into it.
  if (m_nViewMode == 2 || IsReadOnly()) return FALSE;
  // Values typed for a row the table does not hold (an insert cancelled,
  // refused or lost with its unit of work).
  if (m_bPendingInsert) return TRUE;
  CPanelAttributes* pPanel = GetPanelAttributes();
  CTable* pPrimary = pPanel ? pPanel->GetPrimaryTable() : nullptr;
  if (!pPrimary) return FALSE;
  const CString& strEnterNull = GetEnterNullAs();
  const CString& strDisplayNull = GetDisplayNullText();
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (!pColumn->IsBound() || !pColumn->HasValue() || pColumn->IsLobLike()) continue;
    if (!IsPrimaryTableColumn(pColumn)) continue;
    CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    CCtrlAttributes* pRecord = pCtrl ? pCtrl->GetAttributes() : nullptr;
    if (!pRecord || pRecord->IsIgnoredOnUpdateSet()) continue;
    // Only what the user typed: the program's own texts clear the mark.
    CWnd* pWnd = ControlWindowOf(pOb);
    if (!pWnd || !pWnd->SendMessage(EM_GETMODIFY)) continue;
    CString strValue;
    GetControlValue(strValue, pOb, nullptr);
    // The test Update makes before it writes a column.
    const CString strShown = pColumn->GetDisplayText(GetColumnHost());
    const BOOL bUnchanged = m_bRowUpdated ? pColumn->GetValueText() == strValue
                                          : strValue == strShown || (strValue == strEnterNull && strShown == strDisplayNull);
    if (!bUnchanged) return TRUE;
  }
  return FALSE;
}

BOOL COrlundView::SettleChangesBeforeClose() {
  const BOOL bCursorOpen = m_bCursorOpen;
  const long nRow = m_nCurrentRow;
  const BOOL bSettled = SettleFieldsBeforeClose();
  if (!bSettled && bCursorOpen && !m_bCursorOpen && nRow >= 0) {
    m_nReopenRow = nRow;
    EnableActionButton(TRUE, kActNextRow);
    EnableActionButton(TRUE, kActPrevRow);
  }
  return bSettled;
}

BOOL COrlundView::FetchAfterLostCursor(BOOL bNext) {
  if (m_bCursorOpen || m_nReopenRow < 0) return FALSE;
  const long nRow = m_nReopenRow;
  if (!bNext && nRow == 0) {
    EngineMessageBox(IDS_ENG_NO_MORE_ROWS, MB_OK | MB_ICONINFORMATION);
    return TRUE;
  }
  m_nReopenRow = -1;
  Search(int(bNext ? nRow + 1 : nRow - 1), TRUE);
  return TRUE;
}

BOOL COrlundView::SettleFieldsBeforeClose() {
  if (!SettleGridChanges()) return FALSE;
  if (HasUnwrittenFieldChanges()) {
    CString strPrompt;
    strPrompt.LoadString(IDS_CLOSE_FIELDS_NOT_WRITTEN);
    switch (AfxMessageBox(strPrompt, MB_YESNOCANCEL | MB_ICONQUESTION)) {
      case IDYES:
        // A row still to insert is inserted; any other is updated. A refused
        // write has said why, and one the user cancelled was taken back:
        // the form stays.
        if (m_bPendingInsert) {
          InsertRow();
          if (m_bPendingInsert) return FALSE;
        } else {
          UpdateRow();
          if (!m_bUpdateKept || HasUnwrittenFieldChanges()) return FALSE;
        }
        break;
      case IDNO:
        m_bPendingInsert = FALSE;
        RevertValues();
        for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i)
          if (CWnd* pWnd = ControlWindowOf(GetObjectByCtrlId(static_cast<CVyrColumn*>(m_boundColumns[i])->GetObjectId())))
            pWnd->SendMessage(EM_SETMODIFY, FALSE);
        break;
      default:
        return FALSE;
    }
  }
  // The unit of work a closing form leaves is committed: now, while a
  // commit the database refuses can still keep the form (and has said so).
  return EndTransaction(FALSE, TRUE);
}
