// CKoltDispatch: a component reference with an error holder, for the objects
// the layer keeps without a class of their own: a connection's package
// collection, a statement's host-variable collection and each fetched row.
// Deleting it releases the reference.
#pragma once

#include "com/DispatchDriver.h"
#include "com/OleVariant.h"
#include "serverops/KoltErrorInfo.h"

class CKoltDispatch {
public:
  CKoltDispatch() = default;
  // Takes over the reference.
  explicit CKoltDispatch(LPDISPATCH lpDispatch) : m_dispatch(lpDispatch, TRUE) {}
  CKoltDispatch(const CKoltDispatch&) = delete;
  CKoltDispatch& operator=(const CKoltDispatch&) = delete;

  // A fetched row's value of the 0-based result column n. When the
  // component answers with an object (its error object: no such column)
  // the object is released, its text kept here, and the value comes back
  // as VT_ERROR; callers test the type.
  COleVariant GetItem(long n);
  // The same value as text; NULL, missing and unconvertible values are
  // empty.
  CString GetItemText(long n);

  COleDispatchDriver m_dispatch;
  CKoltErrorInfo m_error;
};
