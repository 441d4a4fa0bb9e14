// CLCGrid in-place editing: the cell editor, the held values of the row
// being edited or inserted, and handing them to the data source when the
// row is left (0 done, n > 0 column n - 1 refused, -1 abandoned).
#include "afx/MsgBox.h"
#include "engine/GridDataSource.h"
#include "foundations/HexText.h"
#include "grid/LCGrid.h"
#include "ui/Afx.h"
#include "grid/LCGridSourceCalls.h"
#include "grid/LCGridStrings.h"
#include "ui/FileDialog.h"

namespace {

// Keys whose press is followed by a character.
BOOL GridKeyHasChar(UINT nKey) {
  return (nKey >= '0' && nKey <= '9') || (nKey >= 'A' && nKey <= 'Z') || nKey == VK_SPACE ||
         (nKey >= VK_NUMPAD0 && nKey <= VK_DIVIDE) || nKey >= 0xBA;
}

}  // namespace

BEGIN_MESSAGE_MAP(CCellEdit, CEdit)
  ON_WM_KILLFOCUS()
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_WM_GETDLGCODE()
  ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

BOOL CCellEdit::IsHexTextValid() const {
  if (!m_bHexColumn || !GetSafeHwnd()) return TRUE;
  CString text;
  GetWindowText(text);
  // Hex pairs, or a formula: a paste is not stopped key by key.
  return text.Left(1) == "=" || IsHexText(text.GetLength(), text.GetString());
}

UINT CCellEdit::OnGetDlgCode() {
  return CEdit::OnGetDlgCode() | (m_pGrid ? m_pGrid->OnGetDlgCode() : 0);
}

// Tab, Enter and Escape arrive as key downs where no dialog translates them.
void CCellEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  m_nKeyChar = 0;
  if (nChar == VK_TAB || nChar == VK_RETURN || nChar == VK_ESCAPE) {
    const UINT nKeyChar = nChar == VK_TAB ? '\t' : nChar == VK_RETURN ? '\r' : 27;
    // Tab to the next cell replaces this editor; a refused hex text keeps
    // it, and so do Enter and Escape: the key's character that follows
    // then comes here, and is this key.
    const BOOL bKept = nChar != VK_TAB || !IsHexTextValid();
    OnChar(nKeyChar, nRepCnt, nFlags);
    if (bKept) m_nKeyChar = nKeyChar;
    return;
  }
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CCellEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CLCGrid* pGrid = m_pGrid;
  if (!pGrid) return;
  if (m_nKeyChar && nChar == m_nKeyChar) {
    m_nKeyChar = 0;
    return;
  }
  m_nKeyChar = 0;
  if (nChar == '\t' || nChar == '\r') {
    if (!IsHexTextValid()) {
      AfxMessageBox(GridString(IDS_GRID_BAD_HEX), MB_ICONEXCLAMATION);
      return;
    }
    pGrid->HideCellEdit();
    if (nChar == '\t') {
      pGrid->SendMessage(WM_KEYDOWN, VK_TAB, LPARAM(nFlags));
      pGrid->BeginCellEdit(0, 0);
    }
    return;
  }
  if (nChar == 27) {
    m_bTyped = FALSE;
    m_bDiscard = TRUE;
    pGrid->HideCellEdit();
    return;
  }
  // Characters are code points: only ASCII ones can be hex digits. Control
  // characters and keys pressed with Ctrl are the editor's own (Backspace,
  // Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z): a paste is judged as a whole
  // when the cell is left.
  if (m_bHexColumn && nChar >= 0x20 && GetKeyState(VK_CONTROL) >= 0 && !(nChar < 0x80 && isxdigit(int(nChar)))) {
    MessageBeep(0);
    return;
  }
  if (!m_bTyped) {
    m_bTyped = TRUE;
    CRect rc;
    pGrid->GetClientRect(&rc);
    rc.right = pGrid->m_nRowHeaderWidth + 1;
    pGrid->InvalidateRect(&rc, FALSE);
  }
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CCellEdit::OnKillFocus(CWnd* pNewWnd) {
  if (m_pGrid) m_pGrid->StoreEditorText(*this);
  CEdit::OnKillFocus(pNewWnd);
}

// The editor's own menu: the cell menu with its items greyed by the grid's
// enable query; Find and Replace also once something was typed, related
// items always. Its commands reach the grid through the grid's parent.
void CCellEdit::OnRButtonUp(UINT nFlags, CPoint point) {
  CEdit::OnRButtonUp(nFlags, point);
  if (!m_pGrid) return;
  CMenu menu;
  if (!menu.LoadMenu(IDR_GRID_CELL_MENU)) return;
  CMenu* pPopup = menu.GetSubMenu(0);
  if (!pPopup) return;
  const std::pair<UINT, UINT> items[] = {
      {ID_GRID_CUT_SELECTION, gridCut}, {ID_GRID_COPY_SELECTION, gridCopy},
      {ID_GRID_PASTE, gridPaste},       {ID_GRID_FIND, gridFind},
      {ID_GRID_REPLACE, gridReplace},   {ID_GRID_LAUNCH, gridLaunch},
      {ID_GRID_EDIT_LOB, gridLobEnable}, {ID_GRID_ZOOM, gridZoom}};
  for (const auto& [nId, nCode] : items) {
    BOOL bGrey = !m_pGrid->IsCommandEnabled(nCode);
    if ((nId == ID_GRID_FIND || nId == ID_GRID_REPLACE) && m_bTyped) bGrey = TRUE;
    if (bGrey) pPopup->EnableMenuItem(nId, MF_BYCOMMAND | MF_GRAYED);
  }
  pPopup->EnableMenuItem(ID_GRID_RELATED_ITEMS, MF_BYCOMMAND | MF_GRAYED);
  ClientToScreen(&point);
  pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, m_pGrid->GetParent());
}

void CLCGrid::StoreEditorText(CCellEdit& edit) {
  CString text;
  edit.GetWindowText(text);
  if (text == edit.m_strStartText) edit.m_bDiscard = TRUE;
  if (edit.m_bDiscard) {
    edit.m_bTyped = FALSE;
  } else {
    int s = Src(m_nSelCol1);
    if (s >= 0 && s < m_editValues.GetSize()) {
      m_editValues[s] = text;
      BOOL bNewRow = m_bInserting && m_nSelRow1 == m_nNewRow;
      if (!bNewRow && s < m_editChanged.GetSize()) m_editChanged[s] = 1;
    }
  }
  Invalidate(FALSE);
  if (edit.IsWindowVisible()) edit.ShowWindow(SW_HIDE);
  m_bCellEditing = !edit.IsHexTextValid();
  edit.m_bDiscard = TRUE;  // stored once
}

void CLCGrid::HideCellEdit() {
  if (!m_pCellEdit || !m_pCellEdit->GetSafeHwnd()) {
    m_bCellEditing = FALSE;
    return;
  }
  BOOL bHadFocus = GetFocus() == m_pCellEdit;
  if (m_pCellEdit->IsWindowVisible() || m_bCellEditing) {
    if (bHadFocus)
      SetFocus();  // the editor's focus loss stores its text
    else if (!m_pCellEdit->m_bDiscard || m_pCellEdit->IsWindowVisible())
      StoreEditorText(*m_pCellEdit);
  }
  m_pCellEdit->ShowWindow(SW_HIDE);
  m_bCellEditing = FALSE;
}

void CLCGrid::LoadHeldValues(long nRow) {
  int nCols = GetColumnCount();
  m_editValues.SetSize(nCols);
  m_editChanged.SetSize(nCols);
  for (int s = 0; s < nCols; ++s) {
    int nMatched = 0;
    m_pDataSource->GetCellText(s, nRow, m_editValues[s], nMatched, FALSE);
    m_editChanged[s] = 0;
  }
  m_bRowEdited = TRUE;
  m_nEditRow = nRow;
}

void CLCGrid::DropHeldEdits() {
  m_bRowEdited = FALSE;
  m_nEditRow = -1;
  // What was typed has been written or dropped with the row.
  if (m_pCellEdit && !m_bCellEditing) m_pCellEdit->m_bTyped = FALSE;
}

BOOL CLCGrid::HasRowEditChanges() {
  if (!m_bRowEdited || !m_pDataSource || m_nEditRow < 0) return FALSE;
  for (int s = 0; s < m_editValues.GetSize(); ++s) {
    CString stored;
    int nMatched = 0;
    m_pDataSource->GetCellText(s, m_nEditRow, stored, nMatched, FALSE);
    if (stored != m_editValues[s]) return TRUE;
    if (m_pDataSource->IsLobColumn(s) && s < m_editChanged.GetSize() && m_editChanged[s]) return TRUE;
  }
  return FALSE;
}

void CLCGrid::BeginCellEdit(UINT nKey, UINT nKeyData) {
  if (!IsReady() || m_bCellEditing) return;
  m_bResizing = FALSE;
  if (!m_bAllowEdit || !m_pDataSource->IsColumnEditable(Src(m_nSelCol1))) return;
  if (m_bListMode) {
    OpenRowEditDialog(m_nSelIndex);
    return;
  }
  if (m_nSelCol1 < 0 || m_nSelRow1 < 0) return;
  int nColumn = m_nSelCol1, s = Src(nColumn);
  long nRow = m_nSelRow1;
  int nTop = m_nTopRow, nHorz = HScrollPos();
  EnsureCellVisible(nColumn, nRow, FALSE, FALSE);
  if (nTop != m_nTopRow || nHorz != HScrollPos() || m_rcCurrentCell.IsRectEmpty()) {
    Invalidate(FALSE);
    UpdateWindow();
  }
  CColumnLayout& layout = Lay(nColumn);
  BOOL bNewRow = m_bInserting && nRow == m_nNewRow;
  if (!bNewRow) {
    if (!m_bRowEdited || m_nEditRow != nRow) {
      if (!m_bInserting) LoadHeldValues(nRow);
    }
  }
  CString text;
  if (bNewRow)
    text = s < m_editValues.GetSize() ? m_editValues[s] : CString();
  else
    HeldText(nColumn, nRow, text);

  if (m_pDataSource->IsLobColumn(s)) {
    // A file chosen for a new or empty value; a value opens outside the grid.
    CString shown;
    int nMatched = 0;
    if (!bNewRow) m_pDataSource->GetCellText(s, nRow, shown, nMatched, TRUE);
    if (!bNewRow && shown != GridDisplayNullAs()) {
      LaunchLobCell(nColumn, nRow);
      return;
    }
    CFileDialog dlg(TRUE, nullptr, text == GridDisplayNullAs() ? "" : text.GetString(),
                    OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, nullptr, this);
    if (dlg.DoModal() != IDOK) return;
    if (s < m_editValues.GetSize()) m_editValues[s] = dlg.GetPathName();
    if (!bNewRow && s < m_editChanged.GetSize()) m_editChanged[s] = 1;
    Invalidate(FALSE);
    return;
  }

  CRect rc = m_rcCurrentCell;
  CRect rcClient;
  GetClientRect(&rcClient);
  if (m_bEditBorder) {
    if (rc.left < m_nRowHeaderWidth) rc.left = m_nRowHeaderWidth;
    if (rc.right > rcClient.right) rc.right = rcClient.right;
  } else {
    rc.DeflateRect(2, 2);
  }
  delete m_pCellEdit;
  m_pCellEdit = new CCellEdit;
  DWORD dwStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_WANTRETURN;
  if (layout.m_bUpperCase) dwStyle |= ES_UPPERCASE;
  if (m_bEditBorder) dwStyle |= WS_BORDER;
  if (layout.m_nAlignment == 1) dwStyle |= ES_CENTER;
  if (layout.m_nAlignment == 2) dwStyle |= ES_RIGHT;
  m_pCellEdit->m_pGrid = this;
  m_pCellEdit->m_bDiscard = TRUE;  // nothing to store until it holds the start text
  if (!m_pCellEdit->Create(dwStyle, rc, this, 1)) return;
  m_pCellEdit->SetFont(&m_fontItem);
  int nLimit = 0;
  if (m_bRestrictInput) {
    nLimit = GridSourceTextColumnLength(*m_pDataSource, s);
    if (layout.m_bHex) nLimit *= 2;
  }
  m_pCellEdit->LimitText(nLimit);
  m_pCellEdit->m_strStartText = text;
  m_pCellEdit->m_bTyped = FALSE;
  m_pCellEdit->m_bHexColumn = layout.m_bHex;
  m_pCellEdit->SetWindowText(text);
  m_pCellEdit->m_bDiscard = FALSE;
  if (m_bTypeReplace)
    m_pCellEdit->SetSel(0, -1);
  else
    m_pCellEdit->SetSel(text.GetLength(), text.GetLength());
  if (nKey) {
    m_pCellEdit->m_bTyped = TRUE;
    m_nForwardChar = nKey;
    if (!GridKeyHasChar(nKey)) m_pCellEdit->PostMessage(WM_KEYDOWN, nKey, LPARAM(nKeyData));
  }
  Invalidate(FALSE);
  m_bCellEditing = TRUE;
  m_pCellEdit->ShowWindow(SW_SHOW);
  m_pCellEdit->SetFocus();
}

// The character of the key that opened the editor follows as WM_CHAR to
// the grid; it belongs in the editor, and so do the characters after it
// that still reach the grid. Text an input method composed comes without a
// key: it opens the editor as the key the input method took would have.
void CLCGrid::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!m_nForwardChar && !m_bCellEditing && nChar >= 32 && GetFocus() == this) KeyDown(VK_PROCESSKEY, nFlags);
  if (m_pCellEdit && m_pCellEdit->GetSafeHwnd() && m_bCellEditing && nChar >= 32) {
    if (m_nForwardChar && m_bTypeReplace) m_pCellEdit->SetSel(0, -1);
    m_nForwardChar = 0;
    m_pCellEdit->SendMessage(WM_CHAR, nChar, LPARAM(nFlags));
    return;
  }
  m_nForwardChar = 0;
  // Tab, Enter and Escape were handled as keys.
  if (nChar == '\t' || nChar == '\r' || nChar == 27) return;
  CWnd::OnChar(nChar, nRepCnt, nFlags);
}

int CLCGrid::EndRowEdit(BOOL bSave) {
  if (!m_pDataSource) return 1;
  if (bSave && m_bAllowEdit) {
    if (m_bCellEditing && m_pCellEdit && m_pCellEdit->GetSafeHwnd()) {
      m_bCellEditing = FALSE;
      HideCellEdit();
    }
    if (m_bRowEdited) {
      BOOL bChanged = FALSE;
      for (int s = 0; s < m_editValues.GetSize() && !bChanged; ++s) {
        CString stored;
        int nMatched = 0;
        m_pDataSource->GetCellText(s, m_nEditRow, stored, nMatched, FALSE);
        bChanged = stored != m_editValues[s] ||
                   (m_pDataSource->IsLobColumn(s) && s < m_editChanged.GetSize() && m_editChanged[s]);
      }
      if (!bChanged) {
        DropHeldEdits();
        return 1;
      }
      m_bApplyingRow = TRUE;
      long nRow = m_nEditRow;
      int nResult = m_pDataSource->UpdateRowValues(nRow, m_editValues, FALSE);
      m_bApplyingRow = FALSE;
      if (nResult == 0) {
        Invalidate(FALSE);
        DropHeldEdits();
        UpdateStatusText();
        return 1;
      }
      return ShowRefused(nResult, nRow);
    }
    if (m_nSelIndex < 0 || !m_bRowSelection) return 1;
    int nResult = m_pDataSource->SaveRow(m_nSelIndex);
    m_bAllSelected = FALSE;
    if (nResult == 0) {
      Invalidate(FALSE);
      UpdateStatusText();
      return 1;
    }
    return ShowRefused(nResult, m_nSelIndex);
  }
  if (bSave) {
    DropHeldEdits();
    Invalidate(FALSE);
    return 1;
  }
  long nRow = m_bRowSelection ? m_nSelIndex : m_nEditRow >= 0 ? m_nEditRow : m_nSelRow1;
  if (nRow >= 0 && nRow < GetRowCount() && m_pDataSource->GetRowState(nRow) != 0) m_pDataSource->RevertRow(nRow);
  DropHeldEdits();
  Invalidate(FALSE);
  return 1;
}

int CLCGrid::EndInsert(BOOL bSave) {
  if (!bSave) {
    m_bInserting = FALSE;
    DropHeldEdits();
    Invalidate(FALSE);
    return 1;
  }
  if (m_bCellEditing && m_pCellEdit && m_pCellEdit->GetSafeHwnd()) {
    m_bCellEditing = FALSE;
    HideCellEdit();
  }
  if (!GetColumnCount() || !m_pDataSource) return 0;
  BOOL bAnyValue = FALSE;
  for (int s = 0; s < m_editValues.GetSize(); ++s) bAnyValue |= !m_editValues[s].IsEmpty();
  if (!bAnyValue) {
    if (AfxMessageBox(GridString(IDS_GRID_INSERT_EMPTY_ROW), MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
      Invalidate(FALSE);
      return 0;
    }
    m_bInserting = FALSE;
    DropHeldEdits();
    Invalidate(FALSE);
    return 1;
  }
  long nRow = m_nNewRow;
  int nResult = m_pDataSource->InsertRowValues(nRow, m_editValues);
  if (nResult == 0) {
    m_bInserting = FALSE;
    DropHeldEdits();
    Invalidate(FALSE);
    UpdateWindow();
    UpdateVScrollBar();
    UpdateStatusText();
    return 1;
  }
  m_bHitBelowNewRow = FALSE;
  return ShowRefused(nResult, nRow);
}

// A row the data source refused: n > 0 names the refused column, which
// becomes the current cell; otherwise the row is selected. Returns 0.
int CLCGrid::ShowRefused(int nResult, long nRow) {
  if (nResult > 0) {
    m_bRowSelection = FALSE;
    int nColumn = DisplayOf(nResult - 1);
    EnsureCellVisible(nColumn, nRow, FALSE, FALSE);
    MoveCurrentCell(nColumn, nRow, TRUE, FALSE);
  } else if (!m_bRowSelection) {
    SelectRow(nRow);
  }
  Invalidate(FALSE);
  return 0;
}

BOOL CLCGrid::ApplyRowEdit(int nAction, CStringArray* pValues) {
  if (!m_bRowSelection || !m_pDataSource || !pValues) return FALSE;
  // The dialog's values were typed whole: a changed one takes its column's
  // case, as the zoom's does.
  if (nAction != 102)
    for (int s = 0; s < pValues->GetSize() && s < GetColumnCount(); ++s) {
      CString strShown;
      int nMatched = 0;
      if (nAction == 101) m_pDataSource->GetCellText(s, m_nSelIndex, strShown, nMatched, TRUE);
      if (nAction != 101 || (*pValues)[s].str() != strShown.str())
        m_pDataSource->TakeColumnCase(s, pValues->ElementAt(s));
    }
  if (nAction == 101) {
    const int nResult = m_pDataSource->UpdateRowValues(m_nSelIndex, *pValues, FALSE);
    Invalidate(FALSE);
    return nResult == 0;
  }
  if (nAction == 102) {
    long nRow = m_nSelIndex;
    DeleteRows(nRow);
    SelectRow(nRow);
    Invalidate(FALSE);
    return TRUE;
  }
  const int nResult = m_pDataSource->InsertRowValues(m_nSelIndex, *pValues);
  Invalidate(FALSE);
  UpdateWindow();
  if (nResult == 0) UpdateVScrollBar();
  return nResult == 0;
}

int CLCGrid::DisplayOf(int nSource) const {
  for (size_t i = 0; i < m_columnOrder.size(); ++i)
    if (m_columnOrder[i] == nSource) return int(i);
  return nSource;
}
