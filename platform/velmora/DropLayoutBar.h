// CDropLayoutBar: the layout bar of the form library. Its grouping buttons
// are commands of their own; its drop-down buttons (align edges, align
// centres, distribute, same size, front or back) drop a menu of the layout
// commands they stand for, and are enabled while any of those is.
#pragma once

#include "gannock/CustToolBar.h"
#include "ui/Menu.h"

class CDropLayoutBar : public CCustToolBar {
  DECLARE_DYNAMIC(CDropLayoutBar)
public:
  CDropLayoutBar() = default;

  // The commands of drop-down button nID in menu order (0: a separator),
  // and their count; null for every other id.
  static const UINT* GetDropCommands(UINT nID, int& nCount);
  static BOOL IsDropButton(UINT nID) {
    int n = 0;
    return GetDropCommands(nID, n) != nullptr;
  }
  // The menu of drop-down button nID, each item enabled as pTarget (null:
  // every item enabled) answers for it; texts are the commands' tips.
  static BOOL BuildDropMenu(UINT nID, CMenu& menu, CCmdTarget* pTarget);

  // Drops the menu of the drop-down button at nIndex under it and sends
  // the chosen command to the owner; FALSE when none was chosen.
  BOOL DropMenu(int nIndex);

  // After the buttons' own update, each drop-down button is enabled when
  // any of its commands is.
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};
