#include "vyrapp/VyrView.h"

#include "afx/CmdTarget.h"

void CVyrView::OnBindPackage() {}

void CVyrView::OnUpdateBindPackage(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CVyrView::OnRevertToDynamic() {}

void CVyrView::OnUpdateRevertToDynamic(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
