// The state a command's update handlers give it, as a menu would show it.
#pragma once

#include <functional>
#include <map>

#include "afx/CmdTarget.h"
#include "ui/FrameWnd.h"
#include "ui/Menu.h"
#include "ui/ToolBar.h"

namespace enginetest {

class CCommandState : public CCmdUI {
public:
  BOOL m_bEnabled = FALSE;
  int m_nCheck = 0;
  void Enable(BOOL bOn) override {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int nCheck) override { m_nCheck = nCheck; }
};

// Whether target (and what it routes to) enables the command; a command
// without handlers is disabled, one with a handler but no update handler
// enabled, as the framework's menus do.
inline BOOL CommandEnabled(CCmdTarget* target, UINT id) {
  CCommandState state;
  state.m_nID = id;
  state.DoUpdate(target, TRUE);
  return state.m_bEnabled;
}

// What a main window's menus (each popup opened as the user opens it) and
// tool bars show of every command they hold: command id to enabled.
inline std::map<UINT, bool> ShownCommandStates(CFrameWnd& main) {
  std::map<UINT, bool> states;
  std::function<void(CMenu*)> walk = [&](CMenu* popup) {
    main.SendMessage(WM_INITMENUPOPUP, WPARAM(popup->GetSafeHmenu()), 0);
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
      if (CMenu* sub = popup->GetSubMenu(i)) {
        walk(sub);
        continue;
      }
      const UINT id = popup->GetMenuItemID(i);
      if (id == 0 || id >= 0xF000) continue;  // separators, the system's own
      states[id] = !(popup->GetMenuState(UINT(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED));
    }
  };
  if (CMenu* bar = main.GetMenu())
    for (int i = 0; i < bar->GetMenuItemCount(); ++i)
      if (CMenu* popup = bar->GetSubMenu(i)) walk(popup);
  for (CControlBar* pBar : main.m_listControlBars)
    if (auto* tools = dynamic_cast<CToolBar*>(pBar))
      for (int i = 0; i < tools->GetCount(); ++i)
        if (const UINT id = tools->GetItemID(i); id != 0 && !states.count(id)) states[id] = CommandEnabled(&main, id);
  return states;
}

}  // namespace enginetest
