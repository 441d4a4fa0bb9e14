// The designer's main window: creation of its bars, the remembered place
// and layout, status-bar progress, the recent-file menu and View > Options.
#include "vyrapp/MainFrame.h"

#include <iterator>

#include "afx/MsgBox.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "serverops/KoltEnterprise.h"
#include "ui/DocTemplate.h"
#include "ui/FrameIds.h"
#include "ui/Menu.h"
#include "ui/MsgCrackers.h"
#include "velmora/Velmora.h"
#include "vyrapp/VyrApp.h"

namespace vyr {

namespace {

constexpr DWORD kStatusBarStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM;
// The format bar: along the top with tips, fly-by prompts and a dynamic size.
constexpr DWORD kFormatBarStyle =
    WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_HIDE_INPLACE | CBRS_SIZE_DYNAMIC;
constexpr UINT kFormatBarId = 28560;
// The object-kinds bar: along the top with tips, fly-by prompts and a
// dynamic size; hidden at first.
constexpr DWORD kKindBarStyle = WS_CHILD | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_HIDE_INPLACE | CBRS_SIZE_DYNAMIC;
const UINT kIndicators[CMainFrame::kIndicatorCount] = {ID_SEPARATOR, ID_VYR_PROGRESS_PANE, ID_INDICATOR_CAPS,
                                                       ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
// Where the object bar of a form window first floats, from the main
// window's top right corner.
constexpr int kObjectBarRight = 10, kObjectBarDown = 35;
// The last field of a recent server form that can no longer be opened.
const char kUnavailableServerForm[] = "4";

CProfileRectNames PlacementNames() { return {CMainFrame::AppSection(), "X", "Y", "Width", "Height"}; }

BOOL AnyFormOpen() {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  for (POSITION pos = app->GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* pTemplate = app->GetNextDocTemplate(pos);
    if (pTemplate && pTemplate->GetFirstDocPosition()) return TRUE;
  }
  return FALSE;
}

}  // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

const UINT CMainFrame::kKindBarButtons[5] = {ID_VYR_TO_COMBOBOX, ID_VYR_TO_EDITBOX, ID_VYR_TO_LISTBOX,
                                             ID_VYR_TO_LISTCTRL, ID_VYR_TO_MULTIEDITBOX};

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_INITMENUPOPUP()
  ON_COMMAND(ID_VYR_VIEW_OPTIONS, OnViewOptions)
  // View > Layout bar shows and hides the bar of that id.
  ON_UPDATE_COMMAND_UI(ID_VYR_LAYOUT_BAR, OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VYR_LAYOUT_BAR, OnBarCheck)
  // There is no help file on this system: the help commands stay disabled.
  ON_UPDATE_COMMAND_UI(ID_HELP_FINDER, OnUpdateHelp)
  ON_UPDATE_COMMAND_UI(ID_HELP, OnUpdateHelp)
  ON_UPDATE_COMMAND_UI(ID_CONTEXT_HELP, OnUpdateHelp)
  ON_UPDATE_COMMAND_UI(ID_DEFAULT_HELP, OnUpdateHelp)
END_MESSAGE_MAP()

CString CMainFrame::AppSection() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pszAppName && *app->m_pszAppName) return app->m_pszAppName;
  CString title;
  title.LoadString(AFX_IDS_APP_TITLE);
  return title;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  const CRect rc = ReadProfileRect(PlacementNames(), CRect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy));
  cs.x = rc.left;
  cs.y = rc.top;
  cs.cx = rc.Width();
  cs.cy = rc.Height();
  return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  // Forms larger than the client area scroll there.
  lpcs->style |= WS_HSCROLL | WS_VSCROLL;
  if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  CWinApp* app = AfxGetApp();
  m_bDocumentMaximized = app && app->GetProfileInt(AppSection(), "DocumentMaximized", 0) != 0;
  if (!CreateFormatBar()) return -1;
  if (!m_wndLayoutBar.Setup(this)) return -1;
  if (!m_wndStandardBar.Setup(this)) return -1;
  if (!CreateKindBar()) return -1;
  if (!CreateStatusBar()) return -1;
  DockBars();
  CRect rc;
  GetWindowRect(&rc);
  PlxGetStaticData()->ptObjectBar = CPoint(rc.right + kObjectBarRight, rc.top + kObjectBarDown);
  // A damaged layout leaves the bars where they were docked.
  try {
    LoadBarState(kBarStateSection);
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}

// The format bar: the library sets it up under its id; its caption is the
// designer's.
BOOL CMainFrame::CreateFormatBar() {
  if (!m_wndFormatBar.CreateEx(this, TBSTYLE_FLAT, kFormatBarStyle, CRect(0, 0, 0, 0), kFormatBarId)) return FALSE;
  if (!m_wndFormatBar.Init(kFormatBarId)) {
    m_wndFormatBar.DestroyWindow();
    return FALSE;
  }
  m_wndFormatBar.SetCaption(IDS_VYR_BAR_FORMAT);
  return TRUE;
}

BOOL CMainFrame::CreateKindBar() {
  if (!m_wndKindBar.CreateEx(this, TBSTYLE_FLAT, kKindBarStyle, CRect(0, 0, 0, 0), ID_VYR_OBJECT_COMBO_BAR)) return FALSE;
  if (!m_wndKindBar.SetupButtons(IDB_VYR_KIND_BAR, kKindBarButtons, int(std::size(kKindBarButtons)))) {
    m_wndKindBar.DestroyWindow();
    return FALSE;
  }
  m_wndKindBar.SetCaption(IDS_VYR_BAR_OBJECT_KINDS);
  return TRUE;
}

BOOL CMainFrame::CreateStatusBar() {
  return m_wndStatusBar.Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR) &&
         m_wndStatusBar.SetIndicators(kIndicators, kIndicatorCount);
}

void CMainFrame::DockBars() {
  m_wndStandardBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndStandardBar);
  // The format bar docks after the standard bar.
  m_wndFormatBar.EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndFormatBar);
  m_wndLayoutBar.EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndLayoutBar);
  ShowControlBar(&m_wndLayoutBar, FALSE, FALSE);
  m_wndKindBar.EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndKindBar);
  ShowControlBar(&m_wndKindBar, FALSE, FALSE);
}

BOOL CMainFrame::DestroyWindow() {
  if (CWinApp* app = AfxGetApp()) {
    const CString section = AppSection();
    app->WriteProfileInt(section, "DocumentMaximized", m_bDocumentMaximized ? 1 : 0);
    BOOL bMaximized = FALSE;
    if (WriteProfileNormalRect(*this, PlacementNames(), &bMaximized))
      app->WriteProfileInt(section, "Maximized", bMaximized ? 1 : 0);
  }
  m_progress.Destroy();
  return CMDIFrameWnd::DestroyWindow();
}

void CMainFrame::OnDestroy() {
  SaveBarState(kBarStateSection);
  CMDIFrameWnd::OnDestroy();
}

void CMainFrame::OnUpdateFrameTitle(BOOL) { CMDIFrameWnd::OnUpdateFrameTitle(FALSE); }

void CMainFrame::BeginProgress(int nRange, int, BOOL bMessage) {
  m_progress.Begin(*this, m_wndStatusBar, kProgressPane, UINT(nRange < 0 ? 0 : nRange),
                   bMessage ? IDS_VYR_LOADING : 0);
}

void CMainFrame::StepProgress() { m_progress.Step(); }

void CMainFrame::EndProgress() { m_progress.End(*this); }

void CMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  CMDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
  if (bSysMenu || !pPopupMenu || pPopupMenu->GetMenuItemCount() == 0) return;
  if (pPopupMenu->GetMenuItemID(0) == ID_FILE_NEW) ShowRecentServerForms(*pPopupMenu);
}

void CMainFrame::ShowRecentServerForms(CMenu& popup) {
  for (int i = 0; i < popup.GetMenuItemCount(); ++i) {
    CString strItem;
    if (popup.GetMenuString(UINT(i), strItem, MF_BYPOSITION) <= 0) continue;
    // The list doubled the entry's ampersands for the menu: the names are
    // read without, and shown doubled again.
    CString strText = strItem;
    strText.Replace("&&", "&");
    EscapeSlashes(strText, TRUE);
    CServerFormMenuText entry;
    if (!ParseServerFormMenuText(strText, entry)) continue;
    for (CString* pName : {&entry.server, &entry.owner, &entry.form}) pName->Replace("&", "&&");
    // The accelerator number as the item had it.
    entry.prefix = strItem.Left(strItem.Find(' ') + 1);
    const UINT nID = popup.GetMenuItemID(i);
    const UINT nState = entry.last == kUnavailableServerForm ? MF_GRAYED : MF_ENABLED;
    popup.ModifyMenu(UINT(i), MF_BYPOSITION | MF_STRING | nState, nID, entry.Caption());
    popup.EnableMenuItem(UINT(i), MF_BYPOSITION | nState);
  }
}

void CMainFrame::OnViewOptions() {
  auto* app = dynamic_cast<CVyrApp*>(AfxGetApp());
  CKoltEnterprise* pRoot = app ? app->GetEnterprise() : nullptr;
  if (!pRoot) return;
  CString strBefore, strAfter;
  try {
    strBefore = pRoot->m_dispatch.GetServerDefinitionFile();
    if (!pRoot->m_dispatch.Configure(LONG(AfxHandleToLong(m_hWnd)))) return;
    strAfter = pRoot->m_dispatch.GetServerDefinitionFile();
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    return;
  }
  if (strAfter.CompareNoCase(strBefore) == 0) return;
  if (AnyFormOpen()) AfxMessageBox(IDS_VYR_RESTART_FOR_CHANGES);
  app->ReinitEnterprise();
  pRoot = app->GetEnterprise();
  if (!pRoot || !pRoot->m_dispatch.m_lpDispatch) return;
  try {
    pRoot->m_dispatch.SetServerDefinitionFile(strAfter);
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    return;
  }
  // The chosen file has been loaded; a file that went bad since shows why.
  if (!pRoot->CheckStartupError()) AfxMessageBox(pRoot->m_error.m_strError);
}

void CMainFrame::OnUpdateHelp(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

}  // namespace vyr
