// CStatusBar: panes, their texts and widths, painting, and the idle update
// of indicator panes.
#include "ui/StatusBar.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

#include "ui/DC.h"
#include "ui/FrameWnd.h"
#include "ui/MsgCrackers.h"

// Keeps a row of text panes and draws them along a bar. The pane list is the shared state:
// SetIndicators fills it, the setters change one pane and invalidate, and OnPaint draws from it.
// PaneRects works positions out afresh on demand, so painting, GetItemRect and partial repaints
// agree. Idle updates enter through OnUpdateCmdUI, whose CStatusCmdUI turns Enable, SetCheck and
// SetText into SetPaneStyle and SetPaneText calls. Widths are measured in the window's font, so
// the window must exist before SetIndicators is called.
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
  ON_WM_PAINT()
  ON_MESSAGE(WM_SETTEXT, OnSetText)
  ON_MESSAGE(WM_GETTEXT, OnGetText)
  ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

namespace {
const int kGap = 2;      // between panes
const int kMargin = 3;   // inside a pane's border
}  // namespace

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID) {
  AfxRegisterFrameTexts();
  return CreateBar(nullptr, dwStyle, pParentWnd, nID);
}

// Measures in the bar's own font, the one OnPaint draws with. Without a window the result is 0,
// which would leave a pane only its margins wide.
int CStatusBar::TextWidth(const CString& text) const {
  if (!m_hWnd) return 0;
  CClientDC dc(const_cast<CStatusBar*>(this));
  CFont* old = dc.SelectObject(GetFont());
  int cx = dc.GetTextExtent(text).cx;
  if (old) dc.SelectObject(old);
  return cx;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  m_panes.clear();
  for (int i = 0; i < nIDCount; ++i) {
    // A null array gives each pane the id 0.
    Pane p{lpIDArray ? lpIDArray[i] : 0, SBPS_NORMAL, 0, CString()};
    if (p.nID != ID_SEPARATOR) {
      CString text;
      if (!text.LoadString(p.nID)) {
        qWarning("CStatusBar::SetIndicators: no string for an indicator");
        return FALSE;
      }
      p.text = text;
      p.cxText = TextWidth(text);
    } else if (i == 0) {
      // Only a separator in first place takes up the spare width; later separators keep the normal
      // style and an empty text part.
      p.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
    }
    m_panes.push_back(p);
  }
  Invalidate();
  return TRUE;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (m_panes[i].nID == nIDFind) return int(i);
  return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const { return Valid(nIndex) ? m_panes[size_t(nIndex)].nID : 0; }

// Two passes: the first adds up the fixed widths and finds the first stretching pane, the second
// places the panes from left to right. With a client width of 300 and text widths 0 (stretching)
// and 40, the room is 296, fixed is 8 + 48 = 56 and extra is 240, so the panes span 2 to 248 and
// 250 to 296.
std::vector<CRect> CStatusBar::PaneRects() const {
  CRect rc;
  const_cast<CStatusBar*>(this)->GetClientRect(&rc);
  rc.DeflateRect(kGap, kGap);
  rc.right -= m_cxRightGap;
  std::vector<CRect> out(m_panes.size());
  int fixed = 0, stretch = -1;
  for (size_t i = 0; i < m_panes.size(); ++i) {
    fixed += m_panes[i].cxText + 2 * kMargin + kGap;
    if (stretch < 0 && (m_panes[i].nStyle & SBPS_STRETCH)) stretch = int(i);
  }
  // A bar too narrow for its panes gives no extra room; the panes keep their widths and run past
  // the right edge.
  int extra = std::max<int>(rc.Width() - fixed, 0);
  int x = rc.left;
  for (size_t i = 0; i < m_panes.size(); ++i) {
    int cx = m_panes[i].cxText + 2 * kMargin + (int(i) == stretch ? extra : 0);
    out[i] = CRect(x, rc.top, x + cx, rc.bottom);
    x += cx + kGap;
  }
  return out;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  if (!lpRect) return;
  std::vector<CRect> rects = PaneRects();
  *lpRect = Valid(nIndex) ? rects[size_t(nIndex)] : CRect(0, 0, 0, 0);
}

CString CStatusBar::GetPaneText(int nIndex) const { return Valid(nIndex) ? m_panes[size_t(nIndex)].text : CString(); }

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
  if (!Valid(nIndex)) return FALSE;
  CString text(lpszNewText);
  Pane& p = m_panes[size_t(nIndex)];
  // Unchanged text causes no repaint, which matters as idle updates may set the same text again
  // and again.
  if (p.text == text) return TRUE;
  p.text = text;
  if (bUpdate && m_hWnd) {
    std::vector<CRect> rects = PaneRects();
    // The pane keeps its width whatever the text, so its own rectangle is enough to repaint.
    InvalidateRect(&rects[size_t(nIndex)]);
  }
  return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  // A bad index leaves the caller's variables as they were.
  if (!Valid(nIndex)) return;
  const Pane& p = m_panes[size_t(nIndex)];
  nID = p.nID;
  nStyle = p.nStyle;
  cxWidth = p.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (!Valid(nIndex)) return;
  Pane& p = m_panes[size_t(nIndex)];
  p.nID = nID;
  p.nStyle = nStyle;
  p.cxText = std::max(cxWidth, 0);
  Invalidate();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const { return Valid(nIndex) ? m_panes[size_t(nIndex)].nStyle : 0; }

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  // The early return keeps repeated idle updates from repainting a bar whose styles have not
  // changed.
  if (!Valid(nIndex) || m_panes[size_t(nIndex)].nStyle == nStyle) return;
  m_panes[size_t(nIndex)].nStyle = nStyle;
  Invalidate();
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) {
  TEXTMETRIC tm{};
  int height = 16;
  if (m_hWnd) {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    if (dc.GetTextMetrics(&tm)) height = tm.tmHeight;
    if (old) dc.SelectObject(old);
  }
  // The width is a large limit, not a measured one. The height is the font's plus gaps and
  // margins: a 13 pixel font gives 13 + 4 + 6 = 23, and without a window 16 gives 26.
  return CSize(32767, height + 2 * kGap + 2 * kMargin);
}

void CStatusBar::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  CFont* old = dc.SelectObject(GetFont());
  dc.SetBkMode(TRANSPARENT);
  std::vector<CRect> rects = PaneRects();
  for (size_t i = 0; i < m_panes.size(); ++i) {
    const Pane& p = m_panes[i];
    CRect r = rects[i];
    if (!(p.nStyle & SBPS_NOBORDERS)) {
      COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
      // Light above and shadow below looks raised; the swapped colours in the other branch look
      // sunken.
      if (p.nStyle & SBPS_POPOUT) dc.Draw3dRect(&r, light, shadow);
      else dc.Draw3dRect(&r, shadow, light);
    }
    // A disabled pane shows no text.
    if (p.nStyle & SBPS_DISABLED) continue;
    CRect text = r;
    text.DeflateRect(kMargin, 1);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    dc.DrawText(p.text, p.text.GetLength(), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (old) dc.SelectObject(old);
  PaintExtra(&dc);
}

// The bar's window text is the message pane's.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
  int index = CommandToIndex(ID_SEPARATOR);
  if (index < 0) return FALSE;
  SetPaneText(index, reinterpret_cast<LPCTSTR>(lParam));
  return TRUE;
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
  CString text = GetPaneText(CommandToIndex(ID_SEPARATOR));
  auto* buf = reinterpret_cast<LPSTR>(lParam);
  int max = int(wParam);
  if (!buf || max <= 0) return 0;
  // One byte is kept for the terminator: a buffer of 5 gets 4 characters of "Ready" and returns 4.
  // Without a message pane the text is empty and the result is 0.
  int n = std::min(text.GetLength(), max - 1);
  std::memcpy(buf, text.GetString(), size_t(n));
  buf[n] = '\0';
  return n;
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) { return GetPaneText(CommandToIndex(ID_SEPARATOR)).GetLength(); }

namespace {
// Update state of one pane: enabled shows its text, checked pops it out.
class CStatusCmdUI : public CCmdUI {
public:
  CStatusBar* m_bar = nullptr;
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    // The old flag is cleared first, so both outcomes start from the same style and the pane's
    // other style bits survive.
    UINT style = m_bar->GetPaneStyle(int(m_nIndex)) & ~UINT(SBPS_DISABLED);
    m_bar->SetPaneStyle(int(m_nIndex), bOn ? style : style | SBPS_DISABLED);
  }
  void SetCheck(int nCheck) override {
    UINT style = m_bar->GetPaneStyle(int(m_nIndex)) & ~UINT(SBPS_POPOUT);
    m_bar->SetPaneStyle(int(m_nIndex), nCheck ? style | SBPS_POPOUT : style);
  }
  void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
  void SetText(LPCSTR lpszText) override { m_bar->SetPaneText(int(m_nIndex), lpszText); }
};
}  // namespace

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CStatusCmdUI state;
  state.m_bar = this;
  state.m_pOther = this;
  state.m_nIndexMax = UINT(m_panes.size());
  // The panes' positions serve as command indexes, which is how CStatusCmdUI finds the pane to
  // change.
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = m_panes[state.m_nIndex].nID;
    // The message pane is not a command.
    if (state.m_nID == ID_SEPARATOR) continue;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}
