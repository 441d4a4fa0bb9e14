// CVyrStandardBar: the designer's standard tool bar. Its buttons come from
// the TOOLBAR resource of the same id as its picture strip; the zoom
// percent combo stands in the place of a separator and the zoom-level combo
// is a control, not a button, so that it takes no picture.
#pragma once

#include "gannock/CustToolBar.h"
#include "ui/ComboBox.h"
#include "ui/GdiObject.h"

class CVyrStandardBar : public CCustToolBar {
  DECLARE_DYNAMIC(CVyrStandardBar)
public:
  // The bar's window style: along the top, its border below.
  static constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP;
  // The separator whose place the zoom percent combo takes, and its width.
  static constexpr int kZoomIndex = 26;
  static constexpr int kZoomWidth = 60;

  CVyrStandardBar() = default;

  // Creates the bar in the frame and sets it up: its buttons and pictures,
  // its caption, its saved customisation, tool tips and its controls. FALSE
  // (no window) when any of it fails.
  BOOL Setup(CFrameWnd* pFrame);
  // Ids of the table that are controls rather than buttons.
  virtual BOOL IsNotButton(UINT nID) const;
  // The font of the bar's controls and the zoom percent combo.
  BOOL AddControls();

  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  CComboBox m_wndZoom;
  CFont m_font;

protected:
  // The zoom combo follows the view it zooms.
  void SyncToView();
  // The combo stands over its separator while the bar lies; an upright bar
  // has no room for it.
  void PlaceControls();

  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};
