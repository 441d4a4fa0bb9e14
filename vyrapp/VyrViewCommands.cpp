// CVyrView: the form's commands (properties, rules, server, user
// information, CURRENT SQLID, size to content, change of kind), context
// menus, printing and the enabling of the form's commands.
#include <algorithm>
#include <functional>
#include <memory>

#include "afx/CmdTarget.h"
#include "afx/MsgBox.h"
#include "designer/SpinnerCtrl.h"
#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "designerpages/FormPropertiesSheet.h"
#include "designerwizards/ValidationRulesDlg.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/ListBoxCtrl.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/NameReferences.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/TextBoxCtrl.h"
#include "formmodel/VyrDoc.h"
#include "foundations/BusyIndicator.h"
#include "foundations/KoltWrappers.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "serverops/KoltCalls.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltServer.h"
#include "serverops/SelectServerDlg.h"
#include "serverops/SqlIdDlg.h"
#include "ui/DC.h"
#include "ui/FrameWnd.h"
#include "ui/Menu.h"
#include "ui/PrintInfo.h"
#include "velmora/VelmoraRes.h"
#include "vyrapp/VyrApp.h"
#include "vyrapp/VyrPropertyDlg.h"
#include "vyrapp/VyrView.h"

namespace {

// Size to content leaves this much room right of and below the objects.
constexpr int kContentMargin = 10;
// The height a list box or list control gets as a one-line control.
constexpr int kOneLineHeight = 24;

// A spinner's descriptor, which the control lookups never return: it has
// the plain sheet of its own.
vyr::CSpinnerCtrl* SpinnerCtrlOf(CCorvelOb* pOb) {
  auto* pSpinner = dynamic_cast<vyr::CVwSpinner*>(pOb);
  return pSpinner ? pSpinner->GetSpinnerCtrl() : nullptr;
}

// The kinds a change of kind knows, by the designer object's exact class.
enum ControlKind { kKindNone, kKindCombo, kKindEdit, kKindListBox, kKindListCtrl, kKindMLEdit, kKindGrid };

ControlKind KindOf(const CCorvelOb* pOb) {
  if (!pOb) return kKindNone;
  const CRuntimeClass* pClass = pOb->GetRuntimeClass();
  if (pClass == RUNTIME_CLASS(vyr::CVwCombo)) return kKindCombo;
  if (pClass == RUNTIME_CLASS(vyr::CVwEdit)) return kKindEdit;
  if (pClass == RUNTIME_CLASS(vyr::CVwListBox)) return kKindListBox;
  if (pClass == RUNTIME_CLASS(vyr::CVwListExtCtrlOb)) return kKindListCtrl;
  if (pClass == RUNTIME_CLASS(vyr::CVwMLEdit)) return kKindMLEdit;
  if (pClass == RUNTIME_CLASS(vyr::CVwGridCtrlOb)) return kKindGrid;
  return kKindNone;
}

ControlKind TargetKind(UINT nID) {
  switch (nID) {
    case ID_VYR_TO_COMBOBOX: return kKindCombo;
    case ID_VYR_TO_EDITBOX: return kKindEdit;
    case ID_VYR_TO_LISTBOX: return kKindListBox;
    case ID_VYR_TO_LISTCTRL: return kKindListCtrl;
    case ID_VYR_TO_MULTIEDITBOX: return kKindMLEdit;
    default: return kKindNone;
  }
}

// A new designer object of the kind with a new descriptor of its own.
CCorvelOb* NewObjectOfKind(ControlKind kind) {
  switch (kind) {
    case kKindCombo: {
      auto* pOb = new vyr::CVwCombo;
      pOb->SetCtrl(new CComboBoxCtrl);
      return pOb;
    }
    case kKindEdit: {
      auto* pOb = new vyr::CVwEdit;
      pOb->SetCtrl(new CTextBoxCtrl);
      return pOb;
    }
    case kKindListBox: {
      auto* pOb = new vyr::CVwListBox;
      pOb->SetCtrl(new CListBoxCtrl);
      return pOb;
    }
    case kKindListCtrl: {
      auto* pOb = new vyr::CVwListExtCtrlOb;
      pOb->SetCtrl(new CListExtCtrl);
      return pOb;
    }
    case kKindMLEdit: {
      auto* pOb = new vyr::CVwMLEdit;
      pOb->SetCtrl(new CTextBoxCtrl);
      return pOb;
    }
    default: return nullptr;
  }
}

}  // namespace

// ---- static package ----

BOOL CVyrView::ConfirmStaticRevert() {
  CVyrDoc* pDoc = GetDocument();
  if (!pDoc) return FALSE;
  CPanelAttributes& panel = pDoc->GetPanelRecord();
  if (!panel.m_bStaticPackage) return TRUE;
  switch (AfxMessageBox(IDS_VYR_STATIC_REVERT, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      RevertToDynamic();
      return TRUE;
    case IDNO:
      AfxMessageBox(IDS_VYR_STATIC_NO_PROPERTIES, MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    default:
      return FALSE;
  }
}

void CVyrView::RevertToDynamic() {
  CVyrDoc* pDoc = GetDocument();
  if (!pDoc) return;
  // The sections live in the list objects' records and in the rules, the
  // package in the panel: all of it goes in one step, so that older steps
  // never bring sections back into a dynamic form, nor take them from a
  // bound one. Asked for within another edit (a deletion asks on its first
  // object), the revert belongs to that edit's step.
  constexpr UINT kParts = CVyrFormUndo::kPanel | CVyrFormUndo::kRules;
  std::unique_ptr<CVyrFormUndo> pStep;
  CCorvelUndo* pOpen = GetOpenUndo();
  auto* pOpenForm = dynamic_cast<CVyrFormUndo*>(pOpen);
  if (pOpenForm) pOpenForm->KeepAlso(kParts);
  const BOOL bCovered = pOpenForm != nullptr;
  if (!pOpen) pStep = std::make_unique<CVyrFormUndo>(this, CCorvelUndo::kindEdit, kParts);
  if (pStep) pStep->TouchAll();
  else if (bCovered) pOpenForm->TouchAll();
  CPanelAttributes& panel = pDoc->GetPanelRecord();
  ResetStaticSqlSections();
  panel.m_bStaticPackage = 0;
  panel.m_strPackageCollection.Empty();
  panel.m_strPackageName.Empty();
  if (pStep) UndoStack().Push(pStep.release());
  // A step that cannot take the revert would leave older steps that bring
  // the sections back.
  else if (!bCovered) UndoStack().Clear();
  // The form is dynamic again: that must reach the stored form.
  pDoc->SetModifiedFlag();
}

BOOL CVyrView::DoEditCut() { return InFormStep(CCorvelUndo::kindCut, [this] { return CCorvelFmtView::DoEditCut(); }); }

BOOL CVyrView::DoEditClear() {
  return InFormStep(CCorvelUndo::kindDelete, [this] { return CCorvelFmtView::DoEditClear(); });
}

BOOL CVyrView::InFormStep(int nKind, const std::function<BOOL()>& edit) {
  // Only a bound form's deletion can bring in the revert (and its panel).
  CVyrDoc* pDoc = GetDocument();
  if (!IsEditMode() || GetOpenUndo() || !pDoc || !pDoc->GetPanelRecord().m_bStaticPackage) return edit();
  auto pStep = std::make_unique<CVyrFormUndo>(this, nKind, CVyrFormUndo::kPanel | CVyrFormUndo::kRules);
  const BOOL bDone = edit();
  UndoStack().Push(pStep.release());
  return bDone;
}

// ---- properties and rules ----

CCorvelVBPSDlg* CVyrView::NewPropDlg() {
  auto* pDlg = new CVyrPropertyDlg(IDD_CORVEL_PROPERTIES, this);
  pDlg->SetStyle(3);
  pDlg->SetFirstPage(IDS_CORVEL_GENERAL);
  return pDlg;
}

void CVyrView::OnFormRestored() {
  // Read the extent and the scroll flag from the view object again.
  m_pExtentOb = nullptr;
  SetExtentScrollSizes();
  CCorvelFmtView::OnFormRestored();
}

void CVyrView::EditFormProperties() {
  // What OK and Apply give the form is one undo step, the sheet's own.
  if (CVyrDoc* pDoc = GetDocument()) vyr::EditFormProperties(*pDoc, this);
}

namespace {

// The list's and the grid's allow-edit setting lives in the designer
// object; the descriptor's sheet edits it in the descriptor.
void CopySettingToCtrl(CCorvelOb* pOb, CFormCtrl* pCtrl) {
  if (auto* pGrid = dynamic_cast<vyr::CVwGridCtrlOb*>(pOb)) {
    if (auto* p = dynamic_cast<CGridCtrl*>(pCtrl)) p->m_bGridAllowTableEdit = pGrid->m_settings.bAllowEditTable;
  } else if (auto* pList = dynamic_cast<vyr::CVwListExtCtrlOb*>(pOb)) {
    if (auto* p = dynamic_cast<CListExtCtrl*>(pCtrl)) p->m_bAllowTableEdit = pList->m_settings.bAllowEditTable;
  }
}

void CopySettingToObject(CCorvelOb* pOb, CFormCtrl* pCtrl) {
  if (auto* pGrid = dynamic_cast<vyr::CVwGridCtrlOb*>(pOb)) {
    if (auto* p = dynamic_cast<CGridCtrl*>(pCtrl)) pGrid->m_settings.bAllowEditTable = p->m_bGridAllowTableEdit;
  } else if (auto* pList = dynamic_cast<vyr::CVwListExtCtrlOb*>(pOb)) {
    if (auto* p = dynamic_cast<CListExtCtrl*>(pCtrl)) pList->m_settings.bAllowEditTable = p->m_bAllowTableEdit;
  }
}

}  // namespace

void CVyrView::EditSelectionProperties() {
  CCorvelOb* pOb = GetSelCount() > 0 ? GetSelOb(0) : nullptr;
  if (!pOb) {
    if (!ConfirmStaticRevert()) return;
    EditFormProperties();
    return;
  }
  CVyrDoc* pDoc = GetDocument();
  if (!pDoc) return;
  // A spinner's descriptor has the plain sheet: its name alone, and
  // nothing taken back, so no step and no change.
  if (vyr::CSpinnerCtrl* pSpinnerCtrl = SpinnerCtrlOf(pOb)) {
    pSpinnerCtrl->EditAttributes(*pDoc);
    return;
  }
  if (!GetObjectCtrl(pOb)) {
    AfxMessageBox(IDS_VYR_NO_PROPERTIES, MB_OK);
    return;
  }
  if (!ConfirmStaticRevert()) return;
  CFormCtrl* pCtrl = GetObjectCtrl(pOb);
  // The sheet is one undo step; its bytes are taken before the setting
  // goes into the descriptor. The form properties its column page opens
  // run inside it and make it keep the panel and the rules too.
  auto pStep = std::make_unique<CVyrFormUndo>(this, CCorvelUndo::kindProperty, 0);
  // A rename on the sheet carries to what names the control: the step
  // keeps those as they are now, so that undo gives the old name back whole.
  const CNameReferences::Holders holders = CNameReferences::Find(*pDoc, pOb->GetCode());
  for (CCorvelOb* pHolder : holders.objects) pStep->Touch(pHolder);
  if (holders.bRules) pStep->KeepAlso(CVyrFormUndo::kRules);
  if (holders.bPanel) pStep->KeepAlso(CVyrFormUndo::kPanel);
  CopySettingToCtrl(pOb, pCtrl);
  if (pCtrl->EditAttributes(*pDoc)) {
    CopySettingToObject(pOb, pCtrl);
    // The object shows the record (a list makes its window again).
    pOb->OnUpdate(0, 0);
    pOb->Invalidate();
  } else if (!pStep->Keeps(CVyrFormUndo::kPanel)) {
    return;
  }
  // Cancelled, the sheet still leaves what the form properties it opened
  // changed (the tables they added): that is the step then. A sheet that
  // changed nothing (a label's keeps nothing) leaves an empty step, which
  // the stack drops: the form is then not modified.
  if (UndoStack().Push(pStep.release())) pDoc->SetModifiedFlag();
}

BOOL CVyrView::CanEditProperties() {
  return IsEditMode() && !IsTracking();
}

void CVyrView::OnFormProperties() {
  if (!CanEditProperties()) return;
  EditSelectionProperties();
}

void CVyrView::OnFormRules() {
  CVyrDoc* pDoc = GetDocument();
  if (!pDoc || !IsEditMode() || GetObCount() == 0) return;
  // The rule tree OK leaves is one undo step.
  auto pStep = std::make_unique<CVyrFormUndo>(this, CCorvelUndo::kindEdit, CVyrFormUndo::kRules);
  vyr::CValidationRulesDlg dlg(pDoc, this);
  if (dlg.DoModal() != IDOK) return;
  if (UndoStack().Push(pStep.release())) pDoc->SetModifiedFlag();
}

void CVyrView::OnLButtonDblClk(UINT nFlags, CPoint point) {
  FireMouseClick(ClientToDoc(point));
  if (!IsEditMode()) {
    CCorvelFmtView::OnLButtonDblClk(nFlags, point);
    return;
  }
  if (GetTool() >= 0 || IsTabOrderMode()) {
    // A tool draws on the second press as on the first; picking the tab
    // order, the second press is a press too.
    OnLButtonDown(nFlags, point);
    return;
  }
  if (IsTracking()) return;
  CCorvelOb* pOb = GetSelCount() > 0 ? GetSelOb(0) : nullptr;
  // A label edits its text in place.
  if (pOb && GetSelCount() == 1 && pOb->OnSelectDblClick(ClientToDoc(point))) return;
  // An object that is no control has no properties, whatever else opens.
  if (pOb && !GetObjectCtrl(pOb) && !SpinnerCtrlOf(pOb)) {
    AfxMessageBox(IDS_VYR_NO_PROPERTIES, MB_OK);
    return;
  }
  if (!CanEditProperties()) return;
  EditSelectionProperties();
}

// ---- server, user information, CURRENT SQLID ----

void CVyrView::OnFormSetServer() {
  CVyrDoc* pDoc = GetDocument();
  if (!pDoc) return;
  CPanelAttributes& panel = pDoc->GetPanelRecord();
  vyr::CSelectServerDlg dlg(this);
  if (IAServer* pServer = panel.GetServerObject()) dlg.m_strServer = pServer->GetName();
  if (dlg.DoModal() != IDOK) return;
  std::unique_ptr<CKoltServer> pChosen(dlg.GetServer());
  if (!pChosen) return;
  auto pStep = std::make_unique<CVyrFormUndo>(this, CCorvelUndo::kindEdit, CVyrFormUndo::kPanel);
  auto* pServer = new IAServer;
  pServer->AttachDispatch(pChosen->m_dispatch.DetachDispatch());
  panel.SetServerObject(pServer);
  pDoc->UpdateFrameCounts();
  // The form stores its server: a changed server must be saved.
  if (UndoStack().Push(pStep.release())) pDoc->SetModifiedFlag();
}

void CVyrView::OnFormSetUserInfo() {
  CWinApp* pApp = AfxGetApp();
  IDesignerHost* pHost = DesignerHost();
  if (!pApp || !pHost) return;
  // The default server's log-on, not the form's server.
  const CString strServer = pApp->GetProfileString("Options", "DefaultServer", "");
  CKoltConnection* pConnection = pHost->GetServerConnection(strServer, FALSE);
  if (!pConnection) return;
  CString strBusy;
  strBusy.LoadString(IDS_VYR_SETTING_USER_INFO);
  pConnection->m_dispatch.SetStatusText(strBusy);
  CBusyIndicator busy(&pConnection->m_dispatch);
  if (!pConnection->SetUserInformation(m_hWnd)) return;
  // The next request connects with the new log-on. The unit of work ends
  // before the connection goes: one that is gone has nothing to commit and
  // only answers that it is not connected.
  if (!pConnection->m_dispatch.GetIsConnected()) return;
  if (!KoltStatusStep(pConnection->m_error, FALSE, [pConnection] { return pConnection->m_dispatch.Commit(); })) {
    AfxMessageBox(pConnection->m_error.m_strError, MB_OK);
    pConnection->m_error.m_strError.Empty();
  }
  pConnection->Disconnect();
}

void CVyrView::OnViewSetSqlId() {
  CVyrDoc* pDoc = GetDocument();
  IAServer* pServer = pDoc ? pDoc->GetPanelRecord().GetServerObject() : nullptr;
  vyr::CSqlIdDlg dlg(this);
  if (pServer) dlg.m_strServer = pServer->GetName();
  if (dlg.DoModal() != IDOK || !pServer) return;
  IDesignerHost* pHost = DesignerHost();
  if (!pHost) return;
  // The layer's server object over the panel's own reference.
  pServer->m_lpDispatch->AddRef();
  CKoltServer server(pServer->m_lpDispatch);
  pHost->SetCurrentSqlId(dlg.m_strSqlId, &server);
}

// ---- size to content ----

CSize CVyrView::GetContentSize() {
  int cx = 0, cy = 0;
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CRect rc = GetOb(i)->GetRect();
    rc.NormalizeRect();  // lines keep their direction
    cx = std::max(cx, int(rc.right));
    cy = std::max(cy, int(rc.bottom));
  }
  return CSize(cx + kContentMargin, cy + kContentMargin);
}

void CVyrView::OnFormSizeToContent() {
  CCorvelFrameOb* pFrameOb = GetFrameOb();
  if (!pFrameOb) return;
  auto pStep = std::make_unique<CCorvelUndo>(this, CCorvelUndo::kindEdit);
  pStep->TouchForm();
  const CSize size = GetContentSize();
  pFrameOb->m_nWidth = size.cx;
  pFrameOb->m_nHeight = size.cy;
  UpdateScrollExtent(-1, -1);
  pFrameOb->OnUpdate(1, 0);
  // A form already of its content's size is left as it was.
  if (UndoStack().Push(pStep.release()))
    if (CVyrDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag();
}

// ---- change of kind ----

BOOL CVyrView::CanChangeControlKind(UINT nID) {
  if (GetSelCount() != 1) return FALSE;
  const ControlKind from = KindOf(GetSelOb(0)), to = TargetKind(nID);
  if (from == kKindNone || to == kKindNone || from == to) return FALSE;
  // A list control takes only what shows a single column of values.
  if (to == kKindListCtrl) return from == kKindCombo || from == kKindEdit || from == kKindMLEdit || from == kKindListBox;
  return TRUE;
}

void CVyrView::ChangeControlKind(UINT nID) {
  if (!CanChangeControlKind(nID)) return;
  // Another kind reads and writes the column otherwise in a bound form.
  if (!ConfirmStaticRevert()) return;
  CCorvelOb* pOld = GetSelOb(0);
  const INT_PTR nIdx = ObToIdx(pOld);
  CFormCtrl* pOldCtrl = GetObjectCtrl(pOld);
  if (nIdx < 0 || !pOldCtrl) return;
  const ControlKind from = KindOf(pOld), to = TargetKind(nID);
  CCorvelOb* pNew = NewObjectOfKind(to);
  if (!pNew) return;

  // A grid keeps no anchors.
  LONG nAnchorHorz = 0, nAnchorVert = 0;
  if (from != kKindGrid) GetObjectAnchors(pOld, nAnchorHorz, nAnchorVert);
  SetObjectAnchors(pNew, nAnchorHorz, nAnchorVert);
  pNew->SetParentView(this);
  pNew->SetTracker();
  CRect rc = pOld->GetRect();
  if (from == kKindListBox || (from == kKindListCtrl && (to == kKindEdit || to == kKindCombo)))
    rc.bottom = rc.top + kOneLineHeight;
  pNew->SetRect(rc);
  pNew->SetCode(pOld->GetCode(), -1);
  LOGFONT lf;
  pOld->GetFont(&lf);
  pNew->SetFont(&lf);
  pNew->OnUpdate(0, 0);

  // The text-box part of the record goes over; a richer kind's own part
  // starts at its defaults.
  CFormCtrl* pNewCtrl = GetObjectCtrl(pNew);
  auto* pNewRecord = dynamic_cast<CTextBoxAttributes*>(pNewCtrl->GetAttributes());
  const auto* pOldRecord = dynamic_cast<const CTextBoxAttributes*>(pOldCtrl->GetAttributes());
  if (pNewRecord && pOldRecord) *pNewRecord = *pOldRecord;
  pNewCtrl->SetControlID(TakeNextCtrlId());
  const LONG nOldId = pOldCtrl->GetControlID(), nNewId = pNewCtrl->GetControlID();

  // The old object goes and the new one takes its place in the drawing
  // (and tab) order, the rules about the control and the form's first
  // focus going with it: one undo step.
  auto* pStep = new CVyrFormUndo(this, CCorvelUndo::kindEdit, CVyrFormUndo::kPanel | CVyrFormUndo::kRules);
  pOld->Invalidate();
  RemoveObAt(nIdx);
  if (nIdx > 0) Add(pNew, TRUE, GetOb(nIdx - 1));
  else Add(pNew, FALSE);
  FireObjectAdded(pNew, FALSE);
  MoveRuleTargets(nOldId, nNewId);
  UndoStack().Push(pStep);
  Select(pNew);
  if (CVyrDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag();
}

void CVyrView::OnChangeControlKind(UINT nID) { ChangeControlKind(nID); }

// ---- context menus ----

UINT CVyrView::GetContextMenuId() const {
  if (GetSelCount() == 0) return kMenuForm;
  return IsMultiSelect() ? kMenuLayout : kMenuObject;
}

void CVyrView::OnRButtonDown(UINT nFlags, CPoint point) {
  if (!IsEditMode()) {
    CCorvelFmtView::OnRButtonDown(nFlags, point);
    return;
  }
  // The press works as an arrow's, whatever tool is chosen: it picks the
  // object under it (a hidden one too, as a left press does) unless that
  // is selected already.
  const int nTool = m_nTool;
  m_nTool = -1;
  CCorvelOb* pHit = CheckClick(ClientToDoc(point), 1);
  if (!pHit) Deselect();
  else if (!IsSelected(pHit)) SelectGroupOf(pHit);
  CCorvelFmtView::OnRButtonDown(nFlags, point);
  m_nTool = nTool;

  CMenu menu;
  if (!menu.LoadMenu(GetContextMenuId())) return;
  CMenu* pPopup = menu.GetSubMenu(0);
  CPoint ptScreen = point;
  ClientToScreen(&ptScreen);
  // The menu shown is brought up to date as it opens; its sub-menus (the
  // layout commands) are brought up to date here.
  if (pPopup && AfxGetMainWnd())
    for (int i = 0; i < pPopup->GetMenuItemCount(); ++i)
      if (CMenu* pSub = pPopup->GetSubMenu(i)) AfxGetMainWnd()->SendMessage(WM_INITMENUPOPUP, WPARAM(pSub->m_hMenu), i);
  if (pPopup) pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, AfxGetMainWnd());
  menu.DestroyMenu();
}

void CVyrView::OnWindowPosChanging(WINDOWPOS*) { Default(); }

// ---- printing ----

BOOL CVyrView::OnPreparePrinting(CPrintInfo* pInfo) {
  return CCorvelFmtView::OnPreparePrinting(pInfo) && PreparePagedPrinting(pInfo);
}

void CVyrView::OnPrint(CDC* pDC, CPrintInfo* pInfo) { PrintBand(pDC, pInfo); }

// Whether the form is in preview is its frame's (CPreviewView::OfFrame).
void CVyrView::OnFilePrintPreview() { CView::OnFilePrintPreview(); }

void CVyrView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) {
  CCorvelFmtView::OnEndPrintPreview(pDC, pInfo, point, pView);
}

// ---- enabling ----

void CVyrView::OnUpdateEditMode(CCmdUI* pCmdUI) { pCmdUI->Enable(IsEditMode()); }
void CVyrView::OnUpdateFormProperties(CCmdUI* pCmdUI) {
  BOOL bEnable = CanEditProperties();
  if (bEnable && GetSelCount() > 0) bEnable = GetObjectCtrl(GetSelOb(0)) || SpinnerCtrlOf(GetSelOb(0));
  pCmdUI->Enable(bEnable);
}
void CVyrView::OnUpdateFormRules(CCmdUI* pCmdUI) {
  pCmdUI->Enable(IsEditMode() && GetObCount() > 0);
}
void CVyrView::OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
void CVyrView::OnUpdateHasObjects(CCmdUI* pCmdUI) { pCmdUI->Enable(GetObCount() > 0); }
void CVyrView::OnUpdateChangeControlKind(CCmdUI* pCmdUI) { pCmdUI->Enable(CanChangeControlKind(pCmdUI->m_nID)); }
void CVyrView::OnUpdateFilePrintPreview(CCmdUI* pCmdUI) {
  CFrameWnd* pFrame = GetParentFrame();
  pCmdUI->Enable(pFrame && !pFrame->IsIconic());
}
void CVyrView::OnUpdateEditPaste(CCmdUI* pCmdUI) { pCmdUI->Enable(IsEditMode() && CanEditPaste()); }
void CVyrView::OnUpdateFileSaveOnServer(CCmdUI* pCmdUI) {
  CVyrDoc* pDoc = GetDocument();
  pCmdUI->Enable(IsEditMode() && pDoc && pDoc->GetPanelRecord().m_bSaveToServer);
}
