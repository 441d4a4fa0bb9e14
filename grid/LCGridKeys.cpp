// CLCGrid keyboard, scroll bars, wheel, middle-button auto-scroll, the
// timer's hints, the status line, resizing and focus.
#include <algorithm>

#include "engine/GridDataSource.h"
#include "formmodel/GridCtrlAttributes.h"
#include "grid/LCGrid.h"
#include "ui/Afx.h"
#include "grid/LCGridStrings.h"
#include "ui/DC.h"
#include "velmora/CorvelOb.h"

namespace {

// Each coordinate is cut to 16 bits, as in the LPARAM of a mouse message: -5 is packed as 0xFFFB
// and comes back as -5 when the word is read as a signed short.
LPARAM KeyPointParam(int x, int y) {
  return MAKELPARAM(WORD(x), WORD(y));
}

}  // namespace

// With DLGC_WANTALLKEYS a dialog hands Tab, Return and Escape to the grid instead of acting on
// them itself. That is why KeyDown has to pass the focus on when Tab is pressed in list mode.
UINT CLCGrid::OnGetDlgCode() {
  return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
}

// Rows with state 1 (deleted) are passed over, the new row never is.
long CLCGrid::StepRow(long nRow, int nStep) {
  // The result can lie outside the grid: with rows 0 to 2 deleted, StepRow(2, -1) gives -1, and
  // with the last rows deleted a forward step gives the row count. Callers test for this or leave
  // it to MoveCurrentCell to refuse the row. A step of 0 would not get off a deleted row.
  long nRows = GetRowCount();
  while (nRow >= 0 && nRow < nRows && m_pDataSource->GetRowState(nRow) == 1 && !(m_bInserting && nRow == m_nNewRow))
    nRow += nStep;
  return nRow;
}

void CLCGrid::MoveTo(int nColumn, long nRow) {
  // Scrolling comes first and without a repaint of its own, so that UpdateWindow in
  // MoveCurrentCell draws the new cell where it will stay.
  EnsureCellVisible(nColumn, nRow, FALSE, FALSE);
  MoveCurrentCell(nColumn, nRow, TRUE, TRUE);
}

void CLCGrid::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
  KeyDown(nChar, nFlags);
}

void CLCGrid::KeyDown(UINT nChar, UINT nFlags) {
  if (m_bListMode && nChar == VK_TAB) {
    if (CWnd* pParent = GetParent())
      if (CWnd* pNext = pParent->GetNextDlgTabItem(this)) pNext->SetFocus();
    return;
  }
  // A key ends auto-scroll and is then still handled as a key, whereas the mouse click that ends
  // it is used up.
  if (m_bPanning) EndPanning();
  if (!IsReady() || m_bDraggingColumn) return;
  HideHint();
  // An empty grid has no current cell, so Insert has to be taken before the selection test below,
  // which would drop it.
  if (nChar == VK_INSERT && m_nVisibleRows == 0 && !m_bListMode) {
    InsertRow(FALSE, FALSE);
    return;
  }
  // HandleKey uses m_nSelIndex, or m_nSelCol1 and m_nSelRow1, as indexes, so a key goes on only
  // when a row, a column, the whole grid or a cell is selected.
  if (!m_bRowSelection && !m_bColumnSelection && !m_bAllSelected && (m_nSelCol1 < 0 || m_nSelRow1 < 0)) return;
  HandleKey(nChar, nFlags);
}

void CLCGrid::HandleKey(UINT nChar, UINT nFlags) {
  // IsKeyDown reads the keyboard as it is now, not as it was when the key message was queued.
  BOOL bCtrl = IsKeyDown(VK_CONTROL), bShift = IsKeyDown(VK_SHIFT);
  BOOL bCell = !m_bRowSelection && !m_bColumnSelection && !m_bAllSelected;
  int nCols = GetColumnCount();
  long nRows = GetRowCount();
  // Rows here are display rows. With 10 stored rows the last is 9, but while a new row is shown it
  // is 10, wherever the new row stands, because the rows after it are one further down.
  long nLastRow = m_bInserting ? std::max(nRows, m_nNewRow) : nRows - 1;
  // The step is taken before the first test, so the start column itself is not returned. This lets
  // firstVisible start at -1 and lastVisible at nCols; -1 comes back when no shown column is left
  // in that direction.
  auto nextVisible = [&](int c, int nStep) {
    for (c += nStep; c >= 0 && c < nCols; c += nStep)
      if (Lay(c).m_bVisible) return c;
    return -1;
  };
  auto firstVisible = [&]() { return nextVisible(-1, 1); };
  auto lastVisible = [&]() { return nextVisible(nCols, -1); };
  // The edited row is written first, since that can fail (-1, and the selection stays as it was)
  // or change the number of the target row. The row is posted in the high word with column 0 in
  // the low word.
  auto selectRowCommitted = [&](long nRow) {
    nRow = CommitToRow(nRow, FALSE);
    if (nRow < 0) return;
    SelectRow(nRow);
    EnsureCellVisible(0, nRow, TRUE, FALSE);
    Invalidate(FALSE);
    PostMessage(WM_GRID_ROW_CHANGED, WPARAM(nRow * 65536));
  };
  auto selectColumnKey = [&](int c) {
    if (c < 0) return;
    SelectColumn(c);
    EnsureCellVisible(c, m_nTopRow, FALSE, FALSE);
    PostMessage(WM_GRID_COLUMN_KEY, WPARAM(c));
  };
  // In list mode these keys, and anything pressed with Ctrl, are ignored; what is left acts on a
  // whole selected row.
  if (m_bListMode && (nChar == VK_LEFT || nChar == VK_RIGHT || nChar == VK_ESCAPE || nChar == VK_F5 ||
                      nChar == VK_APPS || bCtrl))
    return;
  if (m_bListMode && !m_bRowSelection) return;
  switch (nChar) {
    case VK_TAB: {
      if (!bCell) return;
      int c = m_nSelCol1;
      long r = m_nSelRow1;
      BOOL bNewRow = m_bInserting && r == m_nNewRow;
      // Tab goes on to the next row after the last shown column, and from the last row back to row
      // 0: with rows 0 to 9, Tab at the end of row 9 leads to row 0. In the new row it stays in
      // that row, so that Tab alone does not commit the insert.
      if (!bShift) {
        c = nextVisible(c, 1);
        if (c < 0) {
          c = firstVisible();
          if (!bNewRow) r = StepRow(r + 1 > nLastRow ? 0 : r + 1, 1);
        }
      } else {
        // The mirror of the branch above: before the first shown column it goes to the last one of
        // the row above, and from row 0 to nLastRow.
        c = nextVisible(c, -1);
        if (c < 0) {
          c = lastVisible();
          if (!bNewRow) r = StepRow(r - 1 < 0 ? nLastRow : r - 1, -1);
        }
      }
      // StepRow ran off the grid because the rows that way are all deleted; the current cell
      // stays.
      if (r < 0 || r > nLastRow) return;
      MoveTo(c, r);
      return;
    }
    case VK_RETURN:
    case VK_F2:
      if (bCell && !m_bListMode) {
        // The selected block shrinks to the current cell and is drawn at once, before the editor
        // opens over it.
        m_nSelCol2 = m_nSelCol1, m_nSelRow2 = m_nSelRow1;
        Invalidate(FALSE);
        UpdateWindow();
        BeginCellEdit(0, 0);
      } else if (m_bRowSelection && IsCommitAtEnd() && m_bAllowEdit) {
        // A double click in the middle of the row header is posted. OnLButtonDblClk finds no cell
        // there and opens the row dialog, so key and mouse share one path.
        CRect rc = GetCellRect(0, m_nSelIndex);
        PostMessage(WM_LBUTTONDBLCLK, 0, KeyPointParam(m_nRowHeaderWidth / 2, (rc.top + rc.bottom) / 2));
      }
      return;
    case VK_ESCAPE:
      // While a row is being inserted or edited, Escape leaves the selection alone, so the pending
      // row does not lose its current cell.
      if (!m_bInserting && !m_bRowEdited) {
        ClearSelection();
        Invalidate(FALSE);
      }
      return;
    case VK_PRIOR:
    case VK_NEXT: {
      // m_nVisibleRows is negative until the grid has been drawn once and can be 0, so a page is
      // at least one row.
      int nPage = std::max(m_nVisibleRows, 1);
      if (bCell) {
        long r = m_nSelRow1;
        if (nChar == VK_PRIOR) {
          if (r == 0) return;
          // The target is first held at row 0, then moved down past deleted rows. Page Down does
          // the reverse: from row 5 with a page of 10 and last row 12 it aims at 12 and, if that
          // is deleted, tries 11.
          r = StepRow(std::max(r - nPage, 0L), 1);
          if (r > nLastRow) r = StepRow(0, 1);
        } else {
          r = StepRow(std::min(r + nPage, nLastRow), -1);
          if (r < 0) return;
        }
        MoveTo(m_nSelCol1, r);
      } else if (m_bRowSelection) {
        long r = m_nSelIndex;
        if (nChar == VK_PRIOR) {
          if (r == 0) return;
          // No StepRow here: a deleted row cannot hold the current cell but can be selected whole.
          selectRowCommitted(std::max(r - nPage, 0L));
        } else {
          selectRowCommitted(std::min(r + nPage, std::max(nRows - 1, 0L)));
        }
      } else {
        return;
      }
      // SelectRow sets m_nSelRow1 too, so this test serves both cell and row selection. Reaching
      // the last fetched row brings in more for the next Page Down.
      if (nChar == VK_NEXT && m_nSelRow1 >= m_pDataSource->GetFetchedRowCount() - 1 && !m_pDataSource->IsAllFetched() && !m_bBusy)
        FetchRows(FALSE);
      return;
    }
    case VK_HOME:
    case VK_END: {
      BOOL bHome = nChar == VK_HOME;
      if (bCell) {
        if (!bHome && bCtrl && !m_pDataSource->IsAllFetched() && !m_bBusy) FetchRows(TRUE);
        // The fetch may have added rows, so the count is read again; nLastRow is not refreshed and
        // is not used in this case.
        nRows = GetRowCount();
        if (bCtrl)
          MoveTo(bHome ? firstVisible() : lastVisible(), bHome ? StepRow(0, 1) : StepRow(nRows - 1, -1));
        else
          MoveTo(bHome ? firstVisible() : lastVisible(), m_nSelRow1);
      } else if (m_bRowSelection) {
        if (!bHome && bCtrl && !m_pDataSource->IsAllFetched() && !m_bBusy) FetchRows(TRUE);
        selectRowCommitted(bHome ? 0 : GetRowCount() - 1);
      } else if (m_bColumnSelection) {
        selectColumnKey(bHome ? firstVisible() : lastVisible());
      }
      return;
    }
    case VK_LEFT:
    case VK_RIGHT: {
      BOOL bLeft = nChar == VK_LEFT;
      if (bCell) {
        // Ctrl+Left goes from the cell to its whole row. The commit is forced, even though the row
        // stays the same, because cell editing ends here.
        if (bCtrl && bLeft) {
          long r = CommitToRow(m_nSelRow1, TRUE);
          if (r < 0) return;
          SelectRow(r);
          Invalidate(FALSE);
          return;
        }
        int c = nextVisible(m_nSelCol1, bLeft ? -1 : 1);
        if (c >= 0) MoveTo(c, m_nSelRow1);
      } else if (m_bRowSelection && !bLeft) {
        if (m_pDataSource->GetRowState(m_nSelIndex) == 1) return;
        long r = m_nSelIndex;
        m_bRowSelection = FALSE;
        // SelectRow had put the row into m_nSelRow1. Clearing it makes MoveCurrentCell see a
        // change of row as well as of column, so both notifications are posted.
        m_nSelCol1 = m_nSelCol2 = -1;
        m_nSelRow1 = m_nSelRow2 = -1;
        MoveTo(firstVisible(), r);
      } else if (m_bColumnSelection) {
        int c = nextVisible(m_nSelIndex, bLeft ? -1 : 1);
        if (c >= 0) selectColumnKey(c);
      } else if (m_bAllSelected && !bLeft) {
        selectColumnKey(firstVisible());
      }
      return;
    }
    case VK_UP:
    case VK_DOWN: {
      BOOL bUp = nChar == VK_UP;
      if (bCell) {
        // Ctrl+Up goes from the cell to its whole column. If the pending row cannot be written,
        // the cell stays current.
        if (bCtrl && bUp) {
          int c = m_nSelCol1;
          if (!CommitLeavingRow(-1, TRUE)) return;
          selectColumnKey(c);
          return;
        }
        // On the last row Down fetches instead of moving; the next press can then step onto a row
        // that came in.
        if (!bUp && m_nSelRow1 >= nLastRow) {
          if (!m_pDataSource->IsAllFetched() && !m_bBusy) FetchRows(bCtrl);
          return;
        }
        long r = StepRow(m_nSelRow1 + (bUp ? -1 : 1), bUp ? -1 : 1);
        if (r < 0 || r > nLastRow) return;
        MoveTo(m_nSelCol1, r);
      } else if (m_bRowSelection) {
        if (bUp) {
          if (m_nSelIndex > 0) selectRowCommitted(m_nSelIndex - 1);
        } else if (m_nSelIndex >= nRows - 1) {
          if (!m_pDataSource->IsAllFetched() && !m_bBusy) FetchRows(bCtrl);
        } else {
          selectRowCommitted(m_nSelIndex + 1);
        }
      } else if (m_bColumnSelection && !bUp) {
        int c = m_nSelIndex;
        long r = StepRow(0, 1);
        // Tested before the flag is cleared: when no row can take the cell, the column stays
        // selected.
        if (r >= nRows) return;
        m_bColumnSelection = FALSE;
        m_nSelCol1 = m_nSelCol2 = -1;
        MoveTo(c, r);
      } else if (m_bAllSelected && !bUp) {
        m_bAllSelected = FALSE;
        SelectRow(0);
      }
      return;
    }
    case VK_F5:
      Refresh();
      return;
    case VK_APPS: {
      CRect rc = m_rcCurrentCell;
      if (bCell) {
        // The column is in the low word and the row in the high word: column 2 of row 3 is 3 *
        // 65536 + 2 = 196610. The mouse handlers build the same value with CellParam.
        PostMessage(WM_GRID_CELL_MENU, WPARAM(m_nSelCol1 + m_nSelRow1 * 65536),
                    KeyPointParam(rc.left + m_nMinColWidth, rc.top + m_nHeaderHeight / 2));
      } else if (m_bRowSelection) {
        CRect rcRow = GetCellRect(0, m_nSelIndex);
        PostMessage(WM_GRID_ROW_MENU, WPARAM(m_nSelIndex), KeyPointParam(m_nRowHeaderWidth / 2, (rcRow.top + rcRow.bottom) / 2));
      } else if (m_bColumnSelection) {
        int xLeft, xRight;
        ColumnEdges(m_nSelIndex, xLeft, xRight);
        PostMessage(WM_GRID_HEADER_MENU, WPARAM(m_nSelIndex), KeyPointParam(xLeft + m_nMinColWidth, m_nHeaderHeight / 2));
      } else if (m_bRowHeader) {
        // With the whole grid selected the menu is asked for column -1, the value OnRButtonDown
        // posts for the corner.
        PostMessage(WM_GRID_HEADER_MENU, WPARAM(-1), KeyPointParam(m_nRowHeaderWidth / 2, m_nHeaderHeight / 2));
      }
      return;
    }
    default:
      break;
  }
  if (bCtrl) {
    switch (nChar) {
      case 'A':
        if (m_bAllSelected) return;
        // A row that cannot be written keeps the selection it had; the whole grid is marked only
        // after the commit.
        if (!CommitLeavingRow(-1, TRUE)) return;
        ClearSelection();
        m_bAllSelected = TRUE;
        Invalidate(FALSE);
        return;
      case 'G': ExecuteCommand(gridLines); return;
      case 'R': ExecuteCommand(gridRowHeader); return;
      case 'H': ExecuteCommand(gridHeaderFont); return;
      case 'I': ExecuteCommand(gridDataFont); return;
      case 'F': ExecuteCommand(gridFind); return;
      case 'D': ExecuteCommand(gridReplace); return;
      case 'T': ExecuteCommand(gridTypeReplace); return;
      case 'C':
        if (!m_bListMode) CopyKey();
        return;
      case 'V':
        // A copied row is pasted when the key is let go; text goes into
        // cells only through the cell editor.
        m_bRowPasteKey = !m_bListMode;
        return;
      // Leaves here so that a Ctrl combination without a command does not fall through and start
      // an edit as typed text.
      default: return;
    }
  }
  // Typing begins an edit of the current cell.
  if (bCell && !m_bListMode && !m_bCellEditing && !(nChar >= 112 && nChar <= 135) && nChar != VK_SHIFT &&
      nChar != VK_CONTROL && nChar != VK_MENU)
    BeginCellEdit(nChar, nFlags);
}

void CLCGrid::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CWnd::OnKeyUp(nChar, nRepCnt, nFlags);
  const BOOL bRowPaste = nChar == 'V' && m_bRowPasteKey;
  // Cleared before the tests below, so a paste refused on this key release is not carried over to
  // a later V.
  if (nChar == 'V') m_bRowPasteKey = FALSE;
  if (GetFocus() != this || !m_pDataSource || !m_pDataSource->IsOpen() || m_bDraggingColumn || m_bListMode) return;
  HideHint();
  // Ctrl+V pastes a copied row as a new row once V is let go (Ctrl may go
  // first): the new row's editor then takes no part of the key.
  if (bRowPaste && m_bAllowEdit && m_bRowSelection && m_nCopiedRow >= 0 && m_nCopiedRow < GetRowCount())
    InsertRow(TRUE, FALSE);
}

// Ctrl+C: the selection to the clipboard; a selected row is also kept for
// Ctrl+V. Taken on the key's press: a user may let go of Ctrl before C.
void CLCGrid::CopyKey() {
  ExecuteCommand(gridCopy);
  if (m_bRowSelection || m_bColumnSelection || m_bAllSelected) m_nCopiedRow = m_bRowSelection ? m_nSelIndex : -1;
  // The copied row's values are kept as copied: rows inserted, deleted or
  // moved before the paste, or a column turned to hex or back, do not
  // change what is pasted.
  m_copiedValues.RemoveAll();
  m_copiedHexValues.RemoveAll();
  if (m_nCopiedRow >= 0 && m_nCopiedRow < GetRowCount()) {
    m_copiedValues.SetSize(GetColumnCount());
    m_copiedHexValues.SetSize(GetColumnCount());
    // s goes to the data source without Src(), so both arrays follow its column order and not the
    // order shown.
    for (int s = 0; s < GetColumnCount(); ++s) {
      m_pDataSource->GetCellTextShownAs(s, m_nCopiedRow, m_copiedValues[s], FALSE);
      m_pDataSource->GetCellTextShownAs(s, m_nCopiedRow, m_copiedHexValues[s], TRUE);
    }
  }
}

void CLCGrid::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CWnd::OnHScroll(nSBCode, nPos, pScrollBar);
  // The editor lies over its cell and would stay behind when the cells move.
  if (m_bCellEditing) HideCellEdit();
  if (!m_bHScroll) return;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  GetScrollInfo(SB_HORZ, &si);
  int nPos0 = si.nPos, nNew = nPos0;
  switch (nSBCode) {
    case SB_LINELEFT: nNew -= 4; break;
    case SB_LINERIGHT: nNew += 4; break;
    case SB_PAGELEFT: nNew -= int(si.nPage); break;
    case SB_PAGERIGHT: nNew += int(si.nPage); break;
    case SB_THUMBTRACK:
    // nTrackPos holds the full 32-bit position, while nPos from the message has only 16 bits and
    // serves when nTrackPos is 0.
    case SB_THUMBPOSITION: nNew = si.nTrackPos ? si.nTrackPos : int(nPos); break;
    default: return;
  }
  ScrollHorzTo(nNew);
  // ScrollHorzTo limits the position, so at either end nothing moves and nothing is redrawn.
  if (GetScrollPos(SB_HORZ) != nPos0) Invalidate(FALSE);
}

void CLCGrid::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CWnd::OnVScroll(nSBCode, nPos, pScrollBar);
  if (m_bCellEditing) HideCellEdit();
  if (!m_bVScroll || !m_pDataSource) return;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  GetScrollInfo(SB_VERT, &si);
  // A page keeps two rows in view as overlap: with 20 visible rows it moves 18.
  int nPos0 = si.nPos, nPage = std::max(m_nVisibleRows - 2, 1), nMax = si.nMax - int(si.nPage);
  // Past the middle of the scroll range more rows are fetched ahead. With nMax 99 and a page of 20
  // that is position 39.
  int nMiddle = (si.nMax - int(si.nPage)) / 2;
  BOOL bRemain = !m_pDataSource->IsAllFetched() && !m_bBusy;
  switch (nSBCode) {
    case SB_LINEUP:
      if (nPos0 > 0) ScrollVertTo(nPos0 - 1);
      break;
    case SB_PAGEUP:
      if (nPos0 > 0) ScrollVertTo(nPos0 - nPage);
      break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
      if (nPos0 <= nMax) ScrollVertTo(nPos0 + (nSBCode == SB_LINEDOWN ? 1 : nPage));
      // Only noted here, so that scrolling with the button held is not stopped by fetches;
      // SB_ENDSCROLL does the fetch when the button is let go.
      if (GetScrollPos(SB_VERT) >= nMiddle && bRemain) m_bFetchPending = TRUE;
      break;
    case SB_THUMBTRACK: {
      long nRows = GetRowCount();
      int nTrack = si.nTrackPos ? si.nTrackPos : int(nPos);
      // Beyond 16 bits the row is worked out from the pointer's height in the window: for 100000
      // rows, 400 usable pixels and y at 200 it is row 50000. The last 17 pixels count as the end.
      if (nRows > 65535) {
        CPoint pt;
        GetCursorPos(&pt);
        ScreenToClient(&pt);
        CRect rc;
        GetClientRect(&rc);
        int y = pt.y <= 17 ? 0 : std::min(pt.y, int(rc.Height() - 17));
        nTrack = int(nRows * y / std::max(1L, long(rc.Height() - 17)));
      }
      ScrollVertTo(nTrack);
      Invalidate(FALSE);
      return;
    }
    case SB_THUMBPOSITION:
      if (!bRemain) return;
      // Dropping the thumb at the very end calls FetchRows(TRUE), dropping it past the middle
      // FetchRows(FALSE).
      if (int(nPos) >= nMax && nMax > 0) {
        FetchRows(TRUE);
      } else if (GetScrollPos(SB_VERT) >= nMiddle) {
        FetchRows(FALSE);
        GetScrollInfo(SB_VERT, &si);
        if (GetScrollPos(SB_VERT) >= (si.nMax - int(si.nPage)) / 2 && !m_pDataSource->IsAllFetched()) {
          m_bFetchPending = TRUE;
          // Runs the SB_ENDSCROLL case at once with the flag set, which goes on fetching from
          // there.
          SendMessage(WM_VSCROLL, SB_ENDSCROLL);
        }
      }
      return;
    case SB_ENDSCROLL:
      if (m_bFetchPending && bRemain) {
        m_bFetchPending = FALSE;
        FetchRows(FALSE);
        // The fetch may have changed the range, so the middle is worked out anew. While the
        // position is still past it, another round is posted rather than called, which lets other
        // messages in between and keeps the stack flat.
        GetScrollInfo(SB_VERT, &si);
        if (GetScrollPos(SB_VERT) >= (si.nMax - int(si.nPage)) / 2 && !m_pDataSource->IsAllFetched()) {
          m_bFetchPending = TRUE;
          PostMessage(WM_VSCROLL, SB_ENDSCROLL);
        }
      }
      return;
    default:
      return;
  }
  CRect rc;
  GetClientRect(&rc);
  // Vertical scrolling leaves the header as it is, so only the area below it is redrawn.
  rc.top = m_nHeaderHeight;
  InvalidateRect(&rc, FALSE);
}

BOOL CLCGrid::OnMouseWheel(UINT, short zDelta, CPoint) {
  if (!m_bVScroll) return FALSE;
  if (m_bPanning) {
    EndPanning();
    return TRUE;
  }
  // Only the sign of zDelta counts: each wheel message moves two rows.
  UINT nCode = zDelta > 0 ? SB_LINEUP : SB_LINEDOWN;
  SendMessage(WM_VSCROLL, nCode);
  SendMessage(WM_VSCROLL, nCode);
  HideHint();
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  GetScrollInfo(SB_VERT, &si);
  if (si.nPos >= (si.nMax - int(si.nPage)) / 2 && m_pDataSource && !m_pDataSource->IsAllFetched() && !m_bBusy)
    FetchRows(FALSE);
  // SB_LINEDOWN may have set the flag, but the wheel sends no SB_ENDSCROLL. The fetch was decided
  // just above, and a flag left set would cause another one at the end of some later scroll.
  m_bFetchPending = FALSE;
  return TRUE;
}

void CLCGrid::OnMButtonDown(UINT nFlags, CPoint point) {
  CWnd::OnMButtonDown(nFlags, point);
  if (!m_bHScroll && !m_bVScroll) return;
  if (m_bPanning) {
    EndPanning();
    return;
  }
  m_bPanning = TRUE;
  // OnTimer scrolls by the distance between this point and m_ptMouse. The capture keeps
  // OnMouseMove updating m_ptMouse when the pointer is outside the window.
  m_ptPanAnchor = point;
  SetCapture();
  Invalidate(FALSE);
}

void CLCGrid::EndPanning() {
  m_bPanning = FALSE;
  ::SetCursor(m_hCursor);
  if (GetCapture() == this) ReleaseCapture();
  Invalidate(FALSE);
}

void CLCGrid::OnTimer(UINT_PTR nIDEvent) {
  CWnd::OnTimer(nIDEvent);
  if (nIDEvent != 10) return;
  if (m_bPanning) {
    int dx = m_ptMouse.x - m_ptPanAnchor.x, dy = m_ptMouse.y - m_ptPanAnchor.y;
    // One tick scrolls along one axis, the one with the larger distance when both bars are there.
    BOOL bVert = m_bVScroll && (!m_bHScroll || std::abs(dy) > std::abs(dx));
    // One line for every 10 pixels from the anchor: 35 pixels give 3 lines a tick, and under 10
    // the grid rests.
    int nSteps = std::abs(bVert ? dy : dx) / 10;
    for (int i = 0; i < nSteps; ++i)
      SendMessage(bVert ? WM_VSCROLL : WM_HSCROLL, bVert ? (dy >= 0 ? SB_LINEDOWN : SB_LINEUP) : (dx >= 0 ? SB_LINERIGHT : SB_LINELEFT));
    if (m_bVScroll && m_pDataSource && !m_pDataSource->IsAllFetched() && !m_bBusy) {
      SCROLLINFO si{};
      si.cbSize = sizeof(si);
      si.fMask = SIF_ALL;
      GetScrollInfo(SB_VERT, &si);
      if (si.nPos >= (si.nMax - int(si.nPage)) / 2) FetchRows(FALSE);
    }
    m_nHintTicks = 0;
    return;
  }
  if (!IsReady() || m_bListMode || m_bResizing || !m_bAllowHints) return;
  // A menu open over the grid (its own context menus among them) has the
  // mouse: no hint goes over it, and one shown already goes.
  GUITHREADINFO gui{};
  gui.cbSize = sizeof(gui);
  if (GetGUIThreadInfo(0, &gui) && (gui.flags & GUI_POPUPMENUMODE)) {
    HideHint();
    return;
  }
  CPoint pt;
  GetCursorPos(&pt);
  CPoint ptClient = pt;
  ScreenToClient(&ptClient);
  CRect rc;
  GetClientRect(&rc);
  if (!rc.PtInRect(ptClient)) m_nHintTicks = 0;
  // Any movement starts the count again, also after a hint was shown or hidden and the count stood
  // at -1.
  if (pt.x != m_ptHintCursor.x || pt.y != m_ptHintCursor.y) {
    m_ptHintCursor = pt;
    m_nHintTicks = 0;
    return;
  }
  if (m_nHintTicks < 0 || !rc.PtInRect(ptClient)) return;
  // The pointer has to rest for six ticks before a hint comes.
  if (++m_nHintTicks < 6) return;
  CWnd* pCapture = GetCapture();
  if (pCapture && pCapture != this) return;
  // The grid's own capture means a press or a resize is under way. Column dragging has a hint of
  // its own, and enhanced headers hold the capture while the pointer merely rests on them.
  if (pCapture == this && !m_bDraggingColumn && !m_bEnhHeaders) return;
  CWnd* pFocus = GetFocus();
  if (pFocus != this && pFocus != m_pCellEdit) return;
  // A mouse move at the resting point brings m_bOverHeader and m_nHeaderCol up to date; ShowHint
  // takes its column from m_nHeaderCol.
  if (!m_bDraggingColumn && !pCapture) SendMessage(WM_MOUSEMOVE, 0, KeyPointParam(ptClient.x, ptClient.y));
  m_nHintTicks = -1;
  m_bHintRequested = TRUE;
  ShowHint(ptClient);
}

// A cut cell's whole value over the cell, or a column's name and type over
// its header.
void CLCGrid::ShowHint(const CPoint& ptClient) {
  if (!m_pHint || !m_pHint->GetSafeHwnd()) return;
  CString text;
  int nMode = 0, nMinWidth = 0;
  CPoint ptScreen = ptClient;
  ptScreen.Offset(18, 18);
  ClientToScreen(&ptScreen);
  if (m_bDraggingColumn) {
    if (!GetLayout(m_nHeaderCol + 1)) return;
    text.Format(UINT(IDS_GRID_MOVE_HINT), Lay(m_nHeaderCol + 1).m_strHeading.GetString());
  } else if (ptClient.y < m_nHeaderHeight) {
    int nColumn = m_nHeaderCol + 1;
    // m_nHeaderCol is -2 over the corner, which has no hint. Over column 0 it is -1, hence the + 1
    // above.
    if (m_nHeaderCol == -2 || !GetLayout(nColumn)) return;
    CString name, type;
    GetColumnName(nColumn, name);
    GetColumnTypeName(nColumn, type);
    text.Format(UINT(IDS_GRID_COLUMN_HINT), name.GetString(), type.GetString());
    CString attributes;
    if (Lay(nColumn).m_bLocked) attributes = GridString(IDS_GRID_ANCHORED_COLUMN);
    if (Lay(nColumn).m_bLockedWidth)
      attributes += (attributes.IsEmpty() ? "" : ", ") + GridString(IDS_GRID_LOCKED_WIDTH);
    text += "\n" + (attributes.IsEmpty() ? GridString(IDS_GRID_NO_ATTRIBUTES) : attributes);
    if (m_bEnhHeaders) {
      m_bEnhButtonsShown = TRUE;
      RedrawHeader();
    }
  } else if (m_bRowHeader && ptClient.x < m_nRowHeaderWidth) {
    int cell[2];
    if (!HitTest(ptClient, cell, FALSE, FALSE) || cell[1] >= GetRowCount()) return;
    BYTE nState = m_pDataSource->GetRowState(cell[1]);
    if (!nState) return;
    text = GridString(nState == 1 ? IDS_GRID_DELETED_ROW : nState == 2 ? IDS_GRID_UPDATED_ROW : IDS_GRID_INSERTED_ROW);
  } else {
    int cell[2];
    if (!HitTest(ptClient, cell, TRUE, FALSE) || cell[1] >= GetRowCount()) return;
    CRect rcCell = GetCellRect(cell[0], cell[1]);
    if (rcCell.IsRectEmpty()) return;
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(&m_fontItem);
    int nMatched = 0;
    CellTextForDraw(cell[0], cell[1], text, nMatched);
    CString shortened = text;
    FitText(&dc, shortened, rcCell.Width() - 8, -1);
    dc.SelectObject(pOld);
    // The text is fitted to the cell just to see whether it gets cut; a value that fits needs no
    // hint.
    if (shortened == text) return;
    nMode = 2;
    nMinWidth = rcCell.Width();
    ptScreen = CPoint(rcCell.left - 2, rcCell.top - 2);
    ClientToScreen(&ptScreen);
  }
  m_pHint->Show(text, &ptScreen, TRUE, nMode, nMinWidth);
}

void CLCGrid::HideHint() {
  // -1 stops OnTimer from counting, so a hidden hint does not come back until the pointer moves.
  m_nHintTicks = -1;
  if (m_pHint && m_pHint->GetSafeHwnd() && m_pHint->IsWindowVisible()) m_pHint->Hide();
}

void CLCGrid::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (m_bNoPaint) return;
  if (m_lockedRows.GetSize()) PostMessage(WM_GRID_REBUILD_ROWS);
  Invalidate(FALSE);
}

void CLCGrid::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  OnFocusChange();
}

void CLCGrid::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  OnFocusChange();
}

// The current cell takes another colour without the focus.
void CLCGrid::OnFocusChange() { Invalidate(FALSE); }

void CLCGrid::UpdateStatusText() {
  if (!m_pStatusText || !m_pDataSource || !m_pDataSource->IsOpen() || !GetColumnCount() || m_bListMode) return;
  BOOL bFilter = m_pAttributes && !m_pAttributes->m_filterConditions.empty();
  BOOL bAll = m_pDataSource->IsAllFetched();
  // Format takes variable arguments, so the type and order of these counts must agree with the
  // resource strings chosen below.
  int nFetched = int(m_pDataSource->GetFetchedRowCount()), nMatched = int(m_pDataSource->GetMatchedRowCount());
  int nIns = int(m_pDataSource->GetInsertedRowCount()), nUpd = int(m_pDataSource->GetUpdatedRowCount());
  int nDel = int(m_pDataSource->GetDeletedRowCount());
  CString text;
  if (!m_bEnhStatusBar && !bFilter)
    text.Format(bAll ? UINT(IDS_GRID_FETCHED_ALL) : UINT(IDS_GRID_FETCHED_MORE), nFetched);
  else if (!m_bEnhStatusBar)
    text.Format(bAll ? UINT(IDS_GRID_MATCHED_ALL) : UINT(IDS_GRID_MATCHED_MORE), nFetched, nMatched);
  else if (!bFilter)
    text.Format(bAll ? UINT(IDS_GRID_FETCHED_ALL_ENH) : UINT(IDS_GRID_FETCHED_MORE_ENH), nFetched, nIns, nUpd, nDel);
  else
    text.Format(bAll ? UINT(IDS_GRID_MATCHED_ALL_ENH) : UINT(IDS_GRID_MATCHED_MORE_ENH), nFetched, nMatched, nIns, nUpd,
                nDel);
  // The control is redrawn only when its text differs, which avoids flicker on repeated calls.
  if (m_pStatusText->GetText() != text) {
    m_pStatusText->SetText(text);
    m_pStatusText->Invalidate();
  }
}
