// The designer's form window: the object bar, the remembered ruler and bar
// layout, maximised windows, the title and the switch to preview.
#include "vyrapp/VyrFrame.h"

#include <algorithm>

#include "afx/CmdTarget.h"
#include "formmodel/PanelAttributes.h"
#include "designer/VwObs.h"
#include "formmodel/VyrDoc.h"
#include "foundations/KoltWrappers.h"
#include "gannock/CustToolBar.h"
#include "res/vyr/resource.h"
#include "ui/MiniDockFrameWnd.h"
#include "ui/MsgCrackers.h"
#include "ui/PreviewView.h"
#include "velmora/CorvelDoc.h"
#include "velmora/Velmora.h"
#include "velmora/VelmoraRes.h"
#include "vyrapp/MainFrame.h"
#include "vyrapp/VyrApp.h"
#include "vyrapp/VyrView.h"

namespace vyr {

namespace {

const char kOptions[] = "Options";
// The object bar's command (the library's toggle) and its window style: a
// visible child with the library's object-bar styles (tips, fly-by
// prompts, hidden in place, fixed size).
constexpr UINT kObjectBarCommand = 60431;
constexpr DWORD kObjectBarStyle = 1342193978;

CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

// The server a form's title names: its server object's, or the default.
CString TitleServerName(CPanelAttributes& panel) {
  if (IAServer* pServer = panel.GetServerObject()) {
    try {
      return pServer->GetName();
    } catch (CException* e) {
      e->Delete();
      return panel.GetServer();
    }
  }
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileString(kOptions, "DefaultServer", "") : CString();
}

// The last part of a path, after a backslash or else a slash.
CString FileNameOf(const CString& strPath) {
  int n = strPath.ReverseFind('\\');
  if (n < 0) n = strPath.ReverseFind('/');
  return strPath.Mid(n + 1);
}

}  // namespace

IMPLEMENT_DYNCREATE(CVyrFrame, CCorvelFrame)

BEGIN_MESSAGE_MAP(CVyrFrame, CCorvelFrame)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_WINDOWPOSCHANGING()
  ON_COMMAND(ID_CORVEL_RULER, OnViewRuler)
  ON_COMMAND(ID_CORVEL_PREVIEW, OnPreview)
  ON_UPDATE_COMMAND_UI(ID_CORVEL_PREVIEW, OnUpdatePreview)
  ON_COMMAND(ID_CORVEL_RUN, OnRunForm)
  ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivateFrame)
END_MESSAGE_MAP()

const UINT CVyrFrame::kObjectBarIds[CVyrFrame::kObjectBarButtons] = {
    60447, 60448, 60453, 60468, 60461, 60467, 60474, 60454, 60465,
    60462, 5056,  60481, 60450, 60479, 60473, 60471, 60451, 60480};

CVyrFrame::CVyrFrame() {
  if (CWinApp* app = AfxGetApp()) SetRulerFlag(app->GetProfileInt(kOptions, "Ruler", 0) != 0);
}

// A frame whose creation failed half-way still has its bar.
CVyrFrame::~CVyrFrame() { DestroyObjectBar(); }

BOOL CVyrFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CCorvelFrame::PreCreateWindow(cs)) return FALSE;
  if (CMainFrame* pMain = MainFrame()) m_bMaximize = pMain->IsDocumentMaximized();
  return TRUE;
}

void CVyrFrame::ActivateFrame(int nCmdShow) {
  // A new form lost the frame object the library made with the window when
  // the document was emptied for it: it gets one now, named as the form.
  if (auto* pDoc = DYNAMIC_DOWNCAST(CCorvelDoc, GetActiveDocument()); pDoc && !pDoc->GetFrameOb()) {
    CCorvelFrameOb* pFrameOb = CreateFrameOb(GetActiveView());
    pFrameOb->m_strCaption = pDoc->GetTitle();
    pDoc->SetFrameOb(pFrameOb);
  }
  CCorvelFrame::ActivateFrame(m_bMaximize ? SW_SHOWMAXIMIZED : nCmdShow);
}

void CVyrFrame::OnWindowPosChanging(WINDOWPOS* lpwndpos) {
  if (CMainFrame* pMain = MainFrame()) pMain->SetDocumentMaximized((GetStyle() & WS_MAXIMIZE) != 0);
  CCorvelFrame::OnWindowPosChanging(lpwndpos);
}

int CVyrFrame::OnCreate(LPCREATESTRUCT lpcs) {
  // The remembered place comes before the library makes the bar, so that
  // the first form window of a run shows it there too; without one the
  // bar keeps the place the library (or the main window) gave it.
  PLX_STATIC_DATA* pData = PlxGetStaticData();
  if (CWinApp* app = AfxGetApp()) {
    pData->ptObjectBar.x = int(app->GetProfileInt(kOptions, "ObjectBarLeft", pData->ptObjectBar.x));
    pData->ptObjectBar.y = int(app->GetProfileInt(kOptions, "ObjectBarTop", pData->ptObjectBar.y));
    // Docked, the bar comes back to its side; any other value floats it.
    const int nSide = int(app->GetProfileInt(kOptions, "ObjectBarSide", pData->nObjectBarSide));
    pData->nObjectBarSide = nSide == CBRS_ALIGN_LEFT || nSide == CBRS_ALIGN_RIGHT ? nSide : 0;
  }
  if (CCorvelFrame::OnCreate(lpcs) == -1) return -1;
  // A damaged layout leaves the bars where they are.
  try {
    LoadBarState(kBarStateSection);
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}

BOOL CVyrFrame::CreateObjectBar() {
  CFrameWnd* pMain = GetMDIFrame();
  if (!pMain) pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (!pMain) return FALSE;
  CCustToolBar* pBar = NewObjectBar(kObjectBarCommand);
  if (!pBar) return FALSE;
  if (!pBar->Create(pMain, kObjectBarStyle, ID_VYR_OBJECT_BAR_CTRL) || !FillObjectBar(pBar)) {
    if (pBar->GetSafeHwnd()) pBar->DestroyWindow();
    delete pBar;
    return FALSE;
  }
  m_pObjectBar = pBar;
  pBar->SetCaption(IDS_CORVEL_OBJECTBAR);
  pBar->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
  PlaceObjectBar();
  const BOOL bVisible = PlxGetStaticData()->bObjectBarVisible;
  pMain->ShowControlBar(pBar, bVisible, FALSE);
  // The object-kinds bar goes with it.
  if (bVisible) ShowKindBar(pMain, TRUE);
  return TRUE;
}

void CVyrFrame::PlaceObjectBar() {
  CControlBar* pBar = m_pObjectBar;
  CFrameWnd* pMain = pBar ? pBar->m_pDockSite : nullptr;
  if (!pMain || !pBar->GetSafeHwnd()) return;
  const PLX_STATIC_DATA* pData = PlxGetStaticData();
  if (pData->nObjectBarSide != 0) {
    pMain->DockControlBar(pBar, pData->nObjectBarSide == CBRS_ALIGN_LEFT ? AFX_IDW_DOCKBAR_LEFT : AFX_IDW_DOCKBAR_RIGHT);
    return;
  }
  pMain->FloatControlBar(pBar, pData->ptObjectBar, CBRS_ALIGN_TOP);
  // Beside a main window as wide as the screen, or where a larger screen
  // had it, the bar would be out of reach: it comes onto the screen whole.
  CMiniDockFrameWnd* pSmallFrame = pBar->m_pDockFrame;
  const int cx = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), cy = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (!pSmallFrame || !pSmallFrame->GetSafeHwnd() || cx <= 0 || cy <= 0) return;
  CRect rc;
  pSmallFrame->GetWindowRect(&rc);
  const CPoint pt(std::max(0, std::min(int(rc.left), cx - rc.Width())), std::max(0, std::min(int(rc.top), cy - rc.Height())));
  if (pt != rc.TopLeft()) pSmallFrame->SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CVyrFrame::OnMDIActivateFrame(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = OnMDIActivateMessage(wParam, lParam);
  m_bActiveChild = reinterpret_cast<HWND>(lParam) == m_hWnd;
  CControlBar* pBar = m_pObjectBar;
  CFrameWnd* pMain = pBar ? pBar->m_pDockSite : nullptr;
  if (!pMain || !pBar->GetSafeHwnd()) return result;
  if (!m_bActiveChild) {
    // This was the active window: its bar is the one the developer saw.
    RememberObjectBar();
    pMain->ShowControlBar(pBar, FALSE, FALSE);
    ShowKindBar(pMain, FALSE);
  } else {
    PlaceObjectBar();
    const BOOL bShow = IsEditMode() && PlxGetStaticData()->bObjectBarVisible;
    pMain->ShowControlBar(pBar, bShow, FALSE);
    ShowKindBar(pMain, bShow);
  }
  return result;
}

void CVyrFrame::ShowKindBar(CFrameWnd* pMain, BOOL bShow) {
  if (CControlBar* pKinds = pMain ? pMain->GetControlBar(ID_VYR_OBJECT_COMBO_BAR) : nullptr)
    pMain->ShowControlBar(pKinds, bShow, FALSE);
}

void CVyrFrame::GetObjectBarButtons(const UINT*& pIDs, int& nCount, UINT& nIDBitmap) {
  pIDs = kObjectBarIds;
  nCount = kObjectBarButtons;
  nIDBitmap = kObjectBarBitmap;
}

CCorvelFrameOb* CVyrFrame::CreateFrameOb(CView*) { return new CVyrFrameOb; }

void CVyrFrame::RememberObjectBar() {
  auto* pBar = m_pObjectBar;
  if (!pBar || !pBar->GetSafeHwnd()) return;
  PLX_STATIC_DATA* pData = PlxGetStaticData();
  if (pBar->IsFloating()) {
    pData->nObjectBarSide = 0;
    if (CMiniDockFrameWnd* pSmallFrame = pBar->m_pDockFrame; pSmallFrame && pSmallFrame->GetSafeHwnd()) {
      CRect rc;
      pSmallFrame->GetWindowRect(&rc);
      pData->ptObjectBar = rc.TopLeft();
    }
  } else {
    pData->nObjectBarSide = pBar->GetDockBarID() == AFX_IDW_DOCKBAR_LEFT ? CBRS_ALIGN_LEFT : CBRS_ALIGN_RIGHT;
  }
  // Whether the bar shows is the library's bar command's to say: a bar
  // closed on its small frame comes back with the next window.
}

void CVyrFrame::DestroyObjectBar() {
  CControlBar* pBar = m_pObjectBar;
  if (!pBar) return;
  m_pObjectBar = nullptr;
  CFrameWnd* pSite = pBar->m_pDockSite;
  if (pBar->GetSafeHwnd()) pBar->DestroyWindow();
  delete pBar;
  if (pSite && pSite->GetSafeHwnd()) pSite->RecalcLayout();
}

void CVyrFrame::OnDestroy() {
  // Only the active window's bar shows what the developer left; the others
  // are hidden copies.
  if (m_bActiveChild) RememberObjectBar();
  const CPoint pt = PlxGetStaticData()->ptObjectBar;
  if (CWinApp* app = AfxGetApp()) {
    app->WriteProfileInt(kOptions, "ObjectBarLeft", pt.x);
    app->WriteProfileInt(kOptions, "ObjectBarTop", pt.y);
    app->WriteProfileInt(kOptions, "ObjectBarSide", PlxGetStaticData()->nObjectBarSide);
  }
  // Print preview has the frame's bars hidden: that is no layout to keep.
  if (!CPreviewView::OfFrame(this)) SaveBarState(kBarStateSection);
  // The kinds go with the last window's bar; another window shows them again.
  if (m_bActiveChild) ShowKindBar(GetMDIFrame(), FALSE);
  DestroyObjectBar();
  CCorvelFrame::OnDestroy();
}

void CVyrFrame::OnViewRuler() {
  OnViewRulerBar();
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kOptions, "Ruler", GetRulerFlag() ? 1 : 0);
}

void CVyrFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
  if (!bAddToTitle) return;
  CString strText;
  GetWindowText(strText);
  EscapeSlashes(strText, TRUE);
  if (auto* pDoc = DYNAMIC_DOWNCAST(CVyrDoc, GetActiveDocument())) {
    CPanelAttributes& panel = pDoc->GetPanelRecord();
    strText = TitleServerName(panel) + ": " + strText;
    const CString& strOwn = pDoc->GetServerTitle();
    if (!strOwn.IsEmpty()) {
      const int n = strOwn.Find(": ");
      strText += ": " + (n >= 0 ? strOwn.Mid(n + 2) : strOwn);
    }
    // A form not yet saved has no file to name.
    if (!pDoc->IsServerForm() && panel.GetShowFormTitle())
      if (const CString strFile = FileNameOf(pDoc->GetPathName()); !strFile.IsEmpty()) strText += ": " + strFile;
  }
  CString strOld;
  GetWindowText(strOld);
  if (strOld != strText) SetWindowText(strText);
}

void CVyrFrame::AddPreviewTips(CVyrView& view) {
  CTipWnd& tip = view.GetTipWnd();
  if (!tip.GetSafeHwnd() && !tip.Create(&view)) return;
  tip.RemoveAllTools();
  for (INT_PTR i = 0; i < view.GetObCount(); ++i) {
    CCorvelOb* pOb = view.GetOb(i);
    CString strTip = pOb->GetTipText();
    if (strTip.IsEmpty()) continue;
    // The property holds line breaks as the two characters \r and \n; the
    // object keeps them so, the tip shows them as breaks.
    strTip.Replace("\\r", "\r");
    strTip.Replace("\\n", "\n");
    CRect rc = view.DocToClient(pOb->GetRect());
    view.ClientToScreen(&rc);
    tip.AddTool(pOb, strTip, &rc, 0);
  }
}

void CVyrFrame::OnPreview() {
  CDocument* pDoc = GetActiveDocument();
  m_bWasEdit = IsEditMode();
  // The state when the preview began: a form saved since an earlier
  // preview is not marked modified again.
  if (m_bWasEdit) m_bWasModified = pDoc && pDoc->IsModified();
  auto* pView = DYNAMIC_DOWNCAST(CVyrView, GetActiveView());
  // Names are checked on the way in; the way back to editing stays open.
  if (m_bWasEdit && pView && !pView->CheckUniqueNames()) return;
  if (CCorvelFrameOb* pFrameOb = GetFrameOb(); pFrameOb && pView)
    pView->SetDesignSize(CSize(pFrameOb->m_nWidth, pFrameOb->m_nHeight));
  if (m_bWasEdit && pView) AddPreviewTips(*pView);
  DoRun(m_bWasEdit);
  if (!m_bWasEdit && pView && pView->GetTipWnd().GetSafeHwnd()) pView->GetTipWnd().RemoveAllTools();
  if (m_hWnd) {
    DoShow(!m_bWasEdit);
    ShowKindBar(GetMDIFrame(), !m_bWasEdit && PlxGetStaticData()->bObjectBarVisible);
    RecalcLayout();
  }
  if (m_bWasModified && pDoc) pDoc->SetModifiedFlag(TRUE);
}

void CVyrFrame::OnUpdatePreview(CCmdUI* pCmdUI) {
  // Not while the print preview shows: that is a preview of its own.
  pCmdUI->Enable(PlxIsDesignMode() && !CPreviewView::OfFrame(this));
  pCmdUI->SetCheck(!IsEditMode());
}

void CVyrFrame::OnRunForm() { CCorvelFrame::OnRun(); }

}  // namespace vyr
