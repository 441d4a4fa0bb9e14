// CVyrView: the form's commands (properties, rules, server, user
// information, CURRENT SQLID, size to content, change of kind), context
// menus, printing and the enabling of the form's commands.
#include "vyrapp/VyrView.h"

#include "afx/CmdTarget.h"

// ---- to be built (8.105) ----
void CVyrView::EditFormProperties() {}
void CVyrView::ChangeControlKind(UINT) {}
BOOL CVyrView::ConfirmStaticRevert() { return TRUE; }
BOOL CVyrView::OnPreparePrinting(CPrintInfo* pInfo) { return CCorvelFmtView::OnPreparePrinting(pInfo); }
void CVyrView::OnPrint(CDC* pDC, CPrintInfo* pInfo) { CCorvelFmtView::OnPrint(pDC, pInfo); }
void CVyrView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) {
  CCorvelFmtView::OnEndPrintPreview(pDC, pInfo, point, pView);
}
void CVyrView::OnLButtonDblClk(UINT, CPoint) {}
void CVyrView::OnRButtonDown(UINT, CPoint) {}
void CVyrView::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CVyrView::OnFormProperties() {}
void CVyrView::OnFormRules() {}
void CVyrView::OnFormSetServer() {}
void CVyrView::OnFormSetUserInfo() {}
void CVyrView::OnViewSetSqlId() {}
void CVyrView::OnFormSizeToContent() {}
void CVyrView::OnChangeControlKind(UINT nID) { ChangeControlKind(nID); }
void CVyrView::OnFilePrintPreview() { CCorvelFmtView::OnFilePrintPreview(); }
void CVyrView::OnUpdateEditMode(CCmdUI* pCmdUI) { pCmdUI->Enable(IsEditMode()); }
void CVyrView::OnUpdateFormProperties(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
void CVyrView::OnUpdateFormRules(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
void CVyrView::OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
void CVyrView::OnUpdateHasObjects(CCmdUI* pCmdUI) { pCmdUI->Enable(GetObCount() > 0); }
void CVyrView::OnUpdateChangeControlKind(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
void CVyrView::OnUpdateFilePrintPreview(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
void CVyrView::OnUpdateEditPaste(CCmdUI* pCmdUI) { pCmdUI->Enable(IsEditMode() && CanEditPaste()); }
void CVyrView::OnUpdateFileSaveOnServer(CCmdUI* pCmdUI) { pCmdUI->Enable(IsEditMode()); }
