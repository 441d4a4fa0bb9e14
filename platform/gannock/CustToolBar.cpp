// CCustToolBar: creation from a resource or a table, tips and docking.
#include "gannock/CustToolBar.h"

#include <cstdlib>

#include "afx/WinApp.h"
#include "ui/MiniDockFrameWnd.h"

IMPLEMENT_DYNAMIC(CCustToolBar, CToolBar)

BOOL CCustToolBar::CreateFromResource(CFrameWnd* pFrame, UINT nIDResource, UINT nID, DWORD dwStyle) {
  if (!pFrame || !CreateEx(pFrame, TBSTYLE_FLAT, dwStyle, CRect(0, 0, 0, 0), nID)) return FALSE;
  if (!LoadToolBar(nIDResource)) {
    DestroyWindow();
    return FALSE;
  }
  return Dock(pFrame);
}

BOOL CCustToolBar::SetupButtons(UINT nIDBitmap, const UINT* lpIDArray, int nIDCount) {
  if (!lpIDArray || nIDCount < 0) return FALSE;
  return SetButtons(lpIDArray, nIDCount) && LoadBitmap(nIDBitmap);
}

void CCustToolBar::SetCaption(LPCTSTR lpszCaption) {
  SetWindowText(lpszCaption ? lpszCaption : "");
  if (m_pDockFrame) m_pDockFrame->Invalidate();
}

void CCustToolBar::SetCaption(UINT nIDCaption) {
  CString caption;
  caption.LoadString(nIDCaption);
  SetCaption(caption);
}

namespace {
const char kHiddenEntry[] = "Hidden";
}  // namespace

void CCustToolBar::ShowButton(UINT nID, BOOL bShow) {
  int i = CommandToIndex(nID);
  if (i < 0 || nID == ID_SEPARATOR) return;
  UINT style = GetButtonStyle(i) & ~UINT(TBBS_HIDDEN);
  SetButtonStyle(i, bShow ? style : style | TBBS_HIDDEN);
}

BOOL CCustToolBar::IsButtonShown(UINT nID) const {
  int i = CommandToIndex(nID);
  return i >= 0 && !(GetButtonStyle(i) & TBBS_HIDDEN);
}

void CCustToolBar::SaveState() {
  CWinApp* app = AfxGetApp();
  CString caption;
  if (m_hWnd) GetWindowText(caption);
  if (!app || caption.IsEmpty()) return;
  CString hidden;
  for (int i = 0; i < GetCount(); ++i) {
    if (!(GetButtonStyle(i) & TBBS_HIDDEN) || GetItemID(i) == ID_SEPARATOR) continue;
    if (!hidden.IsEmpty()) hidden += ' ';
    hidden.AppendFormat("%u", GetItemID(i));
  }
  app->WriteProfileString(caption, kHiddenEntry, hidden);
}

BOOL CCustToolBar::LoadState() {
  CWinApp* app = AfxGetApp();
  CString caption;
  if (m_hWnd) GetWindowText(caption);
  if (!app || caption.IsEmpty()) return FALSE;
  // A marker no saved list can hold tells "never saved" from "nothing hidden".
  CString saved = app->GetProfileString(caption, kHiddenEntry, "-");
  if (saved == "-") return FALSE;
  for (int i = 0; i < GetCount(); ++i)
    if (GetItemID(i) != ID_SEPARATOR) ShowButton(GetItemID(i), TRUE);
  int pos = 0;
  for (CString word = saved.Tokenize(" ", pos); pos >= 0; word = saved.Tokenize(" ", pos))
    ShowButton(UINT(std::strtoul(word, nullptr, 10)), FALSE);
  return TRUE;
}

BOOL CCustToolBar::Dock(CFrameWnd* pFrame) {
  SetBarStyle(GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  EnableDocking(CBRS_ALIGN_ANY);
  pFrame->DockControlBar(this);
  return TRUE;
}
