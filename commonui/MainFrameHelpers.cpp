// The main frames' shared pieces: status-bar progress, the remembered
// window rectangle and the server-form text of recent-file menu items.
#include "commonui/MainFrameHelpers.h"

#include <algorithm>

#include "afx/WinApp.h"
#include "ui/FrameWnd.h"
#include "ui/StatusBar.h"

// Removes a bar still showing if End was not called; the frame's message text is left alone.
CStatusProgress::~CStatusProgress() { Destroy(); }

void CStatusProgress::Begin(CFrameWnd& frame, CStatusBar& bar, int nPane, UINT nRange, UINT nIdsMessage) {
  // A non-null m_pCtrl means progress is running, so a second Begin is ignored and the first range
  // stays.
  if (m_pCtrl || !bar.m_hWnd) return;
  CRect pane;
  bar.GetItemRect(nPane, &pane);
  m_pCtrl = new CProgressCtrl;
  if (!m_pCtrl->Create(WS_CHILD | WS_VISIBLE, pane, &bar, 1)) {
    // With the pointer back at null, Step returns 0 and End does nothing, so callers need not know
    // that creation failed.
    delete m_pCtrl;
    m_pCtrl = nullptr;
    return;
  }
  // The control's classic range is 16 bits.
  m_pCtrl->SetRange32(0, int(std::min<UINT>(nRange, 65535)));
  m_pCtrl->SetStep(1);
  if (nIdsMessage) frame.SendMessage(WM_SETMESSAGESTRING, nIdsMessage);
}

int CStatusProgress::Step() { return m_pCtrl ? m_pCtrl->StepIt() : 0; }

void CStatusProgress::End(CFrameWnd& frame) {
  if (!m_pCtrl) return;
  Destroy();
  frame.SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

void CStatusProgress::Destroy() {
  if (!m_pCtrl) return;
  // The window goes before its object; the handle may already be null, as after a failed Create.
  if (m_pCtrl->m_hWnd) m_pCtrl->DestroyWindow();
  delete m_pCtrl;
  m_pCtrl = nullptr;
}

CRect ReadProfileRect(const CProfileRectNames& names, const CRect& rcDefault) {
  CWinApp* app = AfxGetApp();
  if (!app) return rcDefault;
  // Each value falls back on its own: with only left stored as 50 and a default from 10 to 110,
  // the result spans 50 to 150.
  const int x = int(app->GetProfileInt(names.section, names.left, rcDefault.left));
  const int y = int(app->GetProfileInt(names.section, names.top, rcDefault.top));
  const int cx = int(app->GetProfileInt(names.section, names.width, rcDefault.Width()));
  const int cy = int(app->GetProfileInt(names.section, names.height, rcDefault.Height()));
  return CRect(x, y, x + cx, y + cy);
}

BOOL WriteProfileNormalRect(const CWnd& wnd, const CProfileRectNames& names, BOOL* pbMaximized) {
  CWinApp* app = AfxGetApp();
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (!app || !wnd.GetWindowPlacement(&wp)) return FALSE;
  // This is the restored rectangle even while the window is maximized or minimized, so the
  // maximized state is reported separately.
  const RECT& r = wp.rcNormalPosition;
  app->WriteProfileInt(names.section, names.left, r.left);
  app->WriteProfileInt(names.section, names.top, r.top);
  app->WriteProfileInt(names.section, names.width, r.right - r.left);
  app->WriteProfileInt(names.section, names.height, r.bottom - r.top);
  if (pbMaximized) *pbMaximized = wp.showCmd == SW_SHOWMAXIMIZED;
  return TRUE;
}

BOOL ParseServerFormMenuText(const CString& strText, CServerFormMenuText& entry) {
  int nTab = strText.Find('\t');
  if (nTab < 0) return FALSE;
  CString* fields[] = {&entry.server, &entry.owner, &entry.form};
  // Each field must end in a TAB: "1 x", TAB, "S", TAB, "O", TAB, "F", TAB, "2" gives S, O and F,
  // with last "2" and prefix "1 ". On a missing TAB the fields found so far stay filled.
  for (CString* pField : fields) {
    const int nEnd = strText.Find('\t', nTab + 1);
    if (nEnd < 0) return FALSE;
    *pField = strText.Mid(nTab + 1, nEnd - nTab - 1);
    nTab = nEnd;
  }
  entry.last = strText.Mid(nTab + 1);
  // Without a space Find gives -1, so Left(0) makes the prefix empty.
  entry.prefix = strText.Left(strText.Find(' ') + 1);
  return TRUE;
}
