// CLCGrid mouse input: hit testing, the selection kinds, moving the current
// cell with the commit of a row being left, column resizing, fitting and
// moving, and the notifications posted for the owning form object.
#include <algorithm>

#include "engine/GridDataSource.h"
#include "grid/LCGrid.h"
#include "ui/Afx.h"
#include "grid/LCGridStrings.h"
#include "ui/DC.h"
#include "afx/MsgBox.h"

namespace {

LPARAM PointParam(CPoint point) {
  return MAKELPARAM(WORD(point.x), WORD(point.y));
}

// The sum is made in 32 bits: the low 16 hold the column, the high 16 the row.
WPARAM CellParam(int nColumn, long nRow) {
  return WPARAM(DWORD(nColumn) + DWORD(nRow) * 65536u);
}

}  // namespace

BOOL CLCGrid::IsKeyDown(int nVirtKey) {
  // The top bit says that the key is down now; the other bits are masked off.
  return (GetAsyncKeyState(nVirtKey) & 0x8000) != 0;
}

// Lists the rows on screen from top to bottom. With top row 2, four visible rows and row 5 locked
// at slot 0, the loop collects 2, 3, 4, 6 and 7, one more than fits for a row cut at the bottom,
// and the result is 5, 2, 3, 4, 6, 7.
void CLCGrid::RebuildRowMap() {
  m_displayRows.RemoveAll();
  long nRows = GetRowCount();
  auto isLocked = [&](long r) {
    for (INT_PTR i = 0; i < m_lockedRows.GetSize(); ++i)
      if (long(m_lockedRows[i]) == r) return true;
    return false;
  };
  long nNext = m_nTopRow;
  // m_nTopRow counts scrolled rows only. With row 0 locked and the top at 0, the first scrolled
  // row is therefore 1.
  for (INT_PTR i = 0; i < m_lockedRows.GetSize(); ++i)
    if (long(m_lockedRows[i]) <= nNext) ++nNext;
  for (int n = 0; n <= std::max(m_nVisibleRows, 0) && nNext < nRows; ++nNext)
    if (!isLocked(nNext)) m_displayRows.Add(DWORD(nNext)), ++n;
  for (INT_PTR i = 0; i < m_lockedRows.GetSize(); ++i) {
    // The slot is held to the length of the list, so with few rows a locked row goes to the end
    // instead of leaving a gap.
    INT_PTR nSlot = std::min<INT_PTR>(m_lockedSlots[i], m_displayRows.GetSize());
    m_displayRows.InsertAt(nSlot, m_lockedRows[i]);
  }
}

LRESULT CLCGrid::OnRebuildRows(WPARAM, LPARAM) {
  RebuildRowMap();
  return 0;
}

// On FALSE both entries are -1. bCellsOnly turns down the row header; bClamp moves a point outside
// the cells to a nearby one instead of failing. The row given back is a stored row, not a display
// row: DisplayRowOfHit turns it into the latter while a new row is shown.
BOOL CLCGrid::HitTest(CPoint point, int cell[2], BOOL bCellsOnly, BOOL bClamp) {
  cell[0] = cell[1] = -1;
  if (!IsReady()) return FALSE;
  if (bCellsOnly && !bClamp && point.x < m_nRowHeaderWidth) return FALSE;
  int nCols = GetColumnCount(), nHit = -1, nLastVisible = -1, nAnchoredEnd = m_nRowHeaderWidth + AnchoredWidth();
  // Anchored columns lie over the scrolled ones: they are hit first.
  for (int pass = 0; pass < 2 && nHit < 0; ++pass)
    for (int c = 0; c < nCols && nHit < 0; ++c) {
      const CColumnLayout& layout = Lay(c);
      if (!layout.m_bVisible || bool(layout.m_bLocked) != (pass == 0)) continue;
      nLastVisible = std::max(nLastVisible, c);
      int xLeft, xRight;
      ColumnEdges(c, xLeft, xRight);
      // The first column whose right edge reaches the point is the hit. A scrolled column does not
      // count where anchored ones cover it, but a point in the row header still finds a column.
      if (point.x <= xRight && (pass == 0 || point.x >= nAnchoredEnd || point.x < m_nRowHeaderWidth)) nHit = c;
    }
  if (nHit < 0) {
    if (!bClamp) return FALSE;
    nHit = nLastVisible;
  }
  if (m_nRowHeight <= 0 || nHit < 0) return FALSE;
  long nRows = GetRowCount();
  // With a header of 24 and rows of 20 pixels, y = 44 is slot 0 and y = 45 is slot 1.
  long nRow = point.y <= m_nHeaderHeight ? -1 : SlotRow((point.y - m_nHeaderHeight - 1) / m_nRowHeight);
  // An empty slot below the header is made a row past the end, so that it is not taken for the
  // header and clamps to the last row rather than to row 0.
  if (nRow < 0 && point.y > m_nHeaderHeight) nRow = nRows + 1;
  if (nRow < 0) {
    if (!bClamp) return FALSE;
    nRow = 0;
  }
  if (nRow > nRows || (nRow == nRows && !m_bInserting)) {
    if (!bClamp) return FALSE;
    nRow = std::max(nRows - 1, 0L);
  }
  m_bHitBelowNewRow = FALSE;
  // With the new row at 3, display row 3 gives 3, display row 4 gives 3 with m_bHitBelowNewRow
  // set, and display row 5 gives 4. The flag tells the first two apart.
  if (m_bInserting && m_nNewRow >= m_nTopRow && m_nNewRow < m_nTopRow + std::max(m_nVisibleRows, 1) + 1 && nRow > m_nNewRow) {
    --nRow;
    if (nRow == m_nNewRow) m_bHitBelowNewRow = TRUE;
  }
  cell[0] = nHit;
  cell[1] = int(nRow);
  return TRUE;
}

void CLCGrid::EnsureCellVisible(int nColumn, long nRow, BOOL bKeepColumn, BOOL bUpdateNow) {
  CColumnLayout* pLayout = GetLayout(nColumn);
  if (!pLayout || !pLayout->m_bVisible) return;
  // A locked row stays on screen whatever the top row is.
  for (INT_PTR i = 0; i < m_lockedRows.GetSize(); ++i)
    if (long(m_lockedRows[i]) == nRow) return;
  CRect rc;
  GetClientRect(&rc);
  BOOL bScrolled = FALSE;
  int nAnchored = AnchoredWidth();
  // For a whole selected row, bKeepColumn leaves the horizontal position alone: the column then
  // only stands for the row.
  if (nAnchored < rc.Width() && m_bHScroll && !pLayout->m_bLocked && !(m_bRowSelection && bKeepColumn)) {
    int xLeft, xRight;
    ColumnEdges(nColumn, xLeft, xRight);
    int nPos = GetScrollPos(SB_HORZ);
    // Scrolls just far enough to show the right edge: edge 530 in a window of 500 at position 40
    // gives 71. A column too wide to fit is lined up by its left edge instead, when that is
    // hidden.
    if (xRight > rc.right && xRight - xLeft < rc.Width() - m_nRowHeaderWidth) {
      ScrollHorzTo(nPos + xRight - rc.right + 1);
      bScrolled = TRUE;
    } else if (xLeft < m_nRowHeaderWidth + nAnchored) {
      ScrollHorzTo(nPos - (m_nRowHeaderWidth + nAnchored - xLeft));
      bScrolled = TRUE;
    }
  }
  if (m_bVScroll && nRow >= 0) {
    int nPos = m_nTopRow;
    // The target is counted like the scroll position, without locked rows at or before the top:
    // with row 2 locked and the top at 10, row 15 is position 14.
    long nTarget = nRow;
    for (INT_PTR i = 0; i < m_lockedRows.GetSize(); ++i)
      if (long(m_lockedRows[i]) <= nPos) --nTarget;
    int nPage = std::max(m_nVisibleRows - int(m_lockedRows.GetSize()), 1);
    if (nTarget < nPos) {
      ScrollVertTo(int(std::max(nTarget, 0L)));
      bScrolled = TRUE;
    } else if (nTarget >= nPos + nPage) {
      // Puts the row at the bottom: target 20 with a page of 8 gives top position 13, showing 13
      // to 20.
      ScrollVertTo(int(nTarget - nPage + 1));
      bScrolled = TRUE;
    }
  }
  if (bScrolled) {
    Invalidate(FALSE);
    if (bUpdateNow) UpdateWindow();
  }
}

void CLCGrid::ScrollVertTo(int nPos) {
  if (!m_bVScroll) return;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  GetScrollInfo(SB_VERT, &si);
  // The highest position a scroll bar reaches is nMax - nPage + 1: for 99 and 20 it is 80.
  nPos = std::clamp(nPos, 0, std::max(0, si.nMax - int(si.nPage) + 1));
  SetScrollPos(SB_VERT, nPos);
  // The top row and the bar's position must stay equal, and the row map depends on the top row, so
  // the three are changed together here.
  m_nTopRow = nPos;
  if (m_lockedRows.GetSize()) RebuildRowMap();
}

void CLCGrid::ScrollHorzTo(int nPos) {
  if (!m_bHScroll) return;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  GetScrollInfo(SB_HORZ, &si);
  // The horizontal position is kept in the scroll bar itself. Redrawing is left to the caller.
  SetScrollPos(SB_HORZ, std::clamp(nPos, 0, std::max(0, si.nMax - int(si.nPage) + 1)));
}

// Targets are display rows: while a new row is shown it is row m_nNewRow
// and the rows after it stand one further down, so the keyboard and the
// mouse name the same row whatever the pointer rests on.
BOOL CLCGrid::CommitLeavingRow(long nTarget, BOOL bAlways) {
  // bAlways commits even when the target is the pending row itself, for steps that end cell
  // editing. FALSE means that the row could not be written, and the caller must give up its move.
  if (m_bInserting && (bAlways || nTarget != m_nNewRow))
    if (!EndInsert(TRUE)) return FALSE;
  if (!m_bInserting && m_bRowEdited && (bAlways || nTarget != m_nEditRow))
    if (!EndRowEdit(TRUE)) return FALSE;
  return TRUE;
}

BOOL CLCGrid::CommitBeforeReorder() {
  if (m_bCellEditing) HideCellEdit();
  return CommitLeavingRow(-1, TRUE);
}

// Gives the row number that is valid after the commit, or -1. With 10 rows, a new row at 3 and
// target 7: if the new row is written the count becomes 11 and 7 stays; if it is dropped the count
// is still 10 and the target becomes 6.
long CLCGrid::CommitToRow(long nRow, BOOL bAlways) {
  const BOOL bWasInserting = m_bInserting;
  const long nNewRow = m_nNewRow, nRowsBefore = GetRowCount();
  if (!CommitLeavingRow(nRow, bAlways)) return -1;
  // A written new row keeps its place; one dropped unwritten gives its
  // place back to the rows after it.
  if (bWasInserting && !m_bInserting && GetRowCount() == nRowsBefore && nRow > nNewRow) --nRow;
  return nRow;
}

// The reverse of the last step in HitTest: with the new row at 3, a hit of 4 becomes 5, and a hit
// of 3 becomes 4 only when it lay below the new row.
long CLCGrid::DisplayRowOfHit(long nRow) const {
  if (m_bInserting && nRow >= 0 && (nRow > m_nNewRow || (nRow == m_nNewRow && m_bHitBelowNewRow))) ++nRow;
  return nRow;
}

// Returns 0 when the move is refused, 1 when the cell is current and no row was left, and 2 when a
// pending row was committed on the way. OnLButtonDown takes the capture only on 1.
int CLCGrid::MoveCurrentCell(int nColumn, long nRow, BOOL bSetCorner, BOOL bCommit) {
  int nCols = GetColumnCount();
  long nRows = GetRowCount();
  if (!nCols || nColumn < 0 || nColumn >= nCols || nRow < 0 || nRow > nRows) return 0;
  if (nRow == nRows && !m_bInserting) return 0;
  m_nFoundPos = m_nFoundLen = m_nFoundCol = -1;
  m_nFoundRow = -1;
  if (m_pFindDialog && m_pDataSource) m_pDataSource->ResetFindState();
  // Already the current cell: no commit and no notification, just the other corner of the block
  // brought back.
  if (nColumn == m_nSelCol1 && nRow == m_nSelRow1) {
    if (bSetCorner) m_nSelCol2 = nColumn, m_nSelRow2 = nRow;
    Invalidate(FALSE);
    return 1;
  }
  if (!Lay(nColumn).m_bVisible) return 0;
  int nResult = 1;
  if (bCommit) {
    // Worked out before the commit, which ends the state it looks at.
    BOOL bWould = (m_bInserting && nRow != m_nNewRow) || (!m_bInserting && m_bRowEdited && nRow != m_nEditRow);
    nRow = CommitToRow(nRow, FALSE);
    if (nRow < 0) return 0;
    if (bWould) nResult = 2;
  }
  // Compared with the old position, so these come before the fields are set. They are posted and
  // thus handled after the move is complete.
  if (nColumn != m_nSelCol1 || nRow != m_nSelRow1) PostMessage(WM_GRID_CELL_CHANGED, CellParam(nColumn, nRow));
  if (nColumn != m_nSelCol1) PostMessage(WM_GRID_COLUMN_CHANGED, CellParam(nColumn, nRow));
  if (nRow != m_nSelRow1) PostMessage(WM_GRID_ROW_CHANGED, CellParam(nColumn, nRow));
  m_nSelCol1 = nColumn;
  m_nSelRow1 = nRow;
  if (bSetCorner) m_nSelCol2 = nColumn, m_nSelRow2 = nRow;
  Invalidate(FALSE);
  UpdateWindow();
  if (m_pDataSource) m_pDataSource->ResetFindState();
  HideHint();
  return nResult;
}

BOOL CLCGrid::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    // The edit control messages are used here to ask for and set whether the user, rather than the
    // program, chose the current row.
    case EM_GETMODIFY:
      *pResult = m_bRowPicked;
      return TRUE;
    case EM_SETMODIFY:
      m_bRowPicked = wParam != 0;
      *pResult = 0;
      return TRUE;
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_MOUSEMOVE:
    case WM_KEYDOWN: case WM_CHAR: case WM_TIMER:
      break;
    default:
      return CWnd::OnWndMsg(message, wParam, lParam, pResult);
  }
  // What the user's input does to the row the grid stands on. The
  // placements the grid makes while it handles the input are the user's.
  const BOOL bPicked = m_bRowPicked;
  const long nRow = m_nSelRow1;
  // Handling the message may destroy the window. The handle is kept in a local so that it can be
  // tested before a member is touched.
  const HWND hWnd = m_hWnd;
  const BOOL bHandled = CWnd::OnWndMsg(message, wParam, lParam, pResult);
  if (::IsWindow(hWnd)) m_bRowPicked = bPicked || m_nSelRow1 != nRow;
  return bHandled;
}

void CLCGrid::SetCurrentCell(int nColumn, long nRow) {
  // A placement by the program is not the user's choice; during input OnWndMsg sets the flag again
  // afterwards.
  m_bRowPicked = FALSE;
  m_bRowSelection = m_bColumnSelection = m_bAllSelected = FALSE;
  if (nColumn != -1) {
    MoveCurrentCell(nColumn, nRow, TRUE, TRUE);
  } else if (nRow != -1) {
    // Column -1 with a row selects the whole row, and -1 for both clears the cell.
    SelectRow(nRow);
  } else {
    m_nSelCol1 = m_nSelCol2 = -1;
    m_nSelRow1 = m_nSelRow2 = -1;
  }
  if (GetSafeHwnd()) {
    Invalidate(FALSE);
    UpdateWindow();
  }
}

// Does not redraw; callers invalidate when they have set the new state.
void CLCGrid::ClearSelection() {
  m_nSelCol1 = m_nSelCol2 = -1;
  m_nSelRow1 = m_nSelRow2 = -1;
  m_bRowSelection = m_bColumnSelection = m_bAllSelected = FALSE;
}

void CLCGrid::SelectRow(long nRow) {
  m_bRowPicked = FALSE;
  // A row past the end leaves nothing selected as a whole. ShowRow looks at m_bRowSelection to
  // find this out.
  if (nRow >= GetRowCount() && !(m_bInserting && nRow == m_nNewRow)) {
    m_bRowSelection = m_bColumnSelection = m_bAllSelected = FALSE;
    return;
  }
  m_bColumnSelection = m_bAllSelected = FALSE;
  m_bRowSelection = TRUE;
  m_nSelIndex = int(nRow);
  m_nSelCol1 = m_nSelCol2 = -1;
  // The row is kept here as well, with column -1 for no current cell, so OnWndMsg also notices a
  // change of row under whole-row selection.
  m_nSelRow1 = m_nSelRow2 = nRow;
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void CLCGrid::ShowRow(long nRow) {
  SelectRow(nRow);
  m_nRowToShow = -1;
  if (!m_bRowSelection) return;
  // How many rows fit is known from the first drawing on.
  if (m_nVisibleRows < 0) {
    // Kept for later, since scrolling to a row needs to know how many rows fit.
    m_nRowToShow = nRow;
    return;
  }
  ScrollToRow(nRow);
}

void CLCGrid::ScrollToRow(long nRow) {
  // The range must match the present row count first, because ScrollVertTo limits the position by
  // it.
  UpdateVScrollBar();
  // The first column shown stands for the row: the grid scrolls down to
  // it, not across.
  for (int c = 0; c < GetColumnCount(); ++c)
    if (CColumnLayout* pLayout = GetLayout(c); pLayout && pLayout->m_bVisible) {
      EnsureCellVisible(c, nRow, TRUE, FALSE);
      return;
    }
}

void CLCGrid::SelectColumn(int nColumn) {
  m_bRowSelection = m_bAllSelected = FALSE;
  m_bColumnSelection = TRUE;
  m_nSelIndex = nColumn;
  m_nSelCol1 = m_nSelCol2 = nColumn;
  m_nSelRow1 = m_nSelRow2 = -1;
  // Keeps the rule that m_nHeaderCol + 1 is the header's column, also for a column chosen with the
  // keyboard or just moved.
  m_nHeaderCol = nColumn - 1;
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void CLCGrid::OnLButtonDown(UINT nFlags, CPoint point) {
  CWnd::OnLButtonDown(nFlags, point);
  if (m_bPanning) {
    EndPanning();
    return;
  }
  if (!IsReady()) return;
  // The button counts as up during the mouse move sent next, so OnMouseMove works out afresh what
  // lies under the press: header or cells, which column, and whether a resize starts.
  m_bHintRequested = m_bButtonDown = FALSE;
  SendMessage(WM_MOUSEMOVE, nFlags, PointParam(point));
  m_bButtonDown = TRUE;
  if (m_bCellEditing && m_pCellEdit && m_pCellEdit->GetSafeHwnd()) {
    // Invalid hex text keeps its editor open and focused, and the click goes no further.
    if (!m_pCellEdit->IsHexTextValid()) {
      AfxMessageBox(GridString(IDS_GRID_BAD_HEX), MB_ICONEXCLAMATION);
      m_pCellEdit->ShowWindow(SW_SHOW);
      m_pCellEdit->SetFocus();
      return;
    }
    HideCellEdit();
  }
  if (GetFocus() != this) SetFocus();
  if (m_bOverHeader) {
    if (m_bListMode) {
      if (m_bResizing || m_nHeaderCol + 1 >= GetColumnCount()) return;
      // Nothing is posted yet: OnLButtonUp does it if the pointer is still on the pressed header.
      m_bHeaderPressed = m_bHeaderClick = TRUE;
      SetCapture();
      RedrawHeader();
      return;
    }
    // The resize was set up by the mouse move sent above and goes on in OnMouseMove while the
    // button is held.
    if (m_bResizing) return;
    if (!CommitLeavingRow(-1, TRUE)) return;
    int nColumn = m_nHeaderCol + 1;
    if (nColumn >= GetColumnCount()) return;
    if (m_bEnhHeaders && m_bEnhButtonsShown) {
      // Distance from the column's right edge picks the button: 10 pixels is button 1, 20 is
      // button 2 and 30 is button 3.
      int d = m_nHeaderColRight - point.x, dy = m_nHeaderHeight / 2 - point.y;
      if (d > 4 && d < 36 && dy >= -4 && dy <= 6) {
        m_nEnhButton = d <= 13 ? 1 : (d >= 15 && d <= 23) ? 2 : 3;
        SetCapture();
        RedrawHeader();
        return;
      }
    }
    ClearSelection();
    if (m_nHeaderCol == -2) {
      m_bAllSelected = TRUE;
    } else {
      SelectColumn(nColumn);
      EnsureCellVisible(nColumn, m_nTopRow, FALSE, FALSE);
      // With a column selected, the next mouse move under this flag starts dragging it.
      m_bCaptured = TRUE;
      SetCapture();
    }
    Invalidate(FALSE);
    UpdateWindow();
    if (m_pFindDialog) m_pDataSource->ResetFindState();
    PostMessage(WM_GRID_HEADER_CLICK, WPARAM(m_nHeaderCol == -2 ? -1 : nColumn), PointParam(point));
    return;
  }
  int cell[2];
  if (HitTest(point, cell, TRUE, FALSE)) {
    // HitTest gives the new row and the stored row below it the same number; the flag keeps them
    // apart. The new row has no stored state to ask for.
    BOOL bNew = m_bInserting && cell[1] == m_nNewRow && !m_bHitBelowNewRow;
    long nRow = DisplayRowOfHit(cell[1]);
    if (bNew || m_pDataSource->GetRowState(cell[1]) != 1) {
      if (m_bListMode) {
        if (nRow != m_nSelIndex) PostMessage(WM_GRID_ROW_CHANGED, CellParam(cell[0], nRow));
        SelectRow(nRow);
        EnsureCellVisible(cell[0], nRow, TRUE, FALSE);
        Invalidate(FALSE);
      } else {
        m_bRowSelection = m_bColumnSelection = m_bAllSelected = FALSE;
        EnsureCellVisible(cell[0], nRow, FALSE, FALSE);
        if (MoveCurrentCell(cell[0], nRow, TRUE, TRUE) == 1) {
          m_bCaptured = TRUE;
          SetCapture();
        }
        // The commit may have shifted the row or refused the move, so the posted row is the one
        // now current.
        nRow = m_nSelRow1;
      }
      PostMessage(WM_GRID_CELL_CLICK, CellParam(cell[0], nRow), PointParam(point));
    } else {
      // A deleted row is selected whole; the row being edited is left.
      nRow = CommitToRow(nRow, TRUE);
      if (nRow < 0) return;
      SelectRow(nRow);
      EnsureCellVisible(0, nRow, TRUE, FALSE);
      UpdateWindow();
      if (m_pFindDialog) m_pDataSource->ResetFindState();
      PostMessage(WM_GRID_ROW_CLICK, WPARAM(nRow), PointParam(point));
    }
    return;
  }
  if (!m_bRowHeader) return;
  int nLast = -1;
  for (int c = 0; c < GetColumnCount(); ++c)
    if (Lay(c).m_bVisible) nLast = c;
  int xLeft = 0, xRight = 0;
  if (nLast >= 0) ColumnEdges(nLast, xLeft, xRight);
  // To the right of the last shown column there is no row to select.
  if (point.x < xRight && HitTest(point, cell, FALSE, FALSE)) {
    long nRow = CommitToRow(DisplayRowOfHit(cell[1]), TRUE);
    if (nRow < 0) return;
    SelectRow(nRow);
    EnsureCellVisible(0, nRow, TRUE, FALSE);
    m_bCaptured = TRUE;
    SetCapture();
    UpdateWindow();
    if (m_pFindDialog) m_pDataSource->ResetFindState();
    PostMessage(WM_GRID_ROW_CLICK, WPARAM(nRow), PointParam(point));
    return;
  }
  // A click on empty space clears the selection, unless a row is still pending.
  if (!m_bInserting && !m_bRowEdited) {
    ClearSelection();
    Invalidate(FALSE);
  }
}

void CLCGrid::OnLButtonUp(UINT nFlags, CPoint point) {
  CWnd::OnLButtonUp(nFlags, point);
  if (m_bResizing) {
    ReleaseCapture();
    m_bResizing = FALSE;
    ::SetCursor(m_hCursor);
  } else if (m_bDraggingColumn) {
    ReleaseCapture();
    m_bDraggingColumn = FALSE;
    MoveColumn(m_nHeaderCol + 1, m_nDropColumn);
    Invalidate(FALSE);
  } else if (m_bHeaderClick) {
    ReleaseCapture();
    m_bHeaderClick = FALSE;
    // Saved before the header is redrawn in its released state.
    BOOL bPressed = m_bHeaderPressed;
    m_bHeaderPressed = FALSE;
    RedrawHeader();
    if (bPressed) PostMessage(WM_GRID_LIST_HEADER_CLICK, WPARAM(m_nHeaderCol + 1));
  } else if (m_nEnhButton) {
    ReleaseCapture();
    int nColumn = m_nHeaderCol + 1;
    // The number is negative when the button was let go off the pressed one, so nothing happens
    // then. Button 1 hides the column, but the last shown one stays.
    if (m_nEnhButton == 1 && GetLayout(nColumn)) {
      int nVisible = 0;
      for (const CColumnLayout& layout : *m_pColumnLayouts) nVisible += layout.m_bVisible ? 1 : 0;
      if (nVisible >= 2) {
        Lay(nColumn).m_bVisible = FALSE;
        Invalidate(FALSE);
      } else {
        AfxMessageBox(GridString(IDS_GRID_ONE_COLUMN_VISIBLE), MB_ICONEXCLAMATION);
      }
    }
    m_nEnhButton = 0;
    RedrawHeader();
  } else if (m_bCaptured) {
    ReleaseCapture();
    m_bCaptured = FALSE;
  }
  m_bButtonDown = FALSE;
}

void CLCGrid::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CWnd::OnLButtonDblClk(nFlags, point);
  if (!IsReady()) return;
  if (m_bCellEditing) HideCellEdit();
  if (point.y >= m_nHeaderHeight) {
    int cell[2];
    if (HitTest(point, cell, TRUE, FALSE)) {
      BOOL bNew = m_bInserting && cell[1] == m_nNewRow && !m_bHitBelowNewRow;
      if (!bNew && m_pDataSource->GetRowState(cell[1]) == 1) return;
      if (!m_bListMode && !MoveCurrentCell(cell[0], DisplayRowOfHit(cell[1]), TRUE, TRUE)) return;
      BeginCellEdit(0, 0);
    } else if (m_bRowSelection && IsCommitAtEnd() && m_bAllowEdit) {
      // Off the cells (the row header) with a whole row selected.
      OpenRowEditDialog(m_nSelIndex);
    }
    return;
  }
  if (m_bResizing || m_bAllSelected) {
    m_bAutoFit = TRUE;
    Invalidate(FALSE);
    // The redraw is forced while m_bAutoFit and m_bResizing are both still set, so drawing sees
    // them; m_bResizing is cleared only afterwards.
    UpdateWindow();
    m_bResizing = FALSE;
    ReleaseCapture();
    ::SetCursor(m_hCursor);
  }
}

void CLCGrid::OnRButtonDown(UINT nFlags, CPoint point) {
  CWnd::OnRButtonDown(nFlags, point);
  if (m_bPanning) {
    EndPanning();
    return;
  }
  if (!IsReady() || m_bDraggingColumn || m_bListMode) return;
  if (m_bCellEditing && m_pCellEdit && m_pCellEdit->GetSafeHwnd()) {
    if (!m_pCellEdit->IsHexTextValid()) {
      AfxMessageBox(GridString(IDS_GRID_BAD_HEX), MB_ICONEXCLAMATION);
      return;
    }
    HideCellEdit();
  }
  SetFocus();
  BOOL bEnh = m_bEnhHeaders;
  // Enhanced headers would make the mouse move below take the capture, so they are switched off
  // just for that call.
  m_bEnhHeaders = FALSE;
  m_bButtonDown = FALSE;
  SendMessage(WM_MOUSEMOVE, nFlags, PointParam(point));
  m_bEnhHeaders = bEnh;
  if (m_bOverHeader) {
    int nColumn = m_nHeaderCol + 1;
    if (nColumn >= GetColumnCount()) return;
    if (!CommitLeavingRow(-1, TRUE)) return;
    int c1 = std::min(m_nSelCol1, m_nSelCol2), c2 = std::max(m_nSelCol1, m_nSelCol2);
    // A right click inside the selected columns keeps them, so the menu applies to the selection;
    // elsewhere the column under the pointer is selected first.
    BOOL bKeep = m_bColumnSelection && nColumn >= c1 && nColumn <= c2;
    if (!bKeep) {
      ClearSelection();
      if (m_pFindDialog) m_pDataSource->ResetFindState();
      if (m_nHeaderCol == -2) {
        m_bAllSelected = TRUE;
        nColumn = -1;
      } else {
        SelectColumn(nColumn);
        EnsureCellVisible(nColumn, m_nTopRow, FALSE, FALSE);
      }
    }
    Invalidate(FALSE);
    UpdateWindow();
    PostMessage(WM_GRID_HEADER_MENU, WPARAM(nColumn), PointParam(point));
    return;
  }
  int cell[2];
  if (HitTest(point, cell, TRUE, FALSE)) {
    long nRow = DisplayRowOfHit(cell[1]);
    int c1 = std::min(m_nSelCol1, m_nSelCol2), c2 = std::max(m_nSelCol1, m_nSelCol2);
    long r1 = std::min(m_nSelRow1, m_nSelRow2), r2 = std::max(m_nSelRow1, m_nSelRow2);
    BOOL bInside = !m_bRowSelection && !m_bColumnSelection && !m_bAllSelected && cell[0] >= c1 && cell[0] <= c2 &&
                   nRow >= r1 && nRow <= r2;
    // Inside the selected block neither the cell nor a pending row is touched. Outside it the cell
    // moves first, and the row is read back in case the commit shifted it.
    if (!bInside) {
      BOOL bNew = m_bInserting && cell[1] == m_nNewRow && !m_bHitBelowNewRow;
      if (!bNew && m_pDataSource->GetRowState(cell[1]) == 1) return;
      EnsureCellVisible(cell[0], nRow, FALSE, FALSE);
      m_bRowSelection = m_bColumnSelection = m_bAllSelected = FALSE;
      if (!MoveCurrentCell(cell[0], nRow, TRUE, TRUE)) return;
      nRow = m_nSelRow1;
    }
    PostMessage(WM_GRID_CELL_MENU, CellParam(cell[0], nRow), PointParam(point));
    return;
  }
  if (!m_bRowHeader || point.x >= m_nRowHeaderWidth) return;
  if (HitTest(point, cell, FALSE, FALSE)) {
    long nRow = DisplayRowOfHit(cell[1]);
    long r1 = std::min(m_nSelRow1, m_nSelRow2), r2 = std::max(m_nSelRow1, m_nSelRow2);
    if (!(m_bRowSelection && nRow >= r1 && nRow <= r2)) {
      nRow = CommitToRow(nRow, TRUE);
      if (nRow < 0) return;
      SelectRow(nRow);
    }
    PostMessage(WM_GRID_ROW_MENU, WPARAM(nRow), PointParam(point));
  } else if (m_nVisibleRows == 0) {
    ClearSelection();
    Invalidate(FALSE);
    PostMessage(WM_GRID_ROW_MENU, WPARAM(-1), PointParam(point));
  }
}

void CLCGrid::OnMouseMove(UINT nFlags, CPoint point) {
  CWnd::OnMouseMove(nFlags, point);
  m_ptMouse = point;
  if (!IsReady()) return;
  HCURSOR hCursor = m_hCursor;
  // Both are needed: the press began in this grid, and the button is still down in this message.
  BOOL bHeld = m_bButtonDown && (nFlags & MK_LBUTTON);
  if (!bHeld) {
    if (point.y < 0) {
      if (GetCapture() == this && !m_bPanning) ReleaseCapture();
      return;
    }
    if (!m_bPanning && point.y < m_nHeaderHeight) {
      m_bOverHeader = TRUE;
      BOOL bWasResizing = m_bResizing;
      m_bResizing = FALSE;
      int nAnchored = AnchoredWidth(), nHeaderCol = m_bRowHeader && point.x < m_nRowHeaderWidth ? -2 : -1;
      m_nHeaderColRight = -1;
      for (int c = 0; c < GetColumnCount(); ++c) {
        const CColumnLayout& layout = Lay(c);
        if (!layout.m_bVisible) continue;
        int xLeft, xRight;
        ColumnEdges(c, xLeft, xRight);
        // A column scrolled wholly under the anchored ones cannot be pointed at.
        if (!layout.m_bLocked && xRight < m_nRowHeaderWidth + nAnchored) continue;
        // Two pixels to either side of the right edge start a resize, unless the width is locked.
        if (std::abs(point.x - xRight) < 3 && !layout.m_bLockedWidth) {
          // During a resize this is the column itself, not one less, which is why the dragging
          // branch uses it without + 1.
          m_nHeaderCol = c;
          m_nResizeStartX = point.x;
          m_nResizeStartWidth = int(layout.m_nWidth);
          m_bResizing = TRUE;
          hCursor = LoadCursor(nullptr, IDC_SIZEWE);
          break;
        }
        if (xRight < point.x && nHeaderCol != -2) nHeaderCol = c;
        if (xRight >= point.x && m_nHeaderColRight < 0) m_nHeaderColRight = xRight;
      }
      if (!m_bResizing) {
        if (nHeaderCol != m_nHeaderCol) m_bEnhButtonsShown = FALSE;
        m_nHeaderCol = nHeaderCol;
        if (m_bEnhHeaders) m_bEnhButtonsShown = TRUE;
      }
      if (m_bResizing || m_bEnhHeaders) {
        // The capture lets the grid see the pointer leave the header, so that the resize state or
        // the buttons can be taken back.
        if (GetCapture() != this) SetCapture();
      } else if ((bWasResizing || GetCapture() == this) && !m_bCaptured) {
        ReleaseCapture();
      }
      if (m_bEnhHeaders) RedrawHeader();
    } else if (!m_bPanning) {
      m_bOverHeader = FALSE;
      if (m_bResizing) {
        m_bResizing = FALSE;
        if (GetCapture() == this) ReleaseCapture();
      }
    }
  } else if (m_bResizing) {
    // Measured from where the drag began: width 80 grabbed at x = 200 and dragged to 230 gives
    // 110, but not less than the minimum.
    int nWidth = std::max(point.x + m_nResizeStartWidth - m_nResizeStartX, m_nMinColWidth);
    CColumnLayout* pLayout = GetLayout(m_nHeaderCol);
    if (pLayout) {
      if (IsKeyDown(VK_SHIFT)) {
        // Growth since the last move, as the dragged column already has its earlier width: the
        // other shown columns without a locked width change by the same amount.
        int nGrow = nWidth - int(pLayout->m_nWidth);
        for (CColumnLayout& layout : *m_pColumnLayouts)
          if (layout.m_bVisible && !layout.m_bLockedWidth)
            layout.m_nWidth = std::max(int(layout.m_nWidth) + nGrow, m_nMinColWidth);
      } else {
        pLayout->m_nWidth = nWidth;
      }
    }
    hCursor = LoadCursor(nullptr, IDC_SIZEWE);
    Invalidate(FALSE);
    UpdateWindow();
    UpdateHScrollBar();
    UpdateVScrollBar();
  } else if (m_bHeaderClick) {
    int cell = -1;
    if (point.y >= 0 && point.y < m_nHeaderHeight && point.x >= m_nRowHeaderWidth)
      for (int c = 0; c < GetColumnCount() && cell < 0; ++c) {
        int xLeft, xRight;
        ColumnEdges(c, xLeft, xRight);
        if (xLeft >= 0 && point.x >= xLeft && point.x <= xRight) cell = c;
      }
    BOOL bPressed = cell == m_nHeaderCol + 1;
    if (bPressed != m_bHeaderPressed) {
      m_bHeaderPressed = bPressed;
      RedrawHeader();
    }
  } else if (m_nEnhButton) {
    int d = m_nHeaderColRight - point.x, dy = m_nHeaderHeight / 2 - point.y;
    int nButton = 0;
    if (d >= 5 && d <= 35 && dy >= -4 && dy <= 6) nButton = d <= 13 ? 1 : (d >= 15 && d <= 23) ? 2 : 3;
    // The size of the number names the pressed button, and a minus sign means the pointer is off
    // it. Going back onto the button makes it positive again.
    int nNew = nButton == std::abs(m_nEnhButton) ? std::abs(m_nEnhButton) : -std::abs(m_nEnhButton);
    if (nNew != m_nEnhButton) {
      m_nEnhButton = nNew;
      RedrawHeader();
    }
  } else if (m_bColumnSelection && GetLayout(m_nHeaderCol + 1) && (m_bDraggingColumn || m_bCaptured)) {
    if (!m_bDraggingColumn) {
      m_bDraggingColumn = TRUE;
      m_nDropColumn = m_nHeaderCol + 1;
      SetCapture();
    }
    CRect rc;
    GetClientRect(&rc);
    int nCols = GetColumnCount();
    // Past either side the grid scrolls by the width of the column at the drop position.
    if (point.x < m_nRowHeaderWidth || point.x > rc.right) {
      CColumnLayout* pLayout = GetLayout(std::min(m_nDropColumn, nCols - 1));
      int nStep = pLayout ? int(pLayout->m_nWidth) : 0;
      ScrollHorzTo(HScrollPos() + (point.x < m_nRowHeaderWidth ? -nStep : nStep));
    }
    int nDrop = nCols;
    for (int c = 0; c < nCols; ++c) {
      int xLeft, xRight;
      ColumnEdges(c, xLeft, xRight);
      if (xLeft < 0 || point.x > xRight) continue;
      // The drop position is a gap between columns. For a column from 100 to 200, x = 140 drops
      // before it and x = 160 after it; past the last column it stays at nCols.
      nDrop = point.x > (xLeft + xRight) / 2 ? c + 1 : c;
      break;
    }
    m_nDropColumn = nDrop;
    Invalidate(FALSE);
  }
  ::SetCursor(hCursor);
}

// d is a gap counted before the column is taken out, so s and s + 1 both leave it in place. With A
// B C D, moving 0 to gap 3 gives B C A D: after the removal the gap is one lower.
void CLCGrid::MoveColumn(int s, int d) {
  int nCols = GetColumnCount();
  if (s < 0 || s >= nCols || d < 0 || d > nCols || d == s || d == s + 1) return;
  // The record and the data source keep their column order; the grid maps
  // its display positions onto it.
  int nMoved = m_columnOrder[size_t(s)];
  m_columnOrder.erase(m_columnOrder.begin() + s);
  int nNew = d > s ? d - 1 : d;
  m_columnOrder.insert(m_columnOrder.begin() + nNew, nMoved);
  StoreColumnOrder();
  // Anchored columns stay a run at the left.
  BOOL bRun = Lay(0).m_bLocked;
  // A column dropped between anchored ones becomes anchored. One that is not, with no anchored
  // column right after it, ends the run, and anchors beyond it are dropped: moving the first of
  // two anchored columns to the end of four leaves just the other one anchored.
  for (int i = 0; i < nCols; ++i) {
    if (!bRun) {
      Lay(i).m_bLocked = FALSE;
    } else if (!Lay(i).m_bLocked) {
      if (i + 1 < nCols && Lay(i + 1).m_bLocked)
        Lay(i).m_bLocked = TRUE;
      else
        bRun = FALSE;
    }
  }
  SelectColumn(nNew);
}
