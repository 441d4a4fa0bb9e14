// CVyrStandardBar: the designer's standard tool bar. Its buttons come from
// the TOOLBAR resource of the same id as its picture strip; the zoom
// percent combo stands in the place of a separator and the zoom-level combo
// is a control, not a button, so that it takes no picture.
#pragma once

#include "velmora/FormatBar.h"

class CVyrStandardBar : public CFormatBarL0 {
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
  // The font of the bar's controls, the zoom percent combo and the
  // zoom-level cool combo.
  BOOL AddControls();

  // The zoom percent combo, and the zoom-level cool combo (m_cool[0]).
  CZoomCombo m_wndZoom;
  CCoolCombo& GetCoolZoom() { return m_cool[0]; }
};
