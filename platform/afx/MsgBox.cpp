// AfxMessageBox: through the application object's DoMessageBox when there
// is one, else straight to the message-box presenter.
#include "afx/MsgBox.h"

#include "afx/String.h"
#include "afx/WinApp.h"
#include "win32/MessageBoxResponder.h"

UINT AfxDefaultMessageBoxIcon(UINT nType) {
  if (nType & MB_ICONMASK) return nType;
  switch (nType & MB_TYPEMASK) {
    case MB_OK:
    case MB_OKCANCEL:
      return nType | MB_ICONEXCLAMATION;
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return nType | MB_ICONQUESTION;
    default:
      return nType;  // retry and abort boxes say what they are by their buttons
  }
}

int AfxMessageBox(const char* lpszText, UINT nType, UINT nIDHelp) {
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(lpszText ? lpszText : "", nType, nIDHelp);
  return ShowMessageBox(nullptr, lpszText ? lpszText : "", "", AfxDefaultMessageBoxIcon(nType), nIDHelp);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  text.LoadString(nIDPrompt);
  if (nIDHelp == UINT(-1)) nIDHelp = nIDPrompt;
  return AfxMessageBox(text.GetString(), nType, nIDHelp);
}
