// CMDIChildWnd: a document frame inside the MDI client. It hears of its
// activation through WM_MDIACTIVATE (the deactivated child first, then the
// activated one), puts its template's shared menu on the main frame's bar
// while active, and is moved, maximized and restored by the MDI client,
// which sends it WM_WINDOWPOSCHANGING first (with WS_MAXIMIZE in its style
// while maximized).
#pragma once

#include "ui/FrameWnd.h"

class CMDIFrameWnd;

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
public:
  CMDIChildWnd() = default;
  ~CMDIChildWnd() override;

  using CFrameWnd::Create;
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                      DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                      CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  // Creates the child in the main MDI frame (pParentWnd, or the main
  // window); the template of the context lends its shared menu and
  // accelerators.
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

  CMDIFrameWnd* GetMDIFrame() const;
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();
  void MDIDestroy();

  // Shows the child; SW_SHOWMAXIMIZED (or a maximized active child before
  // it) maximizes it in the client.
  void ActivateFrame(int nCmdShow = -1) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  // Puts this child's menu (or the frame's default) on the frame's bar.
  using CFrameWnd::OnUpdateFrameMenu;
  virtual void OnUpdateFrameMenu(BOOL bActive, CWnd* pActiveWnd, HMENU hMenuAlt);

  HMENU m_hMenuShared = nullptr;

protected:
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  afx_msg LRESULT OnMDIActivateMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetTextMessage(WPARAM wParam, LPARAM lParam);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);

  BOOL m_bSharedAccel = FALSE;
  DECLARE_MESSAGE_MAP()
};
