// CMDIChildWnd: creation inside the MDI client, activation, the shared menu
// of its template, and maximizing through the client.
#include "ui/MDIChildWnd.h"

#include <QtGlobal>

#include <cstdio>

#include "ui/Document.h"
#include "ui/MDIFrameWnd.h"
#include "ui/Menu.h"
#include "ui/MsgCrackers.h"
#include "ui/MultiDocTemplate.h"
#include "ui/View.h"

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivateMessage)
  ON_MESSAGE(WM_SETTEXT, OnSetTextMessage)
  ON_WM_MOUSEACTIVATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CMDIChildWnd::~CMDIChildWnd() {
  // The template's accelerators are only lent.
  if (m_bSharedAccel) m_hAccelTable = nullptr;
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.style |= WS_CHILD;
  return TRUE;
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  if (!pParentWnd) pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!pParentWnd || !pParentWnd->m_hWndMDIClient) {
    qWarning("CMDIChildWnd::Create: no MDI frame");
    PostNcDestroy();
    return FALSE;
  }
  HWND client = pParentWnd->m_hWndMDIClient;
  CRect r(rect);
  if (r.left == CW_USEDEFAULT) {
    POINT at{0, 0};
    ::SendMessage(client, WM_MDICHILDPOS, 0, reinterpret_cast<LPARAM>(&at));
    CRect cr;
    ::GetClientRect(client, &cr);
    // A frame not shown yet has not laid out its client area: lay it out
    // and take the client window's size, so that a child made before the
    // frame is shown gets a size too.
    if (cr.IsRectEmpty()) {
      pParentWnd->RecalcLayout();
      CRect wr;
      ::GetWindowRect(client, &wr);
      cr = CRect(0, 0, wr.Width(), wr.Height());
    }
    r = CRect(at.x, at.y, at.x + cr.Width() * 3 / 4, at.y + cr.Height() * 3 / 4);
  }
  m_strTitle = lpszWindowName ? lpszWindowName : "";
  // Shown by ActivateFrame, once the view is ready.
  if (!CreateEx(0, lpszClassName, m_strTitle, (dwStyle | WS_CHILD) & ~DWORD(WS_VISIBLE), r.left, r.top, r.Width(),
                r.Height(), client, nullptr, pContext))
    return FALSE;
  if (dwStyle & WS_VISIBLE) ActivateFrame(dwStyle & WS_MAXIMIZE ? SW_SHOWMAXIMIZED : -1);
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString full;
  full.LoadString(nIDResource);
  int nl = full.Find('\n');
  CString title = nl < 0 ? full : full.Left(nl);
  if (pContext)
    if (auto* t = dynamic_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate)) {
      m_hMenuShared = t->m_hMenuShared;
      m_hAccelTable = t->m_hAccelTable;
      m_bSharedAccel = TRUE;
    }
  // Frames made for a document are shown by InitialUpdateFrame.
  if (!Create(nullptr, title, dwDefaultStyle & ~DWORD(WS_VISIBLE), rectDefault, dynamic_cast<CMDIFrameWnd*>(pParentWnd),
              pContext))
    return FALSE;
  if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
  return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const { return dynamic_cast<CMDIFrameWnd*>(GetParentFrame()); }

void CMDIChildWnd::MDIActivate() {
  if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIActivate(this);
}
void CMDIChildWnd::MDIMaximize() {
  if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIMaximize(this);
}
void CMDIChildWnd::MDIRestore() {
  if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIRestore(this);
}
void CMDIChildWnd::MDIDestroy() {
  if (CMDIFrameWnd* f = GetMDIFrame()) ::SendMessage(f->m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  CMDIFrameWnd* frame = GetMDIFrame();
  if (!frame) return;
  if (nCmdShow == -1) {
    // A new child comes up maximized when the one before it was.
    BOOL maximized = FALSE;
    frame->MDIGetActive(&maximized);
    if (maximized || (GetStyle() & WS_MAXIMIZE)) nCmdShow = SW_SHOWMAXIMIZED;
  }
  if (!IsWindowVisible()) ShowWindow(SW_SHOW);
  MDIActivate();
  if (nCmdShow == SW_SHOWMAXIMIZED) MDIMaximize();
  else if (nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL) MDIRestore();
  ::SendMessage(frame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
  // Accelerators are the MDI frame's to carry out.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) return FALSE;
  return CFrameWnd::PreTranslateMessage(pMsg);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  // A child's caption is its document's title alone ("Sheet1", "Sheet1:2").
  CDocument* doc = GetActiveDocument();
  if ((GetStyle() & FWS_ADDTOTITLE) && bAddToTitle && doc) {
    CString text = doc->GetTitle();
    if (m_nWindow > 0) {
      char n[16];
      std::snprintf(n, sizeof n, ":%d", m_nWindow);
      text += n;
    }
    CString old;
    GetWindowText(old);
    if (old != text) SetWindowText(text);
  }
  if (CMDIFrameWnd* frame = GetMDIFrame()) {
    frame->OnUpdateFrameTitle(TRUE);
    ::SendMessage(frame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
  }
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActive, CWnd*, HMENU hMenuAlt) {
  CMDIFrameWnd* frame = GetMDIFrame();
  if (!frame) return;
  HMENU menu = hMenuAlt;
  if (!menu && bActive) menu = m_hMenuShared;
  if (!menu) menu = frame->m_hMenuDefault;
  frame->MDISetMenu(CMenu::FromHandle(menu), CMenu::FromHandle(frame->GetWindowMenuPopup(menu)));
}

LRESULT CMDIChildWnd::OnMDIActivateMessage(WPARAM wParam, LPARAM lParam) {
  auto activated = reinterpret_cast<HWND>(lParam);
  OnMDIActivate(activated == m_hWnd, CWnd::FromHandle(activated), CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
  return 0;
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*) {
  CView* view = GetActiveView();
  if (bActivate) {
    OnUpdateFrameMenu(TRUE, pActivateWnd, nullptr);
    if (view) view->OnActivateView(TRUE, view, view);
  } else if (view) {
    view->OnActivateView(FALSE, view, view);
  }
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(TRUE);
}

// The frame's caption shows a maximized child's in brackets: whoever sets
// the child's caption, and however late, the frame's follows.
LRESULT CMDIChildWnd::OnSetTextMessage(WPARAM, LPARAM) {
  const LRESULT result = Default();
  if (CMDIFrameWnd* frame = GetMDIFrame(); frame && frame->m_hWnd) frame->OnUpdateFrameTitle(TRUE);
  return result;
}

int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int result = CFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  MDIActivate();
  return result;
}

void CMDIChildWnd::OnDestroy() {
  CMDIFrameWnd* frame = GetMDIFrame();
  CFrameWnd::OnDestroy();
  if (!frame || !frame->m_hWndMDIClient) return;
  ::SendMessage(frame->m_hWndMDIClient, WM_MDICHILDGONE, reinterpret_cast<WPARAM>(m_hWnd), 0);
  // The last child gone gives the frame its own menu back.
  if (!frame->MDIGetActive()) frame->OnUpdateFrameMenu(nullptr);
  frame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnSize(UINT nType, int cx, int cy) {
  CFrameWnd::OnSize(nType, cx, cy);
  // Maximized or not shows in the frame's title.
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnSysCommand(UINT nID, LPARAM lParam) {
  switch (nID & 0xFFF0) {
    case SC_MAXIMIZE: MDIMaximize(); return;
    case SC_RESTORE: MDIRestore(); return;
    case SC_MINIMIZE:
      if (CMDIFrameWnd* f = GetMDIFrame()) ::SendMessage(f->m_hWndMDIClient, WM_MDIMINIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
      return;
    case SC_NEXTWINDOW:
      if (CMDIFrameWnd* f = GetMDIFrame()) f->MDINext();
      return;
    case SC_PREVWINDOW:
      if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIPrev();
      return;
    default: CFrameWnd::OnSysCommand(nID, lParam);
  }
}
