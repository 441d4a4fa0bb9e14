// The designer's form window: the form library's frame with the floating
// object bar of drawing tools (its place remembered), the ruler switch and
// the bar layout kept in the profile, windows opened maximised when the last
// one was, a title naming server, form and file, and the switch between
// editing the form and previewing it with its tips. The user program has a
// frame of the same name.
#pragma once

#include "velmora/CorvelFrame.h"

class CCustToolBar;
class CVyrView;

namespace vyr {

class CVyrFrame : public CCorvelFrame {
  DECLARE_DYNCREATE(CVyrFrame)
public:
  // The object bar's tools in button order and its picture.
  static constexpr UINT kObjectBarBitmap = 154;
  static constexpr int kObjectBarButtons = 18;
  static const UINT kObjectBarIds[kObjectBarButtons];
  // The profile section of the form windows' bar layout.
  static constexpr const char* kBarStateSection = "Pemmix Document";

  CVyrFrame();
  ~CVyrFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void ActivateFrame(int nCmdShow = -1) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;

  BOOL m_bMaximize = FALSE;
  // The mode and the document's modified state when preview started.
  BOOL m_bWasEdit = FALSE;
  BOOL m_bWasModified = FALSE;

protected:
  BOOL CreateObjectBar() override;
  void GetObjectBarButtons(const UINT*& pIDs, int& nCount, UINT& nIDBitmap) override;
  CCorvelFrameOb* CreateFrameOb(CView* pView) override;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
  afx_msg void OnViewRuler();
  afx_msg void OnPreview();
  afx_msg void OnUpdatePreview(CCmdUI* pCmdUI);
  afx_msg void OnRunForm();
  afx_msg LRESULT OnMDIActivateFrame(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

private:
  // The library's memory of the object bar (place and side) from the
  // bar as the developer left it.
  void RememberObjectBar();
  // Every form window has its bar; the active one's shows, where the last
  // one was left, so that the developer sees one bar.
  void PlaceObjectBar();
  // The main window's object-kinds bar shows while the object bar does.
  static void ShowKindBar(CFrameWnd* pMain, BOOL bShow);
  BOOL m_bActiveChild = FALSE;
  void DestroyObjectBar();
  // The tips of the form's objects over their places, for the preview.
  void AddPreviewTips(CVyrView& view);
};

}  // namespace vyr
