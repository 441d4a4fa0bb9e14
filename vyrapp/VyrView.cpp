// CVyrView: set-up, the tools, control ids and descriptors of new objects,
// deletion, the private clipboard, static sections and unique names.
#include "vyrapp/VyrView.h"

#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "ui/FrameIds.h"
#include "ui/MsgCrackers.h"
#include "velmora/VelmoraRes.h"

IMPLEMENT_DYNCREATE(CVyrView, CCorvelFmtView)

namespace {
// The colour pickers' notifications of a chosen colour.
constexpr UINT kColorChosen = 1978, kColorChosenOther = 1981;
constexpr UINT kIdBackColor = 60610, kIdForeColor = 60611;
// A zoom combo asks the active view for its zoom.
constexpr UINT kZoomRequest = 60560, kZoomRequestLast = 28564;
}  // namespace

BEGIN_MESSAGE_MAP(CVyrView, CCorvelFmtView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_WINDOWPOSCHANGING()
  ON_CONTROL(kColorChosen, kIdBackColor, OnBackColor)
  ON_CONTROL(kColorChosenOther, kIdBackColor, OnBackColor)
  ON_CONTROL(kColorChosen, kIdForeColor, OnForeColor)
  ON_CONTROL(kColorChosenOther, kIdForeColor, OnForeColor)
  ON_CONTROL_RANGE(kZoomRequest, 1, kZoomRequestLast, OnZoomRequest)
  ON_COMMAND(ID_CORVEL_GRID, OnGridShow)
  ON_COMMAND(ID_VYR_RUN_FORM, OnFormRun)
  ON_UPDATE_COMMAND_UI(ID_VYR_RUN_FORM, OnUpdateEditMode)
  ON_COMMAND(ID_VYR_PROPERTIES, OnFormProperties)
  ON_UPDATE_COMMAND_UI(ID_VYR_PROPERTIES, OnUpdateFormProperties)
  ON_COMMAND(ID_VYR_FORM_RULES, OnFormRules)
  ON_UPDATE_COMMAND_UI(ID_VYR_FORM_RULES, OnUpdateFormRules)
  ON_COMMAND(ID_VYR_SET_SERVER, OnFormSetServer)
  ON_UPDATE_COMMAND_UI(ID_VYR_SET_SERVER, OnUpdateEditMode)
  ON_COMMAND(ID_VYR_SET_USER_INFO, OnFormSetUserInfo)
  ON_UPDATE_COMMAND_UI(ID_VYR_SET_USER_INFO, OnUpdateEditMode)
  ON_COMMAND(ID_VYR_VIEW_SET_SQLID, OnViewSetSqlId)
  ON_UPDATE_COMMAND_UI(ID_VYR_VIEW_SET_SQLID, OnUpdateAlways)
  ON_COMMAND(ID_VYR_SIZE_TO_CONTENT, OnFormSizeToContent)
  ON_UPDATE_COMMAND_UI(ID_VYR_SIZE_TO_CONTENT, OnUpdateHasObjects)
  ON_COMMAND_RANGE(ID_VYR_TO_COMBOBOX, ID_VYR_TO_MULTIEDITBOX, OnChangeControlKind)
  ON_UPDATE_COMMAND_UI_RANGE(ID_VYR_TO_COMBOBOX, ID_VYR_TO_MULTIEDITBOX, OnUpdateChangeControlKind)
  ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdateFilePrintPreview)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateEditMode)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
  ON_UPDATE_COMMAND_UI(ID_VYR_SAVE_TO_SERVER, OnUpdateFileSaveOnServer)
END_MESSAGE_MAP()

CVyrView::CVyrView() = default;
CVyrView::~CVyrView() = default;

CVyrDoc* CVyrView::GetDocument() const { return DYNAMIC_DOWNCAST(CVyrDoc, m_pDocument); }

// ---- to be built: set-up, ids, add/delete, clipboard (8.104 core) ----
CCorvelOb* CVyrView::FindObjectById(int) { return nullptr; }
CCorvelOb* CVyrView::FindObjectByCtrl(const CFormCtrl*) { return nullptr; }
CCorvelOb* CVyrView::FindObjectByCtrlId(int) { return nullptr; }
BOOL CVyrView::IsDataBoundObject(CCorvelOb*) { return FALSE; }
BOOL CVyrView::HasRules(CCorvelOb*) { return FALSE; }
void CVyrView::GetSelectedObjects(CPtrArray&) {}
BOOL CVyrView::CheckUniqueNames() { return TRUE; }
void CVyrView::ResetStaticSqlSections() {}
void CVyrView::RenumberControls() {}
BOOL CVyrView::PreTranslateMessage(MSG* pMsg) { return CCorvelFmtView::PreTranslateMessage(pMsg); }
void CVyrView::OnInitialUpdate() { CCorvelFmtView::OnInitialUpdate(); }
void CVyrView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CCorvelFmtView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}
void CVyrView::RegisterDefaultObjects() {}
void CVyrView::FireObjectAdded(CCorvelOb*, BOOL) {}
void CVyrView::FireObjectDeleted(INT_PTR) {}
BOOL CVyrView::DoEditCopy() { return CCorvelFmtView::DoEditCopy(); }
BOOL CVyrView::DoEditPaste() { return CCorvelFmtView::DoEditPaste(); }
BOOL CVyrView::DeleteObject(INT_PTR nIdx) { return CCorvelFmtView::DeleteObject(nIdx); }
BOOL CVyrView::ConfirmDelete(INT_PTR) { return TRUE; }
void CVyrView::AfterUndoRedo(const CArray<INT_PTR, INT_PTR>& idx) { CCorvelFmtView::AfterUndoRedo(idx); }
CCorvelOb* CVyrView::NewPolyOb(UINT nToolID, const CPoint* pPoints, int nCount) {
  return CCorvelFmtView::NewPolyOb(nToolID, pPoints, nCount);
}
BOOL CVyrView::CtrlMulti(INT_PTR nSelPos) { return CCorvelFmtView::CtrlMulti(nSelPos); }
int CVyrView::OnCreate(LPCREATESTRUCT lpcs) { return CCorvelFmtView::OnCreate(lpcs); }
