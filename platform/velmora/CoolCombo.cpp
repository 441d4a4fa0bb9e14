// Cool combos, their drop-down and the bar that hosts them.
#include "velmora/CoolCombo.h"

#include <algorithm>

#include "afx/CmdTarget.h"
#include "ui/DC.h"
#include "ui/FrameWnd.h"
#include "ui/MsgCrackers.h"

// ---- the drop-down ----

BEGIN_MESSAGE_MAP(CCorvelDropWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {
constexpr int kDropFooterHeight = 20, kDropBorder = 2;
}  // namespace

BOOL CCorvelDropWnd::Open(CWnd* pUnder, const Layout& layout) {
  if (!pUnder || !pUnder->GetSafeHwnd() || layout.nCells <= 0) return FALSE;
  Close();
  m_layout = layout;
  m_layout.nColumns = std::max(1, layout.nColumns);
  m_nHot = kOutside;
  // Rounds up so that a part row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows. With
  // 22-pixel cells and a strip, the height is 3 * 22 + 4 + 7 = 77.
  const int nRows = (layout.nCells + m_layout.nColumns - 1) / m_layout.nColumns;
  CRect rc;
  pUnder->GetWindowRect(&rc);
  const int cx = m_layout.nColumns * layout.sizeCell.cx + 2 * kDropBorder;
  const int cy = nRows * layout.sizeCell.cy + 2 * kDropBorder + (layout.bTearOff ? kStripHeight : 0) +
                 (layout.strFooter.IsEmpty() ? 0 : kDropFooterHeight);
  const CRect rcDrop(rc.left, rc.bottom, rc.left + std::max<int>(cx, layout.strFooter.IsEmpty() ? 0 : 120), rc.bottom + cy);
  if (!CreateEx(0, nullptr, "", WS_POPUP | WS_BORDER | WS_VISIBLE, rcDrop, pUnder, 0)) return FALSE;
  // With the capture, presses outside the window arrive here too, which is how OnLButtonDown gets
  // to close the drop-down.
  SetCapture();
  return TRUE;
}

void CCorvelDropWnd::Close() {
  if (!GetSafeHwnd()) return;
  if (CWnd::GetCapture() == this) ::ReleaseCapture();
  DestroyWindow();
}

// Cells run row by row. With 3 columns of 22 by 22 cells and a strip, cell 4 is column 1, row 1,
// at x = 2 + 22 = 24 and y = 2 + 7 + 22 = 31.
CRect CCorvelDropWnd::GetCellRect(int i) const {
  const int top = kDropBorder + (m_layout.bTearOff ? kStripHeight : 0);
  const int col = i % m_layout.nColumns, row = i / m_layout.nColumns;
  return CRect(CPoint(kDropBorder + col * m_layout.sizeCell.cx, top + row * m_layout.sizeCell.cy), m_layout.sizeCell);
}

// Captured mouse points can lie beyond the client area, so that is tested first. The border and
// the empty places of a part-filled last row also count as kOutside, so a press there closes the
// drop-down.
int CCorvelDropWnd::HitPart(CPoint pt) const {
  CRect rc;
  GetClientRect(&rc);
  if (!rc.PtInRect(pt)) return kOutside;
  if (m_layout.bTearOff && pt.y < kDropBorder + kStripHeight) return kTearOff;
  for (int i = 0; i < m_layout.nCells; ++i)
    if (GetCellRect(i).PtInRect(pt)) return i;
  if (!m_layout.strFooter.IsEmpty() && pt.y >= rc.bottom - kDropFooterHeight) return kFooter;
  return kOutside;
}

void CCorvelDropWnd::Choose(int nPart, CPoint ptScreen) {
  // The owner may open something modal: the drop-down goes first.
  auto chosen = m_chosen;
  // The callable was copied first, so it stays alive even if the callback assigns m_chosen anew,
  // as another DropDown does.
  Close();
  if (chosen) chosen(nPart, ptScreen);
}

void CCorvelDropWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  if (m_layout.bTearOff) {
    // The strip: a title-bar band that invites a drag.
    CRect strip(kDropBorder, kDropBorder, rc.right - kDropBorder, kDropBorder + kStripHeight - 2);
    dc.FillSolidRect(&strip, m_nHot == kTearOff ? RGB(0, 0, 128) : RGB(128, 128, 128));
  }
  for (int i = 0; i < m_layout.nCells; ++i) {
    const CRect cell = GetCellRect(i);
    if (i == m_nHot) dc.Draw3dRect(&cell, light, shadow);
    if (m_paintCell) m_paintCell(&dc, i, cell);
  }
  if (!m_layout.strFooter.IsEmpty()) {
    CRect foot(kDropBorder, rc.bottom - kDropFooterHeight, rc.right - kDropBorder, rc.bottom - kDropBorder);
    if (m_nHot == kFooter) dc.Draw3dRect(&foot, light, shadow);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_layout.strFooter, m_layout.strFooter.GetLength(), &foot, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void CCorvelDropWnd::OnMouseMove(UINT, CPoint point) {
  const int nHot = HitPart(point);
  if (nHot == m_nHot) return;
  m_nHot = nHot;
  Invalidate();
}

void CCorvelDropWnd::OnLButtonDown(UINT, CPoint point) {
  // A press on the strip tears the cells off where it went down; a press
  // outside closes the drop-down.
  const int nPart = HitPart(point);
  CPoint ptScreen = point;
  // Converted while the window still exists: Choose destroys it before passing the point on.
  ClientToScreen(&ptScreen);
  if (nPart == kTearOff || nPart == kOutside) Choose(nPart, ptScreen);
}

// Cells and the footer are chosen on release, so the user can press the combo, slide and let go on
// a cell. The release of the opening click lands over the combo, outside this window, and is
// ignored, or the drop-down would close at once.
void CCorvelDropWnd::OnLButtonUp(UINT, CPoint point) {
  const int nPart = HitPart(point);
  if (nPart == kOutside || nPart == kTearOff) return;
  CPoint ptScreen = point;
  ClientToScreen(&ptScreen);
  Choose(nPart, ptScreen);
}

// ---- the cool combo ----

IMPLEMENT_DYNAMIC(CCoolCombo, CWnd)

BEGIN_MESSAGE_MAP(CCoolCombo, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CCoolCombo::~CCoolCombo() {
  // The drop-down's callbacks hold this combo's pointer, so its window goes first. The torn-off
  // bar's window is destroyed before its unique_ptr frees the object.
  m_drop.Close();
  if (m_pTornOff && m_pTornOff->GetSafeHwnd()) m_pTornOff->DestroyWindow();
}

BOOL CCoolCombo::Create(CCoolComboBar* pBar, int nIndex, UINT nID) {
  if (!pBar || !pBar->GetSafeHwnd()) return FALSE;
  m_pBar = pBar;
  m_nIndex = nIndex;
  CRect rc;
  pBar->GetItemRect(nIndex, &rc);
  return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, rc, pBar, nID);
}

BOOL CCoolCombo::SetCellImages(UINT nIDBitmap, int cxCell, COLORREF crMask) {
  m_images.DeleteImageList();
  if (cxCell <= 0 || !m_images.Create(nIDBitmap, cxCell, 0, crMask)) return FALSE;
  m_nBitmap = nIDBitmap;
  int cx = 0, cy = 0;
  m_images.GetIconSize(&cx, &cy);
  m_sizeCell = CSize(cx, cy);
  if (GetSafeHwnd()) Invalidate();
  return TRUE;
}

void CCoolCombo::SetCommandID(const UINT* pIDs, int nCount) {
  m_commands.assign(pIDs, pIDs + std::max(0, nCount));
  if (m_nCur >= GetCellCount()) m_nCur = -1;
  if (GetSafeHwnd()) Invalidate();
}

void CCoolCombo::SetCurCell(int i) {
  if (i < -1 || i >= GetCellCount()) i = -1;
  if (i == m_nCur) return;
  m_nCur = i;
  if (GetSafeHwnd()) Invalidate();
}

namespace {
// Records what the update handlers say of one cell.
class CCellCmdUI : public CCmdUI {
public:
  BOOL m_bEnabled = TRUE;
  int m_nCheck = 0;
  void Enable(BOOL bOn) override {
    // DoUpdate looks at this flag to see whether a handler has set the state, before it disables a
    // command that has no handler.
    m_bEnableChanged = TRUE;
    m_bEnabled = bOn;
  }
  void SetCheck(int nCheck) override { m_nCheck = nCheck; }
  void SetRadio(BOOL bOn) override { m_nCheck = bOn ? 1 : 0; }
  // m_pOther names the combo, so the base version would put a handler's text into the combo's
  // window.
  void SetText(LPCSTR) override {}
};
}  // namespace

// One enabled cell is enough to enable the combo; with no commands it is disabled. The first
// checked cell wins: if the handlers check cells 1 and 3, cell 1 shows. A check of 2, the
// indeterminate state, chooses none.
void CCoolCombo::UpdateCells(CFrameWnd* pTarget) {
  BOOL bAnyEnabled = FALSE;
  int nChecked = -1;
  for (int i = 0; i < GetCellCount(); ++i) {
    CCellCmdUI state;
    state.m_nID = m_commands[size_t(i)];
    state.m_pOther = this;
    state.DoUpdate(pTarget, TRUE);
    bAnyEnabled = bAnyEnabled || state.m_bEnabled;
    if (state.m_nCheck == 1 && nChecked < 0) nChecked = i;
  }
  if (nChecked >= 0 || m_bStateCells) SetCurCell(nChecked);
  // Updates run again and again at idle time; comparing first avoids a repaint on each pass.
  if (GetSafeHwnd() && IsWindowEnabled() != bAnyEnabled) {
    EnableWindow(bAnyEnabled);
    Invalidate();
  }
}

// An index without a picture, -1 included, draws nothing. A picture of 18 by 16 in a cell of 24 by
// 22 starts 3 pixels in from the left and the top.
void CCoolCombo::PaintCell(CDC* pDC, int i, const CRect& rc, BOOL bDisabled) {
  if (i < 0 || i >= m_images.GetImageCount()) return;
  const CPoint pt(rc.left + (rc.Width() - m_sizeCell.cx) / 2, rc.top + (rc.Height() - m_sizeCell.cy) / 2);
  m_images.Draw(pDC, i, pt, bDisabled ? ILD_BLEND50 : ILD_TRANSPARENT);
}

void CCoolCombo::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  const BOOL bDisabled = !IsWindowEnabled();
  dc.Draw3dRect(&rc, IsDropped() ? shadow : light, IsDropped() ? light : shadow);
  CRect cell(rc.left, rc.top, rc.right - kArrowWidth, rc.bottom);
  PaintCell(&dc, m_nCur, cell, bDisabled);
  // The drop arrow: a small black (grey when disabled) triangle.
  const COLORREF crArrow = bDisabled ? shadow : RGB(0, 0, 0);
  const int ax = rc.right - kArrowWidth + 2, ay = rc.top + rc.Height() / 2 - 1;
  // Rows of 5, 3 and 1 pixels, each starting one pixel further right, form a triangle pointing
  // down.
  for (int row = 0; row < 3; ++row) dc.FillSolidRect(ax + row, ay + row, 5 - 2 * row, 1, crArrow);
}

void CCoolCombo::OnLButtonDown(UINT, CPoint) {
  if (IsWindowEnabled()) DropDown();
}

void CCoolCombo::DropDown() {
  if (GetCellCount() == 0 || IsDropped()) return;
  CCorvelDropWnd::Layout layout;
  // A cell needs both a command and a picture: 6 commands and 4 pictures give 4 cells. With no
  // pictures the count is 0 and Open refuses the layout.
  layout.nCells = std::min(GetCellCount(), m_images.GetImageCount());
  layout.nColumns = layout.nCells;
  layout.sizeCell = CSize(m_sizeCell.cx + 6, m_sizeCell.cy + 6);
  layout.bTearOff = m_pBar && m_pBar->GetTearOffID() != 0;
  m_drop.m_paintCell = [this](CDC* pDC, int i, const CRect& rc) { PaintCell(pDC, i, rc); };
  // Runs after the drop-down has closed. kOutside matches neither branch and leaves just the
  // repaint, which turns the edge back to raised. The window is checked again because the command
  // may have destroyed it.
  m_drop.m_chosen = [this](int nPart, CPoint pt) {
    if (nPart >= 0) ChooseCell(nPart);
    else if (nPart == CCorvelDropWnd::kTearOff) TearOff(pt);
    if (GetSafeHwnd()) Invalidate();
  };
  m_drop.Open(this, layout);
  Invalidate();
}

void CCoolCombo::ChooseCell(int i) {
  const UINT nCmd = GetCellCommand(i);
  if (!nCmd) return;
  // The cell is set before the command goes out: SendMessage returns after the handler has run,
  // and the handler may read or change the current cell.
  SetCurCell(i);
  CFrameWnd* pFrame = m_pBar ? m_pBar->GetDockingFrame() : nullptr;
  if (pFrame) pFrame->SendMessage(WM_COMMAND, WPARAM(nCmd), 0);
}

CCustToolBar* CCoolCombo::TearOff(CPoint ptScreen) {
  CFrameWnd* pFrame = m_pBar ? m_pBar->GetDockingFrame() : nullptr;
  if (!pFrame || GetCellCount() == 0 || !m_nBitmap) return nullptr;
  if (m_pTornOff && m_pTornOff->GetSafeHwnd()) {
    pFrame->ShowControlBar(m_pTornOff.get(), TRUE, FALSE);
    pFrame->FloatControlBar(m_pTornOff.get(), ptScreen);
    return m_pTornOff.get();
  }
  // This local pointer holds the bar until it is complete: an early return frees it, and
  // m_pTornOff never holds a half-made bar.
  auto pBar = std::make_unique<CCustToolBar>();
  if (!pBar->CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), GetDlgCtrlID()))
    return nullptr;
  if (!pBar->SetupButtons(m_nBitmap, m_commands.data(), GetCellCount())) {
    pBar->DestroyWindow();
    return nullptr;
  }
  pBar->SetSizes(CSize(m_sizeCell.cx + 7, m_sizeCell.cy + 7), m_sizeCell);
  // The floating bar is named as the combo's tip names it.
  CString strTip;
  strTip.LoadString(GetDlgCtrlID());
  // The string holds a prompt, a newline and a tip: "Set alignment\nAlign" captions the bar
  // "Align". A string without a newline is used whole.
  const int nNewLine = strTip.Find('\n');
  pBar->SetCaption(nNewLine >= 0 ? strTip.Mid(nNewLine + 1) : strTip);
  pBar->SetBarStyle(pBar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  pBar->EnableDocking(CBRS_ALIGN_ANY);
  pFrame->FloatControlBar(pBar.get(), ptScreen);
  m_pTornOff = std::move(pBar);
  return m_pTornOff.get();
}

// ---- the bar ----

IMPLEMENT_DYNAMIC(CCoolComboBar, CCustToolBar)

BEGIN_MESSAGE_MAP(CCoolComboBar, CCustToolBar)
  ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CCoolComboBar::AddCoolCombo(CCoolCombo* pCombo, UINT nID) {
  const int nIndex = FindItem(nID);
  if (!pCombo || nIndex < 0) return FALSE;
  // For a separator the last argument is a width in pixels rather than a picture index. It is set
  // before Create, which reads the item's rectangle.
  SetButtonInfo(nIndex, nID, TBBS_SEPARATOR, kComboWidth);
  if (!pCombo->Create(this, nIndex, nID)) return FALSE;
  // The bar keeps a plain pointer and does not own the combo, which must live as long as the bar
  // uses it.
  m_cool.push_back(pCombo);
  PlaceControls();
  return TRUE;
}

int CCoolComboBar::FindItem(UINT nID) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItemID(i) == nID) return i;
  return -1;
}

void CCoolComboBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CCustToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
  // The combos sit over separators, not buttons, so their cells are updated here after the base
  // class has done the buttons.
  for (CCoolCombo* pCombo : m_cool) pCombo->UpdateCells(pTarget);
}

UINT CCoolComboBar::OnToolHitTest(CPoint point) const {
  // A control over a separator tips as its command would.
  for (const CCoolCombo* pCombo : m_cool) {
    CRect rc;
    GetItemRect(pCombo->GetBarIndex(), &rc);
    if (rc.PtInRect(point)) return UINT(pCombo->GetDlgCtrlID());
  }
  return CCustToolBar::OnToolHitTest(point);
}

// A control keeps its own height up to the item's and is centred: 18 pixels in a 22-pixel item
// start 2 below its top. A height of 0 takes the item's, and the width is the item's in each case.
void CCoolComboBar::PlaceControl(CWnd& wnd, int nIndex) {
  if (!wnd.GetSafeHwnd() || nIndex < 0) return;
  if (IsVertDocked()) {
    wnd.ShowWindow(SW_HIDE);
    return;
  }
  CRect rcItem, rcWnd;
  GetItemRect(nIndex, &rcItem);
  wnd.GetWindowRect(&rcWnd);
  const int cy = std::min<int>(rcWnd.Height() > 0 ? rcWnd.Height() : rcItem.Height(), rcItem.Height());
  const int nTop = rcItem.top + (rcItem.Height() - cy) / 2;
  wnd.SetWindowPos(nullptr, rcItem.left, nTop, rcItem.Width(), cy, SWP_NOZORDER | SWP_NOACTIVATE);
  wnd.ShowWindow(SW_SHOWNA);
}

void CCoolComboBar::PlaceControls() {
  for (CCoolCombo* pCombo : m_cool) PlaceControl(*pCombo, pCombo->GetBarIndex());
}

void CCoolComboBar::OnSize(UINT nType, int cx, int cy) {
  // The base class handles the new size first; PlaceControls then reads the item rectangles and
  // hides the combos if the bar now stands upright.
  CCustToolBar::OnSize(nType, cx, cy);
  PlaceControls();
}
