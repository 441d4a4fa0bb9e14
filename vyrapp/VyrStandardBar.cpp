// The designer's standard tool bar: buttons, caption, saved state and the
// zoom percent combo.
#include "vyrapp/VyrStandardBar.h"

#include "res/vyr/resource.h"
#include "ui/FrameWnd.h"
#include "velmora/VelmoraRes.h"

IMPLEMENT_DYNAMIC(CVyrStandardBar, CFormatBarL0)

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
  if (!CreateBarFont()) return FALSE;
  // The zoom combo takes the separator's place; the view it zooms keeps it
  // in step (SyncToView).
  SetButtonInfo(kZoomIndex, ID_CORVEL_ZOOM, TBBS_SEPARATOR, kZoomWidth);
  if (!AddZoomCombo(m_wndZoom, ID_CORVEL_ZOOM) || !SetupCoolZoom(GetCoolZoom())) return FALSE;
  SyncToView();
  return TRUE;
}
