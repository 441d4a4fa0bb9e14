// The outcome of every component operation, as data: success, end of data
// or an error with its SQLCODE, SQLSTATE, component code and message text.
// The dispatch layer turns a failed Status into an error object (id 1 TRUE,
// code, message) and any other Status into an SQL status object.
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

namespace kolt {

// Codes of the component's own errors that callers act on.
enum ErrorCode : int {
  kConnectionLost = 33057,     // the caller rolls its unit of work back
  kBadCredentials = 33403,     // connect refused: user ID or password
  kServerUnreachable = 33051,  // connect could not reach the server
  kDialogCancelled = 33720,
};

// The five characters of an SQLSTATE, held in place: every fetch makes a
// Status, and a text object per row would cost more than the row.
class SqlState {
 public:
  SqlState(const char* s = "00000") { assign(s, s ? std::char_traits<char>::length(s) : 0); }
  SqlState(const std::string& s) { assign(s.data(), s.size()); }
  SqlState& operator=(const char* s) { return *this = SqlState(s); }
  SqlState& operator=(const std::string& s) { return *this = SqlState(s); }

  const char* c_str() const { return text_; }
  std::string str() const { return text_; }
  operator std::string() const { return text_; }

  friend bool operator==(const SqlState& a, const SqlState& b) { return std::strcmp(a.text_, b.text_) == 0; }
  friend bool operator==(const SqlState& a, const char* b) { return b && std::strcmp(a.text_, b) == 0; }
  friend bool operator==(const SqlState& a, const std::string& b) { return b == a.text_; }
  friend std::string operator+(const std::string& a, const SqlState& b) { return a + b.text_; }
  friend std::string operator+(const SqlState& a, const std::string& b) { return a.text_ + b; }
  friend std::ostream& operator<<(std::ostream& os, const SqlState& s) { return os << s.text_; }

 private:
  // Longer text (none the component writes) is cut to five characters.
  void assign(const char* s, std::size_t n) {
    n = n < 5 ? n : 5;
    if (n) std::memcpy(text_, s, n);
    text_[n] = '\0';
  }
  char text_[6];
};

struct Status {
  bool error = false;
  // Under auto-commit: the failure (a lost connection, -911) ended no unit
  // but the statement's own; what was written before it stays stored.
  bool ownUnitOnly = false;
  int code = 0;        // error object's code: the SQLCODE, or a component code above
  int sqlcode = 0;     // 0 success, 100 no (more) rows, negative failure
  SqlState sqlstate;
  std::string message;
  std::int64_t rowCount = -1;  // rows changed by an executed statement, -1 when none

  bool ok() const { return !error; }
  bool noData() const { return !error && sqlcode == 100; }

  static Status success() { return {}; }
  static Status endOfData();
  static Status rows(std::int64_t n) { Status s; s.rowCount = n; return s; }
  // An SQL failure: code = sqlcode.
  static Status sqlError(int sqlcode, std::string sqlstate, std::string message);
  // A component failure with its own code (33057, 33403, 33051, ...).
  static Status componentError(int code, int sqlcode, std::string sqlstate, std::string message);
  // Misuse by a caller that the component reports rather than asserts on.
  static Status misuse(std::string message) { return sqlError(-514, "26501", std::move(message)); }
};

// "SQLCODE -803, SQLSTATE 23505: text" for logs and test failures.
std::string describe(const Status& s);

}  // namespace kolt
