// What the row a form shows holds unwritten, and the one question about it.
// Before the row is replaced or dropped (another row, a new search, a
// linked parent's row, an Open action, Clear, closing), the rows its grids
// hold or keep pending are handed to the database (a refusal keeps the
// form where it is), and values the user gave its fields (typed text, a row
// picked in a list or grid, a large object's edited text or file) are
// written, dropped or kept as the user chooses. A closing form also has
// what its unit of work holds committed before it goes. Nothing typed goes
// without a word, and a step the user abandons leaves the form as it was.
#include <algorithm>

#include "afx/File.h"
#include "afx/MsgBox.h"
#include "engine/GridWindow.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "foundations/VyrColumn.h"
#include "grid/LCGrid.h"
#include "runtime/VwLOBImage.h"
#include "userapp/OrlundView.h"
#include "userapp/ViewRowChange.h"
#include "velmora/CorvelCtrl.h"

namespace {

enum : UINT {
  IDS_CLOSE_FIELDS_NOT_WRITTEN = 33997,
  IDS_CLOSE_PENDING_ROWS = 33968,
  IDS_PENDING_ROW_NOT_READ = 33980,
  kActNextRow = 32835,
  kActPrevRow = 33076
};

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

// A large object's value changed by the user: its text edited in the
// form, a new file chosen for it, or its file saved (by the program that
// opened it) since the form fetched it. Update writes each of them.
BOOL IsLobChanged(const COrlundView& view, CVyrColumn& column, CCorvelOb* pOb) {
  if (auto* pLob = dynamic_cast<orlund::CVwLOBImageOb*>(pOb)) {
    ILOBImageWnd* pWnd = pLob->GetLOBWnd();
    CWnd* pEditor = pWnd && pWnd->GetDisplayMode() == ILOBImageWnd::displayText ? pWnd->GetEditorWnd() : nullptr;
    if (pEditor && pEditor->SendMessage(EM_GETMODIFY)) return TRUE;
  }
  if (column.IsNewFile()) return TRUE;
  const int nState = column.GetLobState();
  if ((nState != CVyrColumn::lobFile && nState != CVyrColumn::lobMappedByControl &&
       nState != CVyrColumn::lobMappedByLists) ||
      (column.GetFileTime() == CTime() && view.LobAsReadOf(column.GetEditText()).IsEmpty()))
    return FALSE;
  return view.IsLobFileSaved(column);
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
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (!pColumn->IsBound() || !pColumn->HasValue()) continue;
    if (!IsPrimaryTableColumn(pColumn)) continue;
    CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    CCtrlAttributes* pRecord = pCtrl ? pCtrl->GetAttributes() : nullptr;
    if (!pRecord || pRecord->IsIgnoredOnUpdateSet() || ControlKindOf(pOb) == VyrControlKind::button) continue;
    if (pColumn->IsLobLike() && IsLobChanged(*this, *pColumn, pOb)) return TRUE;
    // Only what the user gave the control: the program's own texts and
    // selections clear the mark.
    CWnd* pWnd = ControlWindowOf(pOb);
    if (!pWnd || !pWnd->SendMessage(EM_GETMODIFY)) continue;
    CString strValue;
    GetControlValue(strValue, pOb, nullptr);
    if (pColumn->IsLobLike()) {
      // The NULL text typed over a large object's placeholder.
      if (strValue == strEnterNull && pColumn->GetValue().vt != VT_EMPTY) return TRUE;
      continue;
    }
    // A grid standing on no row names no value: Update keeps the column's.
    if (IFormGridWindow* pGrid = FormGridOf(pOb); pGrid && GridCurrentRow(*pGrid) < 0) continue;
    // The test Update makes before it writes a column.
    if (!FieldKeepsRowValue(*this, *pColumn, strValue, m_bRowUpdated)) return TRUE;
  }
  return FALSE;
}

BOOL COrlundView::SettleShownRow(BOOL bRevert) {
  // Forms linked both ways ask each other once.
  if (m_bSettlingRow) return TRUE;
  m_bSettlingRow = TRUE;
  BOOL bSettled = WriteFormGridChanges(*this) && SettleTypedFields(bRevert);
  // The forms that follow this form's row go with it.
  for (INT_PTR i = 0; bSettled && i < m_childViews.GetSize(); ++i)
    bSettled = static_cast<COrlundView*>(m_childViews[i])->SettleShownRow(TRUE);
  m_bSettlingRow = FALSE;
  return bSettled;
}

BOOL COrlundView::SettleTypedFields(BOOL bRevert) {
  if (!HasUnwrittenFieldChanges()) return TRUE;
  CString strPrompt;
  strPrompt.LoadString(IDS_CLOSE_FIELDS_NOT_WRITTEN);
  switch (AfxMessageBox(strPrompt, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      // A row still to insert is inserted; any other is updated. A refused
      // write has said why, and one the user cancelled was taken back: the
      // row stays with what was typed.
      if (m_bPendingInsert) {
        InsertRow();
        return !m_bPendingInsert;
      }
      UpdateRow();
      return m_bUpdateKept && !HasUnwrittenFieldChanges();
    case IDNO:
      m_bPendingInsert = FALSE;
      DiscardTypedFields(bRevert);
      return TRUE;
    default:
      return FALSE;
  }
}

void COrlundView::DiscardTypedFields(BOOL bRevert) {
  if (bRevert) RevertValues();
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
    if (CWnd* pWnd = ControlWindowOf(pOb)) pWnd->SendMessage(EM_SETMODIFY, FALSE);
    if (!pColumn->IsLobLike() || !pColumn->HasValue()) continue;
    // A large object's edit is not written: the text shown is its file's
    // again, and the file as it stands is no change.
    if (auto* pLob = dynamic_cast<orlund::CVwLOBImageOb*>(pOb)) {
      ILOBImageWnd* pWnd = pLob->GetLOBWnd();
      CWnd* pEditor = pWnd && pWnd->GetDisplayMode() == ILOBImageWnd::displayText ? pWnd->GetEditorWnd() : nullptr;
      if (pEditor && pEditor->SendMessage(EM_GETMODIFY)) {
        pLob->LoadFile(pColumn->GetEditText());
        if ((pEditor = pWnd->GetEditorWnd())) pEditor->SendMessage(EM_SETMODIFY, FALSE);
      }
    }
    // Nor is a new file chosen for it.
    if (pColumn->IsNewFile()) pColumn->SetLobState(pColumn->GetLobState());
    CFileStatus status;
    if (pColumn->GetFileTime() != CTime() && CFile::GetStatus(pColumn->GetEditText(), status))
      pColumn->SetFileTime(status.m_mtime);
  }
}

BOOL COrlundView::SettleChangesBeforeClose() {
  const BOOL bSettled = SettleFieldsBeforeClose();
  // A close abandoned after a rollback keeps the walk: Next Row and Prev
  // Row go on through the rows found.
  if (!bSettled && m_bWalk) {
    EnableActionButton(TRUE, kActNextRow);
    EnableActionButton(TRUE, kActPrevRow);
  }
  return bSettled;
}

BOOL COrlundView::SettleFieldsBeforeClose() {
  if (!SettleGridChanges() || !SettleTypedFields(TRUE) || SettlePendingRows(FALSE) == kPendingKept) return FALSE;
  // The unit of work a closing form leaves is committed: now, while a
  // commit the database refuses can still keep the form (and has said so).
  return EndTransaction(FALSE, TRUE);
}

int COrlundView::SettlePendingRows(BOOL bWithLinked) {
  std::vector<COrlundView*> reached, forms;
  if (bWithLinked) CollectLinkedForms(reached);
  else reached.push_back(this);
  int nPending = 0;
  for (COrlundView* pForm : reached)
    if (const int n = pForm->GetPendingRowCount(); n > 0 && pForm->m_nViewMode != 2 && !pForm->IsReadOnly()) {
      nPending += n;
      forms.push_back(pForm);
    }
  if (nPending == 0) return kPendingDropped;
  CString strPrompt, strCount;
  strPrompt.LoadString(IDS_CLOSE_PENDING_ROWS);
  strPrompt.Replace("%1", FormatRowCount(strCount, long(nPending)));
  switch (AfxMessageBox(strPrompt, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      for (COrlundView* pForm : forms)
        if (!pForm->WritePendingRows()) return kPendingKept;
      return kPendingWritten;
    case IDNO:
      for (COrlundView* pForm : forms) pForm->DropPendingRows();
      return kPendingDropped;
    default:
      return kPendingKept;
  }
}

void COrlundView::CollectLinkedForms(std::vector<COrlundView*>& forms) {
  // Forms linked both ways are each reached once.
  if (std::find(forms.begin(), forms.end(), this) != forms.end()) return;
  forms.push_back(this);
  for (INT_PTR i = 0; i < m_childViews.GetSize(); ++i)
    static_cast<COrlundView*>(m_childViews[i])->CollectLinkedForms(forms);
}

BOOL COrlundView::WritePendingRows() {
  // Each row in turn, its typed values shown and written as its own
  // Update or Insert (old values checked as always); a write refused or
  // cancelled stops with that row shown, the rest still pending.
  while (!m_pendingRows.empty()) {
    // Shown where the walk holds it, else alone.
    const std::vector<std::string> identity = m_pendingRows.front().identity;
    const long nPos = FindFoundRow(identity);
    const int nShown = nPos >= 0 ? ShowFoundRow(nPos) : ShowPendingRowOutsideWalk(m_pendingRows.front());
    if (nShown < 0) {
      // The read failed (and said why): the row stays pending, and the
      // step that asked for it goes no further.
      EngineMessageBox(IDS_PENDING_ROW_NOT_READ, MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
    if (nShown != 1) {
      if (!m_pendingRows.empty() && m_pendingRows.front().identity == identity)
        m_pendingRows.erase(m_pendingRows.begin());
      continue;
    }
    if (m_bPendingInsert) {
      InsertRow();
      if (m_bPendingInsert) return FALSE;
    } else {
      UpdateRow();
      if (!m_bUpdateKept || HasUnwrittenFieldChanges()) return FALSE;
    }
  }
  // Then the rows of the form's lists, each its own change.
  return WritePendingListRows();
}

void COrlundView::DropPendingRows() {
  m_pendingRows.clear();
  std::vector<CCorvelOb*> lists;
  for (auto& [pOb, pChanges] : m_listChanges) {
    if (pChanges->Pending().empty()) continue;
    pChanges->Pending().clear();
    lists.push_back(const_cast<CCorvelOb*>(pOb));
  }
  // A list shows what its table holds again.
  for (CCorvelOb* pOb : lists) ReloadList(pOb);
}
