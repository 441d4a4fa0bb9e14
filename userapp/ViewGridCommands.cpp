// The grid commands of a generated table form: the grid's context menus and
// the View menu's grid options hand their command codes to the grid window
// of the form (CLCGrid), which runs them and says which it can run. The
// grid window comes with the grid library (grid/LCGrid.h); a program built
// without it has no table-form grid, so every grid command stays disabled
// and does nothing.
#include <cstring>

#include "afx/CmdTarget.h"
#include "ui/FrameWnd.h"
#include "userapp/OrlundView.h"
#include "userapp/ViewCommandIds.h"
#include "velmora/CorvelCtrl.h"
#include "grid/LCGrid.h"

namespace {

// A menu command, the grid code it runs and the code whose enabling it
// follows (-1: none of its own).
struct CGridCommandCode {
  UINT nId;
  int nRun;
  int nEnable;
};
const CGridCommandCode kGridCommandCodes[] = {
    {viewids::kCmdGridDeleteRow, -1, 16},      {viewids::kCmdGridInsertRow, -1, 17},
    {viewids::kCmdGridSortAscending, -1, 4},   {viewids::kCmdGridSortDescending, -1, 4},
    {viewids::kCmdGridRestoreRow, 19, 19},     {viewids::kCmdGridUpdateRow, 20, 20},
    {viewids::kCmdGridCopySelection, 1, 1},    {viewids::kCmdGridCutSelection, 0, 0},
    {viewids::kCmdGridFind, 4, 4},             {viewids::kCmdGridLaunch, 6, 6},
    {viewids::kCmdGridPaste, 2, 2},            {viewids::kCmdGridReplace, 5, 5},
    {viewids::kCmdGridZoom, 3, 3},             {viewids::kCmdGridRefresh, 9, 9},
    {viewids::kCmdGridCopy, 1, 1},             {viewids::kCmdGridHeaderFont, 12, 12},
    {viewids::kCmdGridDataFont, 13, 13},       {viewids::kCmdGridLines, 10, 10},
    {viewids::kCmdGridRowHeader, 11, 11},      {viewids::kCmdGridInsertCopy, -1, 17},
    {viewids::kCmdGridRestoreAll, 14, 14},     {viewids::kCmdGridUpdateAll, 15, 15},
    {viewids::kCmdGridEditLob, 6, 7},          {viewids::kCmdGridTypeReplace, 21, 21},
    {viewids::kCmdGridRemoveFormulas, 25, 25}, {viewids::kCmdGridSetFormula, 26, 26},
    {viewids::kCmdGridLock, 23, 23},           {viewids::kCmdGridVariables, 29, 29},
    {viewids::kCmdGridFormulasOnUpdate, 30, 30}, {viewids::kCmdGridCheckLength, 22, 22},
    {viewids::kCmdGridDecryptionPassword, 32, 32},
};

const CGridCommandCode* FindGridCommand(UINT nId) {
  for (const CGridCommandCode& c : kGridCommandCodes)
    if (c.nId == nId) return &c;
  return nullptr;
}

// The row or column under the grid's last context menu: the grid's current
// cell, which that menu acts on.
long ContextIndexOf(CLCGrid* pGrid, BOOL bColumn) {
  int nColumn = -1;
  long nRow = -1;
  pGrid->GetCurrentCell(nColumn, nRow);
  return bColumn ? long(nColumn) : nRow;
}

}  // namespace

BOOL COrlundView::IsKindOfClass(const CObject* pOb, const char* lpszName) {
  for (CRuntimeClass* pClass = pOb ? pOb->GetRuntimeClass() : nullptr; pClass; pClass = pClass->GetBaseClass())
    if (std::strcmp(pClass->m_lpszClassName, lpszName) == 0) return TRUE;
  return FALSE;
}

BOOL COrlundView::IsGridWnd(CWnd* pWnd) { return pWnd && IsKindOfClass(pWnd, "CCorvelGridCtrl"); }

BOOL COrlundView::IsComboWnd(CWnd* pWnd) { return IsCtrlType(pWnd, "ComboBox"); }

CLCGrid* COrlundView::GetGridCtrl() {
  if (!m_bGridLayout) return nullptr;
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    if (!IsKindOfClass(pOb, "CVwGridCtrlOb")) continue;
    auto* pCtrl = dynamic_cast<CCorvelCtrl*>(pOb);
    CWnd* pWnd = pCtrl ? pCtrl->GetCtrlWnd() : nullptr;
    if (pWnd && pWnd->GetSafeHwnd() && IsGridWnd(pWnd)) return dynamic_cast<CLCGrid*>(pWnd);
  }
  return nullptr;
}

int COrlundView::ExecuteGridCommand(int nCode) {
  CLCGrid* pGrid = GetGridCtrl();
  return pGrid ? int(pGrid->ExecuteCommand(nCode)) : 0;
}

BOOL COrlundView::IsGridCommandEnabled(int nCode, BOOL* pChecked) {
  CLCGrid* pGrid = GetGridCtrl();
  if (pChecked) *pChecked = FALSE;
  if (!pGrid) return FALSE;
  const BOOL bEnabled = pGrid->IsCommandEnabled(nCode);
  // The options answer their state through the same test.
  if (pChecked) *pChecked = bEnabled;
  return bEnabled;
}

UINT COrlundView::GetGridContextMenuId() {
  CLCGrid* pGrid = GetGridCtrl();
  return pGrid ? UINT(pGrid->GetContextMenuId()) : 0;
}

int COrlundView::GetGridPendingChangeCount() {
  CLCGrid* pGrid = GetGridCtrl();
  return pGrid ? pGrid->GetPendingChangeCount() : 0;
}

void COrlundView::CloseGridFindDialog() {
  // The first grid object of the form whose window is a grid window.
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    auto* pCtrl = dynamic_cast<CCorvelCtrl*>(GetOb(i));
    if (!pCtrl || !IsKindOfClass(pCtrl, "CVwGridCtrlOb") || !IsGridWnd(pCtrl->GetCtrlWnd())) continue;
    if (auto* pGrid = dynamic_cast<CLCGrid*>(pCtrl->GetCtrlWnd())) pGrid->CloseFindDialog();
    return;
  }
}

void COrlundView::RefreshGridAfterPassword() {
  // The connection's new password takes over from those given to columns.
  if (CLCGrid* pGrid = GetGridCtrl()) {
    pGrid->ClearColumnPasswords();
    pGrid->Refresh();
  }
}

void COrlundView::OnGridCommand(UINT nID) {
  CLCGrid* pGrid = GetGridCtrl();
  const CGridCommandCode* pCommand = FindGridCommand(nID);
  if (!pGrid || !pCommand) return;
  switch (nID) {
    case viewids::kCmdGridDeleteRow:
      pGrid->DeleteRows(ContextIndexOf(pGrid, FALSE));
      return;
    case viewids::kCmdGridInsertRow:
      pGrid->InsertRow(0, FALSE);
      return;
    case viewids::kCmdGridInsertCopy:
      pGrid->InsertRow(0, TRUE);
      return;
    case viewids::kCmdGridSortAscending:
    case viewids::kCmdGridSortDescending:
      pGrid->SortColumn(int(ContextIndexOf(pGrid, TRUE)), nID == viewids::kCmdGridSortAscending ? 1 : 2);
      return;
    default:
      ExecuteGridCommand(pCommand->nRun);
      return;
  }
}


void COrlundView::OnUpdateGridCommand(CCmdUI* pCmdUI) {
  if (pCmdUI->m_nID == viewids::kCmdGridCloseForm) {
    pCmdUI->Enable(GetGridCtrl() != nullptr);
    return;
  }
  const CGridCommandCode* pCommand = FindGridCommand(pCmdUI->m_nID);
  // The columns, filter and related-items dialogs come with the table-view
  // dialogs; until then the grid offers none of them.
  pCmdUI->Enable(pCommand && pCommand->nEnable >= 0 && IsGridCommandEnabled(pCommand->nEnable));
}

void COrlundView::OnUpdateGridOption(CCmdUI* pCmdUI) {
  const CGridCommandCode* pCommand = FindGridCommand(pCmdUI->m_nID);
  const BOOL bTableGrid = m_nViewMode == 1 && GetGridCtrl() != nullptr;
  pCmdUI->Enable(bTableGrid && pCommand != nullptr);
  BOOL bChecked = FALSE;
  switch (pCmdUI->m_nID) {
    case viewids::kCmdGridTypeReplace:
    case viewids::kCmdGridCheckLength:
    case viewids::kCmdGridFormulasOnUpdate:
      if (bTableGrid) IsGridCommandEnabled(pCommand->nEnable, &bChecked);
      pCmdUI->SetCheck(bChecked ? 1 : 0);
      break;
    default:
      break;
  }
}

void COrlundView::OnGridCloseForm() {
  if (!GetGridCtrl()) return;
  if (CWnd* pParent = GetParent()) pParent->PostMessage(WM_CLOSE);
}
