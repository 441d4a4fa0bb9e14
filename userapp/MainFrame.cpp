/*
 * Runs the program's MDI main window: its window class, bars, remembered placement, menus and
 * shutdown. Closing the window or ending the session first ends print previews and then settles
 * the open forms, and a form that refuses stops it. When a popup drops down, the Edit menu is
 * rebuilt for the active form and the entries of the recent lists get readable captions. The
 * placement and the maximized flag pass from one run to the next through the profile. Text sent by
 * WM_COPYDATA goes to the application to be opened.
 */
#include "userapp/MainFrame.h"

#include <cstring>
#include <vector>

#include "ui/Document.h"
#include "ui/FrameIds.h"
#include "ui/MsgCrackers.h"
#include "ui/Menu.h"
#include "ui/PreviewView.h"
#include "commonui/FormRecentFileList.h"
#include "formmodel/VyrDoc.h"
#include "userapp/OptionsDlg.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundView.h"

namespace {
const char kWindowClass[] = "PemmixClass";
enum : UINT {
  IDR_FORM_MENU = 4,
  ID_EDIT_ZOOM = 5013,
  ID_EDIT_LAUNCH = 5005,
  ID_EDIT_POPUP_KEEP = 5044,
  ID_PROGRESS_PANE = 5057,
  ID_VIEW_OPTIONS = 5011,
  IDS_LOADING = 33254,
};
// Posted by ShowWorkText: handled once the work that showed the text is
// done and the program takes the user's input again.
constexpr UINT kWorkTextDone = WM_APP + 0x93;
const UINT kIndicators[] = {0, ID_PROGRESS_PANE, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
// Where the window's rectangle is remembered.
const CProfileRectNames kPlacement{"Initialization", "HorizPos", "VertPos", "Width", "Height"};

// The edit commands of a form's Edit popup and the code each is asked
// about.
const struct {
  UINT id;
  UINT code;
} kEditCommands[] = {{ID_EDIT_UNDO, 0}, {ID_EDIT_CUT, 1},  {ID_EDIT_COPY, 2},  {ID_EDIT_PASTE, 3},
                     {ID_EDIT_CLEAR, 4}, {ID_EDIT_ZOOM, 5}, {ID_EDIT_LAUNCH, 6}};

// A table form's Edit menu is its grid's context menu for what is
// selected: these items are grayed while their grid command is disabled.
struct CGridEditGrey {
  UINT nMenu;
  int nCode;
  UINT items[3];
};
// A row reads: in context menu nMenu, gray the items while command nCode is disabled; unused
// places hold 0. So {8, 17, {5022, 5049}} grays two items of menu 8 when command 17 is disabled.
const CGridEditGrey kGridEditGreys[] = {
    {7, 4, {5029, 5023, 5024}}, {7, 5, {5032}},  {7, 8, {5037}},        {7, 26, {5066}}, {7, 25, {5065}},
    {8, 16, {5020}},            {8, 19, {5025}}, {8, 20, {5026}},       {8, 17, {5022, 5049}},
    {8, 4, {5029}},             {8, 5, {5032}},  {8, 8, {5037}},        {9, 0, {5028}},  {9, 1, {5027}},
    {9, 2, {5031}},             {9, 4, {5029}},  {9, 5, {5032}},        {9, 3, {5033}},  {9, 8, {5037}},
    {12, 14, {5050, 5051}},
};
constexpr int kGridLaunchCode = 6;
constexpr UINT kGridLaunchItem = 5030, kGridEditLobItem = 5052;

// Appends the items of one popup to another (separators, strings and
// their states).
void CopyMenuItems(const CMenu& from, CMenu& to) {
  for (int i = 0, n = from.GetMenuItemCount(); i < n; ++i) {
    const UINT state = from.GetMenuState(UINT(i), MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      to.AppendMenu(MF_SEPARATOR);
      continue;
    }
    CString text;
    from.GetMenuString(UINT(i), text, MF_BYPOSITION);
    to.AppendMenu(MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)), from.GetMenuItemID(i), text);
  }
}

// Splits text at sep into at most n parts; the last part keeps the rest.
std::vector<CString> Split(const CString& text, char sep) {
  std::vector<CString> parts;
  int from = 0;
  // Empty parts are kept, and a text without the separator comes back as one part, so the result
  // is never empty. A caller that needs a certain number of parts must check the count.
  for (int at; (at = text.Find(sep, from)) >= 0; from = at + 1) parts.push_back(text.Mid(from, at - from));
  parts.push_back(text.Mid(from));
  return parts;
}
}  // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_QUERYENDSESSION()
  ON_WM_SHOWWINDOW()
  ON_WM_INITMENUPOPUP()
  ON_WM_COPYDATA()
  ON_COMMAND(ID_VIEW_OPTIONS, OnViewOptions)
  ON_MESSAGE(kWorkTextDone, OnWorkTextDone)
END_MESSAGE_MAP()

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  WNDCLASS wc{};
  // The class is registered once, based on the one the base class chose, and a frame created later
  // finds it. Without the two redraw styles a resize does not repaint the whole window.
  if (!GetClassInfo(nullptr, kWindowClass, &wc)) {
    if (!cs.lpszClass || !GetClassInfo(nullptr, cs.lpszClass, &wc)) wc = WNDCLASS{};
    wc.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
    wc.lpszClassName = kWindowClass;
    wc.hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(kResourceId));
    if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
  }
  cs.lpszClass = kWindowClass;
  return TRUE;
}

// The argument is ignored: FALSE keeps the active document's name out of the frame's title.
void CMainFrame::OnUpdateFrameTitle(BOOL) { CMDIFrameWnd::OnUpdateFrameTitle(FALSE); }

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  // Set before the base call, because the framework moves a frame's scroll styles to the MDI
  // client window it creates there.
  lpcs->style |= WS_HSCROLL | WS_VSCROLL;
  if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  CString section;
  section.LoadString(AFX_IDS_APP_TITLE);
  m_bDocumentMaximized = AfxGetApp()->GetProfileInt(section, "DocumentMaximized", 0) != 0;
  if (!m_wndToolBar.Create(this) || !m_wndToolBar.LoadToolBar(kResourceId)) return -1;
  if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kIndicators, 5)) return -1;
  m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  return 0;
}

void CMainFrame::OnShowWindow(BOOL bShow, UINT nStatus) {
  CMDIFrameWnd::OnShowWindow(bShow, nStatus);
  const CRect rc = ReadProfileRect(kPlacement, CRect(0, 0, 640, 480));
  MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
}

void CMainFrame::EndPrintPreviews() {
  CWnd* pClient = CWnd::FromHandle(m_hWndMDIClient);
  for (CWnd* pChild = pClient ? pClient->GetWindow(GW_CHILD) : nullptr; pChild;) {
    // The next sibling is fetched first, because closing a preview can change the order of the
    // windows or destroy this one.
    CWnd* pNext = pChild->GetWindow(GW_HWNDNEXT);
    auto* pFrame = dynamic_cast<CFrameWnd*>(pChild);
    if (auto* pPreview = pFrame ? dynamic_cast<CPreviewView*>(pFrame->GetActiveView()) : nullptr)
      pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    pChild = pNext;
  }
}

void CMainFrame::OnClose() {
  // Written before any form is asked, so the placement is kept even when one refuses and the
  // program stays open.
  WriteProfileNormalRect(*this, kPlacement);
  auto* app = OrlundApp();
  // A form in print preview is settled as every other form: its preview
  // ends first. One that stays (nothing else ends it) keeps the program.
  EndPrintPreviews();
  if (app && app->IsInPrintPreview()) return;
  CFrameWnd* previous = nullptr;
  // Each round closes the active child and the next one becomes active; with none left,
  // GetActiveFrame returns this frame. With children A and B the rounds are A, B, end. If B
  // survives its WM_CLOSE it comes up again as previous, and the loop stops instead of running
  // forever.
  for (CFrameWnd* active = GetActiveFrame(); active && active != this; active = GetActiveFrame()) {
    CDocument* doc = active->GetActiveDocument();
    if (doc && !doc->CanCloseFrame(active)) return;
    if (active == previous) break;  // a child that stays open
    previous = active;
    active->SendMessage(WM_CLOSE);
  }
  CMDIFrameWnd::OnClose();
}

BOOL CMainFrame::OnQueryEndSession() {
  auto* app = OrlundApp();
  EndPrintPreviews();
  if (app && app->IsInPrintPreview()) return FALSE;
  // Each form in turn is brought up and settled as Exit settles it; the
  // first the user keeps (Cancel) stays up and keeps the session.
  std::vector<HWND> forms;
  CWnd* pClient = CWnd::FromHandle(m_hWndMDIClient);
  for (CWnd* pChild = pClient ? pClient->GetWindow(GW_CHILD) : nullptr; pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
    forms.push_back(pChild->m_hWnd);
  // The handles were collected first because MDIActivate changes the window order that walk
  // follows. A handle whose window is gone by now yields null from FromHandlePermanent and is
  // skipped.
  for (HWND hForm : forms) {
    auto* pFrame = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(hForm));
    CDocument* pDoc = pFrame ? pFrame->GetActiveDocument() : nullptr;
    if (!pDoc) continue;
    MDIActivate(pFrame);
    if (!pDoc->SaveModified()) return FALSE;
  }
  return TRUE;
}

BOOL CMainFrame::DestroyWindow() {
  CString section;
  section.LoadString(AFX_IDS_APP_TITLE);
  AfxGetApp()->WriteProfileInt(section, "DocumentMaximized", m_bDocumentMaximized ? 1 : 0);
  m_progress.Destroy();
  return CMDIFrameWnd::DestroyWindow();
}

void CMainFrame::BeginProgress(UINT nRange, UINT, BOOL bShowMessage) {
  m_progress.Begin(*this, m_wndStatusBar, 1, nRange, bShowMessage ? UINT(IDS_LOADING) : 0u);
}

int CMainFrame::StepProgress() { return m_progress.Step(); }

void CMainFrame::EndProgress() { m_progress.End(*this); }

void CMainFrame::ShowWorkText(UINT nId) {
  // Sent, so the text shows at once, while the reset is posted and waits in the queue until
  // messages are handled again.
  SendMessage(WM_SETMESSAGESTRING, nId, 0);
  PostMessage(kWorkTextDone, nId, 0);
}

LRESULT CMainFrame::OnWorkTextDone(WPARAM wParam, LPARAM) {
  // Resets only its own text: if another message was set in the meantime, m_nIDLastMessage differs
  // and that message stays.
  if (m_nIDLastMessage == UINT(wParam)) SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
  return 0;
}

BOOL CMainFrame::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct) {
  if (pCopyDataStruct && pCopyDataStruct->lpData) {
    // A sender that counts the terminating zero (the designer's Run does)
    // ends the text there: the zero is no character of a path or password.
    const char* pData = static_cast<const char*>(pCopyDataStruct->lpData);
    // cbData bounds the scan, so data without a zero is read to its end and no further. Five bytes
    // holding abcd and a zero give 4 characters.
    CString text(pData, int(strnlen(pData, pCopyDataStruct->cbData)));
    if (IsIconic()) ShowWindow(SW_RESTORE);
    if (auto* app = OrlundApp()) app->OpenFromCommandText(text);
  }
  return CMDIFrameWnd::OnCopyData(pWnd, pCopyDataStruct);
}

CString RecentEntryCaption(const CString& strItem) {
  CString text = strItem;
  // In these entries &slash; stands for a backslash and &bslash; for a slash, the reverse of what
  // the names suggest.
  ReplaceString(text, "&slash;", "\\");
  ReplaceString(text, "&bslash;", "/");
  ReplaceString(text, "&quot;", "\"");
  int blank = text.Find(' ');
  if (blank < 0) return strItem;
  CString prefix = text.Left(blank + 1);
  CServerFormMenuText serverForm;
  if (ParseServerFormMenuText(text, serverForm)) return serverForm.Caption();
  int cr = text.Find('\r');
  if (cr >= 0) {
    // With the prefix "&1 " and the parts S, O, T and 112 the caption is "&1 S: O.T Grid Layout At
    // end in Exclusive mode". A first flag of 0 ends the caption at Form Layout and ignores the
    // other two; one that is neither 0 nor 1 reads as read only.
    std::vector<CString> p = Split(text.Mid(cr + 1), '\r');
    if (p.size() < 4) return strItem;
    const CString& flags = p[3];
    if (flags.GetLength() != 3) return strItem;
    CString caption = prefix + p[0] + ": " + p[1] + "." + p[2];
    if (flags[0] == '0') return caption + " Form Layout";
    caption += flags[0] == '1' ? " Grid Layout" : " Grid Layout (read only)";
    if (flags[1] == '1') caption += " At end";
    if (flags[2] == '1') caption += " in Shared mode";
    else if (flags[2] == '2') caption += " in Exclusive mode";
    return caption;
  }
  return strItem;
}

void CMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  CMDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
  if (bSysMenu || !pPopupMenu) return;
  RebuildEditMenu(pPopupMenu);
  if (pPopupMenu->GetMenuItemCount() == 0) return;
  UINT first = pPopupMenu->GetMenuItemID(0);
  // Only a popup that starts with the first entry of a recent list is relabelled. Each item keeps
  // its ID, so the new caption still runs the same command.
  if (first != ID_FILE_MRU_FIRST && first != ID_ORLUND_RECENT_FORM_FIRST && first != ID_ORLUND_RECENT_WIZARD_FIRST) return;
  for (int i = 0; i < pPopupMenu->GetMenuItemCount(); ++i) {
    UINT id = pPopupMenu->GetMenuItemID(i);
    CString item;
    pPopupMenu->GetMenuString(UINT(i), item, MF_BYPOSITION);
    CString caption = RecentEntryCaption(item);
    if (caption != item) pPopupMenu->ModifyMenu(UINT(i), MF_BYPOSITION | MF_STRING, id, caption);
  }
}

void CMainFrame::RebuildEditMenu(CMenu* pPopupMenu) {
  BOOL bMaximized = FALSE;
  MDIGetActive(&bMaximized);
  CMenu* pBar = GetMenu();
  // A maximized child puts its system menu at place 0 of the menu bar, which moves Edit from 1 to
  // 2.
  CMenu* pEdit = pBar ? pBar->GetSubMenu(bMaximized ? 2 : 1) : nullptr;
  if (!pEdit || pEdit->GetSafeHmenu() != pPopupMenu->GetSafeHmenu()) return;
  if (pEdit->GetMenuItemCount() > 0 && pEdit->GetMenuItemID(0) == ID_EDIT_POPUP_KEEP) return;
  CFrameWnd* pActive = GetActiveFrame();
  auto* pView = dynamic_cast<COrlundView*>(pActive ? pActive->GetActiveView() : nullptr);
  if (!pView) return;
  // A table form takes its Edit menu from its grid's context menus; a
  // designed form from the form menu.
  if (pView->GetViewMode() == 1) {
    RebuildGridEditMenu(*pView, *pEdit);
    return;
  }
  CMenu formMenu;
  if (!formMenu.LoadMenu(IDR_FORM_MENU) || !formMenu.GetSubMenu(1)) return;
  while (pEdit->GetMenuItemCount() > 0) pEdit->DeleteMenu(0, MF_BYPOSITION);
  CopyMenuItems(*formMenu.GetSubMenu(1), *pEdit);
  for (const auto& c : kEditCommands)
    pEdit->EnableMenuItem(c.id, MF_BYCOMMAND | (pView->CanEditCommand(c.code) ? MF_ENABLED : MF_GRAYED));
}

void CMainFrame::RebuildGridEditMenu(COrlundView& view, CMenu& edit) {
  if (!view.GetGridCtrl()) return;
  const UINT nMenu = view.GetGridContextMenuId();
  CMenu source;
  CMenu* pItems = nullptr;
  // Both menu 0 and a context menu that cannot be loaded fall back to the form menu's Edit popup.
  // The old items are deleted only once a source is found.
  if (nMenu != 0 && source.LoadMenu(nMenu)) pItems = source.GetSubMenu(0);
  else if (source.LoadMenu(IDR_FORM_MENU)) pItems = source.GetSubMenu(1);
  if (!pItems) return;
  while (edit.GetMenuItemCount() > 0) edit.DeleteMenu(0, MF_BYPOSITION);
  CopyMenuItems(*pItems, edit);
  if (nMenu == 0) {
    // Nothing in the grid to act on.
    for (int i = 0; i < edit.GetMenuItemCount(); ++i)
      if (!(edit.GetMenuState(UINT(i), MF_BYPOSITION) & MF_SEPARATOR))
        edit.EnableMenuItem(UINT(i), MF_BYPOSITION | MF_GRAYED);
    return;
  }
  // The rows only gray: an item whose command is enabled keeps the state copied from the resource,
  // and rows of other menus are passed over.
  for (const CGridEditGrey& grey : kGridEditGreys) {
    if (grey.nMenu != nMenu || view.IsGridCommandEnabled(grey.nCode)) continue;
    for (UINT nId : grey.items)
      if (nId) edit.EnableMenuItem(nId, MF_BYCOMMAND | MF_GRAYED);
  }
  if (nMenu == 9) {
    // A cell's value opens one way: launched, or viewed as a large object.
    const BOOL bLaunch = view.IsGridCommandEnabled(kGridLaunchCode);
    // Exactly one of the pair is grayed: item 5052 when command 6 is enabled, otherwise item 5030.
    edit.EnableMenuItem(bLaunch ? kGridEditLobItem : kGridLaunchItem, MF_BYCOMMAND | MF_GRAYED);
  }
}

void CMainFrame::OnViewOptions() {
  COptionsDlg dlg(this);
  dlg.DoModal();
}
