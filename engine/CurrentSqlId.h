// SET CURRENT SQLID through the database component's own static package,
// as the form view and the object list both run it.
#pragma once

#include "afx/String.h"

class IAServer;
class IAStatement;

// Runs the SQLID section on a fresh statement of the connection to change
// (its package collection asked of server). The server's refusal of an
// SQLID it does not know (-553) counts as done; any other error object is
// shown and gives FALSE.
BOOL ExecuteSetCurrentSqlId(IAServer& server, IAStatement& statement, const CString& strSqlId);
