// CCmdUI::DoUpdate: asking a command target for the state of one command
// (the states themselves are set in Menu.cpp and by the bars).
#include "afx/CmdTarget.h"

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  m_bEnableChanged = FALSE;
  m_bContinueRouting = FALSE;
  BOOL handled = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, nullptr);
  if (handled && m_bContinueRouting) handled = FALSE;
  if (bDisableIfNoHndler && !m_bEnableChanged && !handled) {
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}
