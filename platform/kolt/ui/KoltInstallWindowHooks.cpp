// The hooks that connect the component's state to its windows.
#include "kolt/ui/KoltInstallWindowHooks.h"

#include "kolt/dispatch/KoltWindowHooks.h"
#include "kolt/ui/KoltBusyWnd.h"
#include "kolt/ui/KoltConfigureDlg.h"
#include "kolt/ui/KoltUserInfoDlg.h"

// Qt last: its keyword macros would break the headers above.
#include <QCursor>
#include <QGuiApplication>

namespace {

// The window a dispatch caller named by its 32-bit handle, or none.
CWnd* ParentFromLong(long hwndParent) {
  HWND h = hwndParent ? AfxLongToHandle(DWORD(hwndParent)) : nullptr;
  return h && ::IsWindow(h) ? CWnd::FromHandle(h) : nullptr;
}

bool Configure(long hwndParent) {
  kolt::CKoltConfigureDlg dlg(ParentFromLong(hwndParent));
  return dlg.DoModal() == IDOK;
}

bool UserInformation(long hwndParent, KoltUserInformation& info) {
  kolt::CKoltUserInfoDlg dlg(ParentFromLong(hwndParent));
  dlg.m_server = info.server.c_str();
  dlg.m_userId = info.userId.c_str();
  dlg.m_password = info.password.c_str();
  dlg.m_remember = info.rememberPassword ? 1 : 0;
  // Asked in the middle of busy work (a connect): the wait cursor of that
  // work must not stand over the question.
  const bool bWaiting = QGuiApplication::overrideCursor() != nullptr;
  if (bWaiting) QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  const INT_PTR nAnswer = dlg.DoModal();
  if (bWaiting) QGuiApplication::restoreOverrideCursor();
  if (nAnswer != IDOK) return false;
  info.userId = dlg.m_userId.GetString();
  info.password = dlg.m_password.GetString();
  info.rememberPassword = dlg.m_remember != 0;
  return true;
}

}  // namespace

void KoltInstallWindowHooks() {
  AfxRegisterDialogTemplate(&kolt::CKoltConfigureDlg::Template());
  AfxRegisterDialogTemplate(&kolt::CKoltUserInfoDlg::Template());
  KoltWindowHooks& hooks = KoltGetWindowHooks();
  hooks.configure = &Configure;
  hooks.userInformation = &UserInformation;
  hooks.busyChanged = &kolt::CKoltBusyWnd::Update;
  hooks.busyWait = &kolt::CKoltBusyWnd::Wait;
}
