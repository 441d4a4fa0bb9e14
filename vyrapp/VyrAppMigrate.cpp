#include "vyrapp/VyrApp.h"

#include "afx/CmdTarget.h"

void CVyrApp::OnFileMigrateForms() {}

void CVyrApp::OnUpdateFileMigrateForms(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
