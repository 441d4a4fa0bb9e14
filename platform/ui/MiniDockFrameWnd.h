// CMiniDockFrameWnd: the small frame a floating control bar sits in. It is a
// tool window owned by the bar's frame, drawn with its own slim caption (the
// bar's title and a close box) so that it looks the same under any window
// manager. Dragging the caption moves it (over a side of the frame the bar
// may dock on, a rectangle shows where it would go, and dropping it there
// docks it unless Ctrl is held), the close box hides the bar, and a double
// click on the caption docks the bar where it last was.
#pragma once

#include "ui/Wnd.h"

class CControlBar;
class CDockContext;
class CFrameWnd;

class CMiniDockFrameWnd : public CWnd {
  DECLARE_DYNAMIC(CMiniDockFrameWnd)
public:
  enum { kCaption = 15, kBorder = 2 };

  using CWnd::Create;
  // Makes the window at ptScreen (its top-left) for pBar, hidden; the bar
  // is moved in by the frame.
  BOOL Create(CFrameWnd* pDockSite, CControlBar* pBar, CPoint ptScreen);
  // Fits the window around the bar.
  void RecalcLayout();
  CControlBar* GetBar() const { return m_pBar; }
  // The bar is going away: nothing of it may be touched any more.
  void ForgetBar() { m_pBar = nullptr; }
  ~CMiniDockFrameWnd() override;

protected:
  CRect CloseBoxRect() const;
  void PostNcDestroy() override { delete this; }

  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  DECLARE_MESSAGE_MAP()
  void EndDrag();

  CFrameWnd* m_pDockSite = nullptr;
  CControlBar* m_pBar = nullptr;
  bool m_dragging = false;
  bool m_moved = false;  // the pointer has moved since the press
  CDockContext* m_pDrag = nullptr;  // while the caption is dragged
  CPoint m_dragFrom;  // screen point of the press
  CPoint m_origin;    // top-left of the window at the press
};
