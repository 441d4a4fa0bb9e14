// CDockContext: one mouse drag of a control bar, docked or floating. It
// works out the side of the bar's frame the pointer is over (one the bar
// and the frame both allow), shows a rectangle where the bar would land,
// and at the drop docks the bar on that side at the row under the pointer.
// Ctrl held keeps the bar floating.
#pragma once

#include <memory>

#include "ui/ControlBar.h"

class QRubberBand;

class CDockContext {
public:
  explicit CDockContext(CControlBar* pBar);
  ~CDockContext();
  CDockContext(const CDockContext&) = delete;
  CDockContext& operator=(const CDockContext&) = delete;

  // The side (AFX_IDW_DOCKBAR_*) the bar would dock on with the pointer at
  // ptScreen; 0 when it would float.
  UINT SideAt(CPoint ptScreen, BOOL bCtrl) const;
  // Shows where the bar goes: the docked shape at its row when the
  // pointer is over a side, else rectFloat (screen), or nothing for an
  // empty rectFloat.
  void Track(CPoint ptScreen, const CRect& rectFloat, BOOL bCtrl);
  // Docks the bar on the side under ptScreen; FALSE when there is none
  // (or Ctrl is held) and the caller floats it.
  BOOL Dock(CPoint ptScreen, BOOL bCtrl);

  // Within this distance of a side's bars (or of the edge where there are
  // none) a bar docks there.
  enum { kSnap = 24, kOutside = 8 };

private:
  CControlBar* m_pBar;
  std::unique_ptr<QRubberBand> m_band;
};
