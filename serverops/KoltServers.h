// CKoltServers: the component's server collection. Callers read the count
// with IAServers::GetCount on the reference and take each server from the
// root (CKoltEnterprise::GetServerAt).
#pragma once

#include "foundations/KoltWrappers.h"
#include "serverops/KoltErrorInfo.h"

class CKoltServers {
public:
  CKoltServers() = default;
  // Takes over the reference.
  explicit CKoltServers(LPDISPATCH lpDispatch) : m_dispatch(lpDispatch, TRUE) {}
  CKoltServers(const CKoltServers&) = delete;
  CKoltServers& operator=(const CKoltServers&) = delete;
  virtual ~CKoltServers() = default;

  IAServers m_dispatch;
  CKoltErrorInfo m_error;
};
