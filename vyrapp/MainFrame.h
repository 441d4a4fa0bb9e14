// The designer's MDI main window: the standard tool bar, the status bar with
// the progress bar that long work shows, the window's place and its bars'
// layout remembered in the profile, server forms shown by name in the
// recent-file menu, and View > Options over the database component's
// configuration. The user program has a main frame of the same name.
#pragma once

#include "commonui/MainFrameHelpers.h"
#include "gannock/CustToolBar.h"
#include "res/vyr/resource.h"
#include "ui/MDIFrameWnd.h"
#include "velmora/FontBar.h"
#include "velmora/SizingBar.h"
#include "vyrapp/VyrLayoutBar.h"
#include "vyrapp/VyrStandardBar.h"

class CCmdUI;
class CMenu;

namespace vyr {

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
public:
  // The frame's menu, accelerators, icon and title.
  static constexpr UINT kResourceId = IDR_VYR_MAINFRAME;
  // The status bar's panes: the message, the progress, and the keys.
  static constexpr int kProgressPane = 1;
  static constexpr int kIndicatorCount = 5;
  // The profile section of the bars' layout.
  static constexpr const char* kBarStateSection = "Pemmix";

  CMainFrame() = default;
  ~CMainFrame() override = default;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL DestroyWindow() override;
  // The caption stays the application's title: the form windows carry
  // their own.
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;

  // A progress bar of range 0..nRange in the status bar, with "正在載入..."
  // in the message pane when bMessage; a begin while one shows changes
  // nothing (the first range stays).
  void BeginProgress(int nRange, int nIgnored, BOOL bMessage);
  void StepProgress();
  // Removes the bar and shows the idle message again.
  void EndProgress();
  CProgressCtrl* GetProgressCtrl() const { return m_progress.GetCtrl(); }

  // Whether form windows open maximised.
  BOOL IsDocumentMaximized() const { return m_bDocumentMaximized; }
  void SetDocumentMaximized(BOOL bMaximized) { m_bDocumentMaximized = bMaximized; }

  // The profile section named after the application's title.
  static CString AppSection();

  CSizingBar m_wndStatusBar;
  CVyrStandardBar m_wndStandardBar;
  CVyrLayoutBar m_wndLayoutBar;
  // The form library's format bar: font, alignment, colours and zoom.
  CFontBar m_wndFormatBar;
  // The object-kinds bar ("物件組合"): the selected data control changed
  // into another kind. Hidden until a form window shows its object bar.
  CCustToolBar m_wndKindBar;
  static const UINT kKindBarButtons[5];

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnViewOptions();
  afx_msg void OnUpdateHelp(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

private:
  BOOL CreateStatusBar();
  BOOL CreateFormatBar();
  BOOL CreateKindBar();
  void DockBars();
  // Server forms in the recent-file items of a popup that starts with
  // File New: their name instead of their reference, grey when they
  // cannot be opened.
  void ShowRecentServerForms(CMenu& popup);

  CStatusProgress m_progress;
  BOOL m_bDocumentMaximized = FALSE;
};

}  // namespace vyr
