// Engine error to SQLCODE/SQLSTATE table. Messages keep the engine's own
// text so nothing is lost; the codes are what callers branch on.
#include "kolt/drivers/ErrorMap.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

namespace kolt::drivers {

namespace {

struct PgRow {
  const char* state;  // exact SQLSTATE, or a two-character class
  int sqlcode;
  const char* systemState;
};

const PgRow kPostgres[] = {
    {"23505", -803, "23505"},  // unique violation
    {"40001", -911, "40001"},  // serialization failure
    {"40P01", -911, "40001"},  // deadlock
    {"55P03", -911, "40001"},  // lock not available / lock timeout
    {"42P01", -204, "42704"},  // undefined table
    {"42704", -204, "42704"},  // undefined object
    {"3F000", -204, "42704"},  // undefined schema
    {"42601", -104, "42601"},  // syntax error
    {"42703", -206, "42703"},  // undefined column
    {"23502", -407, "23502"},  // not null violation
    {"23514", -545, "23513"},  // check violation
    {"22001", -302, "22001"},  // string too long
    {"22003", -413, "22003"},  // numeric out of range
    {"22007", -180, "22007"},  // invalid datetime format
    {"22008", -181, "22008"},  // datetime field overflow
    {"22012", -802, "22012"},  // division by zero
    {"22P02", -420, "22018"},  // invalid text representation
    {"42501", -551, "42501"},  // insufficient privilege
    {"42P07", -601, "42710"},  // duplicate table
    {"42710", -601, "42710"},  // duplicate object
    {"42P06", -601, "42710"},  // duplicate schema
    {"42883", -440, "42884"},  // undefined function
    {"42804", -408, "42821"},  // datatype mismatch
    {"42846", -408, "42821"},  // cannot coerce
    {"21000", -811, "21000"},  // more than one row
    {"24000", -501, "24501"},  // invalid cursor state
    {"34000", -504, "34000"},  // invalid cursor name
    {"25P02", -918, "51021"},  // transaction aborted: roll back first
    {"57014", -952, "57014"},  // canceled
    {"0A000", -84, "42612"},   // not supported
    {"53", -904, "57011"},     // insufficient resources
    {"54", -101, "54001"},     // program limit exceeded
};

Status connectionLost(const std::string& message) {
  return Status::componentError(kConnectionLost, -30081, "08001", message);
}

}  // namespace

std::string engineMessage(const std::string& message, const std::string& detail) {
  auto oneLine = [](const std::string& in) {
    std::string out;
    bool space = false;
    for (char c : in) {
      if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
        space = !out.empty();
        continue;
      }
      if (space) out += ' ';
      space = false;
      out += c;
    }
    return out;
  };
  std::string text = oneLine(message);
  std::string more = oneLine(detail);
  if (more.empty()) return text;
  if (text.empty()) return more;
  char last = text.back();
  if (last != '.' && last != '!' && last != '?' && last != ':') text += '.';
  return text + " " + more;
}

Status wrongPassword(const std::string& engineWords) {
  std::string text = "無法以此密碼解密此值：它是以另一個密碼加密的，或者不是 ENCRYPT 產生的值";
  if (!engineWords.empty()) text += "（" + engineWords + "）";
  text += "。";
  return Status::sqlError(-20146, "428FE", text);
}

std::string functionError(const Status& st) {
  return "kolt:" + std::to_string(st.sqlcode) + ":" + st.sqlstate + ":" + st.message;
}

Status mapPostgresError(const std::string& state, const std::string& message, SqlVerb verb) {
  if (state.size() >= 2 && state.compare(0, 2, "08") == 0) return connectionLost(message);
  // pgcrypto reports a wrong password, and bytes that are no encrypted
  // value, with the state of a failing external routine.
  if (state == "39000") return wrongPassword(message);
  if (state == "57P01" || state == "57P02" || state == "57P03") return connectionLost(message);
  if (state == "28P01" || state == "28000")
    return Status::componentError(kBadCredentials, -30082, "08001", message);
  if (state == "23503") {
    // One state for both sides of a foreign key: the message tells which.
    bool parent = message.find("still referenced") != std::string::npos;
    if (!parent) return Status::sqlError(-530, "23503", message);
    if (verb == SqlVerb::Delete) return Status::sqlError(-532, "23504", message);
    return Status::sqlError(-531, "23504", message);
  }
  for (const PgRow& r : kPostgres)
    if (state == r.state || (std::strlen(r.state) == 2 && state.compare(0, 2, r.state) == 0))
      return Status::sqlError(r.sqlcode, r.systemState, message);
  return Status::sqlError(-901, state.size() == 5 ? state : "58004", message);
}

Status mapSqliteError(int code, const std::string& message, SqlVerb verb) {
  auto has = [&](const char* s) { return message.find(s) != std::string::npos; };
  if (message.rfind("kolt:", 0) == 0) {
    // kolt:<sqlcode>:<sqlstate>:<text>, from the component's own functions.
    const std::size_t a = message.find(':', 5), b = a == std::string::npos ? a : message.find(':', a + 1);
    if (b != std::string::npos && b - a == 6)
      return Status::sqlError(std::atoi(message.c_str() + 5), message.substr(a + 1, 5), message.substr(b + 1));
  }
  switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
      return Status::sqlError(-803, "23505", message);
    case SQLITE_CONSTRAINT_NOTNULL:
      return Status::sqlError(-407, "23502", message);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      if (verb == SqlVerb::Delete) return Status::sqlError(-532, "23504", message);
      return Status::sqlError(-530, "23503", message);
    case SQLITE_CONSTRAINT_CHECK:
      return Status::sqlError(-545, "23513", message);
    case SQLITE_CANTOPEN:
      return Status::componentError(kServerUnreachable, -30081, "08001", "無法開啟伺服器的資料夾：" + message);
    case SQLITE_TOOBIG:
      return Status::sqlError(-302, "22001", message);
    case SQLITE_MISMATCH:
      return Status::sqlError(-408, "42821", message);
    case SQLITE_RANGE:
      return Status::sqlError(-313, "07001", message);
    case SQLITE_INTERRUPT:
      return Status::sqlError(-952, "57014", message);
    case SQLITE_AUTH:
    case SQLITE_PERM:
    case SQLITE_READONLY:
      return Status::sqlError(-551, "42501", message);
    default:
      break;
  }
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Status::sqlError(-911, "40001", message);
    case SQLITE_CONSTRAINT:
      return Status::sqlError(-545, "23513", message);
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FULL:
      return Status::sqlError(-901, "58004", message);
    case SQLITE_NOMEM:
      return Status::sqlError(-904, "57011", message);
    case SQLITE_CANTOPEN:
      return Status::componentError(kServerUnreachable, -30081, "08001", "無法開啟伺服器的資料夾：" + message);
    default:
      break;
  }
  if (has("no such table") || has("no such view") || has("unknown database") || has("no such index") ||
      has("no such savepoint"))
    return Status::sqlError(-204, "42704", message);
  if (has("no such column") || has("has no column named")) return Status::sqlError(-206, "42703", message);
  if (has("no such function") || has("wrong number of arguments")) return Status::sqlError(-440, "42884", message);
  if (has("syntax error") || has("incomplete input") || has("unrecognized token"))
    return Status::sqlError(-104, "42601", message);
  if (has("already exists")) return Status::sqlError(-601, "42710", message);
  if (has("integer overflow")) return Status::sqlError(-413, "22003", message);
  if (has("too many attached databases")) return Status::sqlError(-904, "57011", message);
  if (has("datatype mismatch")) return Status::sqlError(-408, "42821", message);
  return Status::sqlError(-901, "58004", message);
}

}  // namespace kolt::drivers
