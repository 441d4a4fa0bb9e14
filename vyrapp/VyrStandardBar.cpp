// The designer's standard tool bar: buttons, caption, saved state and the
// zoom percent combo.
#include "vyrapp/VyrStandardBar.h"

#include "res/vyr/resource.h"
#include "ui/FrameWnd.h"
#include "ui/MsgCrackers.h"
#include "velmora/ExtLF.h"
#include "velmora/VelmoraRes.h"

IMPLEMENT_DYNAMIC(CVyrStandardBar, CCustToolBar)

BEGIN_MESSAGE_MAP(CVyrStandardBar, CCustToolBar)
  ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CVyrStandardBar::Setup(CFrameWnd* pFrame) {
  if (!pFrame || !CreateEx(pFrame, TBSTYLE_FLAT, kStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR)) return FALSE;
  if (!LoadToolBar(IDB_STANDARD_BAR) || GetCount() <= kZoomIndex) {
    DestroyWindow();
    return FALSE;
  }
  // The pictures belong to the buttons alone: a control in the table takes
  // none and keeps its place as a gap that the control fills.
  int nImage = 0;
  for (int i = 0; i < GetCount(); ++i) {
    UINT nID = 0, nStyle = 0;
    int iImage = 0;
    GetButtonInfo(i, nID, nStyle, iImage);
    if (nStyle & TBBS_SEPARATOR) continue;
    if (IsNotButton(nID)) SetButtonInfo(i, nID, TBBS_SEPARATOR, 0);
    else SetButtonInfo(i, nID, nStyle, nImage++);
  }
  SetCaption(IDS_VYR_BAR_STANDARD);
  LoadState();
  SetBarStyle(GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  if (!AddControls()) {
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

BOOL CVyrStandardBar::IsNotButton(UINT nID) const { return nID == ID_CORVEL_ZOOM_LEVEL; }

BOOL CVyrStandardBar::AddControls() {
  CExtLF font;
  font.Load(IDS_CORVEL_BARFONT);
  if (!m_font.CreateFontIndirect(&font.GetLogFont())) return FALSE;
  SetButtonInfo(kZoomIndex, ID_CORVEL_ZOOM, TBBS_SEPARATOR, kZoomWidth);
  CRect rc;
  GetItemRect(kZoomIndex, &rc);
  rc.bottom = rc.top + 200;
  if (!m_wndZoom.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_HASSTRINGS, rc, this,
                        ID_CORVEL_ZOOM))
    return FALSE;
  m_wndZoom.SetFont(&m_font);
  SyncToView();
  PlaceControls();
  return TRUE;
}

void CVyrStandardBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CCustToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
  SyncToView();
}

void CVyrStandardBar::SyncToView() {
  if (!m_wndZoom.m_hWnd || CWnd::GetFocus() == &m_wndZoom) return;
  // Only the designer's form view has a zoom to show; no view of the
  // designer reaches this bar yet, so the combo stays disabled.
  if (m_wndZoom.IsWindowEnabled()) m_wndZoom.EnableWindow(FALSE);
}

void CVyrStandardBar::PlaceControls() {
  if (!m_wndZoom.m_hWnd) return;
  if (IsVertDocked()) {
    m_wndZoom.ShowWindow(SW_HIDE);
    return;
  }
  CRect rcItem, rcCombo;
  GetItemRect(kZoomIndex, &rcItem);
  m_wndZoom.GetWindowRect(&rcCombo);
  ScreenToClient(&rcCombo);
  const int nTop = rcItem.top + (rcItem.Height() - rcCombo.Height()) / 2;
  m_wndZoom.SetWindowPos(nullptr, rcItem.left, nTop > rcItem.top ? nTop : rcItem.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_wndZoom.ShowWindow(SW_SHOWNA);
}

void CVyrStandardBar::OnSize(UINT nType, int cx, int cy) {
  CCustToolBar::OnSize(nType, cx, cy);
  PlaceControls();
}
