// CLCGrid row operations: refreshing, fetching, starting and deleting rows,
// and the find/replace dialog's requests.
#include <algorithm>

#include "afx/MsgBox.h"
#include "engine/GridDataSource.h"
#include "formmodel/GridCtrlAttributes.h"
#include "grid/LCGrid.h"
#include "grid/LCGridSourceCalls.h"
#include "grid/LCGridStrings.h"
#include "ui/FindReplaceDialog.h"
#include "velmora/CorvelOb.h"

void CLCGrid::ShowStatusText(const CString& strText) {
  if (!m_pStatusText) return;
  m_pStatusText->SetText(strText);
  m_pStatusText->Invalidate();
}

void CLCGrid::Refresh() {
  if (m_bBusy) return;
  m_bRowPicked = FALSE;
  m_bBusy = TRUE;
  if (m_bCellEditing) HideCellEdit();
  if (m_pDataSource) {
    // A row that is refused, or that the user keeps editing, stays with its
    // held values: reading the rows again would drop it.
    BOOL bKept = m_bInserting ? !EndInsert(TRUE) : m_bRowEdited && !m_bApplyingRow && !EndRowEdit(TRUE);
    if (bKept) {
      m_bBusy = FALSE;
      return;
    }
    if (m_pDataSource->HasPendingChanges()) {
      int position[2] = {-1, -1};
      BOOL bCancelled = FALSE;
      BOOL bDone = m_pDataSource->ApplyAllChanges(position, bCancelled);
      m_bAllSelected = FALSE;
      if (!bDone) {
        m_bBusy = FALSE;
        if (position[0] != -1) {
          MoveCurrentCell(DisplayOf(position[0]), position[1], TRUE, TRUE);
        } else if (position[1] == -1) {
          ClearSelection();
          Invalidate(FALSE);
        } else {
          if (!m_bRowSelection) SelectRow(position[1]);
          EnsureCellVisible(0, position[1], TRUE, FALSE);
        }
        return;
      }
      Invalidate(FALSE);
    }
    m_lockedRows.RemoveAll();
    m_lockedSlots.RemoveAll();
    m_displayRows.RemoveAll();
    m_pDataSource->Requery();
  }
  m_nEditRow = -1;
  m_nHeaderCol = m_nResizeStartX = m_nResizeStartWidth = m_nSelIndex = -1;
  m_nNewRow = -1;
  ClearSelection();
  m_bInserting = m_bRowEdited = FALSE;
  m_nTopRow = 0;
  if (m_bHScroll) {
    SetScrollPos(SB_HORZ, 0);
    ShowScrollBar(SB_HORZ, FALSE);
    m_bHScroll = FALSE;
  }
  if (m_bVScroll) {
    SetScrollPos(SB_VERT, 0);
    ShowScrollBar(SB_VERT, FALSE);
    m_bVScroll = FALSE;
  }
  Invalidate(FALSE);
  m_bBusy = FALSE;
}

void CLCGrid::FetchRows(BOOL bAll) {
  if (!m_pDataSource || !m_pDataSource->IsOpen()) return;
  m_bBusy = TRUE;
  BeginWaitCursor();
  ShowStatus(IDS_GRID_FETCHING_ROWS, nullptr);
  if (bAll)
    m_pDataSource->FetchAllRows();
  else
    m_pDataSource->FetchRows();
  UpdateStatusText();
  EndWaitCursor();
  m_bBusy = FALSE;
  Invalidate(FALSE);
  UpdateWindow();
  UpdateVScrollBar();
}

void CLCGrid::InsertRow(BOOL bCopyCopied, BOOL bCopyCurrent) {
  // The row being edited is written (or refused) first, never dropped.
  if (m_bCellEditing) HideCellEdit();
  if (m_bInserting || !CommitLeavingRow(-1, TRUE)) return;
  m_bInserting = TRUE;
  m_nNewRow = m_nVisibleRows == 0 || GetRowCount() == 0 ? 0 : std::max(m_nSelIndex, 0);
  if (!m_bRowSelection && m_nSelRow1 >= 0 && GetRowCount() > 0) m_nNewRow = m_nSelRow1;
  // A column or the whole grid selected names no row: the new row starts
  // at the first row shown. Whatever was selected, the selection is now
  // the new row's first cell, so that Tab and the arrows move in it.
  if ((m_bColumnSelection || m_bAllSelected) && GetRowCount() > 0)
    m_nNewRow = std::clamp<long>(m_nTopRow, 0, GetRowCount() - 1);
  m_bRowSelection = m_bColumnSelection = m_bAllSelected = FALSE;
  ScrollHorzTo(0);
  DropHeldEdits();
  Invalidate(FALSE);
  UpdateWindow();
  int nCols = GetColumnCount();
  if (!nCols) return;
  m_editValues.RemoveAll();
  m_editValues.SetSize(nCols);
  m_editChanged.RemoveAll();
  m_editChanged.SetSize(nCols);
  for (int s = 0; s < nCols; ++s) {
    int nMatched = 0;
    if (bCopyCopied && s < m_copiedValues.GetSize() && s < m_copiedHexValues.GetSize())
      m_editValues[s] = (*m_pColumnLayouts)[size_t(s)].m_bHex ? m_copiedHexValues[s] : m_copiedValues[s];
    else if (bCopyCopied && m_nCopiedRow >= 0 && m_nCopiedRow < GetRowCount())
      m_pDataSource->GetCellText(s, m_nCopiedRow, m_editValues[s], nMatched, TRUE);
    else if (bCopyCurrent && m_nNewRow < GetRowCount() && !m_pDataSource->IsLobColumn(s) &&
             m_pDataSource->IsColumnEditable(s))
      m_pDataSource->GetCellText(s, m_nNewRow, m_editValues[s], nMatched, TRUE);
  }
  m_bHitBelowNewRow = FALSE;
  m_nSelCol1 = m_nSelCol2 = 0;
  m_nSelRow1 = m_nSelRow2 = m_nNewRow;
  while (m_nSelCol1 < nCols - 1 && !Lay(m_nSelCol1).m_bVisible) m_nSelCol2 = ++m_nSelCol1;
  EnsureCellVisible(m_nSelCol1, m_nNewRow, FALSE, FALSE);
  Invalidate(FALSE);
  UpdateWindow();
  BeginCellEdit(0, 0);
}

void CLCGrid::DeleteRows(long nRow) {
  if (!m_pDataSource || m_bInserting) return;
  if (m_bCellEditing) HideCellEdit();
  // Held changes of a row that stays are written first; those of a row
  // being deleted go with it.
  long r1 = std::min(m_nSelRow1, m_nSelRow2), r2 = std::max(m_nSelRow1, m_nSelRow2);
  BOOL bSeveral = m_bRowSelection && r1 != r2;
  BOOL bEditDeleted = bSeveral ? (m_nEditRow >= r1 && m_nEditRow <= r2) : m_nEditRow == nRow;
  if (m_bRowEdited && !bEditDeleted && HasRowEditChanges() && !EndRowEdit(TRUE)) return;
  DropHeldEdits();
  Invalidate(FALSE);
  UpdateWindow();
  BOOL bDone = FALSE;
  if (bSeveral) {
    CUIntArray rows;
    for (long r = r1; r <= r2; ++r) rows.Add(UINT(r));
    bDone = m_pDataSource->DeleteRows(rows);
    if (bDone) {
      m_bRowSelection = FALSE;
      m_nSelCol1 = m_nSelCol2 = -1;
      m_nSelRow1 = m_nSelRow2 = -1;
    }
  } else if (m_pDataSource->DeleteRow(nRow)) {
    bDone = TRUE;
    if (m_bRowSelection) {
      m_bRowSelection = FALSE;
      m_nSelCol1 = m_nSelCol2 = -1;
      m_nSelRow1 = m_nSelRow2 = -1;
    }
    for (INT_PTR i = 0; i < m_lockedRows.GetSize(); ++i)
      if (long(m_lockedRows[i]) == nRow) {
        m_lockedRows.RemoveAt(i);
        m_lockedSlots.RemoveAt(i);
        break;
      }
  }
  if (!bDone) return;
  RebuildRowMap();
  CloseFindDialog();
  Invalidate(FALSE);
  UpdateWindow();
  UpdateVScrollBar();
  UpdateStatusText();
}

LRESULT CLCGrid::OnFindReplace(WPARAM, LPARAM lParam) {
  CFindReplaceDialog* pDialog = CFindReplaceDialog::GetNotifier(lParam);
  if (!pDialog) pDialog = m_pFindDialog;
  if (!pDialog) return 1;
  if (pDialog->IsTerminating()) {
    m_pFindDialog = nullptr;
    if (m_pDataSource) m_pDataSource->ResetFindState();
    m_nFoundPos = m_nFoundLen = m_nFoundCol = -1;
    m_nFoundRow = -1;
    if (m_nSelCol1 >= 0 && m_nSelRow1 >= 0) {
      m_bRowSelection = m_bColumnSelection = m_bAllSelected = FALSE;
      Invalidate(FALSE);
    }
    return 1;
  }
  if (!IsReady()) return 1;
  CGridFindRequest request;
  request.strFind = pDialog->GetFindString();
  request.strReplace = pDialog->GetReplaceString();
  request.bDown = pDialog->SearchDown();
  request.bWholeWord = pDialog->MatchWholeWord();
  request.bMatchCase = pDialog->MatchCase();
  request.bFindNext = pDialog->FindNext();
  request.bReplace = pDialog->ReplaceCurrent();
  request.bReplaceAll = pDialog->ReplaceAll();
  if (request.bReplaceAll && !m_pDataSource->IsAllFetched()) {
    int nAnswer = AfxMessageBox(GridString(IDS_GRID_FETCH_ALL_FIRST), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (nAnswer == IDCANCEL) return 0;
    if (nAnswer == IDYES) FetchRows(TRUE);
  }
  // The scope: the selected columns or rows, else the whole grid from the
  // current cell (or from its first or last cell).
  int nCols = GetColumnCount();
  if (m_bColumnSelection) {
    request.nFirstColumn = request.nLastColumn = Src(m_nSelIndex);
    request.bColumnMode = TRUE;
  } else if (m_bRowSelection) {
    request.nFirstRow = request.nLastRow = m_nSelIndex;
    request.bRowMode = TRUE;
  } else if (!m_bAllSelected) {
    if (m_nSelCol1 < 0 || m_nSelRow1 < 0) return 1;
    if (m_nSelCol2 < 0) m_nSelCol2 = m_nSelCol1, m_nSelRow2 = m_nSelRow1;
    if (m_nSelCol2 != m_nSelCol1 || m_nSelRow2 != m_nSelRow1) {
      // A block of cells: only it is searched.
      request.nFirstColumn = std::min(Src(m_nSelCol1), Src(m_nSelCol2));
      request.nLastColumn = std::max(Src(m_nSelCol1), Src(m_nSelCol2));
      request.nFirstRow = std::min(m_nSelRow1, m_nSelRow2);
      request.nLastRow = std::max(m_nSelRow1, m_nSelRow2);
    }
  }
  // An upper-case column's replacements are upper-cased by the data
  // source, column by column: the scope may span columns that are not.
  // Display order and the data source's order differ after column moves:
  // search display positions, mapping each to its source column.
  if (m_nFoundCol >= 0 && m_nFoundRow >= 0) {
    request.nStartColumn = Src(m_nFoundCol);
    request.nStartRow = m_nFoundRow;
    request.nFoundPos = m_nFoundPos;
  } else if (m_nSelCol1 >= 0 && m_nSelRow1 >= 0 && !m_bColumnSelection && !m_bRowSelection) {
    request.nStartColumn = Src(m_nSelCol1);
    request.nStartRow = m_nSelRow1;
    request.bIncludeStart = TRUE;
  }
  if (m_bColumnSelection && request.nStartColumn != request.nFirstColumn) request.nStartColumn = -1, request.nStartRow = -1;
  if (m_bRowSelection && request.nStartRow != request.nFirstRow) request.nStartColumn = -1, request.nStartRow = -1;
  (void)nCols;
  BeginWaitCursor();
  BOOL bFound = GridSourceFindReplace(*m_pDataSource, request);
  EndWaitCursor();
  if (request.bRefused) return 1;
  if (bFound && !request.bReplaceAll) {
    int nColumn = DisplayOf(request.nFoundColumn);
    BOOL bSingle = !m_bRowSelection && !m_bColumnSelection && !m_bAllSelected;
    if (bSingle) {
      m_nSelCol1 = m_nSelCol2 = nColumn;
      m_nSelRow1 = m_nSelRow2 = request.nFoundRow;
    }
    m_nFoundCol = nColumn;
    m_nFoundRow = request.nFoundRow;
    if (Lay(nColumn).m_bVisible) {
      m_nFoundPos = request.nFoundPos;
      m_nFoundLen = request.strFind.GetLength();
      if (m_nSelCol1 >= 0 && m_nSelRow1 >= 0) m_bAllSelected = FALSE;
      EnsureCellVisible(nColumn, request.nFoundRow, FALSE, FALSE);
      Invalidate(FALSE);
    } else {
      m_nFoundPos = request.nFoundPos;
      PostMessage(g_nFindReplaceMsg, 0, lParam);
    }
    return 1;
  }
  if (request.bReplaceAll && bFound) {
    Invalidate(FALSE);
    UpdateStatusText();
  }
  if (m_bColumnSelection || m_bRowSelection || !bFound) {
    m_nFoundPos = m_nFoundLen = m_nFoundCol = -1;
    m_nFoundRow = -1;
  }
  Invalidate(FALSE);
  m_pDataSource->ResetFindState();
  CString message;
  AfxFormatString1(message, IDS_GRID_SEARCH_DONE, request.strFind);
  AfxMessageBox(message, MB_ICONINFORMATION);
  return 1;
}

void CLCGrid::GetColumnLayout(std::vector<CColumnLayout>& out) {
  int nCols = GetColumnCount();
  if (!nCols) return;
  out.resize(size_t(nCols));
  for (int c = 0; c < nCols; ++c) {
    out[size_t(c)] = Lay(c);
    out[size_t(c)].m_nSourceColumn = Src(c);
  }
}

// The new layouts keep the grid's display order unless the caller moved
// them: each is matched to the column it was handed out for, else (a
// layout made elsewhere) to its column by heading.
void CLCGrid::SetColumnLayout(const std::vector<CColumnLayout>& layouts) {
  int nCols = GetColumnCount();
  if (!nCols || int(layouts.size()) != nCols) return;
  std::vector<int> order;
  BOOL bSelectionMoved = FALSE;
  for (int i = 0; i < nCols; ++i) {
    const int nGiven = layouts[size_t(i)].m_nSourceColumn;
    int nSource = nGiven >= 0 && nGiven < nCols && std::find(order.begin(), order.end(), nGiven) == order.end()
                      ? nGiven
                      : -1;
    for (int s = 0; s < nCols && nSource < 0; ++s)
      if ((*m_pColumnLayouts)[size_t(s)].m_strHeading == layouts[size_t(i)].m_strHeading &&
          std::find(order.begin(), order.end(), s) == order.end())
        nSource = s;
    // A renamed column: its own place when that is free, else the first
    // column not taken yet, so that no column is shown twice.
    if (nSource < 0) nSource = Src(i);
    for (int s = 0; s < nCols && std::find(order.begin(), order.end(), nSource) != order.end(); ++s) nSource = s;
    order.push_back(nSource);
  }
  // The row held for writing keeps its texts as the columns showed them:
  // before a column turns to hex or back, it is written (or refused, and
  // the layout stays), as before a sort, so that no text is read in the
  // other form.
  BOOL bHexChanges = FALSE;
  for (int i = 0; i < nCols; ++i)
    bHexChanges |= layouts[size_t(i)].m_bHex != (*m_pColumnLayouts)[size_t(order[size_t(i)])].m_bHex;
  if (bHexChanges && !CommitBeforeReorder()) return;
  for (int i = 0; i < nCols; ++i) {
    if (layouts[size_t(i)].m_nWidth == -1) m_bAllSelected = m_bAutoFit = m_bAutoFitClearsAll = TRUE;
    if (m_bColumnSelection && !bSelectionMoved && Src(m_nSelIndex) == order[size_t(i)]) {
      m_nSelIndex = m_nSelCol1 = m_nSelCol2 = i;
      m_nHeaderCol = i - 1;
      bSelectionMoved = TRUE;
    }
  }
  // Formulas name columns by heading: renamed headings are renamed in them.
  CStringArray oldNames, newNames;
  for (int i = 0; i < nCols; ++i) {
    oldNames.Add((*m_pColumnLayouts)[size_t(order[size_t(i)])].m_strHeading);
    newNames.Add(layouts[size_t(i)].m_strHeading);
  }
  if (m_pDataSource) m_pDataSource->RenameFormulaReferences(oldNames, newNames);
  for (int i = 0; i < nCols; ++i) {
    CColumnLayout& target = (*m_pColumnLayouts)[size_t(order[size_t(i)])];
    target = layouts[size_t(i)];
    target.m_nSourceColumn = -1;
    if (target.m_nWidth == -1) target.m_nWidth = m_nMinColWidth;
  }
  m_columnOrder = order;
  StoreColumnOrder();
  UpdateHScrollBar();
  Invalidate(FALSE);
}

void CLCGrid::GetSelectionRect(RECT* pRect) const {
  pRect->left = std::min(m_nSelCol1, m_nSelCol2);
  pRect->right = std::max(m_nSelCol1, m_nSelCol2);
  pRect->top = std::min(m_nSelRow1, m_nSelRow2);
  pRect->bottom = std::max(m_nSelRow1, m_nSelRow2);
}

BOOL CLCGrid::StepSelectedRow(BOOL bForward) {
  if (!m_bRowSelection || !m_pDataSource) return TRUE;
  long nRow = m_nSelIndex + (bForward ? 1 : -1);
  if (nRow >= 0 && nRow < GetRowCount()) {
    int nAnchor = m_nSelCol1;
    SelectRow(nRow);
    m_nSelCol1 = nAnchor;
    EnsureCellVisible(0, nRow, TRUE, FALSE);
    Invalidate(FALSE);
  }
  return m_pDataSource->GetRowState(m_nSelIndex) != 1;
}

void CLCGrid::ApplyFilter() {
  if (!m_pDataSource) return;
  if (!CommitBeforeReorder()) return;
  m_lockedRows.RemoveAll();
  m_lockedSlots.RemoveAll();
  ScrollVertTo(0);
  m_nTopRow = 0;
  m_pDataSource->ApplyFilter();
  Invalidate(FALSE);
  UpdateWindow();
  UpdateVScrollBar();
}

void CLCGrid::SetFilterConditions(const std::vector<CFilterCondition>& conditions) {
  if (m_pAttributes) m_pAttributes->m_filterConditions = conditions;
}

void CLCGrid::GetFilterConditions(std::vector<CFilterCondition>& out) const {
  if (m_pAttributes) out = m_pAttributes->m_filterConditions;
}

int CLCGrid::GetPendingChangeCount() const {
  return m_pDataSource ? int(m_pDataSource->GetUncommittedWriteCount()) : 0;
}

void CLCGrid::RemoveAllRows() {
  m_bRowPicked = FALSE;
  if (m_pDataSource) m_pDataSource->RemoveAllRows();
  m_nEditRow = -1;
  m_nHeaderCol = m_nResizeStartX = m_nResizeStartWidth = m_nSelIndex = -1;
  m_nNewRow = -1;
  m_bInserting = m_bRowEdited = m_bRowSelection = m_bColumnSelection = m_bAllSelected = m_bBusy = FALSE;
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void CLCGrid::SetStatementText(const CString& strSql) {
  if (m_pDataSource) m_pDataSource->SetSql(strSql);
}

void CLCGrid::GetStatementText(CString& strOut) const {
  if (m_pDataSource) m_pDataSource->GetSql(strOut);
}
