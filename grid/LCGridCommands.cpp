// CLCGrid commands: the numbered command codes with their enable rules,
// the clipboard (tab-separated or fixed-width text, and pasting such text
// into cells), zoom, fonts, sorting, locked rows and the context-menu id.
#include <algorithm>
#include <cstring>

#include "afx/MsgBox.h"
#include "engine/GridDataSource.h"
#include "formmodel/GridCtrlAttributes.h"
#include "grid/LCGrid.h"
#include "grid/LCGridSourceCalls.h"
#include "grid/LCGridStrings.h"
#include "grid/ZoomDlg.h"
#include "runtime/RunView.h"
#include "ui/Clipboard.h"
#include "ui/FindReplaceDialog.h"
#include "ui/FontDialog.h"
#include "ui/Menu.h"
#include "grid/GridVariablesDlg.h"
#include "grid/SetFormulaDlg.h"

// Acts on the grid's current selection: callers ask whether a numbered command may run, run it, or
// raise a popup whose items are greyed by that same query. The flags for all, columns and rows
// choose the case, and m_nSelCol1 to m_nSelRow2 give the corners. Those column numbers are in
// display order, so Src converts them before the data source or m_editValues is indexed. Edits to
// a row wait in m_editValues, so sorting and updating all settle that row first. Running a command
// does not repeat the enable query.
int CLCGrid::GetContextMenuId() {
  if (!m_pDataSource || !m_pDataSource->IsOpen()) return 0;
  if (m_bAllSelected) return 12;
  if (m_bColumnSelection) return 7;
  if (m_nVisibleRows == 0) return 10;
  if (m_bRowSelection) return 8;
  if (m_nSelCol1 >= 0 && m_nSelRow1 >= 0) return 9;
  return 0;
}

// With no columns or no data source the answer is 0 for every code, which greys each item that
// ShowContextMenu lists. A nonzero answer means available, except for the three option codes near
// the end, which report their current setting.
int CLCGrid::IsCommandEnabled(UINT nCode) {
  if (!GetColumnCount() || !m_pDataSource) return 0;
  BOOL bEditor = m_bCellEditing && m_pCellEdit && m_pCellEdit->GetSafeHwnd();
  // One cell means no row, column or whole-grid selection and two corners that coincide: columns 2
  // to 2 with rows 5 to 5 pass, columns 2 to 3 do not. Testing the first corner for >= 0 also
  // rules out an unset selection, where both corners could be equal at -1.
  BOOL bSingle = !m_bRowSelection && !m_bColumnSelection && !m_bAllSelected && m_nSelCol1 >= 0 &&
                 m_nSelCol1 == m_nSelCol2 && m_nSelRow1 >= 0 && m_nSelRow1 == m_nSelRow2;
  // Dereferences the editor unchecked, so call it only after bEditor has held. A bare caret gives
  // equal ends, such as 4 and 4, and counts as nothing to cut or copy.
  auto editorHasSelection = [&]() {
    int a = 0, b = 0;
    m_pCellEdit->GetSel(a, b);
    return a != b;
  };
  // Held changes: the row's held values differ from its stored ones and,
  // while a cell editor exists, it was typed into.
  BOOL bHeld = HasRowEditChanges() && (!m_pCellEdit || !m_pCellEdit->GetSafeHwnd() || m_pCellEdit->m_bTyped);
  switch (nCode) {
    case gridCut: return bEditor && editorHasSelection();
    case gridCopy:
      if (bEditor) return editorHasSelection();
      return (m_nSelCol1 >= 0 && m_nSelRow1 >= 0) || m_bRowSelection || m_bColumnSelection || m_bAllSelected;
    case gridPaste: return bEditor && IsClipboardFormatAvailable(CF_TEXT);
    case gridZoom: return bSingle;
    // For a single cell this and gridLobEnable are opposites, so the cell menu offers either
    // launching or LOB editing, not both.
    case gridLaunch: return bSingle && !m_pDataSource->IsLobColumn(Src(m_nSelCol1));
    case gridLobEnable: return bSingle && m_pDataSource->IsLobColumn(Src(m_nSelCol1));
    case gridFind:
    case gridReplace: {
      // Searching needs rows and no unsettled edit. An insert in progress blocks it, and so does
      // an edited row whose held values differ from the stored ones; a row opened for editing but
      // left unchanged does not. Replace passes the same tests and also needs m_bAllowEdit.
      if (m_bInserting || GetRowCount() == 0) return 0;
      if (m_bRowEdited) {
        if (HasRowEditChanges()) return 0;
      } else if (IsCommitAtEnd() && m_bRowSelection && m_pDataSource->GetRowState(m_nSelIndex) == 1) {
        return 0;
      }
      return nCode == gridFind || m_bAllowEdit;
    }
    case gridRelatedEnable: return RelatedItemsEnabled();
    case gridRestoreAll:
      // With commit at end, pending changes decide; otherwise only formulas can be undone here.
      // The -1 stands where gridRemoveFormulas below passes one source column.
      return IsCommitAtEnd() ? m_pDataSource->HasPendingChanges() : m_pDataSource->HasFormulas(-1, TRUE);
    case gridUpdateAll:
      return IsCommitAtEnd() ? m_pDataSource->HasPendingChanges() : m_pDataSource->HasFormulas(-1, FALSE);
    case gridDeleteRowEnable: {
      // Deleting needs a row selection and no unsettled edit. Beyond that, a row whose state is
      // already 1 or 3 is refused.
      if (!m_bRowSelection || !m_bAllowEdit || m_bInserting || bHeld) return 0;
      BYTE nState = m_pDataSource->GetRowState(m_nSelIndex);
      return nState != 1 && nState != 3;
    }
    case gridInsertRowEnable: return m_bAllowEdit && !m_bInserting && !bHeld;
    case gridInsertCopyEnable:
      // A copy needs one source row: a row selection from 3 to 5 is refused, row 4 alone is
      // accepted, and so is a plain cell selection.
      return m_bAllowEdit && !m_bInserting && !bHeld && !(m_bRowSelection && m_nSelRow1 != m_nSelRow2);
    case gridRestoreRow:
      // Held edits or a row being inserted can be dropped in either commit mode. Without them
      // there is something to restore only with commit at end, for a selected row whose state is
      // not 0.
      if (bHeld || m_bInserting) return 1;
      return IsCommitAtEnd() && m_bRowSelection && m_pDataSource->GetRowState(m_nSelIndex) != 0;
    case gridUpdateRow: return (bHeld || m_bInserting) && !IsCommitAtEnd();
    // This code and the next two answer with the option's present value, which suits a check mark
    // rather than greying.
    case gridTypeReplace: return m_bTypeReplace;
    case gridRestrictInput: return m_bRestrictInput;
    case gridResetFormulas: return m_bResetFormulas;
    case gridRemoveFormulas:
    case gridSetFormula: {
      if (!m_bColumnSelection) return 1;
      // Once columns are selected, both formula commands need exactly one, and not a text column.
      // Removing also needs a formula in that column, while setting one does not.
      if (m_nSelCol1 != m_nSelCol2 || m_pDataSource->IsTextColumn(Src(m_nSelCol1))) return 0;
      return nCode == gridSetFormula || m_pDataSource->HasFormulas(short(Src(m_nSelCol1)), TRUE);
    }
    case gridSortEnable: return m_bColumnSelection;
    default: return 1;
  }
}

// Returns 0 with no columns, after a copy, and when gridUpdateAll stops short. Every other path
// returns 1, even when the command had nothing to act on or the code is unknown.
BOOL CLCGrid::ExecuteCommand(int nCode) {
  if (!GetColumnCount()) return 0;
  BOOL bEditor = m_bCellEditing && m_pCellEdit && m_pCellEdit->GetSafeHwnd();
  switch (nCode) {
    case gridCut:
    case gridPaste:
      if (bEditor) {
        m_pCellEdit->SendMessage(nCode == gridCut ? WM_CUT : WM_PASTE);
        // Cut and paste count as typing: IsCommandEnabled treats a row as held, while an editor
        // exists, only if m_bTyped is set. The repaint is needed just the first time the flag
        // changes.
        if (!m_pCellEdit->m_bTyped) {
          m_pCellEdit->m_bTyped = TRUE;
          Invalidate(FALSE);
        }
      }
      return 1;
    case gridCopy:
      DoCopy();
      return 0;
    case gridZoom: {
      if (m_nSelCol1 < 0 || m_nSelRow1 < 0) return 1;
      int nColumn = m_nSelCol1, s = Src(nColumn);
      long nRow = m_nSelRow1;
      BOOL bNewRow = m_bInserting && nRow == m_nNewRow;
      // HeldText and the write-back below work on the held row, so the row is loaded first unless
      // an insert or a row edit already occupies m_editValues.
      if (!m_bInserting && !m_bRowEdited) LoadHeldValues(nRow);
      if (bEditor) SetFocus();
      CString value;
      if (bNewRow)
        value = s < m_editValues.GetSize() ? m_editValues[s] : CString();
      else
        HeldText(nColumn, nRow, value);
      // A hex column is converted for the dialog and converted back on the way out. The comparison
      // after OK uses the converted text on both sides, so confirming without a change writes
      // nothing.
      BOOL bHex = Lay(nColumn).m_bHex;
      if (bHex) CGridDataSource::ConvertHex(value, FALSE);
      CZoomDlg dlg(this);
      dlg.m_strValue = value;
      dlg.m_bReadOnly = !m_bAllowEdit || !m_pDataSource->IsColumnEditable(s);
      dlg.m_bUpperCase = Lay(nColumn).m_bUpperCase;
      if (dlg.DoModal() == IDOK && dlg.m_strValue != value) {
        // The held row is checked again after the dialog, because m_editValues must belong to nRow
        // before one of its slots is overwritten. Only an existing row gets a mark in
        // m_editChanged; an inserted row has no stored value to differ from.
        if (!m_bInserting && (!m_bRowEdited || m_nEditRow != nRow)) LoadHeldValues(nRow);
        CString result = dlg.m_strValue;
        if (bHex) CGridDataSource::ConvertHex(result, TRUE);
        if (s < m_editValues.GetSize()) m_editValues[s] = result;
        if (!m_bInserting && s < m_editChanged.GetSize()) m_editChanged[s] = 1;
        Invalidate(FALSE);
      }
      return 1;
    }
    case gridFind:
    case gridReplace:
      // Only one find dialog exists at a time. The old one is destroyed, not deleted, since this
      // MFC dialog frees itself with its window; that is also why the new one must come from the
      // heap.
      if (m_pFindDialog) {
        m_pDataSource->ResetFindState();
        if (m_pFindDialog->GetSafeHwnd()) m_pFindDialog->DestroyWindow();
        m_pFindDialog = nullptr;
      }
      m_pFindDialog = new CFindReplaceDialog;
      if (!m_pFindDialog->Create(nCode == gridFind, "", nullptr, FR_DOWN, this)) m_pFindDialog = nullptr;
      return 1;
    case gridLaunch: {
      if (m_nSelCol1 < 0 || m_nSelRow1 < 0) return 1;
      const int s = Src(m_nSelCol1);
      if (m_pDataSource->IsLobColumn(s)) {
        BeginCellEdit(0, 0);
        return 1;
      }
      // Any other cell's text is a command line the form's view runs: the
      // row's held value where it holds one, else the value as shown.
      // Text still being typed in the cell editor is never run.
      if (bEditor) return 1;
      CString text;
      const BOOL bHeldRow = (m_bInserting && m_nSelRow1 == m_nNewRow) || (m_nSelRow1 == m_nEditRow && HasRowEditChanges());
      if (bHeldRow) {
        if (s < m_editValues.GetSize()) text = m_editValues[s];
      } else {
        int nMatched = 0;
        m_pDataSource->GetCellText(s, m_nSelRow1, text, nMatched, TRUE);
      }
      if (IRunView* pView = RunViewOf(this)) pView->ExecuteCommand(text);
      return 1;
    }
    case gridRefresh:
      Refresh();
      return 1;
    case gridLines:
      m_bGridShow = !m_bGridShow;
      if (m_pAttributes) m_pAttributes->m_bGridShown = m_bGridShow;
      Invalidate(FALSE);
      return 1;
    case gridRowHeader:
      // The command steps through the header's forms and does not hide it again. From a hidden
      // header with m_bRowNumbers FALSE, the first call shows it, the second adds numbers and the
      // third removes them.
      if (!m_bRowHeader)
        m_bRowHeader = TRUE;
      else
        m_bRowNumbers = !m_bRowNumbers;
      if (m_pAttributes) m_pAttributes->m_nRowHeader = GetRowHeaderMode();
      ScrollHorzTo(0);
      Invalidate(FALSE);
      UpdateWindow();
      UpdateHScrollBar();
      return 1;
    case gridHeaderFont:
    case gridDataFont: {
      BOOL bHeader = nCode == gridHeaderFont;
      LOGFONT lf{};
      (bHeader ? m_fontHeader : m_fontItem).GetLogFont(&lf);
      CFontDialog dlg(&lf, CF_SCREENFONTS | CF_EFFECTS, nullptr, this);
      dlg.m_cf.rgbColors = bHeader ? m_clrHeaderText : m_clrItemText;
      if (dlg.DoModal() != IDOK) return 1;
      dlg.GetCurrentFont(&lf);
      // A negative lfHeight is a character height, so the cap is on size: -40 becomes -32, while
      // -12 stays. A positive height is not touched.
      if (lf.lfHeight < -32) lf.lfHeight = -32;
      (bHeader ? m_clrHeaderText : m_clrItemText) = dlg.GetColor();
      StoreDisplayInRecord();
      if (bHeader) {
        SetColumnFont(&lf);
        if (m_pAttributes) m_pAttributes->m_pColumnFont = std::make_unique<LOGFONT>(lf);
      } else {
        SetItemFont(&lf);
        if (m_pAttributes) m_pAttributes->m_pItemFont = std::make_unique<LOGFONT>(lf);
        delete m_pCellEdit;
        m_pCellEdit = nullptr;
        m_bCellEditing = FALSE;
      }
      Invalidate(FALSE);
      UpdateWindow();
      UpdateHScrollBar();
      UpdateVScrollBar();
      RebuildRowMap();
      return 1;
    }
    case gridRestoreAll:
      // The held row goes with the rest: it would otherwise be written to
      // whatever row takes its place once new rows are dropped.
      if (m_bCellEditing && m_pCellEdit) {
        // The discard mark must be set before the editor is hidden, while the editor can still act
        // on it.
        m_pCellEdit->m_bDiscard = TRUE;
        HideCellEdit();
      }
      if (m_bInserting) EndInsert(FALSE);
      DropHeldEdits();
      m_pDataSource->RevertAllChanges();
      m_bAllSelected = FALSE;
      Invalidate(FALSE);
      return 1;
    case gridUpdateAll: {
      // The held row is handed over first and written with the others.
      if (m_bCellEditing) HideCellEdit();
      // If the held row cannot be committed, nothing else is written and the command answers 0.
      if (!CommitLeavingRow(-1, TRUE)) return 0;
      int position[2] = {-1, -1};
      BOOL bCancelled = FALSE;
      // On failure position holds a source column and a row. Left at {-1, -1}, it clears the
      // selection; {-1, 7} selects row 7 unless a row selection exists, and scrolls to it; {2, 7}
      // moves to row 7 in the display column that shows source column 2.
      BOOL bDone = m_pDataSource->ApplyAllChanges(position, bCancelled);
      m_bAllSelected = FALSE;
      if (bDone) {
        Invalidate(FALSE);
        return 1;
      }
      if (position[0] == -1 && position[1] == -1) {
        ClearSelection();
      } else if (position[0] == -1) {
        if (!m_bRowSelection) SelectRow(position[1]);
        EnsureCellVisible(0, position[1], TRUE, FALSE);
      } else {
        MoveCurrentCell(DisplayOf(position[0]), position[1], TRUE, TRUE);
      }
      Invalidate(FALSE);
      return 0;
    }
    case gridRestoreRow:
      // What the editor holds goes with the row, as with Restore all.
      if (m_bCellEditing && m_pCellEdit) {
        m_pCellEdit->m_bDiscard = TRUE;
        HideCellEdit();
      }
      if (m_bInserting)
        EndInsert(FALSE);
      else
        EndRowEdit(FALSE);
      return 1;
    case gridUpdateRow:
      if (m_bInserting)
        EndInsert(TRUE);
      else
        EndRowEdit(TRUE);
      return 1;
    case gridTypeReplace:
      m_bTypeReplace = !m_bTypeReplace;
      if (m_pAttributes) m_pAttributes->m_bTypeReplace = m_bTypeReplace;
      return 1;
    case gridRestrictInput:
      m_bRestrictInput = !m_bRestrictInput;
      if (m_pAttributes) m_pAttributes->m_bRestrictInput = m_bRestrictInput;
      return 1;
    case gridResetFormulas:
      m_bResetFormulas = !m_bResetFormulas;
      if (m_pAttributes) m_pAttributes->m_bResetFormulas = m_bResetFormulas;
      return 1;
    case gridDecryptPassword:
      AskColumnPassword();
      return 1;
    case gridLockRow:
      LockRow();
      return 1;
    case gridRemoveFormulas:
      if (m_bColumnSelection && GetLayout(m_nSelCol1)) {
        m_pDataSource->RemoveColumnFormulas(Src(m_nSelCol1));
        Invalidate(FALSE);
      }
      return 1;
    case gridSetFormula: {
      if (!m_bColumnSelection || !GetLayout(m_nSelCol1)) return 1;
      CSetFormulaDlg dlg(this);
      dlg.m_pGrid = this;
      if (dlg.DoModal() == IDOK && m_pDataSource->SetColumnFormula(Src(m_nSelCol1), dlg.m_strFormula)) Invalidate(FALSE);
      return 1;
    }
    case gridVariables: {
      if (!m_pAttributes) return 1;
      CGridVariablesDlg dlg(this);
      // The dialog works on copies, so cancelling leaves the attributes as they were. After OK the
      // formulas are recalculated before the repaint, since their results may depend on the
      // variables.
      for (int c = 0; c < GetColumnCount(); ++c) dlg.m_headings.Add(Lay(c).m_strHeading);
      dlg.m_names.Copy(m_pAttributes->m_variableNames);
      dlg.m_values.Copy(m_pAttributes->m_variableValues);
      if (dlg.DoModal() == IDOK) {
        m_pAttributes->m_variableNames.Copy(dlg.m_names);
        m_pAttributes->m_variableValues.Copy(dlg.m_values);
        m_pDataSource->RecalculateFormulas();
        Invalidate(FALSE);
      }
      return 1;
    }
    default:
      return 1;
  }
}

// Toggles a lock on the selected row; with Shift held it drops every lock instead. m_lockedRows
// and m_lockedSlots are parallel arrays, row number and display slot, kept in ascending slot
// order, so insert and remove at the same index in both.
void CLCGrid::LockRow() {
  if (!m_bRowSelection || m_nSelIndex < 0 || m_nSelIndex >= GetRowCount()) return;
  if (IsKeyDown(VK_SHIFT)) {
    m_lockedRows.RemoveAll();
    m_lockedSlots.RemoveAll();
    Invalidate(FALSE);
    return;
  }
  for (INT_PTR i = 0; i < m_lockedRows.GetSize(); ++i)
    if (long(m_lockedRows[i]) == m_nSelIndex) {
      m_lockedRows.RemoveAt(i);
      m_lockedSlots.RemoveAt(i);
      RebuildRowMap();
      EnsureCellVisible(0, m_nSelIndex, TRUE, FALSE);
      Invalidate(FALSE);
      return;
    }
  if (m_lockedRows.GetSize() == 0) RebuildRowMap();
  // The slot is the row's place on screen. Its distance from the top row serves as a start, such
  // as 5 for row 25 under top row 20, and the place found in m_displayRows overrides it, because
  // locked rows can shift the others.
  int nSlot = m_nSelIndex - m_nTopRow;
  for (INT_PTR i = 0; i < m_displayRows.GetSize(); ++i)
    if (long(m_displayRows[i]) == m_nSelIndex) nSlot = int(i);
  // Finds the insertion point that keeps the slots ascending, with equal slots placed after
  // existing ones. With slots 1 and 4 locked, a new slot 3 goes in at index 1 and gives 1, 3, 4.
  INT_PTR nAt = 0;
  while (nAt < m_lockedSlots.GetSize() && m_lockedSlots[nAt] <= nSlot) ++nAt;
  m_lockedRows.InsertAt(nAt, DWORD(m_nSelIndex));
  m_lockedSlots.InsertAt(nAt, BYTE(nSlot));
  RebuildRowMap();
  Invalidate(FALSE);
}

void CLCGrid::SortColumn(int nColumn, int nMode) {
  // Held edits are tied to a row number, so they must be settled before rows change places; if
  // that fails, no sort takes place.
  if (!IsReady() || !CommitBeforeReorder()) return;
  Invalidate(FALSE);
  UpdateWindow();
  if (!m_pDataSource->IsAllFetched()) {
    int nAnswer = AfxMessageBox(GridString(IDS_GRID_FETCH_ALL_FIRST), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (nAnswer == IDCANCEL) {
      m_bColumnSelection = FALSE;
      Invalidate(FALSE);
      return;
    }
    // Yes fetches the remaining rows first, No sorts without that fetch, and Cancel has already
    // returned.
    if (nAnswer == IDYES) FetchRows(TRUE);
  }
  // Mode 1 is ascending, mode 2 descending, and any other value alternates. From m_bSortDescending
  // FALSE, the first such call sorts ascending and sets the flag TRUE, so the next sorts
  // descending. Modes 1 and 2 leave the flag alone.
  BOOL bAscending = nMode == 1 ? TRUE : nMode == 2 ? FALSE : !m_bSortDescending;
  if (nMode != 1 && nMode != 2) m_bSortDescending = bAscending;
  CString saved;
  ShowStatus(IDS_GRID_SORTING, &saved);
  BeginWaitCursor();
  int nFirst = nColumn, nLast = nColumn;
  if (m_bColumnSelection && GetLayout(m_nSelIndex) && m_nSelCol1 != m_nSelCol2) nFirst = m_nSelCol1, nLast = m_nSelCol2;
  GridSourceSortRows(*m_pDataSource, Src(nFirst), Src(nLast), bAscending);
  if (m_pStatusText) ShowStatusText(saved);
  Invalidate(FALSE);
  EndWaitCursor();
}

// Stores the match for painting and scrolls to the selected cell, not to nColumn and nRow. With no
// cell selected it only records the match and repaints.
void CLCGrid::HighlightFound(int nColumn, long nRow, int nStart, int nLength) {
  m_nFoundCol = nColumn;
  m_nFoundRow = nRow;
  m_nFoundPos = nStart;
  m_nFoundLen = nLength;
  if (m_nSelCol1 >= 0 && m_nSelRow1 >= 0) m_bAllSelected = FALSE;
  if (m_nSelCol1 >= 0 && m_nSelRow1 >= 0) EnsureCellVisible(m_nSelCol1, m_nSelRow1, FALSE, FALSE);
  Invalidate(FALSE);
}

void CLCGrid::CloseFindDialog() {
  if (!m_pFindDialog) return;
  if (m_pFindDialog->GetSafeHwnd()) m_pFindDialog->DestroyWindow();  // it deletes itself
  m_pFindDialog = nullptr;
  if (m_pDataSource) m_pDataSource->ResetFindState();
}

// ---- clipboard ----

BOOL CLCGrid::CopySelectionText(CString& strOut, BOOL bFixedWidth, int& nResult) {
  strOut.Empty();
  nResult = 0;
  int nCols = GetColumnCount();
  long nRows = GetRowCount();
  // Reads a cell by display column. The row being inserted takes its text from m_editValues, and
  // other rows are read through the data source.
  auto cellText = [&](int c, long r) {
    CString text;
    int nMatched = 0;
    if (m_bInserting && r == m_nNewRow && Src(c) < m_editValues.GetSize())
      text = m_editValues[Src(c)];
    else
      m_pDataSource->GetCellText(Src(c), r, text, nMatched, TRUE);
    return text;
  };
  // Widens with spaces and never cuts, so a text longer than nWidth comes back whole.
  auto pad = [](CString text, int nWidth) {
    while (text.GetLength() < nWidth) text += ' ';
    return text;
  };
  std::vector<int> columns;
  long r1 = 0, r2 = nRows - 1;
  // A single selected row skips hidden columns and sizes each column from its heading and one
  // value. Heading "Name" with value "Smith" gives a width of 6: five dashes and one separating
  // space.
  if (m_bRowSelection && m_nSelRow1 == m_nSelRow2) {
    for (int c = 0; c < nCols; ++c)
      if (Lay(c).m_bVisible) columns.push_back(c);
    CString heads, dashes, values;
    for (int c : columns) {
      CString heading = Lay(c).m_strHeading, value = cellText(c, m_nSelIndex);
      if (bFixedWidth) {
        int w = std::max(value.GetLength(), heading.GetLength()) + 1;
        heads += pad(heading, w);
        dashes += pad(CString('-', w - 1), w);
        values += pad(value, w);
      } else {
        heads += heading + "\t";
        dashes += "-----\t";
        values += value + "\t";
      }
    }
    strOut = heads + "\r\n" + dashes + "\r\n" + values;
    return TRUE;
  }
  if (m_bColumnSelection && m_nSelCol1 == m_nSelCol2) {
    int c = m_nSelCol1;
    strOut = Lay(c).m_strHeading + "\r\n-----\r\n";
    // A single column is written one value per line, whatever bFixedWidth says. Escape is polled
    // after each row: Yes keeps the text so far, No abandons the copy, and Cancel carries on.
    for (long r = 0; r < nRows; ++r) {
      strOut += cellText(c, r) + "\r\n";
      if (IsKeyDown(VK_ESCAPE)) {
        int nAnswer = AfxMessageBox(GridString(IDS_GRID_COPY_SO_FAR), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (nAnswer == IDYES) break;
        if (nAnswer == IDNO) {
          nResult = 7;
          return FALSE;
        }
      }
    }
    return TRUE;
  }
  int c1 = 0, c2 = nCols - 1;
  // Dragging can leave the corners in either order, so they are sorted: columns 4 to 2 and rows 9
  // to 3 give columns 2 to 4 and rows 3 to 9. Whole rows keep the full column range, whole columns
  // the full row range, and a whole-grid selection both.
  if (!m_bRowSelection && !m_bAllSelected) c1 = std::min(m_nSelCol1, m_nSelCol2), c2 = std::max(m_nSelCol1, m_nSelCol2);
  if (!m_bColumnSelection && !m_bAllSelected) r1 = std::min(m_nSelRow1, m_nSelRow2), r2 = std::max(m_nSelRow1, m_nSelRow2);
  for (int c = c1; c <= c2; ++c)
    if (Lay(c).m_bVisible) columns.push_back(c);
  std::vector<int> widths;
  CString heads, dashes;
  for (int c : columns) {
    int w = Lay(c).m_strHeading.GetLength();
    // Fixed width needs the longest text before the first line is written, so the cells are read
    // once here and again for output.
    if (bFixedWidth)
      for (long r = r1; r <= r2; ++r) w = std::max(w, cellText(c, r).GetLength());
    widths.push_back(w + 1);
    heads += bFixedWidth ? pad(Lay(c).m_strHeading, w + 1) : Lay(c).m_strHeading + "\t";
    dashes += bFixedWidth ? pad(CString('-', w), w + 1) : CString("-----\t");
  }
  strOut = heads + "\r\n" + dashes + "\r\n";
  for (long r = r1; r <= r2; ++r) {
    for (size_t i = 0; i < columns.size(); ++i) {
      CString text = cellText(columns[i], r);
      strOut += bFixedWidth ? pad(text, widths[i]) : text + "\t";
      if (IsKeyDown(VK_ESCAPE)) {
        int nAnswer = AfxMessageBox(GridString(IDS_GRID_COPY_SO_FAR), MB_YESNOCANCEL | MB_ICONQUESTION);
        // Yes ends the copy at once, even in mid-row, so the last line may be short and lack its
        // line break.
        if (nAnswer == IDYES) return TRUE;
        if (nAnswer == IDNO) return FALSE;
      }
    }
    strOut += "\r\n";
  }
  return TRUE;
}

// A single cell is copied bare, without heading or dashes, and an open editor copies its own
// selected text instead. Larger selections go through CopySelectionText, where holding Shift asks
// for fixed width.
void CLCGrid::DoCopy() {
  if (m_nSelCol1 < 0 && !m_bRowSelection && !m_bColumnSelection && !m_bAllSelected) return;
  CString text;
  BOOL bSingle = !m_bRowSelection && !m_bColumnSelection && !m_bAllSelected && m_nSelCol1 == m_nSelCol2 &&
                 m_nSelRow1 == m_nSelRow2;
  if (bSingle) {
    if (m_bCellEditing && m_pCellEdit && m_pCellEdit->GetSafeHwnd()) {
      m_pCellEdit->SendMessage(WM_COPY);
      return;
    }
    if (m_bInserting && m_nSelRow1 == m_nNewRow)
      text = Src(m_nSelCol1) < m_editValues.GetSize() ? m_editValues[Src(m_nSelCol1)] : CString();
    else
      HeldText(m_nSelCol1, m_nSelRow1, text);
  } else {
    int nResult = 0;
    BeginWaitCursor();
    BOOL bCopy = CopySelectionText(text, IsKeyDown(VK_SHIFT), nResult);
    EndWaitCursor();
    if (!bCopy) return;
  }
  if (!::OpenClipboard(GetSafeHwnd())) return;
  EmptyClipboard();
  // CF_TEXT must end in a zero byte. The extra byte in the zero-filled block supplies it, so "abc"
  // takes 4 bytes and only 3 are copied.
  HGLOBAL hMem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size_t(text.GetLength()) + 1);
  if (hMem) {
    if (char* p = static_cast<char*>(GlobalLock(hMem))) {
      memcpy(p, text.GetString(), size_t(text.GetLength()));
      GlobalUnlock(hMem);
      // Once this call succeeds the system owns the block, so it must not be freed here.
      SetClipboardData(CF_TEXT, hMem);
    }
  }
  CloseClipboard();
}

// ---- context menus ----

// The menu of a right click (WM_USER + 114 to 116) at the posted point,
// its items greyed where their commands are not enabled, with pTarget
// receiving the chosen command.
BOOL CLCGrid::ShowContextMenu(UINT nMessage, WPARAM wParam, LPARAM lParam, CWnd* pTarget) {
  if (nMessage < WM_GRID_HEADER_MENU || nMessage > WM_GRID_CELL_MENU) return FALSE;
  SetFocus();
  const int nIndex = int(wParam);
  UINT nMenu = 0;
  // Each item and the command whose enable query greys it.
  std::vector<std::pair<UINT, UINT>> greyed;
  if (nMessage == WM_GRID_HEADER_MENU && nIndex == -1) {
    nMenu = IDR_GRID_MENU;
    greyed = {{ID_GRID_RESTORE_ALL, gridRestoreAll}, {ID_GRID_UPDATE_ALL, gridUpdateAll}};
  } else if (nMessage == WM_GRID_HEADER_MENU) {
    nMenu = IDR_GRID_COLUMN_MENU;
    // Entries can only grey an item, never enable it, so a command listed twice needs both queries
    // to pass: sorting requires what Find requires and a column selection.
    greyed = {{ID_GRID_FIND, gridFind},          {ID_GRID_SORT_ASCENDING, gridFind},
              {ID_GRID_SORT_DESCENDING, gridFind}, {ID_GRID_REPLACE, gridReplace},
              {ID_GRID_SORT_ASCENDING, gridSortEnable}, {ID_GRID_SORT_DESCENDING, gridSortEnable},
              {ID_GRID_RELATED_ITEMS, gridRelatedEnable}, {ID_GRID_REMOVE_FORMULAS, gridRemoveFormulas},
              {ID_GRID_SET_FORMULA, gridSetFormula}};
  } else if (nMessage == WM_GRID_ROW_MENU && nIndex == -1) {
    nMenu = IDR_GRID_EMPTY_MENU;
  } else if (nMessage == WM_GRID_ROW_MENU) {
    nMenu = IDR_GRID_ROW_MENU;
    greyed = {{ID_GRID_DELETE_ROW, gridDeleteRowEnable}, {ID_GRID_RESTORE_ROW, gridRestoreRow},
              {ID_GRID_UPDATE_ROW, gridUpdateRow},       {ID_GRID_INSERT_ROW, gridInsertRowEnable},
              {ID_GRID_INSERT_COPY, gridInsertCopyEnable}, {ID_GRID_FIND, gridFind},
              {ID_GRID_REPLACE, gridReplace},           {ID_GRID_RELATED_ITEMS, gridRelatedEnable}};
  } else {
    nMenu = IDR_GRID_CELL_MENU;
    greyed = {{ID_GRID_FIND, gridFind},         {ID_GRID_REPLACE, gridReplace}, {ID_GRID_LAUNCH, gridLaunch},
              {ID_GRID_EDIT_LOB, gridLobEnable}, {ID_GRID_ZOOM, gridZoom},       {ID_GRID_RELATED_ITEMS, gridRelatedEnable}};
  }
  CMenu menu;
  if (!menu.LoadMenu(nMenu)) return FALSE;
  CMenu* pPopup = menu.GetSubMenu(0);
  if (!pPopup) return FALSE;
  if (nMenu == IDR_GRID_MENU && m_pDataSource && m_pDataSource->GetSaveMode() == 2) {
    // Modifying an item also resets its state, so the new captions must be set before the greying
    // loop below.
    pPopup->ModifyMenu(ID_GRID_UPDATE_ALL, MF_BYCOMMAND | MF_STRING, ID_GRID_UPDATE_ALL, GridString(IDS_GRID_UPDATE_FORMULAS));
    pPopup->ModifyMenu(ID_GRID_RESTORE_ALL, MF_BYCOMMAND | MF_STRING, ID_GRID_RESTORE_ALL, GridString(IDS_GRID_REMOVE_FORMULAS));
  }
  if (nMenu == IDR_GRID_CELL_MENU) {
    pPopup->EnableMenuItem(ID_GRID_CUT_SELECTION, MF_BYCOMMAND | MF_GRAYED);
    pPopup->EnableMenuItem(ID_GRID_PASTE, MF_BYCOMMAND | MF_GRAYED);
  }
  for (const auto& [nId, nCode] : greyed)
    if (!IsCommandEnabled(nCode)) pPopup->EnableMenuItem(nId, MF_BYCOMMAND | MF_GRAYED);
  // The words are read as signed, so a point left of or above the client area survives: 0xFFF6
  // becomes -10 rather than 65526.
  CPoint point(short(LOWORD(lParam)), short(HIWORD(lParam)));
  ClientToScreen(&point);
  pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, pTarget ? pTarget : GetParent());
  return TRUE;
}
