// SET CURRENT SQLID through the database component's own static package:
// the one way both programs set it (the user program's form view and object
// list, the designer's connection registry and its view command), so that a
// typed SQLID names the same owner in either program.
#pragma once

#include "afx/String.h"

class IAServer;
class IAStatement;

// Runs the SQLID section on a fresh statement of the connection to change
// (its package collection asked of server). The value is bound as typed:
// no case folding and no quoting, so any text is one value and an empty
// one goes back to the user's own owner. A server of type 5 takes no SQLID:
// nothing runs and the result is FALSE. The server's refusal of an SQLID it
// does not know (-553) counts as done; any other error object is shown and
// gives FALSE.
BOOL ExecuteSetCurrentSqlId(IAServer& server, IAStatement& statement, const CString& strSqlId);
