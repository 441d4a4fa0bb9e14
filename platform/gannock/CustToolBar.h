// CCustToolBar: the maker's tool bar. It is made from a TOOLBAR resource (or
// from a table of command ids over a bitmap) in one step, with tool tips,
// fly-by prompts in the frame's message bar, a dynamic size and docking on
// every side the frame offers; its caption names it when it floats and
// names the profile section of its customisation state.
#pragma once

#include "ui/FrameWnd.h"
#include "ui/ToolBar.h"

#define CUSTTOOLBAR_STYLE (WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC)

class CCustToolBar : public CToolBar {
  DECLARE_DYNAMIC(CCustToolBar)
public:
  CCustToolBar() = default;

  using CToolBar::Create;
  // Creates the bar in pFrame with the buttons and pictures of TOOLBAR
  // resource nIDResource and docks it along the top; FALSE (and no window)
  // when the bar cannot be made or the resource is missing.
  BOOL CreateFromResource(CFrameWnd* pFrame, UINT nIDResource, UINT nID = AFX_IDW_TOOLBAR,
                          DWORD dwStyle = CUSTTOOLBAR_STYLE);
  // The buttons of lpIDArray (ID_SEPARATOR for a gap) with their pictures,
  // in order, from bitmap nIDBitmap.
  BOOL SetupButtons(UINT nIDBitmap, const UINT* lpIDArray, int nIDCount);
  // The bar's title, shown on its small frame while it floats.
  void SetCaption(LPCTSTR lpszCaption);
  void SetCaption(UINT nIDCaption);

  // Customisation: which buttons show. A hidden button keeps its place in
  // the bar's table and comes back there.
  void ShowButton(UINT nID, BOOL bShow);
  BOOL IsButtonShown(UINT nID) const;
  // The customisation state, kept in the profile section named after the
  // caption. LoadState answers FALSE when none was saved (every button then
  // shows); saved ids the bar no longer has are passed over.
  void SaveState();
  BOOL LoadState();

private:
  BOOL Dock(CFrameWnd* pFrame);
};
