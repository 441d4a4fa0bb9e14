#include "vyrapp/VyrApp.h"

#include "afx/CmdTarget.h"

void CVyrApp::OnFileFormWizard() {}

void CVyrApp::OnUpdateFileFormWizard(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
