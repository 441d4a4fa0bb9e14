// Constructors and the readable form of the component's outcome record.
#include "kolt/Status.h"

#include <utility>

namespace kolt {

// Not an error: ok() and noData() both hold, and code stays 0 beside sqlcode 100.
Status Status::endOfData() {
  Status s;
  s.sqlcode = 100;
  s.sqlstate = "02000";
  s.message = "找不到要 FETCH、UPDATE 或 DELETE 的列，或者查詢的結果是空的表格。";
  return s;
}

Status Status::sqlError(int sqlcode, std::string sqlstate, std::string message) {
  // Equal code and sqlcode mark an SQL failure; userMessage() chooses a sentence by SQLCODE only
  // when the two match.
  return componentError(sqlcode, sqlcode, std::move(sqlstate), std::move(message));
}

Status Status::componentError(int code, int sqlcode, std::string sqlstate, std::string message) {
  Status s;
  s.error = true;
  s.code = code;
  s.sqlcode = sqlcode;
  s.sqlstate = std::move(sqlstate);
  s.message = std::move(message);
  return s;
}

std::string describe(const Status& s) {
  std::string out = "SQLCODE " + std::to_string(s.sqlcode) + ", SQLSTATE " + s.sqlstate;
  // The error test keeps end of data (code 0, sqlcode 100) from printing a stray ", code 0".
  if (s.error && s.code != s.sqlcode) out += ", code " + std::to_string(s.code);
  if (!s.message.empty()) out += ": " + s.message;
  return out;
}

}  // namespace kolt
