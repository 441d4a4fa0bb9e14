// The user program's MDI main window. Its window class "PemmixClass" and a
// caption that is always the application title let other programs find it
// and hand it command texts (WM_COPYDATA).
#pragma once

#include "commonui/MainFrameHelpers.h"
#include "runtime/VyrFrame.h"
#include "ui/MDIChildWnd.h"
#include "ui/MDIFrameWnd.h"
#include "ui/ProgressCtrl.h"
#include "ui/StatusBar.h"
#include "ui/ToolBar.h"

class COrlundView;

class CMainFrame : public CMDIFrameWnd, public IRunMainFrame {
  DECLARE_DYNCREATE(CMainFrame)
public:
  // The frame's menu, accelerators, icon and tool bar.
  static constexpr UINT kResourceId = 3;

  CMainFrame() = default;
  ~CMainFrame() override = default;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL DestroyWindow() override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;

  void BeginProgress(UINT nRange, UINT nIgnored, BOOL bShowMessage);
  int StepProgress();
  void EndProgress();
  // The text of work that no later step replaces (a form connecting again
  // before its next statement): shown now; the idle prompt comes back once
  // the program waits for the user again, unless another text has taken
  // its place by then.
  void ShowWorkText(UINT nId);
  BOOL IsDocumentMaximized() const { return m_bDocumentMaximized; }
  void SetDocumentMaximized(BOOL bMaximized) override { m_bDocumentMaximized = bMaximized; }

  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnClose();
  // The desktop session ends: every form settles what it holds unwritten,
  // as at Exit; FALSE when the user keeps one (the session stays).
  afx_msg BOOL OnQueryEndSession();
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
  afx_msg void OnViewOptions();
  afx_msg LRESULT OnWorkTextDone(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

private:
  // A form's Edit popup, made anew from the form menu's with the commands
  // the focused control cannot run grayed.
  void RebuildEditMenu(CMenu* pPopupMenu);
  // A table form's Edit menu: its grid's context menu for what is selected.
  void RebuildGridEditMenu(COrlundView& view, CMenu& edit);
  // Ends the print preview of every form that shows one.
  void EndPrintPreviews();

  CStatusProgress m_progress;
  BOOL m_bDocumentMaximized = FALSE;
};

// A plain MDI child frame; no template uses it.
class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override { return CMDIChildWnd::PreCreateWindow(cs); }
};

// The caption a recent-list menu item shows for an encoded entry, or the
// item text unchanged: "&1 SERVER: OWNER.NAME" and, for a generated form,
// its layout words.
CString RecentEntryCaption(const CString& strItem);
