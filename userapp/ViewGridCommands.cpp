// The grid commands of a generated table form: the grid's context menus and
// the View menu's grid options hand their command codes to the grid window
// of the form (CLCGrid), which runs them and says which it can run. The
// grid window comes with the grid library (grid/LCGrid.h); a program built
// without it has no table-form grid, so every grid command stays disabled
// and does nothing.
#include <cstring>
#include <memory>
#include <vector>

#include "afx/CmdTarget.h"
#include "ui/FrameWnd.h"
#include "userapp/OrlundView.h"
#include "userapp/ViewCommandIds.h"
#include "velmora/CorvelCtrl.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlIdentifierHelper.h"
#include "userapp/LobAssociationAsk.h"
#include "formmodel/ColumnLayout.h"
#include "grid/LCGrid.h"
#include "commonui/LobAssociationDlg.h"
#include "userdialogs/ColumnsDlg.h"
#include "userdialogs/FilterDlg.h"
#include "formmodel/GridCtrlAttributes.h"
#include "userdialogs/RelatedItemsDlg.h"
#include "userdialogs/RowEditDlg.h"
#include "res/orlund/resource.h"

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

// The single-row edit dialog on a grid's row, for the grid's double click
// and its list mode.
void OpenGridRowEditDialog(CLCGrid& grid, long nRow) {
  CRowEditDlg dialog;
  dialog.SetGridSource(&grid, nRow);
  dialog.DoModal();
}
const bool kGridRowEditInstalled = (CLCGrid::SetRowEditOpener(OpenGridRowEditDialog), true);

// The association dialog reads a grid's column texts by heading.
class CGridHeadingTexts final : public ILobGridColumns {
public:
  explicit CGridHeadingTexts(CLCGrid& grid) : m_grid(grid) {}
  void GetColumnTextsByHeading(const CString& strHeading, CStringArray& texts) override {
    m_grid.GetColumnTextsByHeading(strHeading, texts);
  }

private:
  CLCGrid& m_grid;
};

// How a large object opens, asked with the association dialog: a table
// form offers its grid's columns (by their headings), any other form the
// columns the engine gathered.
constexpr CLobAssociationIds kLobAssociationIds = {
    IDD_LOB_ASSOCIATION, IDC_LOB_BY_EXTENSION, IDC_LOB_BY_MAPPING, IDC_LOB_EXTENSION, IDC_LOB_MAPPED_COLUMN,
    IDC_LOB_MAPPING,     IDD_EXTENSION_MAPPING, IDC_MAPPING_LIST,  IDC_MAPPING_ADD,   IDC_MAPPING_MODIFY,
    IDC_MAPPING_DELETE,  IDS_MAPPING_VALUE,    IDS_MAPPING_EXTENSION, IDS_LOB};

BOOL AskLobAssociation(COrlundView& view, CLobAssociationRequest& request) {
  // One dialog for the run: the desktop's file types are read once.
  static auto* pDialog = new CLobAssociationDlg(kLobAssociationIds);
  CLobAssociationDlg& dialog = *pDialog;
  CLCGrid* pGrid = request.bTableGrid ? view.GetGridCtrl() : nullptr;
  std::unique_ptr<CGridHeadingTexts> pTexts;
  if (pGrid) {
    std::vector<CColumnLayout> layouts;
    pGrid->GetColumnLayout(layouts);
    CWordArray types;
    pGrid->GetColumnTypes(types);
    for (int c = 0; c < int(layouts.size()); ++c) {
      const int nBase = c < types.GetSize() ? (types[c] & ~1) : 0;
      if (nBase == 404 || nBase == 408 || nBase == 412) continue;
      CString strName;
      pGrid->GetColumnName(c, strName);
      request.display.Add(layouts[size_t(c)].m_strHeading);
      request.stored.Add(strName);
    }
    pTexts = std::make_unique<CGridHeadingTexts>(*pGrid);
    dialog.SetGridColumns(request.display, request.stored, pTexts.get());
  } else {
    dialog.SetFormColumns(request.display, request.stored, &view);
  }
  dialog.SetAssociation(request.pValues, request.pExtensions, request.strText, request.bMapped);
  const BOOL bOk = dialog.DoModal() == IDOK;
  if (bOk) {
    request.bExtensionChosen = dialog.IsExtensionChosen();
    dialog.GetExtension(request.strExtension);
    dialog.GetMappedColumn(request.strColumn);
    dialog.GetValueMapping(request.values, request.extensions);
  }
  // The grid the dialog read is not kept.
  dialog.SetGridColumns(CStringArray(), CStringArray(), nullptr);
  return bOk;
}
const bool kLobAssociationInstalled = (SetLobAssociationAsker(AskLobAssociation), true);

// Columns: the dialog edits the grid's layouts itself; the widths of its
// own list columns are kept by the grid between openings.
void RunGridColumnsDialog(CLCGrid* pGrid) {
  if (!pGrid || !pGrid->GetColumnCount()) return;
  CWordArray layout;
  pGrid->GetDialogLayout(layout);
  CColumnsDlg dialog;
  dialog.SetLayout(layout);
  dialog.m_pGrid = pGrid;
  // The list's column widths are kept however the dialog ends.
  dialog.DoModal();
  dialog.GetLayout(layout);
  pGrid->SetDialogLayout(layout);
}

// Filter: the dialog gives the grid its conditions; the mode (only the
// matching rows, or all rows with the matching ones marked) is the grid
// record's, and the grid applies the filter after OK.
void RunGridFilterDialog(CLCGrid* pGrid) {
  CGridCtrlAttributes* pAttributes = pGrid ? pGrid->GetAttributes() : nullptr;
  if (!pAttributes || !pGrid->GetColumnCount()) return;
  CWordArray layout;
  pGrid->GetDialogLayout(layout);
  CFilterDlg dialog;
  dialog.SetLayout(layout);
  dialog.m_pGrid = pGrid;
  dialog.m_nMode = pAttributes->m_bShowOnlyMatchingRows ? 1 : 0;
  if (dialog.DoModal() != IDOK) return;
  dialog.GetLayout(layout);
  pGrid->SetDialogLayout(layout);
  pAttributes->m_bShowOnlyMatchingRows = dialog.m_nMode != 0;
  pGrid->ApplyFilter();
}

// Edit related items: the rows of a child table that belong to the
// selected row or cell of the grid the command is for (a table form's, or
// a form's own grid), opened as a generated table form on the server.
void RunGridRelatedItems(COrlundView& view, CLCGrid* pGrid) {
  if (!pGrid) return;
  CStringArray pairs;
  pGrid->GetRelatedTables(pairs);
  if (pairs.GetSize() < 2) return;
  INT_PTR nPair = 0;
  if (pairs.GetSize() > 2) {
    CRelatedItemsDlg dialog(pairs);
    if (dialog.DoModal() != IDOK) return;
    nPair = dialog.GetSelectedPair();
    if (nPair < 0 || nPair + 1 >= pairs.GetSize()) return;
  }
  CString strOwner = pairs[nPair], strTable = pairs[nPair + 1], strWhere;
  pGrid->BuildRelatedWhere(strOwner, strTable, strWhere);
  const char chQuote = view.GetIdentifierQuote();
  CSqlIdentifierHelper::QuoteIfNeeded(strOwner, chQuote);
  CSqlIdentifierHelper::QuoteIfNeeded(strTable, chQuote);
  IAServer* pServer = view.GetServer();
  const CString strServer = pServer ? pServer->GetName() : CString();
  view.OpenServerObject(FALSE, strServer, strOwner, strTable, &strWhere);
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
  CLCGrid* pGrid = GetCommandGrid();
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

// The grid a command of the grid's context menu is for: a table form's
// grid, else the form's grid that holds the focus (the menu gave it the
// focus before it opened; its cell editor may hold it too).
CLCGrid* COrlundView::GetCommandGrid() {
  if (CLCGrid* pGrid = GetGridCtrl()) return pGrid;
  CWnd* pFocus = CWnd::GetFocus();
  for (int nDepth = 0; pFocus && nDepth < 2; ++nDepth, pFocus = pFocus->GetParent()) {
    if (!IsGridWnd(pFocus) || pFocus->GetParent() != this) continue;
    return dynamic_cast<CLCGrid*>(pFocus);
  }
  return nullptr;
}

void COrlundView::OnGridCommand(UINT nID) {
  CLCGrid* pGrid = GetCommandGrid();
  // The grid the command came from: a table form's, or a form's own grid
  // whose column menu offered it.
  if (nID == viewids::kCmdGridColumns) {
    RunGridColumnsDialog(pGrid);
    return;
  }
  if (nID == viewids::kCmdGridRelatedItems) {
    RunGridRelatedItems(*this, pGrid);
    return;
  }
  if (nID == viewids::kCmdGridFilter) {
    RunGridFilterDialog(pGrid);
    return;
  }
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
      pGrid->ExecuteCommand(pCommand->nRun);
      return;
  }
}


void COrlundView::OnUpdateGridCommand(CCmdUI* pCmdUI) {
  if (pCmdUI->m_nID == viewids::kCmdGridCloseForm) {
    pCmdUI->Enable(GetGridCtrl() != nullptr);
    return;
  }
  if (pCmdUI->m_nID == viewids::kCmdGridColumns) {
    CLCGrid* pGrid = GetCommandGrid();
    pCmdUI->Enable(pGrid && pGrid->GetColumnCount() > 0);
    return;
  }
  if (pCmdUI->m_nID == viewids::kCmdGridRelatedItems) {
    pCmdUI->Enable(IsGridCommandEnabled(gridRelatedEnable));
    return;
  }
  if (pCmdUI->m_nID == viewids::kCmdGridFilter) {
    CLCGrid* pGrid = GetCommandGrid();
    pCmdUI->Enable(pGrid && pGrid->GetAttributes() && pGrid->GetColumnCount() > 0);
    return;
  }
  const CGridCommandCode* pCommand = FindGridCommand(pCmdUI->m_nID);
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
