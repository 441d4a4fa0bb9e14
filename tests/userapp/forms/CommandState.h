// The state a command's update handlers give it, as a menu would show it.
#pragma once

#include "afx/CmdTarget.h"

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

}  // namespace enginetest
