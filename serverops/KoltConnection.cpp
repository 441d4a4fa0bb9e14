// The connection wrapper: log-on and log-off, the user-information dialog,
// commit, and new statements and packages.
#include "serverops/KoltConnection.h"

#include "afx/MsgBox.h"
#include "com/OleVariant.h"
#include "commonui/LogOn.h"
#include "kolt/KoltDispatchIds.h"
#include "serverops/KoltCalls.h"
#include "serverops/KoltDispatch.h"
#include "serverops/KoltPackage.h"
#include "serverops/KoltStatement.h"
#include "serverops/KoltStatements.h"
#include "ui/Wnd.h"

// An exception must not leave a destructor, so one thrown while the collections go is dropped. The
// reference in m_dispatch is released after this body, as a member.
CKoltConnection::~CKoltConnection() {
  try {
    delete m_pStatements;
    delete m_pPackages;
  } catch (CException* e) {
    e->Delete();
  }
}

BOOL CKoltConnection::Connect(const CString& strBusyText) {
  COleDispatchDriver result;
  try {
    CWnd* pMain = AfxGetMainWnd();
    // Without a main window the log-on gets owner handle 0.
    const LONG hwndOwner = pMain ? LONG(AfxHandleToLong(pMain->GetSafeHwnd())) : 0;
    result.AttachDispatch(ConnectAskingLogOn(m_dispatch, hwndOwner, strBusyText), TRUE);
    if (!result.m_lpDispatch) return TRUE;
    // A half-made log-on must not keep a unit of work open.
    KoltReleaseResult(m_dispatch.Rollback());
    // The text is read after the rollback, from the object that result still holds. If the
    // rollback throws, the catch below keeps that exception's message instead.
    m_error.SetFromErrorObject(result.m_lpDispatch);
    // The code has to be taken before the release on the next line, since it is read from the same
    // object.
    const BOOL bCancelled = IAError(result.m_lpDispatch, FALSE).GetCode() == KoltDispatch::kErrUserInfoCancelled;
    result.ReleaseDispatch();
    if (!bCancelled) AfxMessageBox(m_error.m_strError, MB_OK);
    return FALSE;
  } catch (CException* e) {
    m_error.SetFromException(e);
    e->Delete();
    return FALSE;
  }
}

BOOL CKoltConnection::Disconnect() {
  return KoltNothingStep(m_error, [this] { return m_dispatch.Disconnect(); });
}

BOOL CKoltConnection::SetUserInformation(HWND hWndParent) {
  return KoltNothingStep(m_error, [this, hWndParent] {
    return m_dispatch.SetUserInformation(LONG(AfxHandleToLong(hWndParent)));
  });
}

BOOL CKoltConnection::Commit() {
  // TRUE brings a box only for an error object; a nonzero SQLCODE returns FALSE with its message
  // in m_error and no box.
  return KoltStatusStep(m_error, TRUE, [this] { return m_dispatch.Commit(); });
}

// The first call fetches the statement collection and later calls reuse it. A failed fetch leaves
// the pointer null, so the next call tries again. Framework exceptions are not caught here and
// reach the caller.
CKoltStatement* CKoltConnection::NewStatement() {
  if (!m_pStatements) {
    m_pStatements = KoltWrapResult<CKoltStatements>(m_dispatch.Statements(COleVariant()), m_error);
    if (!m_pStatements) return nullptr;
  }
  return KoltWrapResult<CKoltStatement>(m_pStatements->m_dispatch.Add(), m_error);
}

CKoltPackage* CKoltConnection::NewPackage() {
  if (!m_pPackages) {
    m_pPackages = KoltWrapResult<CKoltDispatch>(m_dispatch.Packages(COleVariant()), m_error);
    if (!m_pPackages) return nullptr;
  }
  // The collection is kept as a plain reference, so a typed view is laid over it for Add. FALSE
  // leaves the reference with m_pPackages, which needs it for the next call.
  IAPackages packages(m_pPackages->m_dispatch.m_lpDispatch, FALSE);
  return KoltWrapResult<CKoltPackage>(packages.Add(), m_error);
}
