// CControlBar: a bar along an edge of a frame (tool bar, status bar). The
// frame's layout asks each bar for its room with WM_SIZEPARENT; at idle the
// bar updates its items through the frame's command update handlers. A bar
// docks on any of the four sides its docking style allows, or floats in a
// small frame of its own (CMiniDockFrameWnd) and still works for its frame.
#pragma once

#include "ui/FrameIds.h"
#include "ui/Wnd.h"

// Bar styles (the control-bar half of the window style word).
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_NOALIGN 0x00000000L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_ALL 0x0040FFFFL

class CDockContext;
class CFrameWnd;
class CMiniDockFrameWnd;

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
public:
  CControlBar() = default;
  ~CControlBar() override;

  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
  // The sides (CBRS_ALIGN_*) the bar may dock on; 0 leaves it where it is.
  void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }
  // The frame the bar belongs to, also while it floats.
  CFrameWnd* GetDockingFrame() const;
  BOOL IsVisible() const { return (GetStyle() & WS_VISIBLE) != 0; }
  BOOL IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }
  // Docked along the left or the right edge: the bar stands upright.
  BOOL IsVertDocked() const;
  // The dock bar id (AFX_IDW_DOCKBAR_*) of the side the bar is docked on.
  UINT GetDockBarID() const;
  virtual int GetCount() const { return 0; }
  // The command id of the item at point (client coordinates), 0 for none:
  // the tool whose tip the bar's owner is asked for with TTN_NEEDTEXT.
  virtual UINT OnToolHitTest(CPoint point) const;

  // The size the bar wants: bHorz for a bar along the top or bottom.
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) = 0;
  // Updates the items through pTarget's update handlers; items without a
  // handler are disabled when bDisableIfNoHndler.
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;

  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;
  CRect m_rectBorder{0, 0, 0, 0};
  CFrameWnd* m_pDockSite = nullptr;           // the frame, set at creation
  CMiniDockFrameWnd* m_pDockFrame = nullptr;  // the small frame while floating
  UINT m_nMRUDockID = AFX_IDW_DOCKBAR_TOP;    // the side it last docked on
  // Where its small frame was last (screen, top-left); kNoFloatPos before
  // the bar first floats.
  static constexpr LONG kNoFloatPos = -32000;
  CPoint m_ptMRUFloatPos{kNoFloatPos, kNoFloatPos};
  BOOL HasFloated() const { return m_ptMRUFloatPos.x != kNoFloatPos; }
  // Whether the frame and the bar let the user move it with the mouse.
  BOOL CanDrag() const;

protected:
  // Splits the creation style: bar styles are kept here, not in the window.
  BOOL CreateBar(LPCTSTR lpszWindowName, DWORD dwStyle, CWnd* pParentWnd, UINT nID);
  afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnDestroy();
  // A press on the bar's own ground (not on one of its items) and a drag
  // take a docked bar off its side: it floats at the drop place or docks
  // on the side it is dropped over; a double click floats it where it
  // last floated.
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  DECLARE_MESSAGE_MAP()

private:
  void EndDrag();
  CDockContext* m_pDrag = nullptr;  // while the mouse drags the docked bar
  CPoint m_ptPress;                 // screen point of the press
  CPoint m_ptGrab;                  // the press in the bar's client area
  bool m_bDragStarted = false;      // moved far enough to be a drag
};
