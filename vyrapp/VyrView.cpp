// CVyrView: set-up, the tools, control ids and descriptors of new objects,
// deletion, the private clipboard, static sections and unique names.
#include "vyrapp/VyrView.h"

#include <cstring>
#include <map>
#include <set>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "designer/DesignGridWnd.h"
#include "designer/StaticSqlReset.h"
#include "designer/VyrFormUndo.h"
#include "designer/VwLOBImageOb.h"
#include "designer/VwListGridObs.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/LOBImageCtrl.h"
#include "formmodel/ListBoxCtrl.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/RuleOb.h"
#include "formmodel/TextBoxCtrl.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "ui/FrameIds.h"
#include "ui/MsgCrackers.h"
#include "velmora/CorvelCode.h"
#include "velmora/FormatBar.h"
#include "velmora/VelmoraRes.h"
#include "vyrapp/VyrApp.h"

IMPLEMENT_DYNCREATE(CVyrView, CCorvelFmtView)

namespace {
// The colour combos' notifications of a chosen colour.
constexpr UINT kColorChosen = CFormatCrCombo::kColorChosen, kColorChosenOther = CFormatCrCombo::kColorChosenOther;
constexpr UINT kIdBackColor = ID_CORVEL_BACK_COLOR, kIdForeColor = ID_CORVEL_FORE_COLOR;
// A zoom combo asks the active view for its zoom.
constexpr UINT kZoomRequest = ID_CORVEL_ZOOM, kZoomRequestLast = CZoomCombo::kRequestID;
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
  ON_COMMAND(ID_VYR_BIND_PACKAGE, OnBindPackage)
  ON_UPDATE_COMMAND_UI(ID_VYR_BIND_PACKAGE, OnUpdateBindPackage)
  ON_COMMAND(ID_VYR_REVERT_DYNAMIC, OnRevertToDynamic)
  ON_UPDATE_COMMAND_UI(ID_VYR_REVERT_DYNAMIC, OnUpdateRevertToDynamic)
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

namespace {

CVyrApp* TheVyrApp() { return dynamic_cast<CVyrApp*>(AfxGetApp()); }

// The private clipboard's kind of an object (0: its record is not carried).
BYTE ClipKindOf(const CObject* pOb) {
  using namespace vyr;
  if (dynamic_cast<const CVwEdit*>(pOb) || dynamic_cast<const CVwMLEdit*>(pOb)) return CVyrView::kClipTextBox;
  if (dynamic_cast<const CVwCombo*>(pOb) || dynamic_cast<const CVwListBox*>(pOb)) return CVyrView::kClipComboBox;
  if (dynamic_cast<const CVwCheck*>(pOb)) return CVyrView::kClipCheckBox;
  if (dynamic_cast<const CVwBtn*>(pOb)) return CVyrView::kClipButton;
  if (dynamic_cast<const CVwListExtCtrlOb*>(pOb)) return CVyrView::kClipListExt;
  if (dynamic_cast<const CVwLOBImageOb*>(pOb)) return CVyrView::kClipLOBImage;
  return CVyrView::kClipNone;
}

BOOL IsOwnedClipKind(BYTE nKind) { return nKind != CVyrView::kClipNone; }

// Copies an attribute record with the assignment of the target's kind: a
// grid takes the list part and its commit scope, a list box the combo-box
// part. FALSE when the source is not a record of that kind.
template <class T>
BOOL AssignAs(CCtrlAttributes* pTo, const CCtrlAttributes* pFrom) {
  auto* t = dynamic_cast<T*>(pTo);
  auto* f = dynamic_cast<const T*>(pFrom);
  if (!t || !f) return FALSE;
  *t = *f;
  return TRUE;
}

BOOL CopyRecord(CCtrlAttributes* pTo, const CCtrlAttributes* pFrom) {
  if (!pTo || !pFrom || pTo == pFrom) return FALSE;
  if (dynamic_cast<CGridCtrlAttributes*>(pTo)) {
    if (!AssignAs<CGridCtrlAttributes>(pTo, pFrom)) return FALSE;
    static_cast<CGridCtrlAttributes*>(pTo)->m_wCommitScope = static_cast<const CGridCtrlAttributes*>(pFrom)->m_wCommitScope;
    return TRUE;
  }
  if (dynamic_cast<CListExtCtrlAttributes*>(pTo)) return AssignAs<CListExtCtrlAttributes>(pTo, pFrom);
  if (dynamic_cast<CComboBoxAttributes*>(pTo)) return AssignAs<CComboBoxAttributes>(pTo, pFrom);
  if (dynamic_cast<CCheckBoxAttributes*>(pTo)) return AssignAs<CCheckBoxAttributes>(pTo, pFrom);
  if (dynamic_cast<CTextBoxAttributes*>(pTo)) return AssignAs<CTextBoxAttributes>(pTo, pFrom);
  if (dynamic_cast<CActionBtnAttributes*>(pTo)) return AssignAs<CActionBtnAttributes>(pTo, pFrom);
  if (dynamic_cast<CLOBImageAttributes*>(pTo)) return AssignAs<CLOBImageAttributes>(pTo, pFrom);
  return FALSE;
}

void EmptyPrivateClipboard(CVyrApp& app) {
  for (INT_PTR i = 0; i < app.m_arrClipItems.GetSize(); ++i)
    if (i < app.m_arrClipKinds.GetSize() && IsOwnedClipKind(app.m_arrClipKinds[i]))
      delete static_cast<CObject*>(app.m_arrClipItems[i]);
  app.m_arrClipItems.RemoveAll();
  app.m_arrClipKinds.RemoveAll();
  app.m_clipBytes.clear();
}

// The private clipboard's items go with the objects the clipboard holds
// only while it still holds this process's own copy: a block another
// designer copied pairs with them by position, not by what they are.
BOOL HoldsOwnCopy(const CVyrApp& app, HWND hWnd) {
  CCorvelBytes bytes;
  return !app.m_clipBytes.empty() && CCorvelView::GetClipboardBytes(hWnd, bytes) && bytes == app.m_clipBytes;
}

}  // namespace

UINT CVyrMoveUndo::GetNameID() const { return IDS_CORVEL_UNDOMOVE; }

UINT CVyrColumnWidthUndo::GetNameID() const { return IDS_CORVEL_UNDOMOVE; }

void CVyrColumnWidthUndo::SetWidth(int nWidth) {
  CCorvelView* pView = GetView();
  if (m_nIdx < 0 || m_nIdx >= pView->GetObCount()) return;
  auto* pCtrl = dynamic_cast<CCorvelCtrl*>(pView->GetOb(m_nIdx));
  if (auto* pGrid = pCtrl ? dynamic_cast<CDesignGridWnd*>(pCtrl->GetCtrlWnd()) : nullptr)
    pGrid->SetColumnWidth(m_nColumn, nWidth);
}

CVyrView::CVyrView() {
  RegisterDefaultObjects();
  EnableToolTips(TRUE);
}

CVyrView::~CVyrView() = default;

CVyrDoc* CVyrView::GetDocument() const { return DYNAMIC_DOWNCAST(CVyrDoc, m_pDocument); }

// ---- lookups ----

CCorvelOb* CVyrView::FindObjectById(int nId) {
  for (INT_PTR i = 0; i < GetObCount(); ++i)
    if (GetObjectCtrlId(GetOb(i)) == nId) return GetOb(i);
  return nullptr;
}

CCorvelOb* CVyrView::FindObjectByCtrl(const CFormCtrl* pCtrl) {
  if (!pCtrl) return nullptr;
  for (INT_PTR i = 0; i < GetObCount(); ++i)
    if (GetObjectCtrl(GetOb(i)) == pCtrl) return GetOb(i);
  return nullptr;
}

CCorvelOb* CVyrView::FindObjectByCtrlId(int nControlId) {
  for (INT_PTR i = 0; i < GetObCount(); ++i)
    if (CFormCtrl* pCtrl = GetObjectCtrl(GetOb(i)); pCtrl && pCtrl->GetControlID() == nControlId) return GetOb(i);
  return nullptr;
}

BOOL CVyrView::IsDataBoundObject(CCorvelOb* pOb) { return vyr::IsDataBoundOb(pOb); }

BOOL CVyrView::HasRules(CCorvelOb* pOb) {
  CVyrDoc* pDoc = GetDocument();
  if (!pDoc || !IsDataBoundObject(pOb)) return FALSE;
  return pDoc->GetRuleGroup().AppliesTo(int(GetObjectCtrlId(pOb)));
}

void CVyrView::GetSelectedObjects(CPtrArray& obs) {
  obs.RemoveAll();
  CArray<INT_PTR, INT_PTR> idx;
  GetSelectedIndices(idx);
  for (INT_PTR i = 0; i < idx.GetSize(); ++i) obs.Add(GetOb(idx[i]));
}

BOOL CVyrView::CheckUniqueNames() {
  std::map<CString, CCorvelOb*> first;
  std::set<CCorvelOb*> listed;
  CPtrArray obs;
  CString strText;
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    auto [it, bNew] = first.emplace(CorvelCodeKey(pOb->GetCode()), pOb);
    if (bNew) continue;
    // The first repeat names the name (each spelling of it) and brings the
    // object that held it first; later repeats add only themselves.
    if (listed.insert(it->second).second) {
      obs.Add(it->second);
      strText += " \"" + it->second->GetCode() + "\"";
      if (pOb->GetCode() != it->second->GetCode()) strText += " \"" + pOb->GetCode() + "\"";
    }
    if (listed.insert(pOb).second) obs.Add(pOb);
  }
  if (obs.GetSize() == 0) return TRUE;
  return CodeDuplMsgBox(strText, obs);
}

void CVyrView::ResetStaticSqlSections() {
  if (CVyrDoc* pDoc = GetDocument()) vyr::ResetStaticSqlSections(*pDoc, this);
}

// ---- control ids ----

std::vector<LONG> CVyrView::GetCtrlIds() {
  std::vector<LONG> ids;
  ids.reserve(size_t(GetObCount()));
  for (INT_PTR i = 0; i < GetObCount(); ++i) ids.push_back(GetObjectCtrlId(GetOb(i)));
  return ids;
}

void CVyrView::RenumberControls() {
  m_ctrlIds.Follow(GetCtrlIds());
  // The first control of each id keeps it; the later ones of an id get new
  // ids one id after another, taken in the order in which the ids first
  // appear, in one pass over the form.
  std::unordered_map<LONG, size_t> group;
  std::vector<std::vector<CFormCtrl*>> later;
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CFormCtrl* pCtrl = GetObjectCtrl(GetOb(i));
    if (!pCtrl) continue;
    const auto [it, bFirst] = group.try_emplace(pCtrl->GetControlID(), later.size());
    if (bFirst) later.emplace_back();
    else later[it->second].push_back(pCtrl);
  }
  for (const auto& ctrls : later)
    for (CFormCtrl* pCtrl : ctrls) pCtrl->SetControlID(TakeNextCtrlId());
  GiveSpinnersDescriptors();
}

void CVyrView::KeepIdsUnique() {
  // Runs after every undo and redo: the form's ids, sorted, say at once
  // whether any repeats (rarely: a control brought back whose id another
  // took meanwhile); only then does a later control of an id get a new one.
  std::vector<CFormCtrl*> ctrls;
  std::vector<LONG> ids;
  ctrls.reserve(size_t(GetObCount()));
  ids.reserve(size_t(GetObCount()));
  for (INT_PTR i = 0; i < GetObCount(); ++i)
    if (CFormCtrl* pCtrl = GetOb(i)->GetFormCtrl()) {
      ctrls.push_back(pCtrl);
      ids.push_back(pCtrl->GetControlID());
    }
  m_ctrlIds.Follow(ids, true);
  std::sort(ids.begin(), ids.end());
  if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) {
    std::unordered_set<LONG> used;
    used.reserve(ctrls.size());
    for (CFormCtrl* pCtrl : ctrls)
      if (!used.insert(pCtrl->GetControlID()).second) pCtrl->SetControlID(TakeNextCtrlId());
  }
  GiveSpinnersDescriptors();
}

void CVyrView::GiveSpinnersDescriptors() {
  // A form's bytes carry no spinner descriptor: spinners read from a file
  // or brought back by undo get theirs here.
  for (INT_PTR i = 0; i < GetObCount(); ++i)
    if (auto* pSpinner = dynamic_cast<vyr::CVwSpinner*>(GetOb(i)); pSpinner && !pSpinner->GetSpinnerCtrl()) {
      auto* pCtrl = new vyr::CSpinnerCtrl;
      pCtrl->SetControlID(TakeNextCtrlId());
      pSpinner->SetSpinnerCtrl(pCtrl);
    }
}

// ---- set-up ----

void CVyrView::SetViewOb() {
  CVyrDoc* pDoc = GetDocument();
  if (!pDoc || pDoc->GetViewOb()) return;
  auto* pViewOb = new vyr::CVyrViewOb;
  pViewOb->m_strCaption.LoadString(IDS_VYR_THE_FORM);
  // -1: the library's own colour.
  if (CWinApp* pApp = AfxGetApp()) {
    int nColor = int(pApp->GetProfileInt("Options", "FormColor", -1));
    if (nColor != -1) pViewOb->m_crBkgnd = COLORREF(nColor);
  }
  pDoc->SetViewOb(pViewOb);
}

int CVyrView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CCorvelFmtView::OnCreate(lpcs) == -1) return -1;
  SetViewOb();
  return 0;
}

BOOL CVyrView::PreTranslateMessage(MSG* pMsg) {
  if (m_wndTip.m_hWnd) m_wndTip.RelayEvent(pMsg);
  // Everything else over a control window is the design surface's.
  if (IsDesignGridMouse(pMsg)) return FALSE;
  return CCorvelFmtView::PreTranslateMessage(pMsg);
}

BOOL CVyrView::IsDesignGridMouse(const MSG* pMsg) {
  if (pMsg->message < WM_MOUSEFIRST || pMsg->message > WM_MOUSELAST || pMsg->message == WM_MOUSEWHEEL) return FALSE;
  if (!IsEditMode() || !m_hWnd || !pMsg->hwnd || pMsg->hwnd == m_hWnd || !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
  // A drawing tool, the tab order and a drag of the surface keep the mouse.
  if (GetTool() >= 0 || IsTabOrderMode() || IsTracking()) return FALSE;
  auto* pGrid = dynamic_cast<CDesignGridWnd*>(CWnd::FromHandle(pMsg->hwnd));
  if (!pGrid || ObFromCtrlWnd(pGrid) == nullptr) return FALSE;
  CPoint pt(pMsg->pt);
  // A sizing handle of a selected object lying over the window stays the
  // surface's.
  if (pMsg->message != WM_MOUSEMOVE) {
    CPoint ptView(pMsg->pt);
    ScreenToClient(&ptView);
    for (INT_PTR i = 0; i < GetSelCount(); ++i)
      if (const int nHandle = HitHandle(GetSelOb(i), ptView); nHandle >= 0 && nHandle < CORVEL_HANDLE_BODY) return FALSE;
  }
  pGrid->ScreenToClient(&pt);
  return pGrid->TakesDesignMouse(pMsg->message, pMsg->wParam, pt);
}

void CVyrView::OnDesignColumnSized(CCorvelOb* pOb, int nColumn, int nOldWidth, int nNewWidth) {
  const INT_PTR nIdx = ObToIdx(pOb);
  if (nIdx < 0 || !IsEditMode() || nOldWidth == nNewWidth) return;
  // The widths are the window's, which the form does not store: the
  // document is not modified, so closing asks to save nothing.
  if (!GetOpenUndo()) UndoStack().Push(new CVyrColumnWidthUndo(this, nIdx, nColumn, nOldWidth, nNewWidth));
}

void CVyrView::OnInitialUpdate() {
  // A new form's document lost the view object its creation made.
  SetViewOb();
  CCorvelFmtView::OnInitialUpdate();
  if (!m_wndTip.m_hWnd) m_wndTip.Create(this);
  EnableToolTips(FALSE);
  if (CWinApp* pApp = AfxGetApp()) SetGridOn(pApp->GetProfileInt("Options", "ShowGrid", 1) != 0);
  RenumberControls();
  // A new form takes the window's size as its own.
  CCorvelViewOb* pViewOb = GetViewOb();
  if (pViewOb && pViewOb->m_nWidth == 0 && pViewOb->m_nHeight == 0 && m_hWnd) {
    CRect rc;
    GetClientRect(&rc);
    pViewOb->m_bScroll = UpdateScrollExtent(rc.Width(), rc.Height()) ? 1 : 0;
  }
  // A form stored with names the user program takes for one another opens,
  // and says so: it is stored again only once they are renamed.
  if (CVyrDoc* pDoc = GetDocument()) pDoc->ReportRepeatedNames();
}

void CVyrView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CCorvelFmtView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CVyrView::RegisterDefaultObjects() {
  using namespace vyr;
  RegisterObject(60461, RUNTIME_CLASS(CVwCombo), "ComboBox\nComboBox");
  RegisterObject(60454, RUNTIME_CLASS(CVwBtn), "Button\nButton");
  RegisterObject(60467, RUNTIME_CLASS(CVwListBox), "ListBox\nListBox");
  RegisterObject(60453, RUNTIME_CLASS(CVwEdit), "EditBox\nEditBox");
  RegisterObject(60468, RUNTIME_CLASS(CVwMLEdit), "MultiEditBox\nMultiEditBox");
  RegisterObject(60465, RUNTIME_CLASS(CVwSpinner), "Spinner\nSpinner");
  RegisterObject(60450, RUNTIME_CLASS(CVwLineOb), "Line\nLine");
  RegisterPolyObject(60479, RUNTIME_CLASS(CVwPolyLineOb), "Freehand\nFreehand");
  RegisterObject(60451, RUNTIME_CLASS(CVwRectOb), "Frame\nFrame");
  RegisterObject(60448, RUNTIME_CLASS(CVwTextOb), "Text\nText");
  RegisterObject(60462, RUNTIME_CLASS(CVwBitmapOb), "Bitmap\nBitmap");
  RegisterObject(60481, RUNTIME_CLASS(CVwConnectOb), "Connector\nConnector");
  RegisterObject(60473, RUNTIME_CLASS(CVwBorderOb), "Border\nBorder");
  RegisterObject(60471, RUNTIME_CLASS(CVwCircleOb), "Ellipse\nEllipse");
  RegisterObject(60480, RUNTIME_CLASS(CVwHiliteOb), "Hilite\nHilite");
  RegisterObject(60469, RUNTIME_CLASS(CVwGenericOcx), "ActiveX\nActiveX");
  RegisterObject(60474, RUNTIME_CLASS(CVwListExtCtrlOb), "ListCtrl\nListCtrl");
  RegisterObject(5018, RUNTIME_CLASS(CVwGridCtrlOb), "GridControl\nGridControl");
  RegisterObject(60466, RUNTIME_CLASS(CVwCheck), "CheckButton\nCheckButton");
  RegisterObject(5056, RUNTIME_CLASS(CVwLOBImageOb), "LOBControl\nLOBControl");
}

CCorvelOb* CVyrView::NewPolyOb(UINT nToolID, const CPoint* pPoints, int nCount) {
  // A point list the library cannot turn into a poly-line makes nothing.
  if (nCount > 0 && !CPolyLineOb::CanMapToPoly(pPoints, nCount)) return nullptr;
  return CCorvelFmtView::NewPolyOb(nToolID, pPoints, nCount);
}

// ---- adding and deleting ----

BOOL CVyrView::ConfirmAdd() { return ConfirmStaticRevert(); }

void CVyrView::FireObjectAdded(CCorvelOb* pOb, BOOL bCopy) {
  if (!pOb) return;
  if (!bCopy) {
    // A new control writes in the face and character set of the system's
    // message font, at the size it has.
    NONCLIENTMETRICS ncm{};
    ncm.cbSize = sizeof(ncm);
    if (::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) {
      LOGFONT lf{};
      pOb->GetFont(&lf);
      std::memcpy(lf.lfFaceName, ncm.lfMessageFont.lfFaceName, sizeof(lf.lfFaceName));
      lf.lfCharSet = ncm.lfMessageFont.lfCharSet;
      pOb->SetFont(&lf);
    }
  }
  // Each data control owns its descriptor: a copy gets a new one with a
  // copy of the record it came with (a pasted one, the record its bytes
  // carry), so no two objects ever share one.
  if (auto* pHolder = dynamic_cast<vyr::CVwCtrlHolder*>(pOb); pHolder && (bCopy || !pHolder->HasCtrl())) {
    auto* pNew = static_cast<CFormCtrl*>(pHolder->GetCtrlClass()->CreateObject());
    if (pHolder->HasCtrl()) CopyRecord(pNew->GetAttributes(), pHolder->GetCtrl()->GetAttributes());
    pNew->SetControlID(TakeNextCtrlId());
    pHolder->SetCtrl(pNew);
  }
  // A spinner's descriptor holds no record: only its id is new.
  if (auto* pSpinner = dynamic_cast<vyr::CVwSpinner*>(pOb); pSpinner && (bCopy || !pSpinner->GetSpinnerCtrl())) {
    auto* pNew = new vyr::CSpinnerCtrl;
    pNew->SetControlID(TakeNextCtrlId());
    pSpinner->SetSpinnerCtrl(pNew);
  }
  if (CVyrDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag();
}

void CVyrView::FireObjectDeleted(INT_PTR) {
  if (CVyrDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag();
}

BOOL CVyrView::DeleteObject(INT_PTR nIdx) { return CCorvelFmtView::DeleteObject(nIdx); }

BOOL CVyrView::ConfirmDelete(INT_PTR nIdx) {
  CCorvelOb* pOb = GetOb(nIdx);
  if (HasRules(pOb)) {
    AfxMessageBox(IDS_VYR_CONTROL_HAS_RULES, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return ConfirmStaticRevert();
}

void CVyrView::AfterUndoRedo(const CArray<INT_PTR, INT_PTR>& idx, BOOL bObjectsMade) {
  CCorvelFmtView::AfterUndoRedo(idx, bObjectsMade);
  // Objects only placed or reordered keep their descriptors and ids.
  if (bObjectsMade) KeepIdsUnique();
}

// ---- the private clipboard ----

BOOL CVyrView::DoEditCopy() {
  if (!CCorvelFmtView::DoEditCopy()) return FALSE;
  CVyrApp* pApp = TheVyrApp();
  if (!pApp) return TRUE;
  EmptyPrivateClipboard(*pApp);
  CPtrArray obs;
  GetSelectedObjects(obs);
  for (INT_PTR i = 0; i < obs.GetSize(); ++i) {
    auto* pOb = static_cast<CCorvelOb*>(obs[i]);
    const BYTE nKind = ClipKindOf(pOb);
    CObject* pItem = nullptr;
    if (nKind != kClipNone) {
      const CCtrlAttributes* pRecord = GetObjectCtrl(pOb)->GetAttributes();
      auto* pCopy = static_cast<CCtrlAttributes*>(pRecord->GetRuntimeClass()->CreateObject());
      CopyRecord(pCopy, pRecord);
      pItem = pCopy;
    }
    // Every object takes a place, so that positions match the paste's.
    pApp->m_arrClipItems.Add(pItem);
    pApp->m_arrClipKinds.Add(pItem ? nKind : BYTE(kClipNone));
  }
  GetClipboardBytes(m_hWnd, pApp->m_clipBytes);
  return TRUE;
}

BOOL CVyrView::DoEditPaste() {
  // One undo step holds the pasted objects with the records they receive;
  // in a form bound to its package, the revert to dynamic SQL too.
  CVyrDoc* pDoc = GetDocument();
  const BOOL bBound = pDoc && pDoc->GetPanelRecord().m_bStaticPackage;
  std::unique_ptr<CCorvelUndo> pStep;
  if (IsEditMode() && !GetOpenUndo())
    pStep = bBound ? std::make_unique<CVyrFormUndo>(this, CCorvelUndo::kindPaste,
                                                    CVyrFormUndo::kPanel | CVyrFormUndo::kRules)
                   : std::make_unique<CCorvelUndo>(this, CCorvelUndo::kindPaste);
  // What is pasted changes what the bound statements read and write, as a
  // deletion does: the form goes dynamic first, or nothing is pasted.
  if (bBound && !ConfirmStaticRevert()) return FALSE;
  // Every pasted control takes the record its bytes carry (another
  // designer's block, and the grids this one does not keep); this
  // designer's own copy then gives the kinds it keeps their records as
  // they were copied.
  CVyrApp* pApp = TheVyrApp();
  const BOOL bOwnCopy = pApp && HoldsOwnCopy(*pApp, m_hWnd);
  const BOOL bPasted = CCorvelFmtView::DoEditPaste();
  if (bPasted && bOwnCopy) {
    CPtrArray pasted;
    GetSelectedObjects(pasted);
    for (INT_PTR i = 0; pApp && i < pApp->m_arrClipItems.GetSize() && i < pasted.GetSize(); ++i) {
      auto* pItem = static_cast<CCtrlAttributes*>(pApp->m_arrClipItems[i]);
      auto* pOb = static_cast<CCorvelOb*>(pasted[i]);
      if (!pItem || i >= pApp->m_arrClipKinds.GetSize() || pApp->m_arrClipKinds[i] != ClipKindOf(pOb)) continue;
      CopyRecord(GetObjectCtrl(pOb)->GetAttributes(), pItem);
    }
  }
  // A copy's sections were bound in the package of the form it came from.
  if (bPasted) {
    CPtrArray pasted;
    GetSelectedObjects(pasted);
    for (INT_PTR i = 0; i < pasted.GetSize(); ++i) vyr::ResetStaticSqlSection(static_cast<CCorvelOb*>(pasted[i]));
  }
  if (pStep) UndoStack().Push(pStep.release());
  return bPasted;
}

// ---- tracking ----

BOOL CVyrView::CtrlMulti(INT_PTR nSelPos) { return CCorvelFmtView::CtrlMulti(nSelPos); }

void CVyrView::OnObjectsChanging(UINT nKind) {
  if ((nKind == CORVEL_EDIT_MOVE || nKind == CORVEL_EDIT_SIZE) && IsEditMode() && !GetOpenUndo() && !m_pMoveUndo)
    m_pMoveUndo = std::make_unique<CVyrMoveUndo>(this, nKind == CORVEL_EDIT_MOVE ? CCorvelUndo::kindMove : CCorvelUndo::kindSize);
  // The library records nothing of its own while this step is open.
  CCorvelFmtView::OnObjectsChanging(nKind);
}

void CVyrView::OnObjectsChanged(UINT nKind) {
  CCorvelFmtView::OnObjectsChanged(nKind);
  if (m_pMoveUndo) UndoStack().Push(m_pMoveUndo.release());
}
