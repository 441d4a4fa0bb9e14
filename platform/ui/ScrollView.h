// CScrollView: a view larger than its window, scrolled by its bars and the
// wheel. Sizes are in device units (MM_TEXT); OnPrepareDC moves the origin
// by the scroll position so OnDraw paints in document coordinates.
#pragma once

#include "ui/View.h"

class CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)
public:
  static const SIZE sizeDefault;

  void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                      const SIZE& sizeLine = sizeDefault);
  CPoint GetScrollPosition() const;
  CSize GetTotalSize() const { return m_totalDev; }
  void ScrollToPosition(POINT pt);
  void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  // Scrolls by sizeScroll (clamped); FALSE when nothing moved.
  virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  void UpdateBars();
  void UpdateBarsOnce();
  void OnScroll(int nBar, UINT nSBCode, UINT nPos);

  int m_nMapMode = 0;
  CSize m_totalDev{0, 0};
  CSize m_pageDev{0, 0};
  CSize m_lineDev{0, 0};
  // Showing or hiding a bar resizes the view, whose size handler may set
  // the sizes again: those nested updates are left to the one running.
  bool m_bInsideUpdate = false;
  DECLARE_MESSAGE_MAP()
};
