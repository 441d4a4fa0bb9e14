// CKoltConnections: a server's connection collection, kept by the server to
// make new connections. A failed new connection leaves its text here.
#pragma once

#include "foundations/KoltWrappers.h"
#include "serverops/KoltErrorInfo.h"

class CKoltConnections {
public:
  CKoltConnections() = default;
  // Takes over the reference.
  explicit CKoltConnections(LPDISPATCH lpDispatch) : m_dispatch(lpDispatch, TRUE) {}
  CKoltConnections(const CKoltConnections&) = delete;
  CKoltConnections& operator=(const CKoltConnections&) = delete;
  virtual ~CKoltConnections() = default;

  IAConnections m_dispatch;
  CKoltErrorInfo m_error;
};
