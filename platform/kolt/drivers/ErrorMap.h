// The one table that turns engine errors into the SQLCODE and SQLSTATE
// values that users of the system's servers know (duplicate key -803/23505,
// deadlock -911/40001, undefined object -204/42704 ...). Private to the drivers.
#pragma once

#include <string>

#include "kolt/Engine.h"
#include "kolt/Status.h"

namespace kolt::drivers {

// PostgreSQL: by the server's SQLSTATE (and the message where one state
// stands for several of the system's codes).
Status mapPostgresError(const std::string& sqlstate, const std::string& message, SqlVerb verb);

// SQLite: by the extended result code and, for the generic error, the message.
Status mapSqliteError(int extendedCode, const std::string& message, SqlVerb verb);

// -20146/428FE: a value that the password does not decrypt, the same on
// both engines (neither can tell a wrong password from bytes that were
// never encrypted); the engine's own words follow in parentheses.
Status wrongPassword(const std::string& engineWords = std::string());

// The message of an error raised inside a statement by one of the
// component's own SQL functions: its SQLCODE and SQLSTATE travel in front
// of the text ("kolt:-302:22001:text"), for the error map to take back.
std::string functionError(const Status& st);

// The engine's message as the programs show it, unchanged, in a message box:
// one line (the client library's line breaks and indents become single
// spaces), the detail after the message as a sentence of its own.
std::string engineMessage(const std::string& message, const std::string& detail = std::string());

}  // namespace kolt::drivers
