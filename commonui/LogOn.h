// Connecting on the user's log-on: when the server refuses the user ID or
// password, the user is told why and asked again in the component's log-on
// dialog, the user ID kept and the password to be typed, until the server
// takes them or the user cancels. Every program path that connects a
// connection the user waits for goes through here.
#pragma once

#include "afx/String.h"
#include "com/Unknown.h"
#include "win32/WinTypes.h"

class IAConnection;

// Connects the connection unless it is connected, in a busy period with
// the text given (empty: the default text). The result is the error
// object of the last attempt, for the caller to report and release, or
// null once connected; a log-on the user cancelled gives the component's
// cancel error (33720), which needs no message. pTyped, when given, tells
// whether the user typed the log-on that the server took.
LPDISPATCH ConnectAskingLogOn(IAConnection& connection, LONG hwndOwner, const CString& strBusyText,
                              BOOL* pTyped = nullptr);
