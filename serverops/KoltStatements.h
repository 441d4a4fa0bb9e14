// CKoltStatements: the statement collection of a connection or of a package,
// kept by its owner to make new statements.
#pragma once

#include "foundations/KoltWrappers.h"
#include "serverops/KoltErrorInfo.h"

class CKoltStatements {
public:
  CKoltStatements() = default;
  // Takes over the reference.
  explicit CKoltStatements(LPDISPATCH lpDispatch) : m_dispatch(lpDispatch, TRUE) {}
  CKoltStatements(const CKoltStatements&) = delete;
  CKoltStatements& operator=(const CKoltStatements&) = delete;
  virtual ~CKoltStatements() = default;

  IAStatements m_dispatch;
  CKoltErrorInfo m_error;
};
