// CMDIFrameWnd: the main frame of a multiple-document program. Its client
// area is the MDI client window (class "MDICLIENT"), which keeps the child
// frames, their activation order, the maximized state and the window menu.
// Commands go to the active child frame first; the active child's menu and
// accelerators stand in for the frame's own while it is active.
#pragma once

#include "ui/FrameWnd.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
public:
  CMDIFrameWnd() = default;

  // Makes the MDI client; pWindowMenu is the popup that lists the children.
  virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
  // The popup of hMenuBar holding the Window commands, or null.
  virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);

  // The active child (pbMaximized: whether it is maximized), or null.
  CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
  void MDIActivate(CWnd* pWndActivate);
  void MDIMaximize(CWnd* pWnd);
  void MDIRestore(CWnd* pWnd);
  void MDINext();
  void MDIPrev();
  void MDICascade(int nType = 0);
  void MDITile(int nType = MDITILE_VERTICAL);
  void MDIIconArrange();
  // Puts pFrameMenu on the frame's bar with pWindowMenu as the Window
  // popup; returns the menu it replaced.
  CMenu* MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu);

  CFrameWnd* GetActiveFrame() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnUpdateFrameMenu(HMENU hMenuAlt) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;

  HWND m_hWndMDIClient = nullptr;

protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  afx_msg BOOL OnMDIWindowCmd(UINT nID);
  afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
};
