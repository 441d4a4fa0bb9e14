// The log-on loop of every connect the user waits for.
#include "commonui/LogOn.h"

#include "afx/MsgBox.h"
#include "foundations/BusyIndicator.h"
#include "foundations/KoltWrappers.h"
#include "kolt/KoltDispatchIds.h"

LPDISPATCH ConnectAskingLogOn(IAConnection& connection, LONG hwndOwner, const CString& strBusyText, BOOL* pTyped) {
  if (pTyped) *pTyped = FALSE;
  if (connection.GetIsConnected()) return nullptr;
  for (;;) {
    LPDISPATCH lpResult = nullptr;
    {
      CBusyIndicator busy(&connection, strBusyText);
      lpResult = connection.Connect();
    }
    if (!lpResult) return nullptr;
    IAError error(lpResult, FALSE);
    if (!error.GetIsError()) {
      lpResult->Release();
      return nullptr;
    }
    if (error.GetCode() != KoltDispatch::kErrLogonRequired) return lpResult;
    // The server's word first, then the dialog again: the user ID as it
    // was, the password refused left out.
    AfxMessageBox(error.GetDescription(), MB_OK | MB_ICONEXCLAMATION);
    lpResult->Release();
    connection.SetPassword("");
    if (LPDISPATCH lpAsked = connection.SetUserInformation(hwndOwner)) {
      if (IAError(lpAsked, FALSE).GetIsError()) return lpAsked;
      lpAsked->Release();
    }
    if (pTyped) *pTyped = TRUE;
  }
}
