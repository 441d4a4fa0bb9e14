// What the SQLite driver checks of every value a statement writes. The
// engine stores any value in any column, so each value written is checked
// against its column's declared type (length in characters, precision and
// scale, the integer ranges, dates and times) whatever made the table, and
// refused with the code PostgreSQL gives for it. Where PostgreSQL would
// store the value adjusted (a decimal rounded to its scale, trailing blanks
// past a length, a date or time in its stored form), the row is written so.
// The checks see the row as the engine is about to write it (its pre-update
// hook); a statement runs inside a savepoint so that a refused value undoes
// all of the statement and nothing else. A statement whose every written
// value is a host variable of its own, on a plain table, is checked before
// it runs instead: when each value passes as it is, nothing it writes can be
// refused, and it runs as the engine's own statement (the engine undoes a
// statement that fails by itself); otherwise it runs checked as any other.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "kolt/HostVariable.h"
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
  // The engine's conversion of the values a column is given, named by the
  // storage class it prefers.
  enum class Affinity : std::uint8_t { Blob, Text, Numeric, Integer, Real };
  std::string name;
  std::string type;  // as declared, for messages
  Kind kind = Kind::None;
  Affinity affinity = Affinity::Blob;
  int length = 0;  // characters, Text
  int precision = 0, scale = 0;  // Decimal; precision 0: any
  std::int64_t min = 0, max = 0;  // Integer
  bool defaulted = false;  // a row that names no value takes a default
  bool key = false;        // the key alone: may be the rowid, which the engine fills in
};

ColumnRule columnRule(std::string name, std::string_view declared);

// A value as the engine writes it: its storage class and contents.
struct WrittenValue {
  int type = SQLITE_NULL;
  std::int64_t integer = 0;
  double real = 0;
  std::string_view text;  // TEXT (as stored) and BLOB
};

// The check of one value: 0 when it fits as it is; 1 when it fits written
// as replacement; else the SQLCODE that refuses it (with what in why).
int checkValue(const ColumnRule& rule, const WrittenValue& value, std::string& replacement, std::string& why);

// Where a statement's written values come from when each is a host variable
// of its own: INSERT INTO t [(c, ...)] VALUES (?, ...) or UPDATE t SET c = ?,
// ... [WHERE ...].
struct MarkerWrites {
  bool valid = false;
  bool insert = false;
  std::vector<std::string> columns;  // as named, unquoted; empty: an INSERT of every column in order
  std::vector<int> markers;          // the 1-based marker number of each item
};

MarkerWrites markerWrites(std::string_view engineSql);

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

  // A statement's note of its items' columns, kept between its runs.
  struct DirectPlan {
    std::uint64_t generation = 0;  // of the cache it was made from
    void* table = nullptr;         // its table; nullptr: the statement always runs checked
    std::vector<std::size_t> columns;  // of each item
  };
  // Whether a statement of that shape, writing target alone and bound from
  // vars, may run without the hook and the savepoint: within a transaction
  // that already writes target's file (nobody else changes its tables
  // meanwhile), on a table whose columns are known as they are now, with no
  // triggers, no conflict resolution that replaces rows and no foreign keys
  // that change other tables with its keys; and every value it writes is a
  // host variable that the engine stores as it is given and that passes its
  // column's check unchanged.
  bool direct(const MarkerWrites& shape, const WriteTarget& target, const std::vector<HostVariable>& vars,
              DirectPlan& plan);
  // Steps stmt (bound, reset) to its end as the engine's own statement.
  int runDirect(sqlite3_stmt* stmt, std::int64_t& rows);

 private:
  struct Table {
    std::string owner, name;  // as the engine names them
    std::vector<ColumnRule> columns;
    bool checked = false;  // false: nothing to check, or columns the hook cannot tell apart
    bool rowid = true;     // rows have a rowid, by which an adjusted value is written
    // Writing a row writes it alone: an ordinary table without triggers or
    // REPLACE in its definition.
    bool plain = false;
    bool cascades = false;  // another table's foreign key changes with its keys
    int schemaVersion = -1;  // of its file when it was read
    std::uint64_t verifiedIn = 0;  // the transaction that found it current
  };
  struct Fixup {
    const Table* table;
    std::size_t column;
    sqlite3_int64 rowid;
    std::string value;
  };

  static void hook(void* self, sqlite3* db, int op, const char* owner, const char* table, sqlite3_int64 oldKey,
                   sqlite3_int64 newKey);
  static int committing(void* self);
  static void rolledBack(void* self);
  void onWrite(int op, const char* owner, const char* table, sqlite3_int64 newKey);
  Table* find(const char* owner, const char* table);
  void load(const std::string& owner, const std::string& table);
  // The file's schema version, -1 when it cannot be read.
  int schemaVersion(const std::string& owner);
  // Whether t is as its file has it now, within a transaction writing it.
  bool current(Table& t);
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
  std::uint64_t generation_ = 1;  // grows whenever the cache is emptied or a table read anew
  std::uint64_t transaction_ = 1;  // grows as each of the connection's transactions ends
  bool armed_ = false;
  bool utf8_ = false;  // the connection's text is UTF-8
  bool stale_ = false;  // a table's columns changed under the cache
  bool retrying_ = false;  // the statement runs again after such a change
  Status refused_;
  std::vector<Fixup> fixups_;
  std::vector<WriteTarget> missing_;  // tables met that the cache did not know
};

}  // namespace kolt::drivers
