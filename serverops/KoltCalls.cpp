// The status and nothing-on-success steps of the object layer.
#include "serverops/KoltCalls.h"

#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "com/OleVariant.h"

BOOL KoltStatusStep(CKoltErrorInfo& error, BOOL bShowBox, const std::function<LPDISPATCH()>& call) {
  COleDispatchDriver result;
  try {
    // The driver owns the reference from here, so every return and the catch path release it; the
    // wrappers below attach with FALSE and only borrow it.
    result.AttachDispatch(call(), TRUE);
    if (IAError(result.m_lpDispatch, FALSE).GetIsError()) {
      error.SetFromErrorObject(result.m_lpDispatch);
      if (bShowBox) AfxMessageBox(error.m_strError, MB_OK);
      return FALSE;
    }
    IASqlStatus status(result.m_lpDispatch, FALSE);
    // Any nonzero code fails, positive ones too: +100 returns FALSE just as -204 does.
    if (status.GetSqlCode() == 0) return TRUE;
    COleVariant message = status.GetMessageVariant();
    // A message of another type leaves the earlier text in the error holder.
    if (message.vt == VT_BSTR) error.m_strError = AfxBstrToString(message.bstrVal);
    return FALSE;
  } catch (CException* e) {
    error.SetFromException(e);
    e->Delete();
    return FALSE;
  }
}

BOOL KoltNothingStep(CKoltErrorInfo& error, const std::function<LPDISPATCH()>& call,
                     const std::function<void()>& onFailure) {
  COleDispatchDriver result;
  try {
    result.AttachDispatch(call(), TRUE);
    if (!result.m_lpDispatch) return TRUE;
    // The returned object is still held while this runs, so its text can be read afterwards.
    if (onFailure) onFailure();
    error.SetFromErrorObject(result.m_lpDispatch);
    // Released before the message box, so the object is not held while the box waits for the user.
    result.ReleaseDispatch();
    AfxMessageBox(error.m_strError, MB_OK);
    return FALSE;
  } catch (CException* e) {
    error.SetFromException(e);
    e->Delete();
    return FALSE;
  }
}

void KoltReleaseResult(LPDISPATCH lpResult) {
  if (lpResult) lpResult->Release();
}
