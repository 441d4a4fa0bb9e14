// The design grid window: painting, column sizing and scrolling.
#include "designer/DesignGridWnd.h"

#include <algorithm>
#include <cstdio>

#include "designer/DesignerObjectsHost.h"
#include "ui/DC.h"
#include "ui/MsgCrackers.h"
#include "win32/Win32.h"

namespace {
// Paints a grid of headings and blank cells and lets its columns be resized by dragging or
// double-clicking the heading borders. Draw also does the layout: it measures heading and row
// heights, gives unset columns a width and updates the scroll bars, so headings can be hit only
// once it has run. The mouse handlers share one state: ArmAt notes a border under the pointer, a
// press starts a drag or presses a heading, and the release ends either. A width changed by the
// mouse is reported through OnColumnSized, after the mouse state has been reset.
constexpr int kBorderZone = 3;   // a border is armed closer than this
constexpr int kMinColumn = 5;    // no column is dragged narrower
constexpr int kLineStep = 4;     // horizontal line scroll, pixels
constexpr COLORREF kGridLine = RGB(0, 0, 255);

void DefaultFont(CFont& font, int nHeight) {
  LOGFONT lf{};
  // A positive height is the full cell height of a line, internal leading included; a negative one
  // would mean the character height.
  lf.lfHeight = nHeight;
  lf.lfCharSet = DEFAULT_CHARSET;
  snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "MS Sans Serif");
  font.CreateFontIndirect(&lf);
}
}  // namespace

CDesignGridData* NewSampleGridData() {
  auto* p = new CDesignGridData;
  p->headings.Add("First column");
  p->headings.Add("Second column");
  p->headings.Add("Last column");
  return p;
}

BEGIN_MESSAGE_MAP(CDesignGridWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SETCURSOR()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

CDesignGridWnd::CDesignGridWnd()
    : m_crShadow(::GetSysColor(COLOR_BTNSHADOW)),
      m_crHighlight(::GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_crDarkShadow(::GetSysColor(COLOR_3DDKSHADOW)),
      m_crLight(::GetSysColor(COLOR_3DLIGHT)),
      m_crCellBack(::GetSysColor(COLOR_WINDOW)),
      m_crHeadingFace(::GetSysColor(COLOR_BTNFACE)),
      m_crCellText(::GetSysColor(COLOR_WINDOWTEXT)),
      m_crHeadingText(::GetSysColor(COLOR_BTNTEXT)) {
  DefaultFont(m_fontHeading, 14);
  DefaultFont(m_fontCell, 14);
  m_hArrow = ::LoadCursor(nullptr, IDC_ARROW);
  m_hSizeWE = ::LoadCursor(nullptr, IDC_SIZEWE);
  m_hCursor = m_hArrow;
}

CDesignGridWnd::~CDesignGridWnd() {
  // Done here, while the fonts and widths that the message handlers use still exist.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CDesignGridWnd::CreateGrid(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) {
  // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and the auto-fit of a column
  // would never start.
  return Create(AfxRegisterWndClass(CS_DBLCLKS), nullptr, dwStyle, rect, pParent, nID);
}

void CDesignGridWnd::SetFontFrom(CFont& font, const LOGFONT* plf) {
  font.DeleteObject();
  if (!plf) {
    DefaultFont(font, 12);
    return;
  }
  font.CreateFontIndirect(plf);
  if (GetSafeHwnd()) Invalidate();
}

void CDesignGridWnd::SetMessageId(int nID) {
  m_nMessageId = nID;
  m_strMessage.Empty();
  // While an id of 0 or more is set, Draw paints this text in place of the columns, and
  // TakesDesignMouse accepts nothing but the rest of a running drag.
  if (nID >= 0) m_strMessage.LoadString(UINT(nID));
}

int CDesignGridWnd::ColumnCount() const { return m_pData ? int(m_pData->headings.GetSize()) : 0; }
// Makes no check of its own: m_pData must be set and nColumn must be below ColumnCount.
CString CDesignGridWnd::Heading(int nColumn) const { return m_pData->headings[nColumn]; }
int CDesignGridWnd::GetColumnWidth(int nColumn) const {
  return nColumn >= 0 && nColumn < int(m_widths.GetSize()) ? int(m_widths[nColumn]) : -1;
}

int CDesignGridWnd::TotalWidth() const {
  int n = 0;
  for (INT_PTR i = 0; i < m_widths.GetSize(); ++i) n += m_widths[i];
  return n;
}

// Measures in the font selected into pDC, so the caller selects it first. With nSpace 64 a text 60
// wide is returned whole, since 60 + 4 <= 64; a wider one loses characters until it and its dots
// take less than 52. The cutting stops at one character, whose result is returned even if it is
// still too wide.
CString CDesignGridWnd::FitText(CDC* pDC, const CString& strText, int nSpace) {
  if (pDC->GetTextExtent(strText).cx + 4 <= nSpace) return strText;
  // Whole characters come off, never half a multi-byte sequence.
  CString strCut = strText;
  CString strShown = strText;
  while (strCut.GetLength() > 1) {
    // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut moves back to the byte
    // that starts it. For the bytes 6E C3 A9, n starts at 2, steps over A9 to 1, and "n" is left.
    int n = strCut.GetLength() - 1;
    while (n > 1 && (BYTE(strCut[n]) & 0xC0) == 0x80) --n;
    strCut = strCut.Left(n);
    strShown = strCut + "...";
    if (pDC->GetTextExtent(strShown).cx + 12 < nSpace) break;
  }
  return strShown;
}

void CDesignGridWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  Draw(&dc, rc);
}

// Draw fills the background itself, so erasing first would only make repaints flicker.
BOOL CDesignGridWnd::OnEraseBkgnd(CDC*) { return TRUE; }

int CDesignGridWnd::MeasureFit(CDC* pDC, int nColumn) {
  CFont* pOld = pDC->SelectObject(&m_fontHeading);
  const int cxHeading = pDC->GetTextExtent(Heading(nColumn)).cx;
  pDC->SelectObject(&m_fontCell);
  const int cxCell = pDC->GetTextExtent(" ").cx;  // the cells hold a blank
  pDC->SelectObject(pOld);
  // The 9 is what DrawHeading and FitText take off again: a heading 60 wide gets a column of 69,
  // DrawHeading offers 69 - 5 = 64, and FitText needs 60 + 4. One pixel less would cut the text. A
  // heading hardly wider than the blank cell takes the cell's width plus 12 instead.
  return cxHeading <= cxCell + 4 ? cxCell + 12 : cxHeading + 9;
}

void CDesignGridWnd::DrawHeading(CDC* pDC, const CRect& rc, const CString& strText, BOOL bPressed) {
  pDC->FillSolidRect(&rc, m_crHeadingFace);
  CRect rcText = rc;
  rcText.left += 4;
  if (bPressed) rcText.OffsetRect(1, 1);
  pDC->SetTextColor(m_crHeadingText);
  pDC->SetBkMode(TRANSPARENT);
  // The heading font has to be selected by the caller, since the fit is measured with it.
  const CString strShown = FitText(pDC, strText, rc.Width() - 5);
  pDC->DrawText(strShown, &rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  if (bPressed) {
    pDC->Draw3dRect(&rc, m_crShadow, m_crShadow);
    return;
  }
  pDC->Draw3dRect(&rc, m_crHighlight, m_crDarkShadow);
  if (rc.Width() > 4) {
    CRect rcInner = rc;
    rcInner.DeflateRect(1, 1);
    pDC->Draw3dRect(&rcInner, m_crLight, m_crShadow);
  }
}

void CDesignGridWnd::Draw(CDC* pDC, const CRect& rcClient) {
  if (m_bAutoFit && m_nColumn >= 0 && m_nColumn < int(m_widths.GetSize())) {
    // Cleared before the early return below, so a column that already fits leaves no request
    // behind for a later paint.
    m_bAutoFit = FALSE;
    const int nFit = MeasureFit(pDC, m_nColumn);
    if (nFit == int(m_widths[m_nColumn])) return;
    m_widths[m_nColumn] = WORD(nFit);
  }
  m_bAutoFit = FALSE;
  CRect rcBelow = rcClient;
  // This is the height from an earlier Draw, as the new one is measured further down; while it is
  // negative the whole client area is filled.
  if (m_nHeadingHeight >= 0) rcBelow.top += m_nHeadingHeight;
  pDC->FillSolidRect(m_nHeadingHeight >= 0 ? &rcBelow : &rcClient, m_crCellBack);
  CFont* pOld = pDC->SelectObject(&m_fontCell);
  if (m_nMessageId >= 0) {
    pDC->SetTextColor(m_crCellText);
    pDC->SetBkMode(TRANSPARENT);
    CRect rcText = rcClient;
    rcText.top += rcClient.Height() / 4;
    pDC->DrawText(m_strMessage, &rcText, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    pDC->SelectObject(pOld);
    return;
  }
  const int nColumns = ColumnCount();
  if (nColumns == 0) {
    pDC->SelectObject(pOld);
    return;
  }
  TEXTMETRIC tm{};
  pDC->SelectObject(&m_fontHeading);
  pDC->GetTextMetrics(&tm);
  // With both fonts 13 high, headings take 18 and rows 14; a client area 200 high then holds (200
  // - 18) / 14 = 13 whole rows.
  m_nHeadingHeight = int(tm.tmHeight) + 5;
  pDC->SelectObject(&m_fontCell);
  pDC->GetTextMetrics(&tm);
  m_nRowHeight = int(tm.tmHeight) + 1;
  const int cyRows = std::max(0, rcClient.Height() - m_nHeadingHeight);
  m_nVisibleRows = m_nRowHeight > 0 ? cyRows / m_nRowHeight : 0;
  while (m_widths.GetSize() < nColumns) m_widths.Add(0);
  int x = rcClient.left - m_nScrollX;
  for (int c = 0; c < nColumns; ++c) {
    // A width of 0 stands for not yet set, as in the entries just added; it is measured from the
    // heading, with the same 9 extra pixels as in MeasureFit.
    if (m_widths[c] == 0) {
      pDC->SelectObject(&m_fontHeading);
      m_widths[c] = WORD(pDC->GetTextExtent(Heading(c)).cx + 9);
    }
    const int cx = m_widths[c];
    const CRect rcHead(x, rcClient.top, x + cx, rcClient.top + m_nHeadingHeight);
    // Columns scrolled out of sight are not painted, but x still advances past them.
    if (rcHead.right > rcClient.left && rcHead.left < rcClient.right) {
      pDC->SelectObject(&m_fontHeading);
      DrawHeading(pDC, rcHead, Heading(c), m_bPressedLook && c == m_nPressedColumn);
      pDC->SelectObject(&m_fontCell);
      pDC->SetTextColor(m_crCellText);
      const int xCell = cx > 2 ? x + 1 : x;
      int y = rcHead.bottom;
      // Runs until y leaves the client area, so a row cut off at the bottom is painted too,
      // although m_nVisibleRows counts whole rows only.
      for (int r = m_nFirstRow; m_pData && r < m_pData->nRows && y < rcClient.bottom; ++r, y += m_nRowHeight) {
        CRect rcCell(xCell + 4, y, x + cx - 4, y + m_nRowHeight);
        pDC->DrawText(FitText(pDC, " ", rcCell.Width()), &rcCell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (m_bGridLines && r + 1 < m_pData->nRows) {
          CPen pen(PS_SOLID, 1, kGridLine);
          CPen* pOldPen = pDC->SelectObject(&pen);
          pDC->MoveTo(rcClient.left, y + m_nRowHeight - 1);
          pDC->LineTo(rcClient.right, y + m_nRowHeight - 1);
          pDC->SelectObject(pOldPen);
        }
      }
      if (m_bGridLines) {
        CPen pen(PS_SOLID, 1, kGridLine);
        CPen* pOldPen = pDC->SelectObject(&pen);
        pDC->MoveTo(x + cx - 1, rcHead.bottom);
        pDC->LineTo(x + cx - 1, rcHead.bottom + (m_nRowHeight + 2) * m_nVisibleRows);
        pDC->SelectObject(pOldPen);
      }
    }
    x += cx;
  }
  // An empty heading covers the strip right of the last column, which the background fill leaves
  // out.
  if (x < rcClient.right) {
    pDC->SelectObject(&m_fontHeading);
    DrawHeading(pDC, CRect(x, rcClient.top, rcClient.right, rcClient.top + m_nHeadingHeight), CString(), FALSE);
  }
  if (!m_strCaption.IsEmpty()) {
    pDC->SelectObject(&m_fontCell);
    pDC->SetTextColor(m_crCellText);
    pDC->SetBkMode(TRANSPARENT);
    CRect rcText = rcClient;
    rcText.left += 2;
    rcText.top += m_nHeadingHeight + 2 + (m_bGridLines ? m_nRowHeight : 0);
    pDC->DrawText(m_strCaption, &rcText, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  }
  pDC->SelectObject(pOld);
  // The bars depend on the widths and heights measured above, so they are updated last, and only
  // when there is a window to carry them.
  if (GetSafeHwnd()) {
    UpdateHorzBar(rcClient.Width());
    UpdateVertBar(rcClient.Height());
  }
}

void CDesignGridWnd::UpdateHorzBar(int cxClient) {
  const int nTotal = TotalWidth();
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  if (nTotal > cxClient && cxClient > 0) {
    si.nMin = 0;
    si.nMax = nTotal;
    si.nPage = UINT(std::max(1, int((long long)cxClient * cxClient / nTotal)));
    si.nPos = m_nScrollX;
    SetScrollInfo(SB_HORZ, &si, TRUE);
    // Showing or hiding a bar changes the client area and brings another paint; m_bHorzBar limits
    // that to real changes, as this runs from within painting.
    if (!m_bHorzBar) ShowScrollBar(SB_HORZ, TRUE);
    m_bHorzBar = TRUE;
  } else {
    if (m_bHorzBar) ShowScrollBar(SB_HORZ, FALSE);
    m_bHorzBar = FALSE;
    // All columns fit, so an offset left from a narrower window or wider columns is dropped.
    m_nScrollX = 0;
  }
}

void CDesignGridWnd::UpdateVertBar(int cyClient) {
  const int nRows = m_pData ? m_pData->nRows : 0;
  // The extra row allows for the heading. With rows of 14 in a client area of 200, 13 rows need 14
  // * 14 = 196 and get no bar, while 14 rows need 210 and get one.
  if (m_nRowHeight > 0 && (nRows + 1) * m_nRowHeight > cyClient) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    const int nPage = std::max(1, nRows > 0 ? m_nVisibleRows * m_nVisibleRows / nRows : 1);
    si.nMin = 0;
    // Windows stops the thumb about a page short of nMax, so the page is added back. With 52 rows
    // and 13 visible, nPage is 13 * 13 / 52 = 3 and nMax is 52 - 13 + 3 = 42.
    si.nMax = std::max(0, nRows - m_nVisibleRows + nPage);
    si.nPage = UINT(nPage);
    si.nPos = m_nFirstRow;
    SetScrollInfo(SB_VERT, &si, TRUE);
    if (!m_bVertBar) ShowScrollBar(SB_VERT, TRUE);
    m_bVertBar = TRUE;
    return;
  }
  if (m_bVertBar) ShowScrollBar(SB_VERT, FALSE);
  m_bVertBar = FALSE;
  m_nFirstRow = 0;
  if (m_pData && !m_pData->bRowsComplete) {
    // Every row is in sight: nothing more will come.
    m_pData->bRowsComplete = TRUE;
    m_pData->nRows = 1;
    Invalidate();
  }
}

// In client coordinates, moved left by the scroll offset: with widths 80 and 120 and m_nScrollX at
// 30, column 1 spans 50 to 170. The column must have a width already, or GetColumnWidth gives -1.
CRect CDesignGridWnd::HeadingRect(int nColumn) const {
  int x = -m_nScrollX;
  for (int c = 0; c < nColumn && c < int(m_widths.GetSize()); ++c) x += m_widths[c];
  return CRect(x, 0, x + GetColumnWidth(nColumn), std::max(0, m_nHeadingHeight));
}

int CDesignGridWnd::BorderColumnAt(int x) const {
  int xRight = -m_nScrollX;
  for (int c = 0; c < int(m_widths.GetSize()); ++c) {
    xRight += m_widths[c];
    // A border at 50 is hit from 48 to 52 and one at 55 from 53 to 57, so even a column at the
    // narrowest drag width has a zone of its own.
    if (std::abs(x - xRight) < kBorderZone) return c;
  }
  return -1;
}

int CDesignGridWnd::BorderAt(CPoint point) const {
  return point.y >= 0 && point.y < m_nHeadingHeight ? BorderColumnAt(point.x) : -1;
}

// Overwrites m_nColumn and the drag's start values, so it must not run during a drag; both callers
// see to that.
void CDesignGridWnd::ArmAt(CPoint point) {
  m_bOverHeadings = point.y >= 0 && point.y < m_nHeadingHeight;
  const int nColumn = BorderAt(point);
  m_bArmed = nColumn >= 0;
  m_nColumn = nColumn;
  m_nDragStartX = m_bArmed ? point.x : -1;
  m_nDragStartWidth = m_bArmed ? int(m_widths[nColumn]) : -1;
  SetCursorTo(m_bArmed ? m_hSizeWE : m_hArrow);
}

// TRUE for what the grid uses itself: everything during a drag, moves with no button held, and a
// press or double-click on a border without Shift or Ctrl.
BOOL CDesignGridWnd::TakesDesignMouse(UINT message, WPARAM wParam, CPoint point) const {
  if (m_bButtonDown) return TRUE;
  if (m_nMessageId >= 0) return FALSE;
  const BOOL bKeys = (wParam & (MK_SHIFT | MK_CONTROL)) != 0;
  switch (message) {
    case WM_MOUSEMOVE: return (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return !bKeys && BorderAt(point) >= 0;
    default: return FALSE;
  }
}

void CDesignGridWnd::SetColumnWidth(int nColumn, int nWidth) {
  if (nColumn < 0) return;
  while (m_widths.GetSize() <= nColumn) m_widths.Add(0);
  // Widths are kept as WORDs, hence the upper limit. Columns added above on the way to nColumn
  // hold 0 and are measured at the next Draw. OnColumnSized is not called from here, so only mouse
  // changes are reported.
  m_widths[nColumn] = WORD(std::clamp(nWidth, kMinColumn, 0xFFFF));
  if (!GetSafeHwnd()) return;
  CRect rc;
  GetClientRect(&rc);
  UpdateHorzBar(rc.Width());
  Invalidate(FALSE);
}

int CDesignGridWnd::HeadingAt(CPoint point) const {
  if (point.y < 0 || point.y >= m_nHeadingHeight) return -1;
  for (int c = 0; c < int(m_widths.GetSize()); ++c)
    if (HeadingRect(c).PtInRect(point)) return c;
  return -1;
}

void CDesignGridWnd::SetCursorTo(HCURSOR hCursor) {
  if (hCursor == m_hCursor) return;
  m_hCursor = hCursor;
  ::SetCursor(hCursor);
}

BOOL CDesignGridWnd::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(m_hCursor);
  // TRUE ends the processing, which would otherwise put the class cursor back over m_hCursor.
  return TRUE;
}

void CDesignGridWnd::OnMouseMove(UINT, CPoint point) {
  if (m_bButtonDown && m_nDragStartX >= 0 && m_nColumn >= 0) {
    // Counted from the start of the drag, not from the last move, so the lower limit leaves no
    // error behind. From width 80 at x = 200, x = 100 gives 5 instead of -20, and x = 230 then
    // gives 110.
    const int nWidth = std::max(kMinColumn, m_nDragStartWidth + point.x - m_nDragStartX);
    if (nWidth != int(m_widths[m_nColumn])) {
      m_widths[m_nColumn] = WORD(nWidth);
      CRect rc;
      GetClientRect(&rc);
      UpdateHorzBar(rc.Width());
      // Columns to the left do not move, so painting starts at the left edge of the dragged one.
      rc.left = std::max(rc.left, HeadingRect(m_nColumn).left);
      InvalidateRect(&rc, FALSE);
    }
    return;
  }
  if (m_bTrackingPress) {
    // The heading looks pressed only while the pointer is over it, as a button does; the capture
    // keeps the moves coming from outside.
    const BOOL bOver = HeadingRect(m_nPressedColumn).PtInRect(point);
    if (bOver != m_bPressedLook) {
      m_bPressedLook = bOver;
      CRect rcHead = HeadingRect(m_nPressedColumn);
      InvalidateRect(&rcHead, FALSE);
    }
    return;
  }
  ArmAt(point);
}

void CDesignGridWnd::OnLButtonDown(UINT, CPoint point) {
  // A press with no move before it finds its border itself.
  if (!m_bButtonDown && !m_bTrackingPress) ArmAt(point);
  if (m_bArmed) {
    m_bButtonDown = TRUE;
    m_nDragStartX = point.x;
    SetCapture();
    return;
  }
  const int nHeading = HeadingAt(point);
  if (nHeading >= 0) {
    m_nPressedColumn = nHeading;
    m_bPressedLook = m_bTrackingPress = TRUE;
    SetCapture();
    CRect rcHead = HeadingRect(nHeading);
    InvalidateRect(&rcHead, FALSE);
    return;
  }
  if (m_nRowHeight <= 0 || point.y < m_nHeadingHeight) return;
  int nColumn = -1;
  for (int c = 0; c < int(m_widths.GetSize()); ++c) {
    const CRect rc = HeadingRect(c);
    if (point.x >= rc.left && point.x < rc.right) nColumn = c;
  }
  // With a heading of 18, rows of 14 and m_nFirstRow at 5, y = 50 gives 5 + 32 / 14 = row 7.
  int nRow = m_nFirstRow + (point.y - m_nHeadingHeight) / m_nRowHeight;
  // Below the last row or without data both values are -1; right of the last column only nColumn
  // is.
  if (!m_pData || nRow >= m_pData->nRows) nColumn = nRow = -1;
  OnCellClick(nColumn, nRow);
}

void CDesignGridWnd::OnLButtonUp(UINT, CPoint) {
  if (m_bButtonDown) {
    // Copied before the reset below, so OnColumnSized is called with the drag already over and its
    // code finds the grid idle.
    const int nColumn = m_nColumn, nOld = m_nDragStartWidth;
    m_bButtonDown = FALSE;
    m_bArmed = FALSE;
    m_nColumn = m_nDragStartX = m_nDragStartWidth = -1;
    ::ReleaseCapture();
    SetCursorTo(m_hArrow);
    if (nColumn >= 0 && GetColumnWidth(nColumn) != nOld) OnColumnSized(nColumn, nOld, GetColumnWidth(nColumn));
    return;
  }
  if (m_bTrackingPress) {
    m_bTrackingPress = m_bPressedLook = FALSE;
    ::ReleaseCapture();
    // Taken while m_nPressedColumn still names the heading that has to be repainted.
    CRect rcHead = HeadingRect(m_nPressedColumn);
    m_nPressedColumn = -1;
    InvalidateRect(&rcHead, FALSE);
  }
}

void CDesignGridWnd::OnLButtonDblClk(UINT, CPoint) {
  if (!m_bArmed || m_nColumn < 0) return;
  const int nBefore = GetColumnWidth(m_nColumn);
  m_bAutoFit = TRUE;
  CRect rc;
  GetClientRect(&rc);
  {
    // At once, so the fit shows before the pointer moves on; a column
    // that already fits paints nothing.
    CClientDC dc(this);
    Draw(&dc, rc);
  }
  const int nColumn = m_nColumn, nAfter = GetColumnWidth(m_nColumn);
  if (nAfter != nBefore) {
    Invalidate(FALSE);
    UpdateHorzBar(rc.Width());
  }
  m_bArmed = FALSE;
  m_nColumn = m_nDragStartX = m_nDragStartWidth = -1;
  SetCursorTo(m_hArrow);
  if (nAfter != nBefore) OnColumnSized(nColumn, nBefore, nAfter);
}

void CDesignGridWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  CRect rc;
  GetClientRect(&rc);
  const int nMax = std::max(0, TotalWidth() - rc.Width());
  const int nOld = m_nScrollX;
  switch (nSBCode) {
    case SB_LINELEFT: m_nScrollX = std::max(0, m_nScrollX - kLineStep); break;
    case SB_LINERIGHT: m_nScrollX = std::min(nMax, m_nScrollX + kLineStep); break;
    case SB_PAGELEFT: m_nScrollX = std::max(0, m_nScrollX - rc.Width()); break;
    case SB_PAGERIGHT: m_nScrollX = std::min(nMax, m_nScrollX + rc.Width()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: m_nScrollX = std::clamp(int(nPos), 0, nMax); break;
    case SB_ENDSCROLL: Invalidate(); return;
    default: return;
  }
  if (m_nScrollX == nOld) return;
  SetScrollPos(SB_HORZ, m_nScrollX);
  Invalidate(FALSE);
}

void CDesignGridWnd::ReachedEnd() {
  if (!m_pData || m_pData->bRowsComplete) return;
  // Set before UpdateVertBar, whose own handling of incomplete rows is then skipped. With one row
  // left that call normally hides the bar and puts m_nFirstRow back to 0.
  m_pData->bRowsComplete = TRUE;
  m_pData->nRows = 1;
  CRect rc;
  GetClientRect(&rc);
  UpdateVertBar(rc.Height());
}

void CDesignGridWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  if (!m_pData) return;
  // The highest first row that still fills the window: 40 rows with 10 visible give 30. A page is
  // then 8 rows, so two rows stay in sight.
  const int nLast = std::max(0, m_pData->nRows - std::max(1, m_nVisibleRows));
  const int nPage = std::max(1, m_nVisibleRows - 2);
  const int nOld = m_nFirstRow;
  switch (nSBCode) {
    case SB_LINEUP: m_nFirstRow = std::max(0, m_nFirstRow - 1); break;
    case SB_LINEDOWN:
      if (m_nFirstRow >= nLast) ReachedEnd();
      m_nFirstRow = std::min(nLast, m_nFirstRow + 1);
      break;
    case SB_PAGEUP: m_nFirstRow = std::max(0, m_nFirstRow - nPage); break;
    case SB_PAGEDOWN:
      if (m_nFirstRow >= nLast) ReachedEnd();
      m_nFirstRow = std::min(nLast, m_nFirstRow + nPage);
      break;
    // Tracking does not call ReachedEnd; only letting go of the thumb does, so the row count holds
    // still while the thumb is dragged.
    case SB_THUMBTRACK: m_nFirstRow = std::clamp(int(nPos), 0, nLast); break;
    case SB_THUMBPOSITION:
      m_nFirstRow = std::clamp(int(nPos), 0, nLast);
      if (m_nFirstRow >= nLast) ReachedEnd();
      break;
    default: return;
  }
  // ReachedEnd may have cut nRows to 1 after nLast was computed. With nLast at 30 a page down
  // could still leave row 8, and this limit of 1 - 1 brings it to 0.
  m_nFirstRow = std::clamp(m_nFirstRow, 0, std::max(0, m_pData->nRows - 1));
  if (m_nFirstRow == nOld) return;
  SetScrollPos(SB_VERT, m_nFirstRow);
  Invalidate(FALSE);
}

void CDesignGridOwnedWnd::OnColumnSized(int nColumn, int nOldWidth, int nNewWidth) {
  // m_pOwner tells the host whose grid changed; without a host the new width stays in the grid
  // alone.
  if (vyr::IDesignerObjectsHost* pHost = vyr::DesignerObjectsHost())
    pHost->OnDesignColumnSized(m_pOwner, nColumn, nOldWidth, nNewWidth);
}
