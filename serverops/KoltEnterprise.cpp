// The root wrapper: server getters and the start-up error test.
#include "serverops/KoltEnterprise.h"

#include "com/OleException.h"
#include "com/OleVariant.h"
#include "serverops/KoltCalls.h"
#include "serverops/KoltServer.h"
#include "serverops/KoltServers.h"

CKoltEnterprise::~CKoltEnterprise() { delete m_pServers; }

CKoltServers* CKoltEnterprise::GetServers() {
  // The call stands outside the catching wrap step, so only failures in testing its answer end up
  // in m_error.
  LPDISPATCH lpResult = m_dispatch.Servers(KoltMissingArg());
  return KoltWrapResultCaught<CKoltServers>(lpResult, m_error);
}

CKoltServer* CKoltEnterprise::GetServerAt(short n) {
  LPDISPATCH lpResult = m_dispatch.Servers(COleVariant(SHORT(n)));
  return KoltWrapResultCaught<CKoltServer>(lpResult, m_error);
}

CKoltServer* CKoltEnterprise::GetServer(LPCTSTR lpszName) {
  LPDISPATCH lpResult = nullptr;
  try {
    lpResult = m_dispatch.Servers(COleVariant(lpszName));
  } catch (COleException* e) {
    // Only OLE exceptions are dropped here; another framework exception from the call goes on to
    // the caller.
    e->Delete();
    return nullptr;
  }
  return KoltWrapResultCaught<CKoltServer>(lpResult, m_error);
}

BOOL CKoltEnterprise::CheckStartupError() {
  delete m_pServers;
  // Must be null again, since the destructor and the next check delete this pointer too.
  m_pServers = nullptr;
  try {
    // The results of these two reads are not used, but an exception from either one ends in the
    // catch below and makes the check FALSE.
    m_dispatch.GetProperty23();
    m_dispatch.GetProperty24();
    COleDispatchDriver result(m_dispatch.GetStartupError(), TRUE);
    // No object means no start-up error; otherwise result releases the object on return, after its
    // text is copied.
    if (!result.m_lpDispatch) return TRUE;
    m_error.SetFromErrorObject(result.m_lpDispatch);
    return FALSE;
  } catch (CException* e) {
    m_error.SetFromException(e);
    e->Delete();
    return FALSE;
  }
}
