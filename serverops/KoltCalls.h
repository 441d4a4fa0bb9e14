// How the object layer tests what the component answers, shared by its
// classes: the wrap step of every creator and the status step of the
// statement and commit operations.
#pragma once

#include <functional>
#include <memory>
#include <new>

#include "afx/Exception.h"
#include "com/Unknown.h"
#include "foundations/KoltWrappers.h"
#include "serverops/KoltErrorInfo.h"

// The wrap step: a new W takes over the reference a component call
// returned. An error object gives its description to `error` and is
// released; nothing is returned then. Framework exceptions of the test pass
// to the caller (the wrapper, and with it the reference, is deleted first).
// Without memory for the wrapper the reference is released and nothing
// returned.
template <class W>
W* KoltWrapResult(LPDISPATCH lpResult, CKoltErrorInfo& error) {
  std::unique_ptr<W> wrapper(new (std::nothrow) W);
  if (!wrapper) {
    if (lpResult) lpResult->Release();
    return nullptr;
  }
  wrapper->m_dispatch.AttachDispatch(lpResult, TRUE);
  IAError probe(lpResult, FALSE);
  if (probe.GetIsError()) {
    error.SetFromErrorObject(lpResult);
    return nullptr;
  }
  return wrapper.release();
}

// The wrap step with its framework exceptions turned into the error text.
template <class W>
W* KoltWrapResultCaught(LPDISPATCH lpResult, CKoltErrorInfo& error) {
  try {
    return KoltWrapResult<W>(lpResult, error);
  } catch (CException* e) {
    error.SetFromException(e);
    e->Delete();
    return nullptr;
  }
}

// The status step: runs the call and tests its result. An error object:
// its text into `error`, shown in an OK message box when bShowBox, FALSE.
// An SQL status: SQLCODE 0 is TRUE; any other keeps the status message
// (when it is text) and is FALSE, without a box. A framework exception
// keeps its message, FALSE, no box. The result is released in every case.
BOOL KoltStatusStep(CKoltErrorInfo& error, BOOL bShowBox, const std::function<LPDISPATCH()>& call);

// For calls that answer nothing on success (connect, disconnect, the user
// information dialog): any object returned is a failure: its text into
// `error` and an OK message box, FALSE. onFailure, when given, runs before
// the text is taken. A framework exception keeps its message, FALSE, no box.
BOOL KoltNothingStep(CKoltErrorInfo& error, const std::function<LPDISPATCH()>& call,
                     const std::function<void()>& onFailure = nullptr);

// Releases what a component call returned without looking at it.
void KoltReleaseResult(LPDISPATCH lpResult);
