// CToolBar: a row of picture buttons along an edge of a frame (a column
// along the left or the right edge). Each button carries a command id: a
// click sends WM_COMMAND to the bar's owner (the frame), at idle the frame's
// update handlers enable, disable and check the buttons, and with
// CBRS_TOOLTIPS the frame is asked for the button's tip (TTN_NEEDTEXT). LoadToolBar takes the buttons from a TOOLBAR resource and
// their pictures, side by side, from the bitmap of the same id.
#pragma once

#include <vector>

#include "ui/ControlBar.h"
#include "ui/GdiObject.h"

// Button styles and states, as the framework keeps them in one word.
#define TBBS_BUTTON 0x0000
#define TBBS_SEPARATOR 0x0001
#define TBBS_CHECKBOX 0x0002
#define TBBS_GROUP 0x0004
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_CHECKED 0x00010000
#define TBBS_PRESSED 0x00020000
#define TBBS_DISABLED 0x00040000
#define TBBS_HIDDEN 0x00080000
#define TBBS_INDETERMINATE 0x00100000
#ifndef TBSTYLE_FLAT
#define TBSTYLE_FLAT 0x0800
#endif

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
public:
  CToolBar() = default;

  using CControlBar::Create;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                UINT nID = AFX_IDW_TOOLBAR);
  // The buttons of TOOLBAR resource nIDResource and the bitmap of the same
  // id; FALSE when either is missing or malformed.
  BOOL LoadToolBar(UINT nIDResource);
  BOOL LoadBitmap(UINT nIDResource);
  void SetSizes(SIZE sizeButton, SIZE sizeImage);
  // ID_SEPARATOR makes a separator; the other ids take the pictures in order.
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
  void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
  int GetCount() const override { return int(m_buttons.size()); }

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  UINT OnToolHitTest(CPoint point) const override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
  struct Button {
    UINT nID;
    UINT nStyle;
    int iImage;
  };
  std::vector<Button> m_buttons;
  CSize m_sizeButton{23, 22};
  CSize m_sizeImage{16, 15};
  CBitmap m_bitmap;
  int m_pressed = -1;  // the button held down, or -1
  int m_hot = -1;      // the button under the pointer, or -1

  bool Valid(int nIndex) const { return nIndex >= 0 && nIndex < int(m_buttons.size()); }
  int HitTest(CPoint point) const;
  void InvalidateButton(int nIndex);

  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  DECLARE_MESSAGE_MAP()
};
