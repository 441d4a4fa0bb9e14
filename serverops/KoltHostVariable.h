// CKoltHostVariable: one host variable of a statement. The caller sets its
// value on the reference with the typed IAHostVariable setters and deletes
// the wrapper when done; the variable itself stays with the statement.
#pragma once

#include "foundations/KoltWrappers.h"
#include "serverops/KoltErrorInfo.h"

class CKoltHostVariable {
public:
  CKoltHostVariable() = default;
  // Takes over the reference.
  explicit CKoltHostVariable(LPDISPATCH lpDispatch) : m_dispatch(lpDispatch, TRUE) {}
  CKoltHostVariable(const CKoltHostVariable&) = delete;
  CKoltHostVariable& operator=(const CKoltHostVariable&) = delete;
  virtual ~CKoltHostVariable() = default;

  IAHostVariable m_dispatch;
  CKoltErrorInfo m_error;
};
