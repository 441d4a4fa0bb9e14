// The grid's hint window and its side of a file dropped on a cell.
#include <cstring>
#include <algorithm>

#include "afx/MsgBox.h"
#include "engine/GridDataSource.h"
#include "grid/LCGrid.h"
#include "ui/Afx.h"
#include "grid/LCGridStrings.h"
#include "ui/DC.h"
#include "ui/DropFiles.h"
#include "ui/Clipboard.h"
#include "ui/OleDropTarget.h"

// Shows a small text pop-up over the grid and turns a file dropped on a cell into a held, not yet
// written cell value. While the pop-up is visible it holds the mouse capture and a timer polls the
// cursor; movement, timeout or a click hides it, and the click is then posted on to the grid. For
// drops, the target object checks the window and the data format and forwards to the grid, where
// entering sets m_bFileDragOver. Moving, leaving and dropping do nothing until that flag is set.
BEGIN_MESSAGE_MAP(CHint, CWnd)
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CHint::CHint(CLCGrid* pGrid) : m_pGrid(pGrid) {
  // CreateEx in Create names this class, so it is registered first. The null brush leaves the
  // background to OnPaint.
  GridRegisterClass("CHint", CS_SAVEBITS | CS_DBLCLKS, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  m_cxScreen = GetSystemMetrics(SM_CXSCREEN);
  m_cyScreen = GetSystemMetrics(SM_CYSCREEN);
  LOGFONT lf{};
  lf.lfHeight = 12;
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = DEFAULT_CHARSET;
  GridMessageFontFace(lf);
  m_font.CreateFontIndirect(&lf);
}

CHint::~CHint() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CHint::Create(LPCSTR, LPCSTR, DWORD, const RECT& rect, CWnd* pParentWnd, UINT, CCreateContext*) {
  return CreateEx(0, "CHint", nullptr, WS_POPUP, rect, pParentWnd, 0);
}

void CHint::Show(const CString& strText, const POINT* pScreenPos, BOOL bRestoreCapture, int nMode, int nMinWidth) {
  m_bRestoreCapture = bRestoreCapture;
  m_strText = strText;
  m_nMode = nMode;
  CClientDC dc(this);
  // OnPaint picks the font by the same mode test; the two must agree or the text no longer fits
  // the measured window.
  CFont* pOld = dc.SelectObject(nMode == 2 ? m_pGrid->GetItemFontObject() : &m_font);
  int nWidest = 0, nLines = 1, nLineHeight = 0;
  std::string text = strText.GetString();
  for (size_t from = 0;;) {
    size_t end = text.find('\n', from);
    std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    CSize size = dc.GetTextExtent(line.c_str(), int(line.size()));
    // An empty line takes the height of "X", so a text made up only of empty lines still gets a
    // height. "ab\n\ncd" counts as three lines.
    if (line.empty()) size.cy = dc.GetTextExtent("X", 1).cy;
    nWidest = std::max(nWidest, int(size.cx));
    nLineHeight = std::max(nLineHeight, int(size.cy));
    if (end == std::string::npos) break;
    ++nLines;
    from = end + 1;
  }
  dc.SelectObject(pOld);
  CRect rc(pScreenPos->x, pScreenPos->y, pScreenPos->x + nWidest + 4, pScreenPos->y + nLines * nLineHeight + 4);
  // Shifts the window left by the overhang: on a 1920 wide screen, 1900 to 2000 becomes 1820 to
  // 1920. A text wider than the screen starts at 0.
  if (rc.right > m_cxScreen) {
    rc.left = std::max<LONG>(0, rc.left - (rc.right - m_cxScreen));
    rc.right = m_cxScreen;
  }
  // Moves up by the overhang plus 18 and keeps the height: on a 1080 high screen, 1070 to 1104
  // overhangs by 24 and becomes 1028 to 1062.
  if (rc.bottom > m_cyScreen) {
    rc.top = pScreenPos->y - (rc.bottom - m_cyScreen) - 18;
    rc.bottom = m_cyScreen - 18;
  }
  if (nMode == 2 && rc.Width() - 2 < nMinWidth) rc.right = rc.left + nMinWidth + 3;
  MoveWindow(&rc, FALSE);
  // Shown without activation, because taking the focus from an open cell editor would make it
  // store its text and close.
  ShowWindow(SW_SHOWNOACTIVATE);
  Invalidate(FALSE);
  UpdateWindow();
  // Read before SetCapture, which would otherwise make the hint its own predecessor.
  m_pCaptureBefore = GetCapture();
  SetCapture();
  m_nTicks = 0;
  GetCursorPos(&m_ptCursor);
  // Ticks come every 100 ms and OnTimer hides the hint once 40 have been counted, after about four
  // seconds.
  SetTimer(12, 100, nullptr);
}

void CHint::Hide() {
  if (GetCapture() == this) ReleaseCapture();
  if (m_bRestoreCapture && m_pCaptureBefore && m_pCaptureBefore->GetSafeHwnd()) m_pCaptureBefore->SetCapture();
  m_pCaptureBefore = nullptr;
  if (GetSafeHwnd()) {
    ShowWindow(SW_HIDE);
    KillTimer(12);
  }
  // A WM_TIMER already queued survives KillTimer; the negative count makes OnTimer ignore it.
  m_nTicks = -1;
}

void CHint::OnTimer(UINT_PTR nIDEvent) {
  CWnd::OnTimer(nIDEvent);
  if (nIDEvent != 12 || m_nTicks < 0) return;
  CPoint pt;
  GetCursorPos(&pt);
  CRect rc;
  GetWindowRect(&rc);
  // Any cursor movement since Show ends the hint, except in mode 2, where the cursor may move
  // within the window.
  BOOL bStays = (pt.x == m_ptCursor.x && pt.y == m_ptCursor.y) || (m_nMode == 2 && rc.PtInRect(pt));
  if (!bStays || m_nTicks >= 40) {
    Hide();
    return;
  }
  ++m_nTicks;
}

void CHint::PassClick(UINT nDown, UINT nUp, UINT nFlags, CPoint point) {
  // Hiding comes first so that the capture is released or handed back before the grid handles the
  // click.
  Hide();
  ClientToScreen(&point);
  m_pGrid->ScreenToClient(&point);
  // The WORD casts keep the low 16 bits, so a point left of or above the grid's client area keeps
  // its sign: -5 travels as 0xFFFB.
  LPARAM lParam = MAKELPARAM(WORD(point.x), WORD(point.y));
  if (nDown) m_pGrid->PostMessage(nDown, nFlags, lParam);
  if (nUp) m_pGrid->PostMessage(nUp, nFlags, lParam);
}

void CHint::OnLButtonDown(UINT nFlags, CPoint point) {
  PassClick(WM_LBUTTONDOWN, WM_LBUTTONUP, nFlags, point);
}

void CHint::OnLButtonUp(UINT nFlags, CPoint point) {
  PassClick(0, WM_LBUTTONUP, nFlags, point);
}

void CHint::OnRButtonDown(UINT nFlags, CPoint point) {
  PassClick(WM_RBUTTONDOWN, WM_RBUTTONUP, nFlags, point);
}

void CHint::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  if (m_nMode == 2) {
    COLORREF clr = m_pGrid->GridLinesColor(COLORREF(-1));
    dc.Draw3dRect(&rc, clr, clr);
  } else {
    COLORREF clr = GetSysColor(COLOR_INFOTEXT);
    dc.Draw3dRect(&rc, clr, clr);
  }
  CRect rcFill(rc.left + 1, rc.top + 2, rc.right - 1, rc.bottom - 2);
  dc.FillSolidRect(&rcFill, GetSysColor(COLOR_INFOBK));
  CFont* pOld = dc.SelectObject(m_nMode == 2 ? m_pGrid->GetItemFontObject() : &m_font);
  dc.SetTextColor(m_nMode == 2 ? m_pGrid->GetTextColor() : GetSysColor(COLOR_INFOTEXT));
  dc.SetBkMode(TRANSPARENT);
  rcFill.OffsetRect(1, 0);
  dc.DrawText(m_strText, &rcFill, DT_VCENTER | DT_NOCLIP | DT_NOPREFIX);
  dc.SelectObject(pOld);
}

// ---- files dragged onto the grid ----

BOOL CGridDropTarget::Register(CWnd* pWnd) {
  // The class check is what makes the static_cast below valid.
  if (m_bRegistered || !pWnd || !pWnd->IsKindOf(RUNTIME_CLASS(CLCGrid))) return FALSE;
  m_pGrid = static_cast<CLCGrid*>(pWnd);
  m_bRegistered = COleDropTarget::Register(pWnd);
  return m_bRegistered;
}

void CGridDropTarget::Revoke() {
  m_bRegistered = FALSE;
  COleDropTarget::Revoke();
}

DROPEFFECT CGridDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  if (!m_pGrid || pWnd != m_pGrid) return DROPEFFECT_NONE;
  return m_pGrid->OnFileDragEnter(pDataObject && pDataObject->IsDataAvailable(CF_HDROP), dwKeyState, point);
}

DROPEFFECT CGridDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  if (!m_pGrid || pWnd != m_pGrid) return DROPEFFECT_NONE;
  return m_pGrid->OnFileDragOver(pDataObject && pDataObject->IsDataAvailable(CF_HDROP), dwKeyState, point);
}

BOOL CGridDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT, CPoint point) {
  if (!m_pGrid || pWnd != m_pGrid || !pDataObject) return FALSE;
  // The first file only, at most 255 characters.
  CString strFile;
  if (HGLOBAL hDrop = pDataObject->IsDataAvailable(CF_HDROP) ? pDataObject->GetGlobalData(CF_HDROP) : nullptr) {
    char szFile[256] = "";
    if (DragQueryFile(static_cast<HDROP>(hDrop), 0, szFile, sizeof szFile)) strFile = szFile;
  } else {
    // OLE sends no DragLeave after a drop, so the drag state is ended here when there is no file
    // list.
    m_pGrid->OnFileDragLeave();
    return FALSE;
  }
  return m_pGrid->OnFileDrop(strFile, point);
}

void CGridDropTarget::OnDragLeave(CWnd* pWnd) {
  if (m_pGrid && pWnd == m_pGrid) m_pGrid->OnFileDragLeave();
}

DROPEFFECT CGridDropTarget::OnDragScroll(CWnd* pWnd, DWORD, CPoint) {
  return m_pGrid && pWnd == m_pGrid ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

DWORD CLCGrid::OnFileDragEnter(BOOL bHasFiles, DWORD, CPoint point) {
  if (!m_bAllowEdit || m_bFileDragOver || !bHasFiles) return DROPEFFECT_NONE;
  m_bFileDragOver = TRUE;
  return OnFileDragOver(bHasFiles, 0, point);
}

// The column follows the mouse, but the row is pinned while another row has unwritten changes:
// with row 3 changed and the mouse over column 2 of row 7, the target is column 2 of row 3.
DWORD CLCGrid::OnFileDragOver(BOOL bHasFiles, DWORD, CPoint point) {
  if (!m_bFileDragOver || !bHasFiles) return DROPEFFECT_NONE;
  int cell[2];
  if (HitTest(point, cell, TRUE, FALSE)) {
    m_nSelCol1 = m_nSelCol2 = cell[0];
    m_nSelRow1 = m_nSelRow2 = cell[1];
    Invalidate(FALSE);
  }
  // The drop goes to the row already being edited.
  if (HasRowEditChanges())
    m_nSelRow1 = m_nSelRow2 = m_nEditRow;
  else if (m_bInserting)
    m_nSelRow1 = m_nSelRow2 = m_nNewRow;
  return DROPEFFECT_COPY;
}

void CLCGrid::OnFileDragLeave() {
  if (!m_bFileDragOver) return;
  m_bFileDragOver = FALSE;
  Invalidate(FALSE);
}

BOOL CLCGrid::OnFileDrop(const CString& strFirstFile, CPoint) {
  if (!m_bFileDragOver) return FALSE;
  // Cleared ahead of the checks that can return early; left set, it would make OnFileDragEnter
  // refuse the next drag.
  m_bFileDragOver = FALSE;
  if (strFirstFile.IsEmpty()) return FALSE;
  DWORD dwAttributes = GetFileAttributesA(strFirstFile);
  if (dwAttributes == INVALID_FILE_ATTRIBUTES) return FALSE;
  if (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    AfxMessageBox(GridString(IDS_CANNOT_DROP_DIRECTORY), MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (!GetColumnCount() || !m_pDataSource) return FALSE;
  // The target is the cell OnFileDragOver selected last, not the drop point.
  if (m_nSelCol1 < 0 || m_nSelRow1 < 0) return FALSE;
  CString value = strFirstFile;
  int s = Src(m_nSelCol1);
  // Held as the cell shows it: a column shown in hex holds the name's hex
  // digits, which the write decodes.
  if (Lay(m_nSelCol1).m_bHex && !m_pDataSource->IsLobColumn(s)) CGridDataSource::ConvertHex(value, TRUE);
  else Lay(m_nSelCol1).ApplyCase(value);
  // A new row needs no changed mark, since EndInsert hands over all its values.
  if (m_bInserting && m_nSelRow1 == m_nNewRow) {
    if (s < m_editValues.GetSize()) m_editValues[s] = value;
  } else {
    // Loading overwrites every held value, so it is done only when nothing unwritten would be
    // lost. Otherwise the held values already belong to the selected row, which OnFileDragOver set
    // to m_nEditRow.
    if (!HasRowEditChanges()) LoadHeldValues(m_nSelRow1);
    m_editValues[s] = value;
    // For a LOB column this mark alone counts as a change, even if the held text equals the stored
    // one.
    m_editChanged[s] = 1;
  }
  Invalidate(FALSE);
  return TRUE;
}
