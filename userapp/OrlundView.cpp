// The user program's form view: look-ups, linked views, layout on resize
// and scrolling a control into view.
#include "userapp/OrlundView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "afx/Map.h"
#include "commonui/FormAnchors.h"
#include "foundations/VyrColumn.h"
#include "runtime/VwBtn.h"
#include "runtime/VwEditObs.h"
#include "runtime/VwGridCtrlOb.h"
#include "runtime/VwListExtCtrlOb.h"
#include "runtime/VwLOBImage.h"
#include "runtime/VwOtherObs.h"
#include "ui/FrameWnd.h"
#include "ui/Menu.h"
#include "ui/MsgCrackers.h"
#include "ui/RichEditCtrl.h"
#include "ui/Wnd.h"
#include "userapp/ControlNames.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/ViewCommandIds.h"

namespace orlund {
IMPLEMENT_SERIAL(CVyrViewOb, CCorvelViewOb, 1)
}  // namespace orlund
IMPLEMENT_DYNCREATE(COrlundView, CCorvelFmtView)

BEGIN_MESSAGE_MAP(COrlundView, CCorvelFmtView)
  ON_WM_SIZE()
  ON_COMMAND(viewids::kCmdLaunch, OnLaunch)
  ON_UPDATE_COMMAND_UI(viewids::kCmdLaunch, OnUpdateLaunch)
  // Table forms: File > Save on disk and File > Save on server.
  ON_COMMAND(5122, OnFileSaveOnDisk)
  ON_UPDATE_COMMAND_UI(5122, OnUpdateFileSaveOnDisk)
  ON_COMMAND(5003, OnFileSaveOnServer)
  ON_UPDATE_COMMAND_UI(5003, OnUpdateFileSaveOnServer)
  // ---- commands, grid commands and printing (ViewCommands.cpp,
  // ViewGridCommands.cpp, ViewPrinting.cpp) ----
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
  ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateEditClear)
  ON_COMMAND(viewids::kCmdGridCloseForm, OnGridCloseForm)
  ON_UPDATE_COMMAND_UI(viewids::kCmdGridRefresh, OnUpdateGridOption)
  ON_UPDATE_COMMAND_UI_RANGE(viewids::kCmdGridHeaderFont, viewids::kCmdGridDataFont, OnUpdateGridOption)
  ON_UPDATE_COMMAND_UI_RANGE(viewids::kCmdGridLines, viewids::kCmdGridRowHeader, OnUpdateGridOption)
  ON_UPDATE_COMMAND_UI(viewids::kCmdGridTypeReplace, OnUpdateGridOption)
  ON_UPDATE_COMMAND_UI_RANGE(viewids::kCmdGridFormulasOnUpdate, viewids::kCmdGridCheckLength, OnUpdateGridOption)
  ON_COMMAND_RANGE(viewids::kCmdGridColumns, viewids::kCmdGridZoom, OnGridCommand)
  ON_UPDATE_COMMAND_UI_RANGE(viewids::kCmdGridColumns, viewids::kCmdGridZoom, OnUpdateGridCommand)
  ON_COMMAND_RANGE(viewids::kCmdGridRelatedItems, viewids::kCmdGridDataFont, OnGridCommand)
  ON_UPDATE_COMMAND_UI_RANGE(viewids::kCmdGridRelatedItems, viewids::kCmdGridCopy, OnUpdateGridCommand)
  ON_COMMAND_RANGE(viewids::kCmdGridLines, viewids::kCmdGridRowHeader, OnGridCommand)
  ON_COMMAND_RANGE(viewids::kCmdGridInsertCopy, viewids::kCmdGridEditLob, OnGridCommand)
  ON_UPDATE_COMMAND_UI_RANGE(viewids::kCmdGridCloseForm, viewids::kCmdGridEditLob, OnUpdateGridCommand)
  ON_COMMAND_RANGE(viewids::kCmdGridTypeReplace, viewids::kCmdGridTypeReplace, OnGridCommand)
  ON_COMMAND_RANGE(viewids::kCmdGridFilter, viewids::kCmdGridLock, OnGridCommand)
  ON_UPDATE_COMMAND_UI_RANGE(viewids::kCmdGridFilter, viewids::kCmdGridLock, OnUpdateGridCommand)
  ON_COMMAND_RANGE(viewids::kCmdGridVariables, viewids::kCmdGridVariables, OnGridCommand)
  ON_UPDATE_COMMAND_UI(viewids::kCmdGridVariables, OnUpdateGridCommand)
  ON_COMMAND_RANGE(viewids::kCmdGridFormulasOnUpdate, viewids::kCmdGridDecryptionPassword, OnGridCommand)
  ON_UPDATE_COMMAND_UI(viewids::kCmdGridDecryptionPassword, OnUpdateGridCommand)
  ON_COMMAND(viewids::kCmdSetUserInfo, OnViewSetUserInformation)
  ON_UPDATE_COMMAND_UI(viewids::kCmdSetUserInfo, OnUpdateViewSetUserInformation)
  ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdateFilePrintPreview)
  ON_COMMAND(viewids::kCmdZoom, OnEditZoom)
  ON_UPDATE_COMMAND_UI(viewids::kCmdZoom, OnUpdateEditZoom)
  ON_COMMAND(viewids::kCmdEditLob, OnViewEditLob)
  ON_UPDATE_COMMAND_UI(viewids::kCmdEditLob, OnUpdateViewEditLob)
  ON_COMMAND(viewids::kCmdTextAlignLeft, OnTextAlignLeft)
  ON_COMMAND(viewids::kCmdTextAlignRight, OnTextAlignRight)
  ON_COMMAND(viewids::kCmdTextAlignCenter, OnTextAlignCenter)
  ON_COMMAND(viewids::kCmdTextBold, OnTextBold)
  ON_COMMAND(viewids::kCmdTextItalic, OnTextItalic)
  ON_COMMAND(viewids::kCmdTextUnderline, OnTextUnderline)
  ON_COMMAND(viewids::kCmdTextBullet, OnTextBullet)
  ON_COMMAND(viewids::kCmdTextFont, OnTextFont)
  ON_COMMAND(viewids::kCmdTextColor, OnTextColor)
  ON_COMMAND(viewids::kCmdFormSqlId, OnSetCurrentSqlId)
  ON_COMMAND(viewids::kCmdDecryptionPassword, OnViewSetDecryptionPassword)
END_MESSAGE_MAP()

namespace {
BOOL IsClassNamed(const CObject* pOb, const char* lpszName) {
  return pOb && std::strcmp(pOb->GetRuntimeClass()->m_lpszClassName, lpszName) == 0;
}
}  // namespace

COrlundView::COrlundView() { m_parentViews.InitHashTable(17); }

COrlundView::~COrlundView() {
  EndTransaction(0, 0);
  // Whatever still takes part in the unit of work hears no more of it.
  if (m_pUnit) m_pUnit->DetachAll();
  ReleaseEngineObjects();
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) delete m_boundColumns[i];
  m_boundColumns.RemoveAll();
  POSITION pos = m_parentViews.GetStartPosition();
  while (pos) {
    void* pKey = nullptr;
    WORD w = 0;
    m_parentViews.GetNextAssoc(pos, pKey, w);
    static_cast<COrlundView*>(pKey)->UnlinkChildView(this);
  }
  for (INT_PTR i = 0; i < m_childViews.GetSize(); ++i)
    static_cast<COrlundView*>(m_childViews[i])->ForgetParentView(this);
  for (INT_PTR i = 0; i < m_tempFiles.GetSize(); ++i) std::remove(m_tempFiles[i]);
}

COrlundDoc* COrlundView::GetOrlundDoc() const { return DYNAMIC_DOWNCAST(COrlundDoc, m_pDocument); }

CFormCtrl* COrlundView::GetObjectCtrl(CCorvelOb* pOb) { return pOb ? pOb->GetFormCtrl() : nullptr; }

LONG COrlundView::GetObjectControlId(CCorvelOb* pOb) {
  CFormCtrl* pCtrl = GetObjectCtrl(pOb);
  return pCtrl ? pCtrl->GetControlID() : -1;
}

// Asked for every cell a search puts into the row lists, so an index
// answers. Objects are added, removed and renumbered behind the view's
// back, so an indexed position counts only while the object there still
// has the id; an id not indexed is looked for as before and, when found,
// the index is made again.
CCorvelOb* COrlundView::GetObjectByCtrlId(int nCtrlId) {
  const INT_PTR nCount = GetObCount();
  const auto found = m_ctrlIdIndex.find(LONG(nCtrlId));
  if (found != m_ctrlIdIndex.end() && found->second < nCount &&
      GetObjectControlId(GetOb(found->second)) == nCtrlId)
    return GetOb(found->second);
  INT_PTR nAt = -1;
  for (INT_PTR i = 0; i < nCount && nAt < 0; ++i)
    if (GetObjectControlId(GetOb(i)) == nCtrlId) nAt = i;
  if (nAt < 0) return nullptr;
  m_ctrlIdIndex.clear();
  for (INT_PTR i = nCount - 1; i >= 0; --i) m_ctrlIdIndex[GetObjectControlId(GetOb(i))] = i;
  return GetOb(nAt);
}

BOOL COrlundView::IsDataObject(CCorvelOb* pOb) {
  for (const char* name : {"CVwEdit", "CVwMLEdit", "CVwListBox", "CVwCombo", "CVwListExtCtrlOb", "CVwGridCtrlOb",
                           "CVwCheck"})
    if (IsClassNamed(pOb, name)) return TRUE;
  return FALSE;
}

CPanelAttributes* COrlundView::GetPanelAttributes() const {
  COrlundDoc* pDoc = GetOrlundDoc();
  return pDoc ? &pDoc->GetPanelRecord() : nullptr;
}

CVyrColumn* COrlundView::GetColumnByCtrlId(int nCtrlId) {
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (pColumn->GetObjectId() == nCtrlId) return pColumn;
  }
  return nullptr;
}

CVyrColumn* COrlundView::GetLaunchColumn(int nCtrlId, const CColumnBinding& binding) {
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (pColumn->GetObjectId() == nCtrlId && IsColumnOf(*pColumn, binding)) return pColumn;
  }
  return nullptr;
}

CCorvelOb* COrlundView::FindObjectByName(const CString& strName) { return CControlNames::FindIn(*this, strName); }

BOOL COrlundView::IsChildView(COrlundView* pView) const {
  for (INT_PTR i = 0; i < m_childViews.GetSize(); ++i)
    if (m_childViews[i] == pView) return TRUE;
  return FALSE;
}

BOOL COrlundView::IsOpenView(IRunView* pView) const {
  auto* pApp = OrlundApp();
  auto* pWnd = dynamic_cast<CView*>(pView);
  return pApp && pWnd && pApp->IsOpenView(pWnd);
}

void COrlundView::LinkChildView(COrlundView* pChild) {
  if (!pChild) return;
  m_childViews.Add(pChild);
  WORD w = 0;
  if (!pChild->m_parentViews.Lookup(this, w)) pChild->m_parentViews.SetAt(this, 0);
}

void COrlundView::UnlinkChildView(COrlundView* pChild) {
  INT_PTR nAt = -1;
  for (INT_PTR i = 0; i < m_childViews.GetSize() && nAt < 0; ++i)
    if (m_childViews[i] == pChild) nAt = i;
  if (nAt < 0) return;
  m_childViews.RemoveAt(nAt);
  for (INT_PTR i = 0; i < m_linkedChildren.GetSize(); ++i)
    if (m_linkedChildren[i] == pChild) m_linkedChildren.RemoveAt(i--);
  auto* pApp = OrlundApp();
  for (INT_PTR c = 0; c < m_boundColumns.GetSize(); ++c) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[c]);
    for (int i = pColumn->GetLinkedControlCount() - 1; i >= 0; --i) {
      IVyrColumnHost* pHost = pColumn->GetLinkedView(i);
      if (dynamic_cast<COrlundView*>(pHost) == pChild && pApp && pApp->IsOpenView(pChild))
        pColumn->RemoveLinkedControl(i);
    }
  }
}

void COrlundView::ForgetParentView(COrlundView* pView) { m_parentViews.RemoveKey(pView); }

void COrlundView::OnInitialUpdate() {
  CCorvelFmtView::OnInitialUpdate();
  if (m_nInitWidth == 0 && m_nInitHeight == 0 && m_hWnd) {
    // Anchors move objects by the window's growth from the size the form
    // was made for, as the designer's preview does: the size of the first
    // window it happens to be shown in (narrower than the form, or already
    // maximized) would push them off or short of the edges.
    const CSize design = DesignedSize();
    m_nInitWidth = design.cx;
    m_nInitHeight = design.cy;
    for (INT_PTR i = 0; i < GetObCount(); ++i) DesignRect(GetOb(i));
  }
  RegisterToolTips();
}

void COrlundView::PreInitialize() {
  // A designed form reaches every object it shows: one placed beyond the
  // form's stored extent widens it (else it would be cut off, without a
  // scroll bar, until the window grew). Forms the program builds keep the
  // extent they were given.
  if (m_nViewMode == 0)
    if (CCorvelViewOb* pViewOb = GetViewOb()) {
      const LONG nWidth = pViewOb->m_nWidth, nHeight = pViewOb->m_nHeight;
      for (INT_PTR i = 0; i < GetObCount(); ++i) {
        CCorvelOb* pOb = GetOb(i);
        if (!pOb->GetVisibleEx()) continue;
        const CRect rc = pOb->GetRect();
        pViewOb->m_nWidth = std::max<LONG>(pViewOb->m_nWidth, rc.right);
        pViewOb->m_nHeight = std::max<LONG>(pViewOb->m_nHeight, rc.bottom);
      }
      if (pViewOb->m_nWidth != nWidth || pViewOb->m_nHeight != nHeight) UpdateScrollSizes();
    }
  // A form's LOB controls show their stored file.
  if (m_nViewMode != 2)
    for (INT_PTR i = 0; i < GetObCount(); ++i)
      if (auto* pLob = dynamic_cast<orlund::CVwLOBImageOb*>(GetOb(i))) pLob->ReloadFile();
  m_bInitializing = TRUE;
  if (m_nViewMode == 2) {
    PrepareObjectList(FALSE);
    return;
  }
  PrepareBoundControls();
  m_bInitializing = FALSE;
  EndPreparation();
  if (m_bFocusPending) {
    FocusControl(m_nInitialFocus);
    ReassignFocus(-1, 0);
    m_bKeepOrigin = TRUE;
  }
  m_bOpenedByAction[0] = FALSE;
  RunInitialAction();
}

BOOL COrlundView::DoMouseDown(CCorvelOb* pOb, int nButton, UINT nFlags, CPoint point) {
  m_pCurrentOb = pOb;
  if (nButton == 2 && IsDataObject(pOb) && !IsClassNamed(pOb, "CVwGridCtrlOb") && m_nViewMode != 2) {
    // The data control's context menu, its commands going to the main
    // window and from there to this view.
    auto* pCtrl = dynamic_cast<CCorvelCtrl*>(pOb);
    if (pCtrl && pCtrl->GetCtrlWnd()) pCtrl->GetCtrlWnd()->SetFocus();
    CMenu menu;
    if (menu.LoadMenu(viewids::kObjectMenu) && menu.GetSubMenu(0)) {
      ClientToScreen(&point);
      menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, AfxGetMainWnd());
    }
    return TRUE;
  }
  return CCorvelFmtView::DoMouseDown(pOb, nButton, nFlags, point);
}

void COrlundView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  if (m_bFocusPending && GetObjectByCtrlId(m_nInitialFocus)) {
    FocusControl(m_nInitialFocus);
    m_bFocusPending = FALSE;
    m_bKeepOrigin = TRUE;
  }
  CCorvelFmtView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void COrlundView::FocusControl(int nObjectId) { FocusControl(nObjectId, 0); }

void COrlundView::CloseForm() {
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->PostMessage(WM_CLOSE);
}

CSize COrlundView::DesignedSize() {
  if (CCorvelFrameOb* pFrameOb = GetFrameOb(); pFrameOb && pFrameOb->m_nWidth > 0 && pFrameOb->m_nHeight > 0)
    return CSize(pFrameOb->m_nWidth, pFrameOb->m_nHeight);
  if (CCorvelViewOb* pViewOb = GetViewOb()) return CSize(pViewOb->m_nWidth, pViewOb->m_nHeight);
  return CSize(0, 0);
}

CRect COrlundView::DesignRect(CCorvelOb* pOb) {
  auto it = m_designRects.find(pOb);
  if (it == m_designRects.end()) it = m_designRects.emplace(pOb, pOb->GetRect()).first;
  return it->second;
}

void COrlundView::OnSize(UINT nType, int cx, int cy) {
  CCorvelFmtView::OnSize(nType, cx, cy);
  CCorvelViewOb* pViewOb = GetViewOb();
  if (!pViewOb) return;
  int frame = GetSystemMetrics(SM_CXDLGFRAME);
  BOOL bNarrower = cx - frame < pViewOb->m_nWidth;
  BOOL bLower = cy - frame < pViewOb->m_nHeight;
  // Objects deleted since the form was shown leave no stale rectangles.
  std::map<const CCorvelOb*, CRect> live;
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    auto it = m_designRects.find(GetOb(i));
    if (it != m_designRects.end()) live.insert(*it);
  }
  m_designRects.swap(live);
  for (INT_PTR i = 0; i < GetObCount(); ++i) AnchorObject(GetOb(i), bNarrower, bLower, nType == SIZE_RESTORED);
}

void COrlundView::AnchorObject(CCorvelOb* pOb, BOOL bNarrower, BOOL bLower, BOOL bRestored) {
  if (!pOb || m_nInitWidth == 0 || m_nInitHeight == 0 || !m_hWnd) return;
  CRect rcDesign = DesignRect(pOb);
  CRect rcNew = pOb->GetRect();
  CRect rcClient;
  GetClientRect(&rcClient);
  BOOL bChanged = FALSE;
  if (bNarrower) {
    bChanged = rcNew.left != rcDesign.left || rcNew.right != rcDesign.right;
    rcNew.left = rcDesign.left;
    rcNew.right = rcDesign.right;
  } else {
    bChanged = AnchorEdges(pOb->m_nFlexHorz, m_nInitWidth - rcClient.Width(), rcDesign.left, rcDesign.right,
                           rcNew.left, rcNew.right) || bChanged;
  }
  if (bLower) {
    rcNew.top = rcDesign.top;
    rcNew.bottom = rcDesign.bottom;
    bChanged = TRUE;
  } else {
    bChanged = AnchorEdges(pOb->m_nFlexVert, m_nInitHeight - rcClient.Height(), rcDesign.top, rcDesign.bottom,
                           rcNew.top, rcNew.bottom) || bChanged;
  }
  if (IsClassNamed(pOb, "CVwCombo")) {
    // The combo box keeps its own height.
    rcNew.bottom = rcNew.top + 1;
    rcDesign.bottom = rcDesign.top + 1;
  }
  if (bRestored || (bChanged && rcNew != rcDesign)) {
    if (IsClassNamed(pOb, "CVwCombo")) rcNew.bottom = rcNew.top + pOb->GetRect().Height();
    pOb->SetRect(rcNew);
    auto* pCtrl = dynamic_cast<CCorvelCtrl*>(pOb);
    if (pCtrl && pCtrl->GetCtrlWnd()) pCtrl->GetCtrlWnd()->UpdateWindow();
    else pOb->Invalidate();
  }
}

void COrlundView::ScrollCtrlIntoView(CCorvelCtrl* pCtrl) {
  CWnd* pWnd = pCtrl ? pCtrl->GetCtrlWnd() : nullptr;
  CCorvelViewOb* pViewOb = GetViewOb();
  // A view being destroyed scrolls no more: each control destroyed hands
  // the focus to the next one, and a form of thousands would page to every
  // one of them.
  if (!pWnd || !pViewOb || !m_hWnd || !::IsWindow(m_hWnd) || m_bKeepOrigin) return;
  CRect rcView;
  GetWindowRect(&rcView);
  int frame = GetSystemMetrics(SM_CXDLGFRAME);
  int bar = GetSystemMetrics(SM_CXVSCROLL);
  CRect rcVisible = rcView;
  if (rcView.Height() - frame < pViewOb->m_nHeight) rcVisible.right -= bar;
  if (rcView.Width() - frame < pViewOb->m_nWidth) rcVisible.bottom -= bar;
  auto measure = [&] {
    CRect rc;
    pWnd->GetWindowRect(&rc);
    return rc;
  };
  // Pages while the control lies beyond the edge and each page moves it.
  auto page = [&](UINT msg, UINT code, auto beyond, auto pos) {
    CRect rc = measure();
    while (beyond(rc)) {
      int before = pos(rc);
      SendMessage(msg, code, 0);
      rc = measure();
      if (pos(rc) == before) break;
    }
  };
  CRect rc = measure();
  BOOL bPartlyVisible = rc.bottom > rcVisible.top && rc.top < rcVisible.bottom;
  if (rc.Height() <= rcVisible.Height() || !bPartlyVisible) {
    if (rc.bottom > rcVisible.bottom)
      page(WM_VSCROLL, SB_PAGEDOWN, [&](const CRect& r) { return r.bottom > rcVisible.bottom; },
           [](const CRect& r) { return r.top; });
    else if (rc.top < rcVisible.top)
      page(WM_VSCROLL, SB_PAGEUP, [&](const CRect& r) { return r.top < rcVisible.top; },
           [](const CRect& r) { return r.top; });
  }
  rc = measure();
  bPartlyVisible = rc.right > rcVisible.left && rc.left < rcVisible.right;
  if (rc.Width() <= rcVisible.Width() || !bPartlyVisible) {
    if (rc.right > rcVisible.right)
      page(WM_HSCROLL, SB_PAGERIGHT, [&](const CRect& r) { return r.right > rcVisible.right; },
           [](const CRect& r) { return r.left; });
    else if (rc.left < rcVisible.left)
      page(WM_HSCROLL, SB_PAGELEFT, [&](const CRect& r) { return r.left < rcVisible.left; },
           [](const CRect& r) { return r.left; });
  }
}

namespace {
// Values of these types are edited outside the field, never typed into it.
BOOL IsLobOrRowIdType(short nType) {
  switch (nType & ~1) {
    case 404:
    case 408:
    case 412:
    case 904:
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL HasSelection(CWnd* pWnd) {
  DWORD nStart = 0, nEnd = 0;
  pWnd->SendMessage(EM_GETSEL, WPARAM(&nStart), LPARAM(&nEnd));
  return nStart != nEnd;
}
}  // namespace

BOOL COrlundView::CanEditCommand(UINT nCode) {
  CCorvelOb* pOb = m_pCurrentOb;
  CWnd* pFocus = CWnd::GetFocus();
  auto* pEditOb = dynamic_cast<CCorvelCtrl*>(pOb);
  const BOOL bEditOb = IsClassNamed(pOb, "CVwEdit") || IsClassNamed(pOb, "CVwMLEdit");
  if (!pOb || nCode > 6 || (bEditOb && (!pEditOb->GetCtrlWnd() || pEditOb->GetCtrlWnd() != pFocus))) return FALSE;
  CVyrColumn* pColumn = bEditOb ? GetColumnByCtrlId(int(GetObjectControlId(pOb))) : nullptr;
  const BOOL bLobColumn = pColumn && IsLobOrRowIdType(pColumn->GetSqlType());
  const BOOL bRichFocus = IsCtrlType(pFocus, "RichEdit20A") || IsCtrlType(pFocus, "RICHEDIT");
  // The grid of a table form, or its cell editor, has the focus.
  const BOOL bGridFocus = pFocus && (IsGridWnd(pFocus) || IsGridWnd(pFocus->GetParent()));
  const BOOL bGrid = GetGridCtrl() != nullptr;
  switch (nCode) {
    case 0:
      return (IsCtrlType(pFocus, "Edit") || bRichFocus) && pFocus->SendMessage(EM_CANUNDO) != 0;
    case 1:
    case 4:
      if (bEditOb) return !bLobColumn && HasSelection(pFocus);
      if (bGrid) return IsGridCommandEnabled(0);
      return bRichFocus && !(pFocus->GetStyle() & ES_READONLY) && HasSelection(pFocus);
    case 2:
      if (bEditOb) return HasSelection(pFocus);
      if (bGrid) return IsGridCommandEnabled(1);
      return bRichFocus && HasSelection(pFocus);
    case 3:
      if (bEditOb) return !bLobColumn;
      if (bGrid) return IsGridCommandEnabled(2);
      return bRichFocus && pFocus->SendMessage(EM_CANPASTE) != 0;
    case 5:
      if (!pFocus || IsCtrlType(pFocus, "Button") || bRichFocus) return FALSE;
      if (bEditOb) return pColumn && !bLobColumn;
      if (IsCtrlType(pFocus, "SysListView32")) return FALSE;
      if (m_nViewMode == 1 && bGrid && bGridFocus) return IsGridCommandEnabled(3);
      return TRUE;
    case 6: {
      if (bGridFocus) return IsGridCommandEnabled(6);
      if (!IsCtrlType(pFocus, "Edit") && !IsCtrlType(pFocus, "ComboBox")) return FALSE;
      if (bEditOb && (!pColumn || bLobColumn)) return FALSE;
      CString strText;
      pFocus->GetWindowText(strText);
      return !strText.IsEmpty();
    }
  }
  return FALSE;
}
