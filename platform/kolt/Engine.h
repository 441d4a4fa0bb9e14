// The internal interfaces between the component's engine-independent layer
// (Connection, Statement, the dialect, static packages) and one driver per
// engine. A driver only talks to its engine: it prepares engine text,
// describes result columns, binds host variables, runs cursors and maps
// engine errors; everything the system's callers see is decided above it.
// No engine header may be included here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kolt/HostVariable.h"
#include "kolt/Status.h"
#include "kolt/Value.h"

namespace kolt {

struct DialectTraits;

// SQL type codes of the server's descriptor area; +1 marks a nullable column.
enum SqlType : std::int16_t {
  kDate = 384, kTime = 388, kTimestamp = 392,
  kBlob = 404, kClob = 408, kDbclob = 412,
  kVarchar = 448, kChar = 452, kLongVarchar = 456,
  kVargraphic = 464, kGraphic = 468, kLongVargraphic = 472,
  kFloat = 480, kDecimal = 484, kBigint = 492, kInteger = 496, kSmallint = 500, kNumeric = 504,
  kRowid = 904,
  kBlobFile = 804, kClobFile = 808, kDbclobFile = 812,
  kBlobLocator = 960, kClobLocator = 964, kDbclobLocator = 968,
  kUndetermined = -1000,
};

// Rows a server-side cursor fetches per round trip.
constexpr int kFetchBatchRows = 256;

inline int baseType(int code) { return code & ~1; }
inline bool isNullableType(int code) { return (code & 1) != 0; }

// The words an engine would misread where a bare name stands (its reserved
// words), in upper case, as the engine's driver knows them.
using ReservedWords = std::set<std::string, std::less<>>;

// The description of one result column, as describe reports it.
struct ColumnInfo {
  std::string name;
  std::string owner;     // owner (schema) of the column's table, empty for expressions
  std::string table;     // table of origin, empty for expressions
  std::string typeName;  // the type as the engine declares it
  std::int16_t sqlType = kUndetermined;  // odd = nullable
  std::int32_t length = 0;
  std::int16_t precision = 0;
  std::int16_t scale = 0;
  std::int16_t ccsid = 0;  // 1208 for character data, -1 for binary, 0 otherwise
  bool blob = false;
  bool clob = false;
  bool dbclob = false;

  // What the system calls "character": character, graphic and ROWID columns.
  bool isCharacter() const;
  // A character or graphic column whose values must fit its length.
  bool lengthMatters() const;
  // The name delimited with quote where the engine would misread it bare:
  // not a plain identifier (upper-case ASCII letters, digits, _ and $, not
  // starting with a digit or $), or one of the engine's reserved words.
  // Quotes inside are doubled.
  std::string quotedName(char quote) const;
  // The reserved words of the engine that described the column (or of the
  // connection whose collection a loaded column belongs to); null: none known.
  std::shared_ptr<const ReservedWords> reservedWords;
};

enum class SqlVerb { Select, Insert, Update, Delete, Lock, Set, Ddl, Call, Other };

// A statement kept waiting by the engine: for a lock another session holds
// (lock), or for a server that has not answered yet.
struct EngineWait {
  int waitedMs = 0;
  int limitMs = 0;  // when the engine gives up with -911; 0 none
  bool lock = true;
};
// Told of a wait every few hundredths of a second once it has lasted a
// moment (kWaitToldAfterMs); answering false cancels the statement, which
// then fails alone with -952 (SQLSTATE 57014).
using WaitHandler = std::function<bool(const EngineWait&)>;
constexpr int kWaitToldAfterMs = 300;
constexpr int kWaitSliceMs = 30;

struct CursorOptions {
  bool updatable = false;   // the statement asked FOR UPDATE
  bool withHold = false;    // survives a commit
  bool scrollable = false;  // rows fetched by position
};

// Engine text ready to run, as the dialect layer produced it.
struct EngineStatement {
  std::string text;
  int markerCount = 0;  // host variables it takes, in order
  SqlVerb verb = SqlVerb::Other;
  bool rowIdentity = false;      // the last result column is the hidden row identity
  bool returnsIdentity = false;  // a positioned UPDATE returns the row's new identity
  // The host variables' types when they are known at prepare time, for an
  // engine that cannot always infer a marker's type from its place.
  std::vector<HostVariable> hostTypes;
  // The last marker takes the session's encryption password, which the
  // driver binds itself: it never appears in the text or the caller's list.
  bool sessionPassword = false;
  // The statement may only read: what the engine refuses as it prepares it
  // is answered -817, as a write refused when it runs.
  bool readsOnly = false;
};

// An open result on the engine. row() is valid after next() or seek()
// answered a row, until the next call; the Values are refilled in place.
class DriverCursor {
 public:
  virtual ~DriverCursor() = default;
  virtual Status next() = 0;                        // a row, end of data, or an error
  virtual bool canSeek() const = 0;                 // seek() works
  virtual Status seek(std::int64_t position) = 0;   // absolute 0-based
  virtual const std::vector<Value>& row() const = 0;
  // The current row's values where the cursor keeps them, valid until it
  // moves or closes, for a caller that copies them on at once; false when
  // the cursor keeps none but row().
  virtual bool rowViews(std::vector<ValueView>& out) const {
    (void)out;
    return false;
  }
  virtual void close() = 0;
  // Before a change WHERE CURRENT OF this cursor: an error when the engine
  // can no longer tell the cursor's row from another that took its place.
  virtual Status checkPositioned() const { return {}; }
};

class DriverStatement {
 public:
  virtual ~DriverStatement() = default;
  virtual const std::vector<ColumnInfo>& columns() const = 0;
  // Runs without a cursor; Status::rowCount holds the rows changed. With
  // returnsIdentity, *identity receives the row identity the engine returned.
  virtual Status execute(const std::vector<HostVariable>& vars, Value* identity) = 0;
  virtual Status open(const std::vector<HostVariable>& vars, const CursorOptions& options,
                      const std::string& cursorName, std::unique_ptr<DriverCursor>& out) = 0;
  // Before the layer above sets a change's savepoint: reads what the
  // statement needs of the catalog while no transaction of this change holds
  // the engine yet.
  virtual void beforeChange() {}
  // The next open or execute may only read: the engine refuses, before the
  // statement computes anything, whatever would change a table, a setting
  // or the engine's state, and answers -817 (see Statement::setReadsOnly).
  void setReadsOnly(bool on) { readsOnly_ = on; }

 protected:
  bool readsOnly_ = false;
};

class DriverConnection {
 public:
  virtual ~DriverConnection() = default;
  virtual const DialectTraits& traits() const = 0;
  // The engine's reserved words; a server's own list is read once per log-on.
  virtual std::shared_ptr<const ReservedWords> reservedWords() const = 0;

  virtual Status connect(const std::string& user, const std::string& password) = 0;
  virtual void disconnect() = 0;
  virtual bool isConnected() const = 0;

  // Transactions: begin() is called by the layer above before the first
  // statement of a unit of work when auto-commit is off.
  virtual bool inTransaction() const = 0;
  virtual Status begin() = 0;
  virtual Status commit() = 0;
  virtual Status rollback() = 0;
  // After a failed statement: the engine ended the unit of work by itself
  // (SQLite rolls back the whole transaction on a full disk, an I/O error
  // or no memory) or left it unusable until a rollback (PostgreSQL after
  // an error no savepoint caught). What is left of it is let go here; the
  // next statement begins a new unit.
  virtual bool unitEndedByEngine() { return false; }
  // Steps of a unit of work that can be undone alone (savepoints, depth
  // counting from 1): the layer above nests them and ends the innermost.
  virtual Status beginStep(int depth) { return run("SAVEPOINT kolt_step" + std::to_string(depth)); }
  virtual Status endStep(int depth, bool undo) {
    const std::string name = "kolt_step" + std::to_string(depth);
    return run(undo ? "ROLLBACK TO SAVEPOINT " + name + "; RELEASE SAVEPOINT " + name : "RELEASE SAVEPOINT " + name);
  }

  virtual Status prepare(const EngineStatement& statement, std::unique_ptr<DriverStatement>& out) = 0;

  // SET CURRENT SQLID: the owner that unqualified names resolve to.
  virtual Status setDefaultOwner(const std::string& owner) = 0;
  // LOCK TABLE name IN SHARE|EXCLUSIVE MODE, the name as the dialect wrote
  // it: begins a unit of work when none has begun and holds the lock for it.
  virtual Status lockTable(const std::string& table, bool exclusive) = 0;
  // Makes sure an owner that a statement names can be reached; create:
  // the statement creates an object under it.
  virtual Status useOwner(const std::string& owner, bool create) = 0;
  // Runs engine text without results (catalog creation and the like).
  virtual Status run(const std::string& text) = 0;
  // The program's piece of work on the connection is over for now: open
  // cursors let go of what the engine holds for them (read locks), and go
  // on from their rows at their next fetch.
  virtual void parkCursors() {}

  // Who hears of statements kept waiting (none: they wait silently).
  virtual void setWaitHandler(WaitHandler handler) { waitHandler_ = std::move(handler); }
  // After a statement was cancelled in its wait and undone: what the
  // engine still holds for a unit of work that has changed nothing yet is
  // let go, so that no other session waits for a cancelled statement.
  virtual void afterCancel() {}

  // SET ENCRYPTION PASSWORD: the password ENCRYPT and DECRYPT_CHAR use when
  // a statement names none. Kept in this session's memory only; an empty
  // password clears it, and so does the end of the session.
  virtual void setEncryptionPassword(std::string_view password) = 0;
  virtual bool hasEncryptionPassword() const = 0;
  // Makes sure the engine can encrypt; schema receives where its functions
  // live, for an engine whose dialect names it (else empty).
  virtual Status encryptionFunctions(std::string& schema) = 0;

 protected:
  WaitHandler waitHandler_;
};

}  // namespace kolt
