// The package wrapper: its statements, its connection and the bind with its
// commit or rollback.
#include "serverops/KoltPackage.h"

#include "com/OleVariant.h"
#include "serverops/KoltCalls.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltStatement.h"
#include "serverops/KoltStatements.h"

CKoltPackage::~CKoltPackage() {
  delete m_pStatements;
  delete m_pConnection;
}

CKoltStatement* CKoltPackage::NewStatement() {
  if (!m_pStatements) {
    m_pStatements = KoltWrapResult<CKoltStatements>(m_dispatch.Statements(COleVariant()), m_error);
    if (!m_pStatements) return nullptr;
  }
  return KoltWrapResult<CKoltStatement>(m_pStatements->m_dispatch.Add(), m_error);
}

CKoltConnection* CKoltPackage::GetConnection() {
  delete m_pConnection;
  m_pConnection = nullptr;
  m_pConnection = new CKoltConnection(m_dispatch.GetConnection());
  return m_pConnection;
}

void CKoltPackage::RollbackConnection() { KoltReleaseResult(GetConnection()->m_dispatch.Rollback()); }

BOOL CKoltPackage::Bind(BOOL bReplace, BOOL bKeepGrants) {
  COleDispatchDriver result;
  try {
    result.AttachDispatch(m_dispatch.Bind(bReplace, bKeepGrants), TRUE);
    if (IAError(result.m_lpDispatch, FALSE).GetIsError()) {
      m_error.SetFromErrorObject(result.m_lpDispatch);
      RollbackConnection();
      return FALSE;
    }
    IASqlStatus status(result.m_lpDispatch, FALSE);
    if (status.GetSqlCode() == 0) {
      result.ReleaseDispatch();
      // The bind is only there once committed: a refused commit is a failed
      // bind, its text the package's for the caller to show (once).
      CKoltConnection* pConnection = GetConnection();
      if (KoltStatusStep(pConnection->m_error, FALSE, [pConnection] { return pConnection->m_dispatch.Commit(); }))
        return TRUE;
      m_error.m_strError = pConnection->m_error.m_strError;
      RollbackConnection();
      return FALSE;
    }
    COleVariant message = status.GetMessageVariant();
    if (message.vt == VT_BSTR) m_error.m_strError = AfxBstrToString(message.bstrVal);
    RollbackConnection();
    return FALSE;
  } catch (CException* e) {
    m_error.SetFromException(e);
    e->Delete();
    // Whatever of the bind the server holds goes with the unit of work, so
    // that the next commit on the connection does not keep half a package.
    try {
      RollbackConnection();
    } catch (CException* e2) {
      e2->Delete();
    }
    result.ReleaseDispatch();
    return FALSE;
  }
}
