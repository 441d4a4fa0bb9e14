// CStatusBar: the bar at the bottom of a frame, a row of panes. Pane 0 is
// usually the message pane (ID_SEPARATOR, stretching) where the frame's
// SetMessageText and WM_SETTEXT show; indicator panes show their string
// resource while their update handler enables them (Caps Lock, Num Lock,
// Scroll Lock by default).
#pragma once

#include <vector>

#include "ui/ControlBar.h"

#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_POPOUT 0x0200
#define SBPS_OWNERDRAW 0x1000
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
public:
  CStatusBar() = default;

  using CControlBar::Create;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
  // One pane per id; an id's string resource is its text and sets its
  // width. ID_SEPARATOR makes an empty pane (the first one stretches).
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  CString GetPaneText(int nIndex) const;
  void GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }
  BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
  void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
  void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
  UINT GetPaneStyle(int nIndex) const;
  void SetPaneStyle(int nIndex, UINT nStyle);
  int GetCount() const override { return int(m_panes.size()); }

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
  struct Pane {
    UINT nID;
    UINT nStyle;
    int cxText;  // width of the text part
    CString text;
  };
  std::vector<Pane> m_panes;
  int m_cxRightGap = 0;  // room kept free at the right end, after the panes
  bool Valid(int nIndex) const { return nIndex >= 0 && nIndex < int(m_panes.size()); }
  std::vector<CRect> PaneRects() const;
  int TextWidth(const CString& text) const;

  // Draws what a derived bar adds over the painted panes.
  virtual void PaintExtra(CDC*) {}
  afx_msg void OnPaint();
  afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
