// CSizingBar: the library's status bar with a size grip at its right end.
// Dragging the grip resizes the window the bar belongs to (its top-level
// frame); a maximised window has no grip.
#pragma once

#include "ui/StatusBar.h"

class CSizingBar : public CStatusBar {
  DECLARE_DYNAMIC(CSizingBar)
public:
  CSizingBar() { m_cxRightGap = kGrip; }

  // The grip's square (client coordinates); empty while it does not show.
  CRect GetGripRect() const;
  // The smallest size the grip leaves the window.
  enum { kGrip = 16, kMinWidth = 160, kMinHeight = 100 };

protected:
  CFrameWnd* SizedFrame() const;
  void PaintExtra(CDC* pDC) override;

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()

  bool m_sizing = false;
  CPoint m_ptPress;     // screen point of the press on the grip
  CSize m_sizeAtPress;  // the window's size then
};
