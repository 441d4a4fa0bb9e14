// CLCGrid drawing: headers, the row header, the cells of the row slots on
// the screen, selection, state, lock and find highlights, grid lines, the
// closing stripe, the column-drag marker, fitting column widths, shortening
// texts, and the two scroll bars.
#include <algorithm>

#include "engine/GridDataSource.h"
#include "engine/GridRow.h"
#include "formmodel/GridCtrlAttributes.h"
#include "grid/LCGrid.h"
#include "ui/Afx.h"
#include "grid/LCGridStrings.h"
#include "ui/DC.h"
#include "ui/FindReplaceDialog.h"
#include "velmora/CorvelOb.h"

namespace {

// A formula's result stands in a cell that holds one.
BOOL CellHoldsFormula(CGridDataSource& source, int nColumn, long nRow) {
  // A row the source can't supply counts as holding no formula. The result text is thrown away;
  // what matters is whether one could be had.
  CGridRow* pRow = source.GetRowAt(nRow);
  CString result;
  return pRow && pRow->GetFormulaResult(nColumn, result);
}

}  // namespace

BEGIN_MESSAGE_MAP(CLCGrid, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_MBUTTONDOWN()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_CHAR()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_WM_TIMER()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_GETDLGCODE()
  ON_WM_CTLCOLOR()
  ON_MESSAGE(WM_GRID_REBUILD_ROWS, OnRebuildRows)
  ON_REGISTERED_MESSAGE(g_nFindReplaceMsg, OnFindReplace)
END_MESSAGE_MAP()

void CLCGrid::OnPaint() {
  // The paint DC must be made before the early returns: beginning a paint is what validates the
  // window's update region, and without it Windows would send WM_PAINT again and again while
  // m_bNoPaint is set.
  CPaintDC dc(this);
  if (m_bNoPaint) return;
  if (m_pDataSource && m_pDataSource->IsOpen() && m_pStatusText) UpdateStatusText();
  // Drawn through a bitmap of the part painted: a grid window stretched
  // far beyond the screen (a damaged form) costs what shows of it.
  CRect rc;
  GetClientRect(&rc);
  if (!rc.IntersectRect(&rc, &dc.m_ps.rcPaint)) return;
  CDC memDC;
  CBitmap bitmap;
  if (!memDC.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height())) return;
  CBitmap* pOld = memDC.SelectObject(&bitmap);
  // The origin is shifted so DrawGrid can go on using client coordinates: with the painted part
  // starting at x 200, client x 200 lands on column 0 of the bitmap. It goes back to 0 before the
  // copy, whose source position is also read through this origin.
  memDC.SetViewportOrg(-rc.left, -rc.top);
  const int nDrawn = DrawGrid(&memDC, 1);
  memDC.SetViewportOrg(0, 0);
  if (nDrawn) dc.BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &memDC, 0, 0, SRCCOPY);
  // The bitmap has to leave the memory DC before it is destroyed, as GDI doesn't delete a bitmap
  // that is still selected.
  memDC.SelectObject(pOld);
  // A row shown before the first drawing, still the one selected, comes
  // into view now (its scroll paints again).
  if (const long nRow = m_nRowToShow; nRow >= 0 && m_nVisibleRows >= 0) {
    // Cleared before the scroll, so that the paint the scroll brings finds no row waiting and
    // doesn't scroll once more.
    m_nRowToShow = -1;
    if (m_bRowSelection && m_nSelIndex == nRow) ScrollToRow(nRow);
  }
}

// Reports the background as erased without touching it. OnPaint copies a finished picture over the
// painted part, so erasing first would just add flicker.
BOOL CLCGrid::OnEraseBkgnd(CDC*) {
  return TRUE;
}

// Draws one of the two nested edges of a header cell; callers draw the outer one, shrink the
// rectangle by 1 and draw the inner one. In the flat look the outer edge takes the header's own
// colour and vanishes, and the inner one becomes a plain shadow frame.
void CLCGrid::Raised(CDC* pDC, CRect rc, BOOL bInner) {
  if (!bInner)
    pDC->Draw3dRect(&rc, m_bThreeDLook ? m_clrHighlight : m_clrHeaderBack,
                    m_bThreeDLook ? m_clrDarkShadow : m_clrHeaderBack);
  else
    pDC->Draw3dRect(&rc, m_bThreeDLook ? m_clrLight : m_clrShadow, m_clrShadow);
}

// The stored position counts only while the bar is shown; without it, columns are laid out from
// the row header with no shift.
int CLCGrid::HScrollPos() const {
  return m_bHScroll ? GetScrollPos(SB_HORZ) : 0;
}

// Two running positions are kept: xAnchored advances over locked columns alone, xScrolled over
// each visible one. With a row header of 20, a scroll of 30, a locked column of 50 and then one of
// 80, the first spans 20 to 70 and the second starts at 20 - 30 + 51 = 41 and ends at 121. A
// hidden or nonexistent column leaves both edges at -1.
void CLCGrid::ColumnEdges(int nColumn, int& nLeft, int& nRight) {
  nLeft = nRight = -1;
  int xAnchored = m_nRowHeaderWidth, xScrolled = m_nRowHeaderWidth - HScrollPos();
  for (int i = 0; i <= nColumn && i < GetColumnCount(); ++i) {
    const CColumnLayout& layout = Lay(i);
    if (!layout.m_bVisible) continue;
    // Columns wider than 2 are followed by one unit for the vertical grid line. AnchoredWidth,
    // TotalWidth and the drag marker in DrawGrid use the same rule and have to change with it, or
    // scroll ranges and marker drift away from the drawn columns.
    int w = int(layout.m_nWidth), step = w > 2 ? w + 1 : w;
    int x = layout.m_bLocked ? xAnchored : xScrolled;
    if (layout.m_bLocked) xAnchored += step;
    xScrolled += step;
    if (i == nColumn) {
      nLeft = x;
      nRight = x + w;
    }
  }
}

// Adds up the locked columns at the start of the grid and stops at the first visible unlocked one;
// hidden columns neither count nor end the run. DrawGrid uses the sum to skip scrolled columns
// that lie wholly beneath this area.
int CLCGrid::AnchoredWidth() {
  int w = 0;
  for (int i = 0; i < GetColumnCount(); ++i) {
    const CColumnLayout& layout = Lay(i);
    if (!layout.m_bVisible) continue;
    if (!layout.m_bLocked) break;
    w += layout.m_nWidth > 2 ? layout.m_nWidth + 1 : layout.m_nWidth;
  }
  return w;
}

int CLCGrid::TotalWidth() {
  int w = 0;
  for (int i = 0; i < GetColumnCount(); ++i) {
    const CColumnLayout& layout = Lay(i);
    if (layout.m_bVisible) w += layout.m_nWidth > 2 ? layout.m_nWidth + 1 : layout.m_nWidth;
  }
  return w;
}

// The row a slot shows with the scroll order of the last paint (-1: none).
long CLCGrid::SlotRow(int nSlot) {
  // m_lockedSlots and m_lockedRows run in parallel: entry i of one gives the slot, entry i of the
  // other the row pinned there. A locked slot keeps its row however far the grid is scrolled, so
  // it is looked up first.
  for (INT_PTR i = 0; i < m_lockedSlots.GetSize(); ++i)
    if (m_lockedSlots[i] == nSlot) return long(m_lockedRows[i]);
  if (m_lockedRows.GetSize()) {
    if (nSlot < m_displayRows.GetSize()) return long(m_displayRows[nSlot]);
    // A slot beyond the stored map gets one rebuild and a second look; if the map is still too
    // short, the slot shows no row.
    RebuildRowMap();
    return nSlot < m_displayRows.GetSize() ? long(m_displayRows[nSlot]) : -1;
  }
  // Without locked rows this is plain addition, not checked against the row count: top row 40 and
  // slot 3 give 43 even in a grid of 42 rows, so callers must compare the result themselves.
  return m_nTopRow + nSlot;
}

void CLCGrid::HeldText(int nColumn, long nRow, CString& strOut) {
  int nMatched = 0;
  int s = Src(nColumn);
  // A changed value of the row being edited wins over the data source. The edit arrays are indexed
  // by source position, not by the place where the column is shown, hence Src before the lookup.
  if (m_bRowEdited && nRow == m_nEditRow && s < m_editValues.GetSize() && s < m_editChanged.GetSize() && m_editChanged[s]) {
    strOut = m_editValues[s];
    return;
  }
  m_pDataSource->GetCellText(s, nRow, strOut, nMatched, FALSE);
}

void CLCGrid::CellTextForDraw(int nColumn, long nRow, CString& strOut, int& nMatched) {
  int s = Src(nColumn);
  // The source is asked even when an edited value will replace the text, because the call also
  // fills nMatched, which decides the match highlight.
  m_pDataSource->GetCellText(s, nRow, strOut, nMatched, TRUE);
  if (m_bRowEdited && nRow == m_nEditRow && s < m_editChanged.GetSize() && m_editChanged[s]) strOut = m_editValues[s];
}

void CLCGrid::DrawHeaderCell(CDC* pDC, int c, const CRect& rc, BOOL bPressed) {
  const CColumnLayout& layout = Lay(c);
  int c1 = std::min(m_nSelCol1, m_nSelCol2), c2 = std::max(m_nSelCol1, m_nSelCol2);
  // The selection ends are ordered by min and max, as a selection may be dragged leftwards. A
  // negative lower end means that nothing is selected.
  BOOL bInSel = c1 >= 0 && c >= c1 && c <= c2;
  BOOL bInverted = (m_bColumnSelection && bInSel) || m_bAllSelected || (bInSel && m_nPushStyle == 2);
  COLORREF back = bInverted ? m_clrHeaderText : m_clrHeaderBack;
  pDC->FillSolidRect(&rc, back);
  pDC->SetBkColor(back);
  pDC->SetTextColor(bInverted ? m_clrHeaderBack : m_clrHeaderText);
  CRect rcText = rc;
  rcText.left += 4;
  if (layout.m_nAlignment != 0) rcText.right -= 4;
  if (bPressed) rcText.DeflateRect(1, 1);
  int nWidth = rc.Width() - 5;
  if (layout.m_bKeyColumn) {
    // The key is centred only in headers at least 18 high: a height of 25 puts it 2 + (25 - 17) /
    // 2 = 6 below the top, a lower header just 2. The text then starts 13 further right and its
    // width shrinks by as much.
    int y = rcText.top + 2 + (rcText.Height() < 18 ? 0 : (rcText.Height() - 17) / 2), x = rcText.left - 2;
    // Without the bitmaps, a small key: a ring and a shaft.
    if (!DrawGlyph(pDC, glyphKey, x, y)) {
      CPen pen;
      pen.CreatePen(PS_SOLID, 1, RGB(160, 120, 0));
      CPen* pOld = pDC->SelectObject(&pen);
      pDC->Draw3dRect(x + 1, y + 3, 5, 5, RGB(160, 120, 0), RGB(160, 120, 0));
      pDC->MoveTo(x + 6, y + 5);
      pDC->LineTo(x + 12, y + 5);
      pDC->MoveTo(x + 10, y + 5);
      pDC->LineTo(x + 10, y + 8);
      pDC->SelectObject(pOld);
    }
    rcText.left += 13;
    nWidth -= 13;
  }
  CString heading = layout.m_strHeading.IsEmpty() ? CString(" ") : layout.m_strHeading;
  FitText(pDC, heading, nWidth, -1);
  UINT nAlign = layout.m_nAlignment == 1 ? DT_CENTER : layout.m_nAlignment == 2 ? DT_RIGHT : DT_LEFT;
  pDC->DrawText(heading, &rcText, nAlign | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // The frame is chosen in order: pressed, current, unselected or push style 0, then push style 1.
  // A selected header with push style 2 gets no outer frame here, its swapped colours already
  // marking it.
  BOOL bCurrent = (m_bColumnSelection && c == m_nSelIndex) || m_bAllSelected;
  if (bPressed)
    pDC->Draw3dRect(&rc, m_clrShadow, m_clrShadow);
  else if (bCurrent)
    pDC->Draw3dRect(&rc, m_clrHighlight, m_clrHighlight);
  else if (!bInSel || m_nPushStyle == 0)
    Raised(pDC, rc, FALSE);
  else if (m_nPushStyle == 1)
    pDC->Draw3dRect(&rc, m_clrShadow, m_clrShadow);
  if (rc.Width() > 4 && !bPressed && !bCurrent) {
    CRect rcInner = rc;
    rcInner.DeflateRect(1, 1);
    Raised(pDC, rcInner, TRUE);
  }
}

void CLCGrid::DrawRowHeaderCell(CDC* pDC, long nRow, const CRect& rc, BOOL bNewRow) {
  long r1 = std::min(m_nSelRow1, m_nSelRow2), r2 = std::max(m_nSelRow1, m_nSelRow2);
  BOOL bInSel = r1 >= 0 && nRow >= r1 && nRow <= r2 && !bNewRow;
  // The new row carries the number of the real row it pushes down, so asking the source for its
  // state would bring back that other row's. For the same reason it is kept out of bInSel.
  BYTE nState = bNewRow ? 0 : m_pDataSource->GetRowState(nRow);
  BOOL bInverted = (m_bRowSelection && bInSel) || m_bAllSelected || (bInSel && m_nPushStyle == 2);
  BOOL bLocked = FALSE;
  for (INT_PTR i = 0; i < m_lockedRows.GetSize(); ++i) bLocked |= long(m_lockedRows[i]) == nRow;
  COLORREF back = !bInverted ? m_clrHeaderBack
                  : ((nState == 1 || bLocked) && !m_bInserting) ? m_clrDarkShadow
                                                                : m_clrHeaderText;
  pDC->FillSolidRect(&rc, back);
  pDC->SetBkColor(back);
  // The marker appears on the new row, on the edited row once at least one of its values has
  // changed, and on the row whose cell editor has been typed in. Merely opening an editor doesn't
  // bring it up.
  long nEditedRow = m_bRowSelection ? m_nSelIndex : m_nSelRow1;
  BOOL bMarker = bNewRow;
  if (!bNewRow && nRow == nEditedRow) {
    if (m_bRowEdited && nRow == m_nEditRow)
      for (INT_PTR i = 0; i < m_editChanged.GetSize(); ++i) bMarker |= m_editChanged[i] != 0;
    if (m_bCellEditing && m_pCellEdit && m_pCellEdit->m_bTyped && nRow == m_nSelRow1) bMarker = TRUE;
  }
  if (bMarker) {
    // The edit marker: a triangle pointing right.
    int cy = (rc.top + rc.bottom) / 2, cx = (rc.left + rc.right) / 2 - 2;
    COLORREF clr = bInverted ? m_clrHeaderBack : m_clrHeaderText;
    // Five one-unit strips of heights 9, 7, 5, 3 and 1, each starting one lower than the last,
    // make the triangle's slanted sides meet at cy.
    for (int i = 0; i < 5; ++i) pDC->FillSolidRect(cx + i, cy - 4 + i, 1, 9 - 2 * i, clr);
  } else if (m_bRowNumbers) {
    CString number;
    number.Format("%ld", nRow + 1);
    pDC->SetTextColor(bInverted       ? m_clrHeaderBack
                      : nState == 1 ? m_clrDeleted
                      : nState == 2 ? m_clrUpdated
                      : nState == 3 ? m_clrInserted
                                    : m_clrHeaderText);
    CFont* pOld = pDC->SelectObject(&m_fontItem);
    CRect rcText = rc;
    pDC->DrawText(number, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SelectObject(pOld);
  } else if (nState && DrawGlyph(pDC, nState == 1 ? glyphDeleted : nState == 2 ? glyphUpdated : glyphInserted, rc.left + 3,
                                 rc.top + (rc.Height() < 15 ? 0 : (rc.Height() - 14) / 2))) {
  } else if (nState) {
    // Without the bitmaps: a cross, a check mark, a diamond.
    int x = rc.left + 3, y = rc.top + (rc.Height() < 15 ? 0 : (rc.Height() - 14) / 2);
    // Reached when there is a state but DrawGlyph returned FALSE. When the glyph was drawn, the
    // empty branch above ends the chain, so the test there does the drawing as well.
    CPen pen;
    pen.CreatePen(PS_SOLID, 2, nState == 1 ? RGB(255, 0, 0) : nState == 2 ? RGB(0, 160, 0) : RGB(230, 200, 0));
    CPen* pOld = pDC->SelectObject(&pen);
    if (nState == 1) {  // a cross
      pDC->MoveTo(x + 2, y + 2), pDC->LineTo(x + 11, y + 11);
      pDC->MoveTo(x + 11, y + 2), pDC->LineTo(x + 2, y + 11);
    } else if (nState == 2) {  // a check mark
      pDC->MoveTo(x + 2, y + 7), pDC->LineTo(x + 5, y + 10), pDC->LineTo(x + 11, y + 3);
    } else {  // a diamond
      // The first loop widens from 1 at y + 1 to 11 at y + 6, the second narrows from 11 at y + 7
      // to 1 at y + 12, giving a diamond 12 high.
      for (int i = 0; i < 6; ++i) pDC->FillSolidRect(x + 6 - i, y + 1 + i, 2 * i + 1, 1, RGB(230, 200, 0));
      for (int i = 0; i < 6; ++i) pDC->FillSolidRect(x + 1 + i, y + 7 + i, 11 - 2 * i, 1, RGB(230, 200, 0));
    }
    pDC->SelectObject(pOld);
  }
  // The current row gets a single bright frame and leaves at once, so that the raised edges below
  // don't draw over it.
  if ((m_bRowSelection && nRow == m_nSelIndex) || m_bAllSelected) {
    pDC->Draw3dRect(&rc, m_clrHighlight, m_clrHighlight);
    return;
  }
  if (bInSel && (m_nPushStyle == 1 || m_bRowSelection))
    pDC->Draw3dRect(&rc, m_clrShadow, m_clrShadow);
  else
    Raised(pDC, rc, FALSE);
  CRect rcInner = rc;
  rcInner.DeflateRect(1, 1);
  if (bInSel && m_nPushStyle == 2)
    pDC->Draw3dRect(&rcInner, m_clrHeaderText, m_clrShadow);
  else
    Raised(pDC, rcInner, TRUE);
}

namespace {

// One row slot of a paint: the row it shows and what kind of slot it is.
struct GridSlot {
  // For kind 1 this is the place where the row goes in, a number that the real row after it may
  // also have; for kind 2 it is -1. Code that compares rows must therefore look at nKind too.
  long nRow;
  int nKind;  // 0 a row, 1 the new row, 2 the empty slot after the last row
  int nTop;
};

}  // namespace

// Draws the whole grid and, on the way, measures what other methods rely on: row height, header
// height, row header width and visible row count. Mode 1, used by OnPaint, also updates the scroll
// bars; mode 2 clips to the client area and draws whole rows; mode 0 leaves out the closing stripe
// and the message for an empty grid.
int CLCGrid::DrawGrid(CDC* pDC, int nMode) {
  CRect rcClient;
  GetClientRect(&rcClient);
  CRgn clip;
  if (nMode == 2) {
    CRect rcDevice = rcClient;
    // Clip regions are taken in device units while the client rectangle is in logical ones, so it
    // is converted first.
    pDC->LPtoDP(&rcDevice);
    clip.CreateRectRgnIndirect(&rcDevice);
    pDC->SelectClipRgn(&clip);
  }
  // With a column fit pending, FitColumns fills the area itself as its last step.
  if (!m_bAutoFit) pDC->FillSolidRect(&rcClient, m_clrWindow);
  if (pDC->IsPrinting()) pDC->SetBkMode(TRANSPARENT);
  if (!m_pDataSource || !m_pDataSource->IsOpen() || !m_pAttributes || !m_pAttributes->m_pColumnLayouts) {
    CFont* pOld = pDC->SelectObject(&m_fontItem);
    CRect rcText(rcClient.left, rcClient.top, rcClient.right, rcClient.top + rcClient.Height() / 3);
    pDC->SetTextColor(m_clrItemText);
    pDC->SetBkColor(m_clrWindow);
    pDC->DrawText(GridString(IDS_GRID_NOT_OPEN), &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    pDC->SelectObject(pOld);
    if (m_bHScroll || m_bVScroll) ShowScrollBar(SB_BOTH, FALSE);
    m_bHScroll = m_bVScroll = FALSE;
    if (nMode == 2) pDC->SelectClipRgn(nullptr);
    return 1;
  }
  if (!m_bInitialized) TakeRecordSettings(pDC);
  GetColumnCount();
  if (m_bAutoFit) FitColumns(pDC);
  // While the bar is shown, its position is the master and m_nTopRow a copy, renewed here before
  // the slots are worked out from it.
  if (m_bVScroll) m_nTopRow = GetScrollPos(SB_VERT);

  TEXTMETRIC tm{};
  CFont* pOldFont = pDC->SelectObject(&m_fontItem);
  pDC->GetTextMetrics(&tm);
  // The extra unit holds the horizontal grid line: cells are drawn m_nRowHeight - 1 high and the
  // line goes just below them.
  m_nRowHeight = tm.tmHeight + 1;
  long nRows = m_pDataSource->GetDisplayedRowCount();
  if (!m_bRowHeader) {
    m_nRowHeaderWidth = 0;
  } else if (m_bRowNumbers) {
    CString digits;
    // The row count is also the last row's number, so it has at least as many digits as the
    // others: 1200 rows reserve room for four digits plus 9.
    digits.Format("%ld", nRows);
    int w = pDC->GetTextExtent(digits).cx;
    if (w + 5 > m_nRowHeaderWidth && m_bHScroll) UpdateHScrollBar();
    m_nRowHeaderWidth = w + 9;
  } else {
    m_nRowHeaderWidth = 20;
  }
  pDC->SelectObject(&m_fontHeader);
  pDC->GetTextMetrics(&tm);
  m_nHeaderHeight = tm.tmHeight + 5;

  // The row slots to draw: locked rows at their slots, the new row before
  // the row it pushes down, one empty slot after the last row.
  std::vector<GridSlot> slots;
  // The top row counts the unlocked rows scrolled past, so each locked row at or before it pushes
  // the start on by one. With top row 5 and row 2 locked, rows 0, 1, 3, 4 and 5 are past and
  // drawing starts at 6.
  long nNext = m_nTopRow;
  for (INT_PTR i = 0; i < m_lockedRows.GetSize(); ++i)
    if (long(m_lockedRows[i]) <= nNext) ++nNext;
  BOOL bNewDrawn = FALSE;
  // The limit applies to a slot's top. With a client bottom of 200 and rows of 17, mode 1 draws
  // slots starting down to 200, cut ones included; mode 2 stops at 183, so the last one fits
  // whole; mode 0 stops at 166. The first slot is made in any case.
  int nBottomLimit = rcClient.bottom - (nMode == 2 ? m_nRowHeight : nMode == 0 ? 2 * m_nRowHeight : 0);
  for (int s = 0;; ++s) {
    int nTop = m_nHeaderHeight + 1 + s * m_nRowHeight;
    if (s > 0 && nTop > nBottomLimit) break;
    long nLocked = -1;
    for (INT_PTR i = 0; i < m_lockedSlots.GetSize(); ++i)
      if (m_lockedSlots[i] == s) nLocked = long(m_lockedRows[i]);
    // A locked row beyond the current row count is passed over, and its slot takes the next
    // ordinary row instead of staying blank.
    if (nLocked >= 0 && nLocked < nRows) {
      slots.push_back({nLocked, 0, nTop});
      continue;
    }
    while (true) {
      BOOL bLocked = FALSE;
      for (INT_PTR i = 0; i < m_lockedRows.GetSize(); ++i) bLocked |= long(m_lockedRows[i]) == nNext;
      if (!bLocked) break;
      ++nNext;
    }
    // nNext isn't advanced here, so the real row with this number follows in the next free slot. A
    // new row at or past the end never meets this test and is added below, before the empty slot.
    if (m_bInserting && !bNewDrawn && nNext == m_nNewRow) {
      slots.push_back({m_nNewRow, 1, nTop});
      bNewDrawn = TRUE;
      continue;
    }
    if (nNext >= nRows) {
      if (m_bInserting && !bNewDrawn && m_nNewRow >= nRows) {
        slots.push_back({m_nNewRow, 1, nTop});
        bNewDrawn = TRUE;
        continue;
      }
      slots.push_back({-1, 2, nTop});
      break;
    }
    slots.push_back({nNext++, 0, nTop});
  }
  // The last slot is left out of the count: it is either the empty one or the one at the bottom
  // edge, which may be cut off.
  m_nVisibleRows = int(slots.size()) - 1;
  if (!slots.empty() && slots.back().nKind != 2 && nRows > 0) m_nVisibleRows = int(slots.size()) - 1;

  int nCols = GetColumnCount();
  int c1 = std::min(m_nSelCol1, m_nSelCol2), c2 = std::max(m_nSelCol1, m_nSelCol2);
  long r1 = std::min(m_nSelRow1, m_nSelRow2), r2 = std::max(m_nSelRow1, m_nSelRow2);
  BOOL bFocus = GetFocus() == this;
  BOOL bFindOpen = m_pFindDialog != nullptr;
  BOOL bHighlightMatches = m_pAttributes && !m_pAttributes->m_filterConditions.empty() &&
                           !m_pAttributes->m_bShowOnlyMatchingRows;
  int nAnchored = AnchoredWidth();

  auto drawColumn = [&](int c, int xLeft, int xRight) {
    const CColumnLayout& layout = Lay(c);
    CRect rcHead(xLeft, 0, xRight, m_nHeaderHeight);
    if (nMode == 0) {
      rcHead.left = std::max<LONG>(rcHead.left, 0);
      rcHead.right = std::min<LONG>(rcHead.right, rcClient.right + 1);
    }
    pDC->SelectObject(&m_fontHeader);
    DrawHeaderCell(pDC, c, rcHead, m_bHeaderPressed && c == m_nHeaderCol + 1);
    pDC->SelectObject(&m_fontItem);
    UINT nAlign = layout.m_nAlignment == 1 ? DT_CENTER : layout.m_nAlignment == 2 ? DT_RIGHT : DT_LEFT;
    // Grid lines are one unit wide, as every other edge the grid draws: on
    // paper a unit is several of the printer's dots, where a pen's line
    // would be one dot and vanish.
    int nLinesBottom = 0;
    for (size_t s = 0; s < slots.size(); ++s) {
      const GridSlot& slot = slots[s];
      CRect rcBack(xLeft, slot.nTop, xRight, slot.nTop + m_nRowHeight - 1);
      // Marks the real row right after the new one. Both may have the same number, and without
      // this flag the selection and the focus frame would show on both.
      BOOL bFollowing = m_bInserting && slot.nKind == 0 && s > 0 && slots[s - 1].nKind == 1;
      if (slot.nKind == 2) {
        pDC->FillSolidRect(&rcBack, m_clrWindow);
        continue;
      }
      long nRow = slot.nRow;
      BOOL bReal = slot.nKind == 0;
      BOOL bCellRange = !m_bRowSelection && !m_bColumnSelection && !m_bAllSelected && c1 >= 0 && r1 >= 0 &&
                        c >= c1 && c <= c2 && nRow >= r1 && nRow <= r2 && !bFollowing &&
                        (slot.nKind == 1 || !m_bInserting || nRow != m_nNewRow || bFollowing);
      // While inserting at row 5 with a cell of row 5 selected, two slots carry the number 5. The
      // real row loses the highlight here and the new row takes it in the next line.
      if (m_bInserting && slot.nKind == 0 && nRow == m_nNewRow) bCellRange = FALSE;
      if (m_bInserting && slot.nKind == 1) bCellRange = bCellRange || (c >= c1 && c <= c2 && m_nNewRow >= r1 && m_nNewRow <= r2);
      BOOL bWholeSel = (m_bRowSelection && nRow >= r1 && nRow <= r2 && !bFollowing && bReal) || (m_bAllSelected && bReal) ||
                       (m_bColumnSelection && c >= c1 && c <= c2 && bReal);
      CString text;
      int nMatched = 0;
      BYTE nState = 0;
      BOOL bLocked = FALSE;
      if (bReal) {
        CellTextForDraw(c, nRow, text, nMatched);
        nState = m_pDataSource->GetRowState(nRow);
        for (INT_PTR i = 0; i < m_lockedRows.GetSize(); ++i) bLocked |= long(m_lockedRows[i]) == nRow;
      } else if (Src(c) < m_editValues.GetSize()) {
        text = m_editValues[Src(c)];
      }
      BOOL bFoundCell = bFindOpen && c == m_nFoundCol && nRow == m_nFoundRow && m_nFoundPos >= 0 && m_nFoundLen > 0 && bReal;
      COLORREF clrText = m_clrItemText, clrBack = m_clrWindow;
      if (bCellRange) {
        clrText = bFindOpen && m_nFoundPos >= 0 && m_nFoundLen > 0 ? m_clrItemText : m_clrSelText;
        clrBack = bFoundCell ? m_clrWindow : bFocus ? m_clrSelBack : m_clrGrayText;
        // While the cell editor is open, the cell is painted with what has been typed so far, not
        // with the stored value.
        if (m_bCellEditing && m_pCellEdit && m_pCellEdit->GetSafeHwnd() && c == m_nSelCol1) m_pCellEdit->GetWindowText(text);
      } else if (bWholeSel) {
        if ((nState == 1 || bLocked || (bHighlightMatches && nMatched)) && !m_bInserting)
          clrText = m_clrHeaderBack, clrBack = m_clrDarkShadow;
        else if (m_bListMode)
          clrText = bFocus ? m_clrSelText : m_clrItemText, clrBack = bFocus ? m_clrSelBack : m_clrGridLines;
        else if (bFoundCell)
          clrText = m_clrItemText, clrBack = m_clrWindow;
        else
          clrText = m_clrHeaderBack, clrBack = m_clrHeaderText;
      } else if (bReal) {
        if (bLocked)
          clrBack = m_clrLockedRows;
        else if (nState == 1)
          clrText = m_clrDarkShadow, clrBack = m_clrHeaderBack;
        else if (bHighlightMatches && nMatched)
          clrBack = m_clrMatchedRows;
      }
      // Comes after the selection colours on purpose: a formula keeps its own text colour in
      // selected, locked and deleted rows too.
      if (bReal && CellHoldsFormula(*m_pDataSource, Src(c), nRow)) clrText = m_clrFormulas;
      pDC->FillSolidRect(&rcBack, clrBack);
      pDC->SetTextColor(clrText);
      pDC->SetBkColor(clrBack);
      CRect rcText(rcBack.left + 4, rcBack.top, rcBack.right - 4, rcBack.bottom);
      // A column wider than the client area is fitted to the part up to the window's edge: text
      // starting at 104 in a client 800 wide gets 696, however far the column goes on.
      int nTextWidth = rcText.Width() > rcClient.right ? rcClient.right - rcText.left : rcText.Width();
      if (text.IsEmpty()) text = " ";
      int nFound = FitText(pDC, text, nTextWidth, bFoundCell ? m_nFoundPos : -1);
      pDC->DrawText(text, &rcText, nAlign | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      // The match is painted a second time over the finished text, so its x must follow the
      // alignment: the width of the text before it from the left, half the spare room added when
      // centred, or the width of the rest measured back from the right edge. A match that the
      // shortening cut off is not drawn.
      if (bFoundCell && nFound >= 0 && nFound < text.GetLength()) {
        CString before = text.Left(nFound), match = text.Mid(nFound, m_nFoundLen);
        int x = rcText.left + pDC->GetTextExtent(before).cx;
        if (nAlign == DT_CENTER)
          x += (rcText.Width() - pDC->GetTextExtent(text).cx) / 2;
        else if (nAlign == DT_RIGHT)
          x = rcText.right - pDC->GetTextExtent(text.Mid(nFound)).cx;
        CRect rcMatch(x, rcText.top, x + pDC->GetTextExtent(match).cx, rcText.bottom);
        pDC->FillSolidRect(&rcMatch, m_clrSelBack);
        pDC->SetTextColor(m_clrSelText);
        pDC->SetBkColor(m_clrSelBack);
        pDC->DrawText(match, &rcMatch, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
      }
      // The last comparison lets the frame appear in a single slot: while a row is being inserted
      // at the selected number, the new row's slot gets it and the real row doesn't.
      if (c == m_nSelCol1 && nRow == m_nSelRow1 && bFocus && !bFoundCell && !m_bRowSelection && !m_bColumnSelection &&
          !m_bAllSelected && (slot.nKind == 1 || !bFollowing) && (slot.nKind == 1) == (m_bInserting && nRow == m_nNewRow))
        pDC->DrawFocusRect(&rcBack);
      if ((bCellRange || bWholeSel) && !bFollowing) {
        // Each selected cell drawn overwrites this, so with a larger selection it ends up holding
        // the last one drawn.
        m_rcCurrentCell = rcBack;
        m_rcCurrentCell.InflateRect(2, 2);
      }
      if (m_bGridShow) {
        const int x0 = std::max<int>(m_nRowHeaderWidth, xLeft), x1 = std::min<int>(xRight + 1, rcClient.right);
        if (x1 > x0) pDC->FillSolidRect(x0, rcBack.bottom, x1 - x0, 1, m_clrGridLines);
        nLinesBottom = rcBack.bottom + 1;
      }
    }
    // The vertical line runs down to the last row's lower line, not to the bottom of the window,
    // since the empty slot doesn't move nLinesBottom. A column ending right at the row header's
    // edge gets none.
    if (nLinesBottom > m_nHeaderHeight && !(m_bRowHeader && xRight == m_nRowHeaderWidth - 1))
      pDC->FillSolidRect(xRight, m_nHeaderHeight, 1, nLinesBottom - m_nHeaderHeight, m_clrGridLines);
    pDC->SetTextColor(m_clrItemText);
    pDC->SetBkColor(m_clrWindow);
  };

  // Scrolled columns first, then the anchored ones over them at their
  // fixed places (their area cleared below the header).
  for (int pass = 0; pass < 2; ++pass) {
    for (int c = 0; c < nCols; ++c) {
      const CColumnLayout& layout = Lay(c);
      // Pass 0 takes the unlocked columns and pass 1 the locked ones; hidden columns are skipped
      // in both.
      if (!layout.m_bVisible || (pass == 0) == bool(layout.m_bLocked)) continue;
      int xLeft, xRight;
      ColumnEdges(c, xLeft, xRight);
      if (xRight < m_nRowHeaderWidth + (pass == 0 ? nAnchored : 0) || xLeft > rcClient.right) continue;
      if (pass == 1) pDC->FillSolidRect(xLeft, m_nHeaderHeight, xRight - xLeft + 1, rcClient.Height(), m_clrWindow);
      drawColumn(c, xLeft, xRight);
    }
  }

  // The corner and the row header come after the columns because scrolled columns may reach under
  // them; drawing over those parts is what hides them.
  if (m_bRowHeader) {
    CRect rcCorner(0, 0, m_nRowHeaderWidth, m_nHeaderHeight);
    if (m_bAllSelected) {
      pDC->FillSolidRect(&rcCorner, m_clrHeaderText);
      pDC->Draw3dRect(&rcCorner, m_clrHighlight, m_clrHighlight);
    } else {
      pDC->FillSolidRect(&rcCorner, m_clrHeaderBack);
      Raised(pDC, rcCorner, FALSE);
      rcCorner.DeflateRect(1, 1);
      Raised(pDC, rcCorner, TRUE);
    }
    pDC->FillSolidRect(0, m_nHeaderHeight, m_nRowHeaderWidth, rcClient.Height(), m_clrWindow);
    for (const GridSlot& slot : slots) {
      if (slot.nKind == 2) continue;
      CRect rc(0, slot.nTop, m_nRowHeaderWidth, slot.nTop + m_nRowHeight - 1);
      DrawRowHeaderCell(pDC, slot.nRow, rc, slot.nKind == 1);
    }
  }

  pDC->SelectObject(&m_fontItem);
  if (nRows == 0 && nMode != 0 && m_bDrawStripe && !m_bInserting) {
    BOOL bFiltered = !m_pAttributes->m_filterConditions.empty() || m_pDataSource->IsRestrictedQuery();
    // If rows were fetched but none is displayed, and no filter or restricted query explains it,
    // the grid stays blank instead of claiming there are no items.
    if (bFiltered || m_pDataSource->GetFetchedRowCount() == 0) {
      CRect rcText(rcClient.left, rcClient.top, rcClient.right, rcClient.top + 5 * m_nHeaderHeight);
      pDC->SetTextColor(m_clrItemText);
      pDC->SetBkColor(m_clrWindow);
      pDC->DrawText(GridString(bFiltered ? IDS_GRID_NO_MATCHING_ITEMS : IDS_GRID_NO_ITEMS), &rcText,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    }
  }
  pDC->SelectObject(pOldFont);

  // The bars are computed from the row height, header width and visible count measured above, so
  // they can't be updated any earlier.
  if (nMode == 1) {
    UpdateHScrollBar();
    UpdateVScrollBar();
  }
  if (!m_bHScroll && nMode != 0 && m_bDrawStripe) {
    int xEnd = m_nRowHeaderWidth + TotalWidth();
    if (xEnd < rcClient.right) {
      // The stripe reaches 2 past the client area so that the right sides of both its edges fall
      // outside and it seems to run on. It is skipped when the horizontal bar is shown, as xEnd
      // takes no account of scrolling.
      CRect rc(xEnd, 0, rcClient.right + 2, m_nHeaderHeight);
      pDC->FillSolidRect(&rc, m_clrHeaderBack);
      Raised(pDC, rc, FALSE);
      rc.DeflateRect(1, 1);
      Raised(pDC, rc, TRUE);
    }
  }
  if (m_bPanning) {
    // The auto-scroll anchor: a ring with a dot.
    pDC->Draw3dRect(m_ptPanAnchor.x - 8, m_ptPanAnchor.y - 8, 16, 16, m_clrHeaderText, m_clrHeaderText);
    pDC->FillSolidRect(m_ptPanAnchor.x - 1, m_ptPanAnchor.y - 1, 3, 3, m_clrHeaderText);
  }
  if (m_bDraggingColumn) {
    int x = m_nRowHeaderWidth - HScrollPos();
    for (int c = 0; c < std::min(m_nDropColumn, nCols); ++c) {
      const CColumnLayout& layout = Lay(c);
      if (layout.m_bVisible) x += layout.m_nWidth > 2 ? layout.m_nWidth + 1 : layout.m_nWidth;
    }
    // The marker is an arrow in b with an outline in a. A colour that would merge with its
    // surroundings is inverted, and the mask keeps the result to the three colour bytes.
    COLORREF a = m_clrWindow == m_clrHeaderBack ? (~m_clrWindow & 0xFFFFFF) : m_clrWindow;
    COLORREF b = m_clrHeaderText == a ? (~a & 0xFFFFFF) : m_clrHeaderText;
    int h = m_nHeaderHeight;
    pDC->FillSolidRect(CRect(x - 3, 0, x + 2, h - 5), a);
    pDC->FillSolidRect(CRect(x - 5, h - 6, x + 4, h - 4), a);
    pDC->FillSolidRect(CRect(x - 2, 1, x + 1, h - 5), b);
    // The arrow's head narrows from 7 to 1 over four rows. Each step also lays a row of a beneath
    // itself; the next, narrower step covers its middle and leaves one unit of outline on either
    // side.
    for (int k = 5; k >= 2; --k) {
      pDC->FillSolidRect(x - k + 1, h - k, 2 * k - 3, 1, b);
      pDC->FillSolidRect(x - k + 1, h - k + 1, 2 * k - 3, 1, a);
    }
  }
  if (nMode == 2) pDC->SelectClipRgn(nullptr);
  return 1;
}

// Counts are of the characters a reader sees, never of bytes: a cut
// between the bytes of one character shows a replacement mark in its place,
// and one between a letter and its accent another letter.
int CLCGrid::FitText(CDC* pDC, CString& strText, int nWidth, int nFoundPos) {
  const int nLength = strText.GetLength();
  // A text that fits, with 4 to spare, is left as it is and the match stays at its old position.
  if (strText.IsEmpty() || pDC->GetTextExtent(strText).cx + 4 <= nWidth) return nFoundPos;
  int nResult = nFoundPos;
  if (nFoundPos > 0) {
    // A match further in is brought to the front: "Northern branch office" with a match at 9
    // becomes "...branch office", and the match now starts at 3, after the dots.
    strText = "..." + strText.Mid(nFoundPos);
    nResult = 3;
  }
  const int nAvail = nWidth - pDC->GetTextExtent("...", 3).cx - 4;
  // A long text is first halved (in bytes: a bound only) to the part that
  // can matter, some times the width; its characters are found in that part
  // alone, so a large value costs what a cell shows of it. The part's last
  // character may go on past it, and is left out.
  const int nAll = strText.GetLength();
  // With 10000 bytes at 7 units each and a width of 100, the halving ends at 19 bytes, which 4 *
  // 19 + 16 turns into 92: several times what the cell can show, yet a small part of the value.
  int nPart = nAll;
  while (nPart > 1 && pDC->GetTextExtent(strText, nPart).cx / 2 > nWidth) nPart /= 2;
  if (nPart < nAll) nPart = std::min(nAll, 4 * nPart + 16);
  std::vector<int> ends;
  // ends[i] serves as the byte length of the first i + 1 characters. If one character fills the
  // whole part, dropping it leaves nothing, so the part is doubled and tried again; once the part
  // is the whole text, its last character is complete and stays.
  for (;;) {
    ends = AfxCharacterEnds(strText, nPart);
    if (nPart >= nAll) break;
    ends.pop_back();
    if (!ends.empty()) break;
    nPart = std::min(nAll, 2 * nPart);
  }
  const int nCur = int(ends.size());
  auto width = [&](int n) { return n <= 0 ? 0 : int(pDC->GetTextExtent(strText, ends[size_t(n - 1)]).cx); };
  // Coarse steps of 50 down, then single steps up. With 120 characters of 6 and room for 100, n
  // goes 120, 70, 20, -30, restarts at 2 and climbs to 16, which takes 96. If even two characters
  // are too wide, one is kept.
  int n = nCur;
  while (n > 0 && width(n) > nAvail) n -= 50;
  if (n <= 0) n = 2;
  n = std::min(n, nCur);
  if (width(n) <= nAvail) {
    while (n < nCur && width(n + 1) <= nAvail) ++n;
  } else {
    n = std::max(n - 1, 1);
  }
  const int nBytes = ends[size_t(n - 1)];
  // For a text moved to its match, the bytes that fit plus the match position tell whether the
  // original end is reached. In the 22-byte example above, all 16 bytes fitting gives 25, so
  // nothing is cut and no closing dots are added.
  const BOOL bKeepAll = nBytes + nFoundPos > nLength && nFoundPos > 0;
  if (!bKeepAll) strText = strText.Left(nBytes);
  if (!(nFoundPos > 0 && nBytes + nFoundPos >= nLength)) strText += "...";
  return nResult;
}

void CLCGrid::FitColumns(CDC* pDC) {
  int nCols = GetColumnCount();
  BOOL bAll = m_bAllSelected;
  CString saved;
  ShowStatus(IDS_GRID_AUTO_FITTING, &saved);
  BeginWaitCursor();
  // Fits the column at m_nHeaderCol, or the whole grid when everything is selected. A negative
  // column gives an empty loop, so nothing is resized.
  int nFirst = bAll ? 0 : m_nHeaderCol, nLast = bAll ? nCols - 1 : m_nHeaderCol;
  long nRows = m_pDataSource->GetDisplayedRowCount();
  BOOL bStop = FALSE;
  for (int c = std::max(nFirst, 0); c <= nLast && c < nCols && !bStop; ++c) {
    CColumnLayout& layout = Lay(c);
    if (!layout.m_bVisible || layout.m_bLockedWidth) continue;
    pDC->SelectObject(&m_fontHeader);
    int nHeader = pDC->GetTextExtent(layout.m_strHeading).cx + 1 + (layout.m_bKeyColumn ? 13 : 0);
    pDC->SelectObject(&m_fontItem);
    int nData = 0;
    if (m_bInserting && Src(c) < m_editValues.GetSize()) nData = pDC->GetTextExtent(m_editValues[Src(c)]).cx + 1;
    // Reads and measures every displayed row, which can take long on large data, so Escape is
    // tested after each one. The column being measured still gets the width found so far, while
    // later columns keep their old one.
    for (long r = 0; r < nRows; ++r) {
      CString text;
      int nMatched = 0;
      CellTextForDraw(c, r, text, nMatched);
      nData = std::max(nData, int(pDC->GetTextExtent(text).cx) + 1);
      if (IsKeyDown(VK_ESCAPE)) {
        bStop = TRUE;
        break;
      }
    }
    // Data of 100 under a heading of 60 gives 112; data of 30 under the same heading gives 69, as
    // the heading then sets the width. The minimum column width applies last.
    int w = nData + 4 < nHeader ? nHeader + 9 : nData + 12;
    layout.m_nWidth = std::max(w, m_nMinColWidth);
  }
  CRect rc;
  GetClientRect(&rc);
  if (bAll && IsKeyDown(VK_SHIFT)) {
    int nVisible = 0, nSum = 0;
    for (const CColumnLayout& layout : *m_pColumnLayouts)
      if (layout.m_bVisible) ++nVisible, nSum += layout.m_nWidth;
    int nFree = rc.Width() - m_nRowHeaderWidth - nSum;
    if (nFree > 0 && nVisible > 0) {
      // 180 free units over three visible columns widen each by 59, and the remaining 3 are dealt
      // out one at a time, going round. The dealing ends only because at least one column is
      // visible, which the test above ensures.
      int q = nFree / nVisible, nLeft = nFree;
      for (CColumnLayout& layout : *m_pColumnLayouts)
        if (layout.m_bVisible) layout.m_nWidth += q - 1, nLeft -= q - 1;
      for (size_t i = 0; nLeft > 0; i = (i + 1) % m_pColumnLayouts->size())
        if ((*m_pColumnLayouts)[i].m_bVisible) ++(*m_pColumnLayouts)[i].m_nWidth, --nLeft;
    }
  }
  if (m_bAutoFitClearsAll) m_bAutoFitClearsAll = m_bAllSelected = FALSE;
  EndWaitCursor();
  if (m_pStatusText) {
    m_pStatusText->SetText(saved);
    m_pStatusText->Invalidate();
  }
  // Cleared once the widths are set, or each later paint would measure the whole data again.
  m_bAutoFit = FALSE;
  UpdateHScrollBar();
  pDC->FillSolidRect(&rc, m_clrWindow);
}

void CLCGrid::ShowStatus(UINT nId, CString* pSaved) {
  if (!m_pStatusText) return;
  if (pSaved) *pSaved = m_pStatusText->GetText();
  m_pStatusText->SetText(GridString(nId));
  m_pStatusText->Invalidate();
}

void CLCGrid::UpdateVScrollBar() {
  if (!m_pDataSource || !m_pDataSource->IsOpen() || !GetSafeHwnd()) return;
  CRect rc;
  GetClientRect(&rc);
  long nRows = m_pDataSource->GetDisplayedRowCount() + (m_bInserting ? 1 : 0);
  int nVisible = std::max(m_nVisibleRows, 1);
  // Showing the bar can change the client area, so it is measured afresh in each pass. The loop
  // ends once range, page and visibility are unchanged, and after three passes in any case, so it
  // can't flip back and forth for ever.
  for (int nPass = 0; nPass < 3; ++nPass) {
    GetClientRect(&rc);
    if (rc.Height() + 4 < nRows * (m_nRowHeight + 2)) {
      // The thumb is sized as visible² / rows: 20 visible of 100 rows give a page of 4 and a
      // maximum of 100 - 20 + 4 - 1 = 83. Windows lets the position go up to maximum - page + 1,
      // here 80, which is rows minus visible.
      int nPage = std::max<long>(1, long(nVisible) * nVisible / std::max(nRows, 1L));
      SCROLLINFO si{};
      si.cbSize = sizeof(si);
      si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      GetScrollInfo(SB_VERT, &si);
      int nMax = int(nRows - nVisible + nPage - 1);
      int nPos = si.nPos;
      if (nPos >= nRows - nVisible) nPos = std::max(0, int(nRows - nVisible - 1));
      BOOL bChanged = si.nMax != nMax || int(si.nPage) != nPage || !m_bVScroll;
      if (!m_bVScroll) {
        ShowScrollBar(SB_VERT, TRUE);
        m_bVScroll = TRUE;
      }
      si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      si.nMin = 0;
      si.nMax = nMax;
      si.nPage = UINT(nPage);
      si.nPos = nPos;
      SetScrollInfo(SB_VERT, &si, TRUE);
      m_nTopRow = nPos;
      if (!bChanged) break;
    } else {
      if (m_bVScroll) {
        SetScrollPos(SB_VERT, 0);
        ShowScrollBar(SB_VERT, FALSE);
        m_bVScroll = FALSE;
      }
      m_nTopRow = 0;
      break;
    }
  }
}

void CLCGrid::UpdateHScrollBar() {
  if (!GetSafeHwnd() || GetColumnCount() == 0) return;
  CRect rc;
  GetClientRect(&rc);
  int nTotal = TotalWidth(), nRoom = rc.Width() - m_nRowHeaderWidth;
  if (nRoom < nTotal) {
    // Same scheme as the vertical bar: a room of 300 for columns of 600 gives a page of 150 and a
    // maximum of 449, so the furthest position is 300. The position isn't in the mask, which lets
    // the user's scroll survive a change of widths.
    int nPage = std::max(1, int(long(std::max(nRoom, 0)) * std::max(nRoom, 0) / nTotal));
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    si.nMax = nTotal + nPage - nRoom - 1;
    si.nPage = UINT(nPage);
    if (!m_bHScroll) {
      ShowScrollBar(SB_HORZ, TRUE);
      m_bHScroll = TRUE;
    }
    SetScrollInfo(SB_HORZ, &si, TRUE);
  } else if (m_bHScroll) {
    SetScrollPos(SB_HORZ, 0);
    ShowScrollBar(SB_HORZ, FALSE);
    m_bHScroll = FALSE;
  }
}

void CLCGrid::RedrawHeader() {
  if (!GetSafeHwnd()) return;
  CRect rc;
  GetClientRect(&rc);
  rc.bottom = m_nHeaderHeight;
  InvalidateRect(&rc, FALSE);
  // Paints at once instead of waiting for the message queue, and through the clipped paint just
  // the header strip is copied to the screen.
  UpdateWindow();
}

CRect CLCGrid::GetCellRect(int nColumn, long nRow) {
  int xLeft, xRight;
  ColumnEdges(nColumn, xLeft, xRight);
  // Relies on the measures of the last paint, so before the first one the answer is an empty
  // rectangle. The same goes for a hidden column and for one whose left edge is scrolled out of
  // the client area.
  if (xLeft < 0 || m_nRowHeight <= 0) return CRect();
  for (int s = 0; s <= m_nVisibleRows + 1; ++s) {
    long nShown = SlotRow(s);
    // Slots below the new row show the row of the slot before: with top row 10 and the new row at
    // 12, slot 2 is the new row and slot 3 shows row 12.
    if (m_bInserting && m_nNewRow >= m_nTopRow && s > m_nNewRow - m_nTopRow) nShown = SlotRow(s - 1);
    BOOL bNew = m_bInserting && s == m_nNewRow - m_nTopRow;
    if ((bNew && nRow == m_nNewRow) || (!bNew && nShown == nRow)) {
      int nTop = m_nHeaderHeight + 1 + s * m_nRowHeight;
      return CRect(xLeft, nTop, xRight, nTop + m_nRowHeight - 1);
    }
  }
  return CRect();
}

// ---- glyphs ----

namespace {
// Image and mask of each glyph, shared by every grid while one exists.
constexpr UINT kGlyphIds[4][2] = {{1001, 1006}, {1002, 1003}, {1007, 1008}, {1004, 1005}};
// Indexed by the same glyph number as the bitmaps, so the tables must keep the same order.
constexpr int kGlyphHeights[4] = {14, 13, 13, 13};
CBitmap* g_gridGlyphs[4][2] = {};
int g_nGridGlyphUsers = 0;
}  // namespace

void CLCGrid::AcquireGlyphs() {
  // Each call needs one ReleaseGlyphs to match it. The first user loads the bitmaps and the last
  // one frees them; one that fails to load stays null, and its users fall back to drawn shapes.
  if (g_nGridGlyphUsers++ > 0) return;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j) {
      auto* pBitmap = new CBitmap;
      if (!pBitmap->LoadBitmap(kGlyphIds[i][j])) {
        delete pBitmap;
        pBitmap = nullptr;
      }
      g_gridGlyphs[i][j] = pBitmap;
    }
}

void CLCGrid::ReleaseGlyphs() {
  if (g_nGridGlyphUsers == 0 || --g_nGridGlyphUsers > 0) return;
  for (auto& pair : g_gridGlyphs)
    for (CBitmap*& pBitmap : pair) {
      delete pBitmap;
      pBitmap = nullptr;
    }
}

BOOL CLCGrid::DrawGlyph(CDC* pDC, int nGlyph, int x, int y) {
  CBitmap* pImage = g_gridGlyphs[nGlyph][0];
  CBitmap* pMask = g_gridGlyphs[nGlyph][1];
  if (!pDC || !pImage || !pMask) return FALSE;
  // The helper DC is made at the first glyph and kept for later ones. If that fails it is reset to
  // null, so the next call tries again.
  if (!m_pBitmapDC) {
    m_pBitmapDC = new CDC;
    if (!m_pBitmapDC->CreateCompatibleDC(pDC)) {
      delete m_pBitmapDC;
      m_pBitmapDC = nullptr;
      return FALSE;
    }
  }
  // The mask lights the glyph's pixels, the image then darkens them to its
  // colours; the rest of the cell stays as drawn.
  const int h = kGlyphHeights[nGlyph];
  CBitmap* pOld = m_pBitmapDC->SelectObject(pMask);
  pDC->BitBlt(x, y, 13, h, m_pBitmapDC, 0, 0, SRCPAINT);
  m_pBitmapDC->SelectObject(pImage);
  pDC->BitBlt(x, y, 13, h, m_pBitmapDC, 0, 0, SRCAND);
  // A bitmap can be selected into one DC at a time, and these are shared by several grids, each
  // with its own helper DC. Leaving one selected would keep the other grids from using it.
  m_pBitmapDC->SelectObject(pOld);
  return TRUE;
}
