// The SQLite driver's connection. A server is a folder; every owner is the
// file <OWNER>.db of the folder, attached under the owner's name, so that
// OWNER.TABLE works natively, and the connection's main database is an empty
// file of the folder whose super-journals make units of work that write
// several owners all-or-nothing. The component's catalog is the owner KOLT.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kolt/Engine.h"
#include "kolt/ServerDefinition.h"
#include "kolt/drivers/SqliteCrypto.h"
#include "kolt/drivers/SqliteWriteCheck.h"

namespace kolt::drivers {

class SqliteCursor;

class SqliteConnection : public DriverConnection {
 public:
  explicit SqliteConnection(const ServerDefinition& server);
  ~SqliteConnection() override;

  const DialectTraits& traits() const override;
  std::shared_ptr<const ReservedWords> reservedWords() const override;
  Status connect(const std::string& user, const std::string& password) override;
  void disconnect() override;
  bool isConnected() const override { return db_ != nullptr; }
  bool inTransaction() const override;
  Status begin() override;
  Status commit() override;
  bool unitEndedByEngine() override;
  Status beginStep(int depth) override;
  Status endStep(int depth, bool undo) override;
  Status rollback() override;
  Status prepare(const EngineStatement& statement, std::unique_ptr<DriverStatement>& out) override;
  Status setDefaultOwner(const std::string& owner) override;
  Status lockTable(const std::string& table, bool exclusive) override;
  Status useOwner(const std::string& owner, bool create) override;
  Status run(const std::string& text) override;
  void parkCursors() override;
  void afterCancel() override;
  void setEncryptionPassword(std::string_view password) override { crypto_.setPassword(password); }
  bool hasEncryptionPassword() const override { return crypto_.hasPassword(); }
  Status encryptionFunctions(std::string& schema) override {
    schema.clear();
    return {};
  }

  sqlite3* db() const { return db_; }
  // Each attached file's count of commits by other connections; a count
  // that could not be read (its wait for another connection's lock failed
  // or was cancelled) is told in failure when given.
  std::vector<std::pair<std::string, std::int64_t>> dataVersions(Status* failure = nullptr) const;
  Status error(int rc, SqlVerb verb) const;
  // Before a statement that changes something: the unit of work takes the
  // engine's transaction now, if it has not yet.
  Status beginChanges();
  // The open cursors, which let their read locks go when they are parked.
  void cursorOpened(SqliteCursor* cursor) { cursors_.push_back(cursor); }
  // Before another statement runs: each cursor reads the row it stands on,
  // which that statement might change under it.
  void settleCursors();
  void cursorClosed(SqliteCursor* cursor);
  // The checks of the values statements write.
  SqliteWriteCheck& writeCheck() { return writeCheck_; }

 private:
  // The engine's busy handler: waits for another connection's lock up to
  // the lock timeout, telling the wait handler; 0 ends the wait.
  static int busyHandler(void* self, int count);
  // The engine's authorizer: collects the tables a statement writes, and
  // refuses what would reach beyond the server's folder or its owners
  // (see authorize in the source).
  static int authorizer(void* self, int action, const char* a1, const char* a2, const char* db, const char* inner);
  int authorize(int action, const char* a1, const char* a2, const char* db);
  int onBusy(int count);
  bool engineTransaction() const;
  Status exec(const std::string& text);
  bool attached(const std::string& owner) const;
  Status attach(const std::string& owner);
  // Brings the engine's copy of every file's schema up to date with what
  // other connections changed (see prepare); fails only when the user
  // cancelled its wait for another connection's lock.
  Status refreshSchemas();
  void dropSchemaChecks();

  ServerDefinition server_;
  SqliteCrypto crypto_;  // before db_'s functions are registered, after they are gone
  sqlite3* db_ = nullptr;
  std::vector<std::string> attached_;
  bool unitBegun_ = false;  // begin() was called; the engine's transaction may not have started
  bool engineBegun_ = false;  // the unit's engine transaction was begun (BEGIN) and not ended by us
  // Steps asked for, and those of them set in the engine: a step waits for
  // the unit's first change, so that a step that only reads never holds
  // the engine's transaction (and its read locks).
  int stepsAsked_ = 0;
  int stepsSet_ = 0;
  std::int64_t changesAtBegin_ = 0;  // the engine's count of changed rows when its transaction began
  std::chrono::steady_clock::time_point waitBegan_;
  mutable bool cancelled_ = false;  // the wait handler cancelled the wait that ended in SQLITE_BUSY
  std::vector<SqliteCursor*> cursors_;
  // A statement per file that makes the engine compare the schema it holds
  // with the file's; the schemas as compared within the unit of work.
  std::vector<std::pair<std::string, sqlite3_stmt*>> schemaChecks_;
  bool schemasChecked_ = false;
  // Where the authorizer, set once for the connection, collects the tables
  // a statement writes while prepare() prepares it (else nowhere): setting
  // it anew for each statement marked every other one to be prepared again.
  std::vector<WriteTarget>* writeTargets_ = nullptr;
  // attach() is attaching an owner's file: the one ATTACH allowed.
  bool attachingOwner_ = false;
  // The authorizer refused part of the statement being prepared.
  bool denied_ = false;
  SqliteWriteCheck writeCheck_;  // after db_: detached before the engine closes
};

}  // namespace kolt::drivers
