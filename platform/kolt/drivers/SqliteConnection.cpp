// SQLite driver: connection, owners as attached files, transactions.
#include "kolt/drivers/SqliteConnection.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include <dirent.h>
#include <sys/stat.h>

#include "kolt/Dialect.h"
#include "kolt/SqlTokenizer.h"
#include "kolt/drivers/Drivers.h"
#include "kolt/drivers/ErrorMap.h"
#include "kolt/drivers/SqliteDecimal.h"
#include "kolt/drivers/SqliteStatement.h"

namespace kolt::drivers {

namespace {

// The connection's main database (never written; no owner, since it does
// not end in ".db").
constexpr const char* kMainFile = ".kolt-main";

bool isDirectory(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool fileExists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Owner names become file names: refuse what could leave the folder.
bool validOwnerFileName(const std::string& owner) {
  if (owner.empty() || owner.size() > 128 || owner == "." || owner == "..") return false;
  for (char c : owner)
    if (c == '/' || c == '\0' || c == '\\') return false;
  return true;
}

// The functions a statement may call, by name (the engine's own and the
// component's): each computes a value from its arguments and the rows
// alone. Left out, so refused, is every function that hands out or takes
// an address (the full-text tokenizer registry, the full-text module's
// API), loads code, writes the engine's log, decodes the raw pages of an
// index (the r-tree checks) or rebuilds one (optimize), or tells how the
// engine was built; and any function a later engine adds, until it is
// looked at and named here. Sorted, lower case.
constexpr std::string_view kCallable[] = {
    "->", "->>", "abs", "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "avg", "bm25", "ceil",
    "ceiling", "changes", "char", "coalesce", "concat", "concat_ws", "cos", "cosh", "count", "cume_dist",
    "current_date", "current_time", "current_timestamp", "date", "datetime", "degrees", "dense_rank", "exp",
    "first_value", "floor", "format", "glob", "group_concat", "hex", "highlight", "ifnull", "iif", "instr", "json",
    "json_array", "json_array_length", "json_extract", "json_group_array", "json_group_object", "json_insert",
    "json_object", "json_patch", "json_quote", "json_remove", "json_replace", "json_set", "json_type",
    "json_valid", "julianday", "kolt_bit_data_fit", "kolt_decrypt_char", "kolt_encrypt", "lag", "last_insert_rowid",
    "last_value", "lead", "length", "like", "likelihood", "likely", "ln", "log", "log10", "log2", "lower", "ltrim",
    "match", "matchinfo", "max", "min", "mod", "nth_value", "ntile", "nullif", "octet_length", "offsets",
    "percent_rank", "pi", "pow", "power", "printf", "quote", "radians", "random", "randomblob", "rank", "replace",
    "round", "row_number", "rtrim", "sign", "sin", "sinh", "snippet", "soundex",
    // The engine's own, which only its ALTER TABLE calls.
    "sqlite_drop_column", "sqlite_rename_column", "sqlite_rename_quotefix", "sqlite_rename_table",
    "sqlite_rename_test", "sqrt", "strftime", "string_agg",
    "substr", "substring", "subtype", "sum", "tan", "tanh", "time", "timediff", "total", "total_changes", "trim",
    "trunc", "typeof", "unhex", "unicode", "unixepoch", "unlikely", "upper", "zeroblob",
};

bool callable(const char* name) {
  if (!name) return false;
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return std::binary_search(std::begin(kCallable), std::end(kCallable), std::string_view(lower));
}

}  // namespace

std::unique_ptr<DriverConnection> makeSqliteConnection(const ServerDefinition& server) {
  return std::make_unique<SqliteConnection>(server);
}

SqliteConnection::SqliteConnection(const ServerDefinition& server) : server_(server) {}

SqliteConnection::~SqliteConnection() { disconnect(); }

const DialectTraits& SqliteConnection::traits() const { return sqliteTraits(); }

// The engine's keywords are fixed when it is built: one list for the process.
// It accepts some of them as bare names, but which ones depends on where they
// stand, so every keyword is delimited.
std::shared_ptr<const ReservedWords> SqliteConnection::reservedWords() const {
  static const std::shared_ptr<const ReservedWords> words = [] {
    auto w = std::make_shared<ReservedWords>();
    for (int i = 0, n = sqlite3_keyword_count(); i < n; ++i) {
      const char* p = nullptr;
      int len = 0;
      if (sqlite3_keyword_name(i, &p, &len) == SQLITE_OK && p && len > 0)
        w->insert(asciiUpper(std::string_view(p, static_cast<std::size_t>(len))));
    }
    return w;
  }();
  return words;
}

int SqliteConnection::authorizer(void* self, int action, const char* a1, const char* a2, const char* db,
                                 const char*) {
  auto* connection = static_cast<SqliteConnection*>(self);
  const int answer = connection->authorize(action, a1, a2, db);
  connection->denied_ = connection->denied_ || answer == SQLITE_DENY;
  return answer;
}

// Statements reach only the server's folder and what the connection
// attached: ATTACH (also the one VACUUM INTO makes to write its copy) and
// DETACH are the component's alone; a temporary database of no file is
// allowed (a plain VACUUM makes one). A statement calls only the functions
// named in kCallable. Extensions are never loaded, and the schema, which
// anyone who can write an owner's file can change, stays untrusted for the
// session. A refusal is the engine's own "not authorized", or a write's
// where the statement may only read: it is refused before it runs at all.
int SqliteConnection::authorize(int action, const char* a1, const char* a2, const char* db) {
  switch (action) {
    case SQLITE_ATTACH:
      return attachingOwner_ || !a1 || !*a1 ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_DETACH:
      return SQLITE_DENY;
    case SQLITE_FUNCTION:
      return callable(a2) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_READ:
      // The engine's own tables of its prepared statements and of its
      // files' pages tell of the process, not of the data.
      return a1 && (equalsNoCase(a1, "sqlite_stmt") || equalsNoCase(a1, "dbstat")) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_PRAGMA:
      // Read, never set.
      return a1 && a2 && (equalsNoCase(a1, "trusted_schema") || equalsNoCase(a1, "writable_schema")) ? SQLITE_DENY
                                                                                                      : SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
      if (writeTargets_ && a1 && db && std::strcmp(db, "temp") != 0 && std::strncmp(a1, "sqlite_", 7) != 0) {
        bool known = false;
        for (const WriteTarget& t : *writeTargets_) known = known || (equalsNoCase(t.owner, db) && equalsNoCase(t.table, a1));
        if (!known) writeTargets_->push_back({db, a1});
      }
      return SQLITE_OK;
    default:
      return SQLITE_OK;
  }
}

Status SqliteConnection::error(int rc, SqlVerb verb) const {
  if (cancelled_ && (rc & 0xff) == SQLITE_BUSY) {
    cancelled_ = false;
    return Status::sqlError(-952, "57014",
                            "陳述式在等待另一個連線持有的鎖定時被取消。");
  }
  int ext = db_ ? sqlite3_extended_errcode(db_) : rc;
  std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  if ((ext & 0xff) != (rc & 0xff)) ext = rc;
  return mapSqliteError(ext, engineMessage(msg), verb);
}

Status SqliteConnection::connect(const std::string& user, const std::string& password) {
  disconnect();
  // The embedded engine has no log-on of its own: the folder's file
  // permissions decide who may read and write it.
  if (!isDirectory(server_.location))
    return Status::componentError(kServerUnreachable, -30081, "08001",
                                  "伺服器 \"" + server_.name + "\"：資料夾 \"" + server_.location + "\" 不存在。");
  // A unit of work that writes two owners commits through a super-journal
  // beside the main database, so that a crash keeps all of it or none: the
  // main database must be a file in the folder for that (it stays empty).
  // A folder we may not write keeps no journals anyway.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2((server_.location + "/" + kMainFile).c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    rc = sqlite3_open_v2(":memory:", &db_, flags, nullptr);
  }
  if (rc != SQLITE_OK) {
    Status st = error(rc, SqlVerb::Other);
    disconnect();
    return st;
  }
  sqlite3_extended_result_codes(db_, 1);
  // An owner's file may come from anyone who can write the folder: its
  // triggers and views run only what is harmless (the functions that read
  // the session's password are the statements' own alone), and no
  // extension is loaded. Neither a file nor a statement reaches the
  // engine's memory: no tokenizer is registered from an address, and the
  // engine's defences against a crafted file (no writing of its schema
  // table or of a full-text index's own tables) stay on.
  rc = sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  if (rc == SQLITE_OK) rc = registerDecimalSupport(db_);
  if (rc == SQLITE_OK) rc = crypto_.registerFunctions(db_);
  if (rc != SQLITE_OK) {
    Status st = error(rc, SqlVerb::Other);
    disconnect();
    return st;
  }
  writeCheck_.attach(db_);
  sqlite3_set_authorizer(db_, &SqliteConnection::authorizer, this);
  sqlite3_busy_handler(db_, &SqliteConnection::busyHandler, this);
  sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 125);
  Status st = exec("PRAGMA foreign_keys = ON");
  if (st.ok()) st = attach("KOLT");
  // Every owner already in the folder is reachable at once, so catalog
  // questions about it work; later owners attach when a statement names them.
  if (st.ok()) {
    if (DIR* d = ::opendir(server_.location.c_str())) {
      while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 3 && n.compare(n.size() - 3, 3, ".db") == 0) {
          std::string owner = n.substr(0, n.size() - 3);
          if (!attached(owner) && attach(owner).error) break;  // beyond the engine's limit: attach on use
        }
      }
      ::closedir(d);
    }
  }
  if (!st.ok()) disconnect();
  return st;
}

void SqliteConnection::disconnect() {
  crypto_.setPassword({});
  dropSchemaChecks();
  writeCheck_.detach();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  unitBegun_ = engineBegun_ = false;
  stepsAsked_ = stepsSet_ = 0;
  attached_.clear();
}

bool SqliteConnection::engineTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

bool SqliteConnection::inTransaction() const { return db_ && (unitBegun_ || engineTransaction()); }

// A unit of work holds the engine's transaction only from its first change
// on: a transaction that has read an owner file keeps its writers out until
// it ends, and reading alone must never do that.
Status SqliteConnection::begin() {
  if (!db_) return Status::componentError(kConnectionLost, -30081, "08003", "連線沒有開啟。");
  unitBegun_ = true;
  return {};
}

Status SqliteConnection::beginChanges() {
  Status st;
  if (unitBegun_ && !engineTransaction()) {
    changesAtBegin_ = sqlite3_total_changes64(db_);
    st = exec("BEGIN");
    engineBegun_ = st.ok();
  }
  // The steps asked for so far begin with their first change.
  while (st.ok() && engineTransaction() && stepsSet_ < stepsAsked_) {
    st = exec("SAVEPOINT kolt_step" + std::to_string(stepsSet_ + 1));
    if (st.ok()) ++stepsSet_;
  }
  return st;
}

Status SqliteConnection::beginStep(int depth) {
  stepsAsked_ = depth;
  if (!engineTransaction() || stepsSet_ != depth - 1) return {};
  Status st = exec("SAVEPOINT kolt_step" + std::to_string(depth));
  if (st.ok()) stepsSet_ = depth;
  return st;
}

Status SqliteConnection::endStep(int depth, bool undo) {
  stepsAsked_ = depth - 1;
  // A step that changed nothing was never set.
  if (depth > stepsSet_) return {};
  stepsSet_ = depth - 1;
  if (!engineTransaction()) return {};
  const std::string name = "kolt_step" + std::to_string(depth);
  return exec(undo ? "ROLLBACK TO SAVEPOINT " + name + "; RELEASE SAVEPOINT " + name : "RELEASE SAVEPOINT " + name);
}

int SqliteConnection::busyHandler(void* self, int count) { return static_cast<SqliteConnection*>(self)->onBusy(count); }

int SqliteConnection::onBusy(int count) {
  using namespace std::chrono;
  const auto now = steady_clock::now();
  if (count == 0) {
    waitBegan_ = now;
    cancelled_ = false;
  }
  const int limitMs = server_.lockTimeout * 1000;
  const int waitedMs = int(duration_cast<milliseconds>(now - waitBegan_).count());
  if (waitedMs >= limitMs) return 0;
  if (waitHandler_ && waitedMs >= kWaitToldAfterMs && !waitHandler_(EngineWait{waitedMs, limitMs, true})) {
    cancelled_ = true;
    return 0;
  }
  sqlite3_sleep(std::min(kWaitSliceMs, limitMs - waitedMs));
  return 1;
}

// Waiting for another connection's write lock, the engine may already hold
// the read lock of the files it waits on; a unit of work that has changed
// nothing gives its engine transaction back, and with it every lock.
void SqliteConnection::afterCancel() {
  if (!engineTransaction() || sqlite3_total_changes64(db_) != changesAtBegin_) return;
  parkCursors();  // a cursor reading as it goes lets go first
  // The unit of work ends with its engine transaction: the next statement
  // begins another.
  if (exec("ROLLBACK").ok()) {
    unitBegun_ = engineBegun_ = false;
    stepsAsked_ = stepsSet_ = 0;
  }
}

// A COMMIT the engine refuses (a deferred constraint, a lock it could not
// get) leaves its transaction open: the unit of work is still there.
Status SqliteConnection::commit() {
  unitBegun_ = false;
  schemasChecked_ = false;
  Status st = engineTransaction() ? exec("COMMIT") : Status();
  if (!engineTransaction()) {
    engineBegun_ = false;
    stepsAsked_ = stepsSet_ = 0;
  }
  return st;
}

Status SqliteConnection::rollback() {
  unitBegun_ = engineBegun_ = false;
  schemasChecked_ = false;
  stepsAsked_ = stepsSet_ = 0;
  return engineTransaction() ? exec("ROLLBACK") : Status();
}

bool SqliteConnection::unitEndedByEngine() {
  if (!engineBegun_ || engineTransaction()) return false;
  unitBegun_ = engineBegun_ = false;
  stepsAsked_ = stepsSet_ = 0;
  return true;
}

Status SqliteConnection::run(const std::string& text) {
  settleCursors();
  auto startsWith = [&](std::string_view word) {
    return text.size() >= word.size() && equalsNoCase(std::string_view(text).substr(0, word.size()), word);
  };
  // Ending a savepoint begins nothing: a transaction the engine ended under
  // it stays ended (and is found so), instead of a new one beginning.
  const bool bEnding = startsWith("RELEASE ") || startsWith("ROLLBACK TO ");
  Status st = bEnding ? Status() : beginChanges();
  // The text may change tables; setting or ending a savepoint changes none.
  if (!startsWith("SAVEPOINT ") && !bEnding) writeCheck_.forget();
  return st.ok() ? exec(text) : st;
}

std::vector<std::pair<std::string, std::int64_t>> SqliteConnection::dataVersions(Status* failure) const {
  std::vector<std::pair<std::string, std::int64_t>> out;
  if (!db_) return out;
  sqlite3_stmt* list = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA database_list", -1, &list, nullptr) != SQLITE_OK) return out;
  while (sqlite3_step(list) == SQLITE_ROW) {
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(list, 1));
    if (name) out.emplace_back(name, 0);
  }
  sqlite3_finalize(list);
  for (auto& [name, version] : out) {
    std::string q = "PRAGMA \"";
    for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    q += "\".data_version";
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, q.c_str(), -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) version = sqlite3_column_int64(st, 0);
    else if (failure && failure->ok()) *failure = error(rc, SqlVerb::Other);
    sqlite3_finalize(st);
  }
  return out;
}

Status SqliteConnection::exec(const std::string& text) {
  if (!db_) return Status::componentError(kConnectionLost, -30081, "08003", "連線沒有開啟。");
  settleCursors();
  char* err = nullptr;
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
  sqlite3_free(err);
  return rc == SQLITE_OK ? Status() : error(rc, SqlVerb::Other);
}

// The engine prepares a statement against the schema it read last, and only
// a statement that runs finds out that another connection changed it: a
// description of a table another program altered would be the old one.
// Each file's schema is compared before the first statement of a unit of
// work is prepared (before each one outside a unit), while no transaction
// holds the files still.
Status SqliteConnection::refreshSchemas() {
  if (sqlite3_txn_state(db_, nullptr) != SQLITE_TXN_NONE) return {};
  std::vector<std::string> files{"main"};
  files.insert(files.end(), attached_.begin(), attached_.end());
  for (const std::string& file : files) {
    auto it = std::find_if(schemaChecks_.begin(), schemaChecks_.end(), [&](const auto& c) { return c.first == file; });
    if (it == schemaChecks_.end()) {
      std::string text = "SELECT 1 FROM \"";
      for (char c : file) text += c == '"' ? std::string("\"\"") : std::string(1, c);
      text += "\".sqlite_master LIMIT 0";
      sqlite3_stmt* check = nullptr;
      if (sqlite3_prepare_v3(db_, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &check, nullptr) != SQLITE_OK) {
        sqlite3_finalize(check);
        continue;
      }
      it = schemaChecks_.insert(schemaChecks_.end(), {file, check});
    }
    // The run compares the schema's version with the file's and reads the
    // schema again when they differ; its outcome is of no further use, but
    // for a wait for another connection's lock that the user cancelled:
    // that ends the statement about to be prepared, which would only wait
    // again.
    const int rc = sqlite3_step(it->second);
    sqlite3_reset(it->second);
    if (cancelled_ && (rc & 0xff) == SQLITE_BUSY) return error(rc, SqlVerb::Other);
  }
  return {};
}

void SqliteConnection::dropSchemaChecks() {
  for (auto& [file, check] : schemaChecks_) sqlite3_finalize(check);
  schemaChecks_.clear();
  schemasChecked_ = false;
}

Status SqliteConnection::prepare(const EngineStatement& statement, std::unique_ptr<DriverStatement>& out) {
  if (!db_) return Status::componentError(kConnectionLost, -30081, "08003", "連線沒有開啟。");
  if (!(unitBegun_ && schemasChecked_)) {
    if (Status st = refreshSchemas(); !st.ok()) return st;
    schemasChecked_ = unitBegun_;
  }
  sqlite3_stmt* stmt = nullptr;
  // The tables the statement writes (its triggers' too), whose values the
  // write checks hold to their columns' types.
  std::vector<WriteTarget> targets;
  writeTargets_ = &targets;
  denied_ = false;
  int rc = sqlite3_prepare_v3(db_, statement.text.c_str(), static_cast<int>(statement.text.size()),
                              SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  writeTargets_ = nullptr;
  if (rc != SQLITE_OK && denied_ && statement.readsOnly)
    return Status::sqlError(-817, "25000", engineMessage(sqlite3_errmsg(db_)));
  if (rc != SQLITE_OK) return error(rc, statement.verb);
  if (!stmt) return Status::sqlError(-104, "42601", "陳述式是空的。");
  out = std::make_unique<SqliteStatement>(*this, stmt, statement, std::move(targets));
  return {};
}

Status SqliteConnection::setDefaultOwner(const std::string& owner) {
  // Unqualified names are qualified by the dialect; an owner that cannot be
  // attached now is reported by the first statement that needs it.
  useOwner(owner, false);
  return {};
}

Status SqliteConnection::lockTable(const std::string& table, bool exclusive) {
  // The engine locks whole files, and BEGIN IMMEDIATE would lock every
  // attached owner (the catalog too): take the write lock of the table's own
  // file with a change that changes nothing. Other writers wait for the unit
  // of work; readers go on, in either mode.
  Status st = inTransaction() ? Status() : begin();
  if (!st.ok()) return st;
  return run("UPDATE " + table + " SET rowid = rowid WHERE 0");
}

bool SqliteConnection::attached(const std::string& owner) const {
  for (const auto& a : attached_)
    if (equalsNoCase(a, owner)) return true;
  return false;
}

void SqliteConnection::cursorClosed(SqliteCursor* cursor) {
  cursors_.erase(std::remove(cursors_.begin(), cursors_.end(), cursor), cursors_.end());
}

void SqliteConnection::parkCursors() {
  for (SqliteCursor* cursor : cursors_) parkSqliteCursor(*cursor);
}

void SqliteConnection::settleCursors() {
  for (SqliteCursor* cursor : cursors_) settleSqliteCursor(*cursor);
}

Status SqliteConnection::attach(const std::string& owner) {
  // A file is attached while no statement of the connection steps.
  parkCursors();
  if (!validOwnerFileName(owner))
    return Status::sqlError(-204, "42704", "\"" + owner + "\" 不能作為此伺服器上的擁有者。");
  std::string path = server_.location + "/" + owner + ".db";
  sqlite3_stmt* s = nullptr;
  attachingOwner_ = true;
  int rc = sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS ?2", -1, &s, nullptr);
  attachingOwner_ = false;
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(s, 1, path.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, owner.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(s);
    sqlite3_finalize(s);
  }
  if (rc != SQLITE_DONE && rc != SQLITE_OK) {
    Status st = error(rc, SqlVerb::Other);
    // Engines that refuse to attach within a transaction say so; any other
    // failure (a file that is no database, say) is the file's, not the unit of work's.
    if (engineTransaction() && st.message.find("within transaction") != std::string::npos)
      st.message = "擁有者 \"" + owner + "\" 只能在工作單元的第一個變更之前使用：請先確認或回復工作單元。（" +
                   st.message + "）";
    return st;
  }
  attached_.push_back(owner);
  // Rollback journals, not write-ahead logs: the super-journal of a commit
  // covers only files in rollback-journal mode. Files that an earlier
  // version left in WAL mode change back when no other connection has them.
  std::string quoted = "\"";
  for (char c : owner) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  quoted += "\"";
  exec("PRAGMA " + quoted + ".journal_mode = DELETE");
  return {};
}

Status SqliteConnection::useOwner(const std::string& owner, bool create) {
  if (!db_ || attached(owner)) return {};
  if (!validOwnerFileName(owner)) return {};
  if (!create && !fileExists(server_.location + "/" + owner + ".db")) return {};  // the engine reports the unknown name
  return attach(owner);
}

}  // namespace kolt::drivers
