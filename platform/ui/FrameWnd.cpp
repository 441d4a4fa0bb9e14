// CFrameWnd: creation from a resource id, the view, the layout of bars and
// view, command routing, menu-item update, title, message bar and closing.
// Also the CWnd helpers that look for frames and place bars.
#include "ui/FrameWnd.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "ui/ControlBar.h"
#include "ui/DockContext.h"
#include "ui/Document.h"
#include "ui/Menu.h"
#include "ui/MiniDockFrameWnd.h"
#include "ui/MsgCrackers.h"
#include "ui/PreviewView.h"
#include "ui/View.h"
#include "ui/WndState.h"
#include "win32/Resources.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_QUERYENDSESSION()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_WM_ACTIVATE()
  ON_WM_INITMENUPOPUP()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
  ON_MESSAGE(WM_MENUSELECT, OnMenuSelectMessage)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
  ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
  ON_UPDATE_COMMAND_UI_RANGE(ID_INDICATOR_CAPS, ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace {
// The framework's texts that frames load, unless the program has its own.
const ResStringEntry kFrameTexts[] = {
    {AFX_IDS_IDLEMESSAGE, "備妥", 6}, {ID_INDICATOR_CAPS, "CAP", 3}, {ID_INDICATOR_NUM, "NUM", 3},
    {ID_INDICATOR_SCRL, "SCRL", 4},   {ID_INDICATOR_OVR, "OVR", 3},  {ID_INDICATOR_REC, "REC", 3},
    {ID_INDICATOR_EXT, "EXT", 3},
};

// The part of a '\n'-separated resource string before the first '\n'.
CString FirstPart(const CString& s) {
  int nl = s.Find('\n');
  return nl < 0 ? s : s.Left(nl);
}

// Where a frame made with rectDefault goes: a size that fits small screens.
CRect DefaultPlacement(const RECT& rect) {
  if (rect.left != CW_USEDEFAULT) return CRect(rect);
  return CRect(40, 40, 40 + 800, 40 + 600);
}
}  // namespace

void AfxRegisterFrameTexts() {
  static const bool once = (RegisterDefaultStringTable("frames", kFrameTexts, std::size(kFrameTexts)), true);
  (void)once;
}

void AfxInstallClickActivation();  // FrameActivation.cpp

CFrameWnd::CFrameWnd() {
  AfxRegisterFrameTexts();
  AfxInstallClickActivation();
}

CFrameWnd::~CFrameWnd() {
  for (CControlBar* bar : m_listControlBars) bar->m_pDockSite = nullptr;
  if (m_hMenuDefault) ::DestroyMenu(m_hMenuDefault);
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = "AfxFrameOrView";
  // With the document in the title, the document's name comes first.
  if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
  return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  HMENU menu = nullptr;
  if (lpszMenuName) {
    menu = ::LoadMenu(nullptr, lpszMenuName);
    if (!menu) {
      qWarning("CFrameWnd::Create: no menu resource");
      PostNcDestroy();
      return FALSE;
    }
  }
  m_strTitle = lpszWindowName ? lpszWindowName : "";
  CRect r = DefaultPlacement(rect);
  // On failure the frame has deleted itself: nothing here may be touched.
  if (!CreateEx(dwExStyle, lpszClassName, m_strTitle, dwStyle, r.left, r.top, r.Width(), r.Height(),
                pParentWnd ? pParentWnd->m_hWnd : nullptr, menu, pContext)) {
    if (menu) ::DestroyMenu(menu);
    return FALSE;
  }
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString full;
  full.LoadString(nIDResource);
  m_strTitle = FirstPart(full);
  // The menu, the accelerators and the icon are each optional.
  HMENU menu = ::LoadMenu(nullptr, MAKEINTRESOURCE(nIDResource));
  CRect r = DefaultPlacement(rectDefault);
  if (!CreateEx(0, nullptr, m_strTitle, dwDefaultStyle, r.left, r.top, r.Width(), r.Height(),
                pParentWnd ? pParentWnd->m_hWnd : nullptr, menu, pContext)) {
    if (menu) ::DestroyMenu(menu);
    return FALSE;
  }
  if (HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(nIDResource))) {
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
  }
  m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDResource));
  if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  return OnCreateHelper(lpcs, static_cast<CCreateContext*>(lpcs->lpCreateParams)) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (CWnd::OnCreate(lpcs) == -1) return FALSE;
  if (!OnCreateClient(lpcs, pContext)) return FALSE;
  CMenu* menu = GetMenu();
  if (!m_hMenuDefault && menu) m_hMenuDefault = menu->m_hMenu;
  PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
  RecalcLayout();
  return TRUE;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  auto* view = dynamic_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
  if (!view) {
    qWarning("CFrameWnd::CreateView: the view class cannot be created");
    return nullptr;
  }
  // A view that fails to be created deletes itself with its window.
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, nID, pContext))
    return nullptr;
  return view;
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* view = GetActiveView();
  return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* old = m_pViewActive;
  if (pViewNew == old) return;
  m_pViewActive = nullptr;
  if (bNotify && old && old->m_hWnd) old->OnActivateView(FALSE, pViewNew, old);
  m_pViewActive = pViewNew;
  if (bNotify && pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, old);
  // The title follows the active document.
  m_nIdleFlags |= idleTitle;
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
  if (nCmdShow == -1) {
    if (!IsWindowVisible()) nCmdShow = SW_SHOWNORMAL;
    else if (IsIconic()) nCmdShow = SW_RESTORE;
  }
  // Showing brings the frame up; one already showing is raised.
  if (nCmdShow != -1) ShowWindow(nCmdShow);
  else BringWindowToTop();
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* view = GetActiveView();
  if (!view) {
    if (auto* pane = dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)))) {
      view = pane;
      SetActiveView(view, FALSE);
    }
  }
  if (bMakeVisible) {
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    int nCmdShow = -1;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
      // The start-up show state is for the first frame only.
      nCmdShow = app->m_nCmdShow;
      app->m_nCmdShow = -1;
    }
    ActivateFrame(nCmdShow);
    if (view) view->OnActivateView(TRUE, view, view);
  }
  if (pDoc) pDoc->UpdateFrameCounts();
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  UpdateFrameTitleForDocument(bAddToTitle && doc ? doc->GetTitle().GetString() : nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName) {
  CString doc;
  if (lpszDocName) {
    doc = lpszDocName;
    if (m_nWindow > 0) {
      char n[16];
      std::snprintf(n, sizeof n, ":%d", m_nWindow);
      doc += n;
    }
  }
  CString text;
  if (GetStyle() & FWS_PREFIXTITLE) text = lpszDocName ? doc + " - " + m_strTitle : m_strTitle;
  else text = lpszDocName ? m_strTitle + " - " + doc : m_strTitle;
  CString old;
  GetWindowText(old);
  if (old != text) SetWindowText(text);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  if (!hMenuAlt) hMenuAlt = m_hMenuDefault;
  CMenu* current = GetMenu();
  if ((current ? current->m_hMenu : nullptr) != hMenuAlt) SetMenu(CMenu::FromHandle(hMenuAlt));
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (!m_hWnd) return;
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposDefault);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  CString full;
  rMessage = full.LoadString(nID) ? FirstPart(full) : CString();
}

CWnd* CFrameWnd::GetMessageBar() {
  CFrameWnd* top = GetTopLevelFrame();
  CWnd* owner = top ? top : this;
  return CWnd::FromHandlePermanent(::GetDlgItem(owner->m_hWnd, AFX_IDW_STATUS_BAR));
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText) { SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText)); }
void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, nID, 0); }

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  UINT last = m_nIDLastMessage;
  m_nIDLastMessage = UINT(wParam);
  CWnd* bar = GetMessageBar();
  if (!bar) return last;
  CString text;
  if (lParam) text = reinterpret_cast<LPCTSTR>(lParam);
  else if (wParam) GetMessageString(UINT(wParam), text);
  bar->SetWindowText(text);
  return last;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam) {
  return OnSetMessageString(wParam ? wParam : AFX_IDS_IDLEMESSAGE, lParam);
}

// The prompt of the menu item pointed at; the idle prompt once the menu
// closes.
LRESULT CFrameWnd::OnMenuSelectMessage(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam), flags = HIWORD(wParam);
  if (flags == 0xFFFF && lParam == 0) SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
  else SendMessage(WM_SETMESSAGESTRING, (flags & (MF_POPUP | MF_SEPARATOR)) ? 0 : id);
  return 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  UINT flags = m_nIdleFlags;
  m_nIdleFlags = 0;
  if (flags & idleMenu) OnUpdateFrameMenu(nullptr);
  if (flags & idleTitle) OnUpdateFrameTitle(TRUE);
  if (flags & idleLayout) RecalcLayout((flags & idleNotify) != 0);
  // Floating bars are not among the frame's descendants.
  for (CControlBar* bar : std::vector<CControlBar*>(m_listControlBars))
    if (bar->m_hWnd && bar->IsFloating()) bar->SendMessage(WM_IDLEUPDATECMDUI, wParam, 0);
  return 0;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active view (and through it its document), the frame, the application.
  if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) { return CWnd::OnCommand(wParam, lParam); }

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable &&
      ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg))
    return TRUE;
  return CWnd::PreTranslateMessage(pMsg);
}

void CFrameWnd::UpdateCmdUIOfMenu(CMenu* pPopup) {
  CCmdUI state;
  state.m_pMenu = pPopup;
  state.m_nIndexMax = UINT(pPopup->GetMenuItemCount());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = pPopup->GetMenuItemID(int(state.m_nIndex));
    if (state.m_nID == 0) continue;  // separator
    if (state.m_nID == UINT(-1)) {
      // A sub-menu: it is updated when it opens.
      continue;
    }
    state.m_pSubMenu = nullptr;
    // The system's own commands (0xF000 and up) are not ours to disable.
    state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
  }
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
  if (bSysMenu || !pPopupMenu) return;
  UpdateCmdUIOfMenu(pPopupMenu);
}

void CFrameWnd::OnClose() {
  // In print preview the active view is the preview, which shows the same
  // document: it is asked about as the view itself would be, and a frame the
  // user keeps stays in preview with what was typed.
  CDocument* doc = GetActiveDocument();
  if (doc && !doc->CanCloseFrame(this)) return;
  if (CPreviewView* preview = CPreviewView::OfFrame(this)) {
    // The view ends its printing and gets its place back before the frame goes.
    HWND self = m_hWnd;
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    if (!::IsWindow(self)) return;
    doc = GetActiveDocument();
  }
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    if (!doc && !app->SaveAllModified()) return;
    // Closing the documents may take this frame with them (SDI): the main
    // window gone ends the application.
    HWND self = m_hWnd;
    app->CloseAllDocuments(FALSE);
    if (!::IsWindow(self)) return;
  }
  if (doc) doc->PreCloseFrame(this);
  DestroyWindow();
}

BOOL CFrameWnd::OnQueryEndSession() {
  // The main window answers for the documents: each saves or settles what
  // it holds, and one the user keeps stops the session's end.
  CWinApp* app = AfxGetApp();
  return app && app->m_pMainWnd == this ? app->SaveAllModified() : TRUE;
}

void CFrameWnd::OnDestroy() {
  // The small frames of floating bars go with the frame, their bars in them.
  for (CControlBar* bar : std::vector<CControlBar*>(m_listControlBars))
    if (bar->m_pDockFrame) bar->m_pDockFrame->DestroyWindow();
  // The default menu goes with the frame, not a menu lent to it.
  if (m_hMenuDefault) {
    CMenu* current = GetMenu();
    if (!current || current->m_hMenu != m_hMenuDefault) SetMenu(CMenu::FromHandle(m_hMenuDefault));
  }
  CWnd::OnDestroy();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  // The focus belongs in the view.
  if (CView* view = GetActiveView(); view && view->m_hWnd) view->SetFocus();
  else CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CWnd::OnActivate(nState, pWndOther, bMinimized);
  if (CView* view = GetActiveView(); view && view->m_hWnd) view->OnActivateFrame(nState, this);
}

// ---- Modal state ----
void CFrameWnd::BeginModalState() {
  if (m_cModalStack++ > 0) return;
  // The top-level windows this frame owns go quiet with it; those already
  // disabled stay as they are afterwards.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    HWND h = AfxHwndOfWidget(w);
    if (h && h != m_hWnd && ::GetWindow(h, GW_OWNER) == m_hWnd && ::IsWindowEnabled(h) &&
        std::find(m_modalDisabled.begin(), m_modalDisabled.end(), h) == m_modalDisabled.end()) {
      m_modalDisabled.push_back(h);
      ::EnableWindow(h, FALSE);
    }
  }
  if (IsWindowEnabled()) {
    m_modalDisabled.push_back(m_hWnd);
    EnableWindow(FALSE);
  }
}

void CFrameWnd::EndModalState() {
  if (m_cModalStack == 0 || --m_cModalStack > 0) return;
  std::vector<HWND> disabled;
  disabled.swap(m_modalDisabled);
  for (HWND h : disabled)
    if (::IsWindow(h)) ::EnableWindow(h, TRUE);
}

// ---- Control bars ----
namespace {
const UINT kSides[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};

DWORD AlignOfSide(UINT nDockBarID) {
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT: return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
    default: return 0;
  }
}

CString BarSection(LPCTSTR name, int n) {
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "-Bar%d", n);
  return CString(name) + suffix;
}

}  // namespace

CPoint CFrameWnd::FloatPointOnScreen(CPoint pt) {
  QRect desk;
  for (QScreen* screen : QGuiApplication::screens()) desk |= screen->availableGeometry();
  if (desk.isEmpty()) return pt;
  return CPoint(std::clamp<int>(pt.x, desk.left(), std::max(desk.left(), desk.right() - 40)),
                std::clamp<int>(pt.y, desk.top(), std::max(desk.top(), desk.bottom() - 20)));
}

void CFrameWnd::AddControlBar(CControlBar* pBar) {
  if (pBar && std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end())
    m_listControlBars.push_back(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
  m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), pBar),
                          m_listControlBars.end());
  m_arrDockOrder.erase(std::remove(m_arrDockOrder.begin(), m_arrDockOrder.end(), pBar), m_arrDockOrder.end());
}

std::vector<CControlBar*> CFrameWnd::DockedBars(UINT nDockBarID, CControlBar* pExcept) {
  std::vector<CControlBar*> out;
  for (CControlBar* bar : m_arrDockOrder)
    if (bar != pExcept && bar->m_hWnd && bar->GetParent() == this && !bar->IsFloating() && bar->IsVisible() &&
        bar->GetDockBarID() == nDockBarID)
      out.push_back(bar);
  return out;
}

namespace {
CRect ScreenRectOf(CWnd* w) {
  CRect r;
  w->GetWindowRect(&r);
  return r;
}

// Whether a bar at rect lies before (outside of) point on side: rows are
// counted from the frame's edge inwards.
bool RowBefore(UINT side, const CRect& rect, CPoint point) {
  CPoint c = rect.CenterPoint();
  switch (side) {
    case AFX_IDW_DOCKBAR_TOP: return c.y < point.y;
    case AFX_IDW_DOCKBAR_BOTTOM: return c.y > point.y;
    case AFX_IDW_DOCKBAR_LEFT: return c.x < point.x;
    default: return c.x > point.x;
  }
}
}  // namespace

// The room docking bars share (screen): the client area without the bars
// that stay fixed along its edges (the status bar).
static CRect DockArea(CFrameWnd* frame) {
  CRect area;
  frame->GetClientRect(&area);
  frame->ClientToScreen(&area);
  for (CControlBar* bar : frame->m_listControlBars) {
    if (!bar->m_hWnd || bar->m_dwDockStyle || bar->IsFloating() || !bar->IsVisible() || bar->GetParent() != frame)
      continue;
    CRect r = ScreenRectOf(bar);
    switch (bar->GetDockBarID()) {
      case AFX_IDW_DOCKBAR_TOP: area.top = std::max(area.top, r.bottom); break;
      case AFX_IDW_DOCKBAR_BOTTOM: area.bottom = std::min(area.bottom, r.top); break;
      case AFX_IDW_DOCKBAR_LEFT: area.left = std::max(area.left, r.right); break;
      default: area.right = std::min(area.right, r.left); break;
    }
  }
  return area;
}

UINT CFrameWnd::DockSideAt(CControlBar* pBar, CPoint pt) {
  if (!pBar || !m_hWnd || !pBar->CanDrag()) return 0;
  const CRect area = DockArea(this);
  const int snap = CDockContext::kSnap, outside = CDockContext::kOutside;
  UINT best = 0;
  int bestDepth = 0;
  for (UINT side : kSides) {
    DWORD align = AlignOfSide(side);
    if (!(pBar->m_dwDockStyle & align) || !(m_dwDockStyle & align)) continue;
    // The band along the edge its bars take (the dragged one among them),
    // widened by the snap distance.
    int reach = 0;
    for (CControlBar* bar : DockedBars(side, nullptr)) {
      CRect r = ScreenRectOf(bar);
      reach = std::max<int>(reach, side == AFX_IDW_DOCKBAR_TOP      ? r.bottom - area.top
                                   : side == AFX_IDW_DOCKBAR_BOTTOM ? area.bottom - r.top
                                   : side == AFX_IDW_DOCKBAR_LEFT   ? r.right - area.left
                                                                    : area.right - r.left);
    }
    bool horz = side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM;
    if (horz ? (pt.x < area.left - outside || pt.x >= area.right + outside)
             : (pt.y < area.top - outside || pt.y >= area.bottom + outside))
      continue;
    int depth = side == AFX_IDW_DOCKBAR_TOP      ? pt.y - area.top
                : side == AFX_IDW_DOCKBAR_BOTTOM ? area.bottom - 1 - pt.y
                : side == AFX_IDW_DOCKBAR_LEFT   ? pt.x - area.left
                                                 : area.right - 1 - pt.x;
    if (depth < -outside || depth >= reach + snap) continue;
    if (!best || depth < bestDepth) {
      best = side;
      bestDepth = depth;
    }
  }
  return best;
}

CRect CFrameWnd::DockRectAt(CControlBar* pBar, UINT nDockBarID, CPoint pt) {
  const CRect area = DockArea(this);
  bool horz = nDockBarID == AFX_IDW_DOCKBAR_TOP || nDockBarID == AFX_IDW_DOCKBAR_BOTTOM;
  CSize size = pBar->CalcFixedLayout(FALSE, horz);
  size.cx = std::min<LONG>(size.cx, std::max<LONG>(area.Width(), 0));
  size.cy = std::min<LONG>(size.cy, std::max<LONG>(area.Height(), 0));
  // Beside the row the pointer is in: after the rows before it.
  std::vector<CControlBar*> bars = DockedBars(nDockBarID, pBar);
  CRect last(area);
  bool any = false;
  for (CControlBar* bar : bars) {
    CRect r = ScreenRectOf(bar);
    if (!RowBefore(nDockBarID, r, pt)) break;
    last = r;
    any = true;
  }
  // Upright bars stand below the rows along the top.
  int top = area.top;
  if (!horz)
    for (CControlBar* bar : DockedBars(AFX_IDW_DOCKBAR_TOP, pBar)) top = std::max<int>(top, ScreenRectOf(bar).bottom);
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: {
      int y = any ? last.bottom : area.top;
      return CRect(area.left, y, area.left + size.cx, y + size.cy);
    }
    case AFX_IDW_DOCKBAR_BOTTOM: {
      int y = any ? last.top : area.bottom;
      return CRect(area.left, y - size.cy, area.left + size.cx, y);
    }
    case AFX_IDW_DOCKBAR_LEFT: {
      int x = any ? last.right : area.left;
      return CRect(x, top, x + size.cx, top + size.cy);
    }
    default: {
      int x = any ? last.left : area.right;
      return CRect(x - size.cx, top, x, top + size.cy);
    }
  }
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
  if (!pBar || !pBar->m_hWnd) return;
  // A bar without a docking style of its own goes where it is asked.
  auto allowed = [&](UINT side) {
    DWORD align = AlignOfSide(side);
    return align && (!pBar->m_dwDockStyle || (pBar->m_dwDockStyle & align)) &&
           (!m_dwDockStyle || (m_dwDockStyle & align));
  };
  UINT side = nDockBarID;
  if (side == 0) {
    side = pBar->IsFloating() ? pBar->m_nMRUDockID : pBar->GetDockBarID();
    if (!allowed(side)) side = 0;
    for (UINT s : kSides)
      if (!side && allowed(s)) side = s;
  }
  if (!allowed(side)) {
    qWarning("CFrameWnd::DockControlBar: the bar may not dock on side %#x", side);
    return;
  }
  AddControlBar(pBar);
  pBar->m_pDockSite = this;
  // Its row: kept when it goes back to its side, under the rectangle when
  // one is given, else the innermost one of the side.
  auto known = std::find(m_arrDockOrder.begin(), m_arrDockOrder.end(), pBar);
  bool keepRow = known != m_arrDockOrder.end() && !lpRect &&
                 (pBar->IsFloating() ? pBar->m_nMRUDockID == side : pBar->GetDockBarID() == side);
  if (!keepRow) {
    std::vector<CControlBar*> rows = DockedBars(side, pBar);
    size_t before = rows.size();
    if (lpRect) {
      CPoint at = CRect(*lpRect).CenterPoint();
      before = 0;
      while (before < rows.size() && RowBefore(side, ScreenRectOf(rows[before]), at)) ++before;
    }
    if (known != m_arrDockOrder.end()) m_arrDockOrder.erase(known);
    auto where = m_arrDockOrder.end();
    if (before < rows.size()) where = std::find(m_arrDockOrder.begin(), m_arrDockOrder.end(), rows[before]);
    else if (!rows.empty()) where = std::find(m_arrDockOrder.begin(), m_arrDockOrder.end(), rows.back()) + 1;
    m_arrDockOrder.insert(where, pBar);
  }
  if (CMiniDockFrameWnd* mini = pBar->m_pDockFrame) {
    bool visible = (pBar->GetStyle() & WS_VISIBLE) != 0;
    pBar->SetParent(this);
    pBar->m_pDockFrame = nullptr;
    mini->DestroyWindow();
    if (visible) pBar->ShowWindow(SW_SHOWNOACTIVATE);
  }
  pBar->SetBarStyle((pBar->GetBarStyle() & ~DWORD(CBRS_ALIGN_ANY | CBRS_FLOATING)) | AlignOfSide(side));
  pBar->m_nMRUDockID = side;
  // Its buttons now run the other way.
  pBar->Invalidate();
  RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (!pBar || !pBar->m_hWnd) return;
  AddControlBar(pBar);
  pBar->m_pDockSite = this;
  CMiniDockFrameWnd* mini = pBar->m_pDockFrame;
  if (!mini) {
    mini = new CMiniDockFrameWnd;
    if (!mini->Create(this, pBar, point)) {
      delete mini;
      qWarning("CFrameWnd::FloatControlBar: the small frame cannot be made");
      return;
    }
    pBar->m_nMRUDockID = pBar->GetDockBarID();
    pBar->m_pDockFrame = mini;
    pBar->SetParent(mini);
  }
  pBar->m_ptMRUFloatPos = point;
  DWORD align = (dwStyle & CBRS_ALIGN_ANY) ? (dwStyle & CBRS_ALIGN_ANY) : CBRS_ALIGN_TOP;
  pBar->SetBarStyle((pBar->GetBarStyle() & ~DWORD(CBRS_ALIGN_ANY)) | CBRS_FLOATING | align);
  mini->RecalcLayout();
  mini->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (pBar->GetStyle() & WS_VISIBLE) mini->ShowWindow(SW_SHOWNOACTIVATE);
  pBar->Invalidate();
  RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
  if (!pBar) return;
  pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
  if (bDelay) DelayRecalcLayout();
  else RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  for (CControlBar* bar : m_listControlBars)
    if (bar->m_hWnd && UINT(bar->GetDlgCtrlID()) == nID) return bar;
  return dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, int(nID))));
}

void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const {
  CWinApp* app = AfxGetApp();
  if (!app || !lpszProfileName) return;
  // The docked rows in order, outermost first, then the other bars.
  std::vector<CControlBar*> bars;
  for (CControlBar* bar : m_arrDockOrder)
    if (bar->m_hWnd && std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) != m_listControlBars.end())
      bars.push_back(bar);
  for (CControlBar* bar : m_listControlBars)
    if (bar->m_hWnd && std::find(bars.begin(), bars.end(), bar) == bars.end()) bars.push_back(bar);
  app->WriteProfileInt(CString(lpszProfileName) + "-Summary", "Bars", int(bars.size()));
  for (size_t i = 0; i < bars.size(); ++i) {
    CControlBar* bar = bars[i];
    CString section = BarSection(lpszProfileName, int(i));
    app->WriteProfileString(section, nullptr, nullptr);
    app->WriteProfileInt(section, "BarID", bar->GetDlgCtrlID());
    // Only what differs from the default is written.
    if (!bar->IsVisible()) app->WriteProfileInt(section, "Visible", 0);
    if (bar->IsFloating() && bar->m_pDockFrame) {
      CRect r;
      bar->m_pDockFrame->GetWindowRect(&r);
      app->WriteProfileInt(section, "Floating", 1);
      app->WriteProfileInt(section, "XPos", r.left);
      app->WriteProfileInt(section, "YPos", r.top);
      app->WriteProfileInt(section, "MRUDockID", int(bar->m_nMRUDockID));
    } else {
      app->WriteProfileInt(section, "DockBarID", int(bar->GetDockBarID()));
      // Where a double click floats it again.
      if (bar->HasFloated()) {
        app->WriteProfileInt(section, "XPos", bar->m_ptMRUFloatPos.x);
        app->WriteProfileInt(section, "YPos", bar->m_ptMRUFloatPos.y);
      }
    }
  }
}

void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName) {
  CWinApp* app = AfxGetApp();
  if (!app || !lpszProfileName) return;
  // A damaged layout names at most one entry per possible bar id; entries
  // that name no bar, or no side, are passed over.
  int n = std::clamp(int(app->GetProfileInt(CString(lpszProfileName) + "-Summary", "Bars", 0)), 0,
                     AFX_IDW_CONTROLBAR_LAST - AFX_IDW_CONTROLBAR_FIRST + 1);
  // The rows come back in the saved order, after those of bars the layout
  // does not name.
  std::vector<CControlBar*> named;
  for (int i = 0; i < n; ++i) {
    CControlBar* bar = GetControlBar(app->GetProfileInt(BarSection(lpszProfileName, i), "BarID", 0));
    if (bar && std::find(named.begin(), named.end(), bar) == named.end()) named.push_back(bar);
  }
  for (CControlBar* bar : named)
    m_arrDockOrder.erase(std::remove(m_arrDockOrder.begin(), m_arrDockOrder.end(), bar), m_arrDockOrder.end());
  const int kNone = int(CControlBar::kNoFloatPos);
  for (int i = 0; i < n; ++i) {
    CString section = BarSection(lpszProfileName, i);
    CControlBar* bar = GetControlBar(app->GetProfileInt(section, "BarID", 0));
    if (!bar) continue;
    const CPoint pos(int(app->GetProfileInt(section, "XPos", kNone)), int(app->GetProfileInt(section, "YPos", kNone)));
    // A bar that does not dock (the status bar) stays where the frame put
    // it, whatever a damaged layout says.
    if (bar->m_dwDockStyle && app->GetProfileInt(section, "Floating", 0)) {
      FloatControlBar(bar, FloatPointOnScreen(pos.x == kNone || pos.y == kNone ? CPoint(0, 0) : pos));
      // After floating, which takes the side it leaves as the last one.
      UINT mru = app->GetProfileInt(section, "MRUDockID", 0);
      if (AlignOfSide(mru)) bar->m_nMRUDockID = mru;
    } else if (UINT side = app->GetProfileInt(section, "DockBarID", 0); bar->m_dwDockStyle && AlignOfSide(side)) {
      DockControlBar(bar, side);
      if (pos.x != kNone && pos.y != kNone) bar->m_ptMRUFloatPos = FloatPointOnScreen(pos);
    }
    // A floating bar (or one the layout could not dock) keeps its row for
    // when it docks again.
    if (bar->m_dwDockStyle && std::find(m_arrDockOrder.begin(), m_arrDockOrder.end(), bar) == m_arrDockOrder.end())
      m_arrDockOrder.push_back(bar);
    ShowControlBar(bar, app->GetProfileInt(section, "Visible", 1) != 0, TRUE);
  }
  RecalcLayout();
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
  CControlBar* bar = GetControlBar(pCmdUI->m_nID);
  if (!bar) {
    pCmdUI->ContinueRouting();
    return;
  }
  pCmdUI->SetCheck(bar->IsWindowVisible() ? 1 : 0);
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
  CControlBar* bar = GetControlBar(nID);
  if (!bar) return FALSE;
  ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
  return TRUE;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
  int vk = pCmdUI->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL : pCmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK : VK_SCROLL;
  pCmdUI->Enable((::GetKeyState(vk) & 1) != 0);
}

// ---- CWnd helpers over frames ----
CFrameWnd* CWnd::GetParentFrame() const {
  for (CWnd* w = GetParent(); w; w = w->GetParent())
    if (auto* frame = dynamic_cast<CFrameWnd*>(w)) return frame;
  return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  auto* frame = dynamic_cast<CFrameWnd*>(const_cast<CWnd*>(this));
  if (!frame) frame = GetParentFrame();
  while (frame) {
    CFrameWnd* up = frame->GetParentFrame();
    if (!up) break;
    frame = up;
  }
  return frame;
}

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
  AFX_SIZEPARENTPARAMS layout{};
  CRect client;
  if (lpRectClient) client = *lpRectClient;
  else GetClientRect(&client);
  layout.rect = client;
  layout.bStretch = bStretch;
  CWnd* leftOver = nullptr;
  // Fixed bars (the status bar) keep the outer edges; docking bars come
  // inside them, those along the top and the bottom across the whole width,
  // then the upright ones in the height that is left.
  std::vector<CWnd*> docked, upright;
  for (CWnd* child = GetTopWindow(); child; child = child->GetNextWindow()) {
    UINT id = UINT(child->GetDlgCtrlID());
    if (id == nIDLeftOver) leftOver = child;
    else if (id >= nIDFirst && id <= nIDLast && (nFlag != reposQuery || child->IsWindowVisible())) {
      auto* bar = dynamic_cast<CControlBar*>(child);
      if (bar && bar->IsVertDocked()) upright.push_back(child);
      else if (bar && bar->m_dwDockStyle) docked.push_back(child);
      else child->SendMessage(WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
  }
  // Docked rows in the frame's order, outermost first; bars never docked
  // keep their window order ahead of them.
  if (auto* frame = dynamic_cast<CFrameWnd*>(this)) {
    auto row = [frame](CWnd* w) {
      auto it = std::find(frame->m_arrDockOrder.begin(), frame->m_arrDockOrder.end(), dynamic_cast<CControlBar*>(w));
      return it == frame->m_arrDockOrder.end() ? -1 : int(it - frame->m_arrDockOrder.begin());
    };
    auto byRow = [&row](CWnd* a, CWnd* b) { return row(a) < row(b); };
    std::stable_sort(docked.begin(), docked.end(), byRow);
    std::stable_sort(upright.begin(), upright.end(), byRow);
  }
  for (CWnd* child : docked) child->SendMessage(WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  for (CWnd* child : upright) child->SendMessage(WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  if (nFlag == reposQuery) {
    if (lpRectParam) *lpRectParam = layout.rect;
    return;
  }
  CRect rest(layout.rect);
  if (nFlag == reposExtra && lpRectParam) {
    rest.left += lpRectParam->left;
    rest.top += lpRectParam->top;
    rest.right -= lpRectParam->right;
    rest.bottom -= lpRectParam->bottom;
  }
  if (leftOver && rest.Width() >= 0 && rest.Height() >= 0) {
    CRect now;
    leftOver->GetWindowRect(&now);
    ScreenToClient(&now);
    if (now != rest) leftOver->MoveWindow(&rest);
  }
}
