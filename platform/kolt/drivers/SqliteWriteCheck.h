// What the SQLite driver checks of every value a statement writes. The
// engine stores any value in any column, so each value written is checked
// against its column's declared type (length in characters, precision and
// scale, the integer ranges, dates and times) whatever made the table, and
// refused with the code PostgreSQL gives for it. Where PostgreSQL would
// store the value adjusted (a decimal rounded to its scale, trailing blanks
// past a length, a date or time in its stored form), the row is written so.
// The checks see the row as the engine is about to write it (its pre-update
// hook); a statement runs inside a savepoint so that a refused value undoes
// all of the statement and nothing else.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "kolt/Status.h"

namespace kolt::drivers {

// A table a statement writes, as its text names it.
struct WriteTarget {
  std::string owner;
  std::string table;
};

// What one column takes, read from its declared type.
struct ColumnRule {
  enum class Kind : std::uint8_t { None, Text, Decimal, Integer, Float, Date, Time, Timestamp };
  std::string name;
  std::string type;  // as declared, for messages
  Kind kind = Kind::None;
  int length = 0;  // characters, Text
  int precision = 0, scale = 0;  // Decimal; precision 0: any
  std::int64_t min = 0, max = 0;  // Integer
};

ColumnRule columnRule(std::string name, std::string_view declared);

// The check of one value: 0 when it fits as it is; 1 when it fits written
// as replacement; else the SQLCODE that refuses it (with what in why).
// utf8: the database keeps its text in UTF-8, so text is read as stored.
int checkValue(const ColumnRule& rule, sqlite3_value* value, bool utf8, std::string& replacement, std::string& why);

class SqliteWriteCheck {
 public:
  SqliteWriteCheck() = default;
  SqliteWriteCheck(const SqliteWriteCheck&) = delete;
  SqliteWriteCheck& operator=(const SqliteWriteCheck&) = delete;
  ~SqliteWriteCheck() { detach(); }

  // Starts watching a newly opened connection's writes; detach before it closes.
  void attach(sqlite3* db);
  void detach();
  // The tables' declared types may have changed (DDL).
  void forget() {
    tables_.clear();
    last_ = nullptr;
    ++generation_;
  }

  // Reads the declared types of those targets the cache does not hold;
  // known is the caller's note of when it last did (see run).
  void learn(const std::vector<WriteTarget>& targets, std::uint64_t& known);
  // Steps stmt (bound, reset) to its end with every value it writes to the
  // tables of targets checked; rows receives the rows it changed. error
  // turns an engine result code into the status the caller reports. known
  // is the caller's note of when its targets' types were last read, so that
  // a statement run again does not look them up again.
  Status run(sqlite3_stmt* stmt, const std::vector<WriteTarget>& targets, std::uint64_t& known, std::int64_t& rows,
             const std::function<Status(int)>& error);

 private:
  struct Table {
    std::string owner, name;  // as the engine names them
    std::vector<ColumnRule> columns;
    bool checked = false;  // false: nothing to check, or columns the hook cannot tell apart
    bool rowid = true;     // rows have a rowid, by which an adjusted value is written
  };
  struct Fixup {
    const Table* table;
    std::size_t column;
    sqlite3_int64 rowid;
    std::string value;
  };

  static void hook(void* self, sqlite3* db, int op, const char* owner, const char* table, sqlite3_int64 oldKey,
                   sqlite3_int64 newKey);
  void onWrite(int op, const char* owner, const char* table, sqlite3_int64 newKey);
  Table* find(const char* owner, const char* table);
  void load(const std::string& owner, const std::string& table);
  // Steps one of the savepoint statements: SQLITE_OK or the engine's code.
  int exec(sqlite3_stmt* s);
  void undo(bool outer);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* savepoint_ = nullptr;
  sqlite3_stmt* release_ = nullptr;
  sqlite3_stmt* rollbackTo_ = nullptr;
  std::map<std::pair<std::string, std::string>, Table> tables_;  // by upper-case owner and name
  // The table of the last write, by the engine's names: rows of one table,
  // and statements that write it again, do not look it up again. Emptied
  // with the cache and whenever a table is read anew.
  std::string lastOwner_;
  std::string lastName_;
  Table* last_ = nullptr;
  std::uint64_t generation_ = 1;  // grows whenever the cache is emptied
  bool armed_ = false;
  bool utf8_ = false;  // the connection's text is UTF-8
  bool stale_ = false;  // a table's columns changed under the cache
  bool retrying_ = false;  // the statement runs again after such a change
  Status refused_;
  std::vector<Fixup> fixups_;
  std::vector<WriteTarget> missing_;  // tables met that the cache did not know
};

}  // namespace kolt::drivers
