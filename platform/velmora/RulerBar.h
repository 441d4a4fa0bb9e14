// CCorvelRulerBar: the ruler the library's frame shows along the top of its
// view in edit mode: a tick every 10 document units, a longer one every 50
// and a labelled one every 100, at the view's zoom and horizontal scroll.
#pragma once

#include "ui/ControlBar.h"

class CCorvelRunView;

// The ruler's bar id inside the frame.
#define ID_CORVEL_RULERBAR (AFX_IDW_CONTROLBAR_FIRST + 0x40)

class CCorvelRulerBar : public CControlBar {
  DECLARE_DYNAMIC(CCorvelRulerBar)
public:
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | CBRS_TOP, UINT nID = ID_CORVEL_RULERBAR);
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  // The client x of document position nDoc on pView (its zoom and scroll).
  static int DocToRuler(const CCorvelRunView* pView, int nDoc);

protected:
  CCorvelRunView* GetView() const;
  afx_msg void OnPaint();
  int m_nZoom = 0;
  int m_nScroll = -1;
  DECLARE_MESSAGE_MAP()
};
