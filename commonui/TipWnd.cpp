// The form view's tip window: its tools, timing, placement and painting.
#include "commonui/TipWnd.h"

#include <algorithm>
#include <cstring>

#include "ui/CommCtrl.h"
#include "ui/DC.h"
#include "ui/MsgCrackers.h"
#include "velmora/CorvelView.h"

// Shows a small popup with the text of the form object under the mouse. The owner registers tools
// and passes its messages to RelayEvent, which finds the tool under the cursor and starts a delay
// timer; OnTimer then shows the tip and polls with a second timer until it has to go. m_pCurrent
// and m_bHidden carry the state between these steps. Measuring and painting both take their text
// from TextOf, which also sets the two-part flag that OnPaint reads. Create has to come first,
// since RelayEvent ignores messages while there is no window.
BEGIN_MESSAGE_MAP(CTipWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_SETFOCUS()
  ON_WM_DESTROY()
  ON_WM_SETTINGCHANGE()
  ON_WM_MOUSEACTIVATE()
  ON_MESSAGE(WM_SETFONT, OnSetFont)
  ON_MESSAGE(WM_GETFONT, OnGetFont)
END_MESSAGE_MAP()

CString TextPart(const CString& strText, int n, char chSeparator) {
  // Skips n separators. For "a\rb" and n = 1 the separator is found at 1, nFrom becomes 2 and the
  // result is "b"; n = 2 finds no second separator and gives an empty string.
  int nFrom = 0;
  for (int i = 0; i < n; ++i) {
    const int nAt = strText.Find(chSeparator, nFrom);
    if (nAt < 0) return CString();
    nFrom = nAt + 1;
  }
  const int nEnd = strText.Find(chSeparator, nFrom);
  return nEnd < 0 ? strText.Mid(nFrom) : strText.Mid(nFrom, nEnd - nFrom);
}

// CalcTextRect measures and OnPaint draws with this same format, so lines break at the same places
// in both. DT_NOPREFIX keeps an ampersand as a plain character.
CTipWnd::CTipWnd() : m_nTextFormat(DT_WORDBREAK | DT_EXPANDTABS | DT_EXTERNALLEADING | DT_NOPREFIX) {
  m_logFont = StatusFont();
}

CTipWnd::~CTipWnd() {
  m_font.DeleteObject();
  for (INT_PTR i = 0; i < m_tools.GetSize(); ++i) delete m_tools[i];
  m_tools.RemoveAll();
  // Points into the array just emptied, so it is cleared before DestroyWindow sends its messages.
  m_pCurrent = nullptr;
  if (m_hWnd) DestroyWindow();
}

LOGFONT CTipWnd::StatusFont() {
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof ncm;
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
  return ncm.lfStatusFont;
}

// Compares these five fields and no others. SetTipFont uses the result to decide whether the tip
// follows later changes of the system font.
BOOL CTipWnd::SameFont(const LOGFONT& a, const LOGFONT& b) {
  return a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic && a.lfHeight == b.lfHeight &&
         a.lfCharSet == b.lfCharSet && std::strcmp(a.lfFaceName, b.lfFaceName) == 0;
}

BOOL CTipWnd::Create(CCorvelRunView* pOwner) {
  m_pOwner = pOwner;
  LPCSTR lpszClass = AfxRegisterWndClass(CS_SAVEBITS | CS_CLASSDC, ::LoadCursor(nullptr, IDC_ARROW));
  // Created hidden and at a placeholder size; ShowAt sets the real rectangle each time the tip
  // appears.
  if (!CreateEx(WS_EX_TOPMOST, lpszClass, "", WS_POPUP, 0, 0, 10, 10, pOwner ? pOwner->GetSafeHwnd() : nullptr,
                nullptr))
    return FALSE;
  SetTipFont(StatusFont(), FALSE);
  return TRUE;
}

BOOL CTipWnd::AddTool(CCorvelOb* pObject, LPCTSTR lpszText, const RECT* pRect, UINT nId) {
  if (!pObject) return FALSE;
  auto* pTool = new CToolTipTool;
  pTool->m_pObject = pObject;
  pTool->m_nId = nId;
  // LPSTR_TEXTCALLBACK is a marker, not a pointer to characters, so it is tested before the text
  // is copied. Such a tool keeps an empty text, for which ShowAt shows nothing.
  if (lpszText == LPSTR_TEXTCALLBACK) pTool->m_nTextOnDemand = -1;
  else if (lpszText) pTool->m_strText = lpszText;
  pTool->m_crText = m_crDefaultText;
  pTool->m_crBack = m_crDefaultBack;
  pTool->m_nMaxWidth = m_nDefaultMaxWidth;
  if (pRect) {
    pTool->m_rect = *pRect;
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->ScreenToClient(&pTool->m_rect);
  }
  m_tools.Add(pTool);
  return TRUE;
}

void CTipWnd::RemoveAllTools() {
  for (INT_PTR i = m_tools.GetSize() - 1; i >= 0; --i) {
    auto* pTool = static_cast<CToolTipTool*>(m_tools[i]);
    // The current tool is hidden and forgotten before it is deleted, because OnTimer and OnPaint
    // read through m_pCurrent.
    if (pTool == m_pCurrent) {
      Hide();
      m_pCurrent = nullptr;
    }
    delete pTool;
    m_tools.RemoveAt(i);
  }
}

CToolTipTool* CTipWnd::ToolAt(CPoint ptClient) {
  if (!m_pOwner) return nullptr;
  CCorvelOb* pOb = m_pOwner->CheckClick(m_pOwner->ClientToDoc(ptClient), 0);
  if (!pOb) return nullptr;
  for (INT_PTR i = 0; i < m_tools.GetSize(); ++i) {
    CToolTipTool* pTool = GetTool(i);
    // Only tools with id 0 are found by object; m_rect plays no part in the search.
    if (pTool->m_pObject == pOb && pTool->m_nId == 0) return pTool;
  }
  return nullptr;
}

CToolTipTool* CTipWnd::ToolUnderCursor() {
  if (!m_pOwner || !m_pOwner->GetSafeHwnd()) return nullptr;
  CPoint pt;
  ::GetCursorPos(&pt);
  m_pOwner->ScreenToClient(&pt);
  return ToolAt(pt);
}

BOOL CTipWnd::IsTipShown() const { return m_hWnd && IsWindowVisible() && !m_bHidden; }

BOOL CTipWnd::IsCursorInTip() const {
  if (!IsTipShown()) return FALSE;
  CPoint pt;
  ::GetCursorPos(&pt);
  CRect rc;
  GetWindowRect(&rc);
  return rc.PtInRect(pt);
}

void CTipWnd::RelayEvent(const MSG* pMsg) {
  if (!pMsg || !m_hWnd) return;
  switch (pMsg->message) {
    case WM_MOUSEMOVE: {
      // MSG::pt is in screen coordinates, while ToolAt takes the owner's client coordinates.
      CPoint pt(pMsg->pt);
      if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->ScreenToClient(&pt);
      if (CToolTipTool* pTool = ToolAt(pt)) {
        // Moves within one object must not restart the delay, and an object lying under the
        // visible tip must not take over while the mouse is inside the tip.
        if ((m_pCurrent && pTool == m_pCurrent) || IsCursorInTip()) return;
        Activate(pTool);
      } else if (m_bHidden) {
        // Until this happens, moves over an object whose tip was hidden return early above, so a
        // tip clicked away does not come back while the mouse stays on its object.
        m_pCurrent = nullptr;
      }
      return;
    }
    case WM_LBUTTONDOWN:
      // A press inside the tip is left to OnLButtonDown, which flips a two-part text.
      if (!IsCursorInTip()) Hide();
      return;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      Hide();
      return;
    default:
      // The keyboard messages, WM_KEYDOWN through WM_SYSDEADCHAR and 0x108.
      if (pMsg->message >= WM_KEYDOWN && pMsg->message <= 0x108) Hide();
      return;
  }
}

void CTipWnd::Activate(CToolTipTool* pTool) {
  KillTimer(kTimerDelay);
  KillTimer(kTimerStep);
  Hide();
  // Hide has just set this flag, so it is cleared afterwards; otherwise the first tick in OnTimer
  // would take the tip for dismissed and stop.
  m_bHidden = FALSE;
  m_pCurrent = pTool;
  SetTimer(kTimerDelay, UINT(m_nInitialDelay), nullptr);
}

// Leaves the timers and m_pCurrent alone: the flag makes OnTimer kill its timer at the next tick,
// and m_pCurrent still tells RelayEvent which object was shown.
void CTipWnd::Hide() {
  if (m_hWnd) ShowWindow(SW_HIDE);
  m_bHidden = TRUE;
}

void CTipWnd::OnTimer(UINT_PTR nIDEvent) {
  if (!m_pCurrent || m_bHidden) {
    KillTimer(nIDEvent);
    Hide();
    return;
  }
  if (nIDEvent == kTimerDelay) {
    KillTimer(kTimerDelay);
    if (ToolUnderCursor() != m_pCurrent) return;
    CPoint pt;
    ::GetCursorPos(&pt);
    ShowAt(pt + m_cursorOffset, FALSE);
    m_nElapsed = 0;
    SetTimer(kTimerStep, UINT(m_nStep), nullptr);
  } else if (nIDEvent == kTimerStep) {
    m_nElapsed += m_nStep;
    // The tip covers what lies under it: a cursor inside it is over no tool.
    CToolTipTool* pUnder = IsCursorInTip() ? nullptr : ToolUnderCursor();
    if (!pUnder || pUnder == m_pCurrent) {
      // With steps of 500 the first nine ticks over the current tool keep the tip up; the tenth
      // brings m_nElapsed to 5000, no longer below m_nAutoPop, and closes it.
      if (pUnder == m_pCurrent && m_nElapsed < m_nAutoPop) return;
      // A null pUnder means either inside the tip or over no object at all, and only the first
      // keeps the tip up.
      if (IsCursorInTip()) return;
    }
    KillTimer(kTimerStep);
    Hide();
  }
}

CString CTipWnd::TextOf(CToolTipTool* pTool) {
  if (!pTool) return CString();
  const CString& strText = pTool->m_strText;
  if (strText.Find('\r') < 0) {
    m_bTwoPart = FALSE;
    return strText;
  }
  m_bTwoPart = TRUE;
  // The two blanks stand on the side where OnPaint draws the arrow: "Name\rDetails" gives "Name  "
  // first and "  Details" after a flip.
  return m_bSecondPart ? "  " + TextPart(strText, 1, '\r') : TextPart(strText, 0, '\r') + "  ";
}

CString CTipWnd::GetTipText() { return TextOf(m_pCurrent); }

void CTipWnd::ShowAt(CPoint pt, BOOL bSecondPart) {
  if (!m_bActive || !m_pCurrent) return;
  // Set before TextOf, which picks the part by it.
  m_bSecondPart = bSecondPart;
  const CString strText = TextOf(m_pCurrent);
  if (strText.IsEmpty()) return;
  CRect rc = FitToScreen(pt, CalcTextRect(strText, m_pCurrent->m_nMaxWidth));
  // Hiding and showing again repaints the whole tip, even when a flip leaves its size unchanged.
  ShowWindow(SW_HIDE);
  SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_SHOWWINDOW);
}

CRect CTipWnd::CalcTextRect(const CString& strText, int nMaxWidth) {
  CClientDC dc(nullptr);
  CFont* pOld = dc.SelectObject(&m_font);
  // What a screen can hold is measured, in one pass: lines below its
  // height never show, nor a line's part past its width.
  const int cxScreen = std::max(1, GetSystemMetrics(SM_CXSCREEN));
  const int cyScreen = std::max(1, GetSystemMetrics(SM_CYSCREEN));
  int nWidth = nMaxWidth;
  if (nWidth == 0) {
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // Bounds the work for long texts: a screen 1080 high with lines of 16 gives 1080 / 16 + 1 = 68
    // lines at most.
    const int nMaxLines = cyScreen / std::max(1, int(tm.tmHeight)) + 1;
    const char* p = strText.GetString();
    const int n = strText.GetLength();
    for (int from = 0, nLines = 0; nLines < nMaxLines && nWidth < cxScreen; ++nLines) {
      const void* pBreak = std::memchr(p + from, '\n', size_t(n - from));
      const int end = pBreak ? int(static_cast<const char*>(pBreak) - p) : n;
      nWidth = std::max(nWidth, int(dc.GetTextExtent(CString(p + from, end - from) + "  ").cx));
      if (!pBreak) break;
      from = end + 1;
    }
    nWidth = std::min(nWidth, cxScreen);
  }
  CRect rc(0, 0, nWidth, cyScreen);
  dc.MeasureTextWithin(strText, &rc, m_nTextFormat);
  rc.bottom = std::min(rc.bottom, LONG(cyScreen));
  dc.SelectObject(pOld);
  // OnPaint takes the same margins off again. With 2 and 3 on opposite sides, a text of 100 by 16
  // makes a tip of 105 by 21.
  rc.right += m_margins.left + m_margins.right;
  rc.bottom += m_margins.top + m_margins.bottom;
  return rc;
}

CRect CTipWnd::FitToScreen(CPoint pt, const CRect& rcText) {
  CRect rc = rcText;
  rc.OffsetRect(pt.x - rc.left, pt.y - rc.top);
  const int cxScreen = GetSystemMetrics(SM_CXSCREEN);
  const int cyScreen = GetSystemMetrics(SM_CYSCREEN);
  // The left edge is tested after the right, so a tip wider than the screen starts at 0. On a
  // screen 1920 wide, a tip of 105 at x = 1880 ends at 1985 and moves left by 65 to 1815.
  if (rc.right > cxScreen) rc.OffsetRect(cxScreen - rc.right, 0);
  if (rc.left < 0) rc.OffsetRect(-rc.left, 0);
  if (rc.bottom > cyScreen) rc.OffsetRect(0, cyScreen - rc.bottom);
  return rc;
}

void CTipWnd::OnPaint() {
  CPaintDC dc(this);
  const CString strText = TextOf(m_pCurrent);
  // TextOf gives an empty text for a null tool, so this return also guards the reads of m_pCurrent
  // below.
  if (strText.IsEmpty()) return;
  CRect rcClient;
  GetClientRect(&rcClient);
  const COLORREF crBack = m_pCurrent->m_crBack == kSystemColor ? ::GetSysColor(COLOR_INFOBK) : m_pCurrent->m_crBack;
  const COLORREF crText = m_pCurrent->m_crText == kSystemColor ? ::GetSysColor(COLOR_INFOTEXT) : m_pCurrent->m_crText;
  dc.FillSolidRect(&rcClient, crBack);
  CBrush black;
  black.CreateSolidBrush(RGB(0, 0, 0));
  dc.FrameRect(&rcClient, &black);
  CFont* pOld = dc.SelectObject(&m_font);
  dc.SetTextColor(crText);
  dc.SetBkMode(TRANSPARENT);
  CRect r = rcClient;
  r.DeflateRect(m_margins.left, m_margins.top, m_margins.right, m_margins.bottom);
  CRect rcText = r;
  dc.DrawText(strText, &rcText, m_nTextFormat);
  if (m_bTwoPart) {
    // A small arrow points to the part that is not shown.
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const int c = std::max(int(tm.tmInternalLeading + tm.tmExternalLeading), int(tm.tmDescent));
    const CSize blanks = dc.GetTextExtent("  ");
    // Rounded down to even, so the arrow's point lies exactly midway. With h = 16, c = 3, w = 8
    // and a = 6, the first part's arrow has its point at (right, top + 8) and its base at right -
    // 5, from top + 3 to top + 13.
    const int h = int(blanks.cy) & ~1;
    const int w = int(blanks.cx);
    const int a = int(tm.tmAveCharWidth);
    POINT pts[3];
    if (!m_bSecondPart) {
      pts[0] = {r.right, r.top + h / 2};
      pts[1] = {r.right + a / 2 - w, r.top + c};
      pts[2] = {r.right + a / 2 - w, r.top + h - c};
    } else {
      pts[0] = {r.left, r.top + h / 2};
      pts[1] = {r.left + w - a / 2, r.top + c};
      pts[2] = {r.left + w - a / 2, r.top + h - c};
    }
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* pOldPen = dc.SelectObject(&pen);
    CBrush* pOldBrush = dc.SelectObject(&black);
    dc.Polygon(pts, 3);
    // The old brush and pen go back before the local ones are destroyed, as GDI objects must not
    // be deleted while selected.
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
  }
  dc.SelectObject(pOld);
}

void CTipWnd::OnLButtonDown(UINT, CPoint) {
  if (!m_pCurrent || !IsTipShown()) return;
  if (m_bTwoPart) {
    CRect rc;
    GetWindowRect(&rc);
    // The tip's present corner is used, not the cursor, so a flip starts from the same place.
    ShowAt(rc.TopLeft(), !m_bSecondPart);
  }
  if (m_hFocusToRestore && ::IsWindow(m_hFocusToRestore)) ::SetFocus(m_hFocusToRestore);
}

void CTipWnd::OnLButtonUp(UINT nFlags, CPoint point) { CWnd::OnLButtonUp(nFlags, point); }

void CTipWnd::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  m_hFocusToRestore = pOldWnd ? pOldWnd->GetSafeHwnd() : nullptr;
}

void CTipWnd::OnDestroy() {
  KillTimer(kTimerDelay);
  KillTimer(kTimerStep);
  CWnd::OnDestroy();
}

void CTipWnd::OnSettingChange(UINT uFlags, LPCSTR lpszSection) {
  CWnd::OnSettingChange(uFlags, lpszSection);
  if (m_bSystemFont) SetTipFont(StatusFont(), TRUE);
}

// MA_NOACTIVATE keeps the form active but still delivers the click, which the flip in
// OnLButtonDown needs.
int CTipWnd::OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }

void CTipWnd::SetTipFont(const LOGFONT& lf, BOOL bRedraw) {
  m_logFont = lf;
  m_bSystemFont = SameFont(lf, StatusFont());
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&m_logFont);
  if (bRedraw && m_hWnd) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

LRESULT CTipWnd::OnSetFont(WPARAM wParam, LPARAM) {
  LOGFONT lf{};
  // A missing or unreadable font falls back to the status font. Only the attributes are taken
  // over, so OnGetFont returns the tip's own handle, not the sender's.
  if (!wParam || ::GetObject(reinterpret_cast<HANDLE>(wParam), sizeof lf, &lf) == 0) lf = StatusFont();
  SetTipFont(lf, TRUE);
  return 0;
}

LRESULT CTipWnd::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font.GetSafeHandle()); }
