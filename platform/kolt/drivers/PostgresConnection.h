// The PostgreSQL driver's connection through libpq. An owner is a schema.
// Every statement inside a unit of work runs behind a savepoint so that a
// failing statement undoes only itself, as on the system's servers, instead
// of leaving the whole transaction unusable.
#pragma once

#include <libpq-fe.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kolt/Engine.h"
#include "kolt/Secret.h"
#include "kolt/ServerDefinition.h"

namespace kolt::drivers {

// Clears a libpq result when the scope that got it ends.
struct ResultGuard {
  PGresult* r;
  ~ResultGuard() { PQclear(r); }
};

struct PgColumnOrigin {
  std::string owner, table, column, typeName;
  bool notNull = false;
  int bitDataLength = 0;  // a bit-data column's length, kept in its check
};

// A cursor declared WITH HOLD inside the unit of work: the engine computes
// its remaining rows at the commit, so it is readied just before.
class PgHeldCursor {
 public:
  virtual void beforeCommit() = 0;
  // The COMMIT failed, and the server rolled the transaction back: the
  // cursor went with it, and its reader meets the failure.
  virtual void endedWith(const Status& failure) = 0;

 protected:
  ~PgHeldCursor() = default;
};

// A cursor that may only read, declared inside the read-only bracket, which
// stays open while its reader fetches batch by batch. Before anything else
// is sent on the connection the cursor computes its remaining rows inside
// the bracket (settle), and the bracket ends.
class PgReadingCursor {
 public:
  virtual void settle() = 0;

 protected:
  ~PgReadingCursor() = default;
};

class PostgresConnection : public DriverConnection {
 public:
  explicit PostgresConnection(const ServerDefinition& server);
  ~PostgresConnection() override;

  const DialectTraits& traits() const override;
  std::shared_ptr<const ReservedWords> reservedWords() const override { return reservedWords_; }
  Status connect(const std::string& user, const std::string& password) override;
  void disconnect() override;
  bool isConnected() const override;
  bool inTransaction() const override;
  Status begin() override;
  Status commit() override;
  bool unitEndedByEngine() override;
  Status rollback() override;
  Status prepare(const EngineStatement& statement, std::unique_ptr<DriverStatement>& out) override;
  Status setDefaultOwner(const std::string& owner) override;
  Status lockTable(const std::string& table, bool exclusive) override;
  Status useOwner(const std::string& owner, bool create) override { return {}; }
  Status run(const std::string& text) override;
  void setEncryptionPassword(std::string_view password) override { password_.assign(password); }
  bool hasEncryptionPassword() const override { return !password_.empty(); }
  // pgcrypto, found once per session.
  Status encryptionFunctions(std::string& schema) override;
  // Bound as the last parameter of statements that use it.
  std::string_view encryptionPassword() const { return password_.view(); }

  // The connection to send on: a reading cursor's bracket ends first.
  PGconn* conn() {
    settleReading();
    return conn_;
  }
  // The connection as it stands: for the reading cursor's own traffic and
  // for asking its state.
  PGconn* raw() const { return conn_; }
  // The error of a failed result (or of the connection when res is null).
  Status error(const PGresult* res, SqlVerb verb) const;
  // Runs a command and checks it; clears the result.
  Status command(const char* text, SqlVerb verb = SqlVerb::Other);
  // What a sent query answers, read as PQexec reads it (the first failed
  // result, else the last one), after waiting for it as awaitResult does;
  // null when nothing could be sent.
  PGresult* receive(bool sent);
  // Waits until the server's next result is in. While it takes long (the
  // statement waits for a lock another session holds) the wait handler is
  // told; when it answers false the server is asked to cancel the
  // statement, whose result then says so.
  void awaitResult();
  // Savepoint bracket for one statement inside a unit of work.
  Status enterStatement(bool& guarded);
  Status leaveStatement(bool guarded, bool failed);
  // Bracket for a statement that may only read: the server itself refuses
  // every write inside it (a function's too, and any attempt to set the
  // session back to writing); leaving it undoes the state, nothing else.
  Status enterReading(bool& inUnit);
  Status leaveReading(bool inUnit);

  // The bracket entered for a reading cursor stays open for it.
  void holdReading(PgReadingCursor* cursor) { reading_ = cursor; }
  // Ends the bracket the cursor holds open (which closes the cursor on the
  // server); nothing when it holds none.
  Status endReading(PgReadingCursor* cursor);
  // The reading cursor computes its remaining rows, and its bracket ends.
  void settleReading();

  // Held cursors of the unit of work, readied before its commit.
  void holdUntilCommit(PgHeldCursor* cursor) { held_.push_back(cursor); }
  void releaseHold(PgHeldCursor* cursor);

  // Origins of table columns, read from the catalog once per table.
  const PgColumnOrigin* origin(Oid table, int column);
  // Whether values of the type are bytes: bytea or a domain over it (the
  // component's bit data), read from the catalog once per type.
  bool isBytesType(Oid type);
  int nextStatementId() { return ++statementIds_; }
  // Counts log-ons: server-side objects of an earlier session are gone.
  int session() const { return session_; }
  int nextCursorId() { return ++cursorIds_; }

 private:
  void loadReservedWords();

  ServerDefinition server_;
  PGconn* conn_ = nullptr;
  std::map<std::pair<Oid, int>, PgColumnOrigin> origins_;
  std::map<Oid, bool> bytesTypes_;
  std::shared_ptr<const ReservedWords> reservedWords_ = std::make_shared<const ReservedWords>();
  std::vector<PgHeldCursor*> held_;
  PgReadingCursor* reading_ = nullptr;
  SecretText password_;
  std::string cryptoSchema_;  // where pgcrypto lives; empty until found
  int statementIds_ = 0;
  int session_ = 0;
  int cursorIds_ = 0;
};

// The system's name of a name the engine reports (postgresName).
std::string systemName(const char* engineName);

}  // namespace kolt::drivers
