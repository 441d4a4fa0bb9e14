// CFontBar: the form library's format bar: font name and size, bold,
// italic and underline, the alignment cool combo, the background and text
// colour combos, the layer and rotation combos, the zoom combo and the
// zoom-level cool combo. Every change goes to the active form view's
// selection as one undo step.
#pragma once

#include "velmora/FormatBar.h"

class CFontBar : public CFormatBar {
  DECLARE_DYNAMIC(CFontBar)
public:
  static constexpr int kFaceWidth = 150, kSizeWidth = 50, kLayerWidth = 60, kRotationWidth = 56;
  // The sizes the size combo offers, in points.
  static const int kSizes[];

  CFontBar() = default;

  // The font name (faces of the system) and size combos.
  CBarEditCombo m_wndFace;
  CBarEditCombo m_wndSize;
  CZoomCombo m_wndZoom;
  CLayerInsertCombo m_wndLayer;
  CRotCombo m_wndRotation;

  // The face, size or angle shown goes to the selection.
  BOOL ApplyFace();
  BOOL ApplySize();
  BOOL ApplyRotation();

protected:
  const UINT* GetButtonTable(int& nCount) const override;
  UINT GetButtonBitmap() const override;
  BOOL IsNotButton(UINT nID) const override;
  BOOL AddControls() override;
  void SyncFont(const CCorvelView* pView) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
