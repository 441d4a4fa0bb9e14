// PostgreSQL driver: log-on, units of work with per-statement savepoints,
// error mapping and the column-origin cache used by describe.
#include "kolt/drivers/PostgresConnection.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <poll.h>
#include <cstring>
#include <set>

#include "kolt/Dialect.h"
#include "kolt/drivers/ErrorMap.h"
#include "kolt/drivers/PostgresModule.h"
#include "kolt/drivers/PostgresStatement.h"

namespace kolt::drivers {

namespace {

std::string quoteIdent(const std::string& v) {
  std::string r = "\"";
  for (char c : v) {
    r += c;
    if (c == '"') r += '"';
  }
  return r + "\"";
}

}  // namespace

std::string systemName(const char* n) { return postgresName(n ? n : ""); }

PostgresConnection::PostgresConnection(const ServerDefinition& server) : server_(server) {}

PostgresConnection::~PostgresConnection() { disconnect(); }

const DialectTraits& PostgresConnection::traits() const { return postgresTraits(); }

bool PostgresConnection::isConnected() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

Status PostgresConnection::connect(const std::string& user, const std::string& password) {
  disconnect();
  const char* keys[] = {"dbname", "user", "password", "connect_timeout", "application_name", "client_encoding", nullptr};
  const char* values[] = {server_.location.c_str(), user.empty() ? nullptr : user.c_str(),
                          password.empty() ? nullptr : password.c_str(), "10", "kolt", "UTF8", nullptr};
  conn_ = PQconnectdbParams(keys, values, 1);
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    std::string msg = engineMessage(conn_ ? PQerrorMessage(conn_) : "記憶體不足，無法建立連線。");
    disconnect();
    if (msg.find("authentication failed") != std::string::npos || msg.find("no password") != std::string::npos ||
        (msg.find("does not exist") != std::string::npos && msg.find("role") != std::string::npos))
      return Status::componentError(kBadCredentials, -30082, "08001",
                                    "伺服器 \"" + server_.name + "\"：" + msg);
    return Status::componentError(kServerUnreachable, -30081, "08001",
                                  "伺服器 \"" + server_.name + "\"：" + msg);
  }
  ++session_;
  // The server's notices (IF NOT EXISTS skips and the like) are not the user's business.
  PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  // Literals are written to read the same whatever this setting is (see the
  // dialect); text the component passes as written reads as the standard
  // has it, whatever the server, database or role would set.
  Status st = command("SET standard_conforming_strings TO on");
  if (st.ok()) st = command("SET datestyle TO ISO, YMD");
  if (st.ok()) st = command("SET intervalstyle TO sql_standard");
  // A lock that is never granted must not hang the caller: -911 after a
  // while (the engine's 0 would mean "wait for ever").
  std::string timeout = server_.lockTimeout > 0 ? std::to_string(server_.lockTimeout) + "s" : "1ms";
  if (st.ok()) st = command(("SET lock_timeout TO '" + timeout + "'").c_str());
  if (!st.ok()) {
    disconnect();
    return st;
  }
  loadReservedWords();
  return st;
}

// The server's own keyword list, for names that must be delimited: the
// reserved words and those that may only name types and functions (neither
// can stand bare as a column name). A server that cannot tell leaves the
// list empty: names are then delimited by their spelling alone.
void PostgresConnection::loadReservedWords() {
  auto words = std::make_shared<ReservedWords>();
  ResultGuard g{PQexec(conn_, "SELECT upper(word) FROM pg_catalog.pg_get_keywords() WHERE catcode IN ('R', 'T')")};
  if (PQresultStatus(g.r) == PGRES_TUPLES_OK)
    for (int r = 0; r < PQntuples(g.r); ++r) words->insert(PQgetvalue(g.r, r, 0));
  reservedWords_ = std::move(words);
}

void PostgresConnection::disconnect() {
  if (conn_) PQfinish(conn_);
  conn_ = nullptr;
  origins_.clear();
  bytesTypes_.clear();
  held_.clear();
  reading_ = nullptr;
  password_.clear();
  cryptoSchema_.clear();
}

Status PostgresConnection::encryptionFunctions(std::string& schema) {
  if (cryptoSchema_.empty()) {
    if (!isConnected()) return error(nullptr, SqlVerb::Select);
    ResultGuard g{PQexec(conn_, "SELECT n.nspname FROM pg_catalog.pg_extension e JOIN pg_catalog.pg_namespace n "
                                "ON n.oid = e.extnamespace WHERE e.extname = 'pgcrypto'")};
    if (PQresultStatus(g.r) != PGRES_TUPLES_OK) return error(g.r, SqlVerb::Select);
    if (PQntuples(g.r) == 0)
      return Status::sqlError(-440, "42884",
                              "ENCRYPT 和 DECRYPT_CHAR 需要伺服器的 pgcrypto 延伸，但此資料庫沒有：請管理者以 "
                              "CREATE EXTENSION pgcrypto 加入。");
    cryptoSchema_ = PQgetvalue(g.r, 0, 0);
  }
  schema = cryptoSchema_;
  return {};
}

bool PostgresConnection::inTransaction() const {
  if (!conn_) return false;
  PGTransactionStatusType t = PQtransactionStatus(conn_);
  return t == PQTRANS_INTRANS || t == PQTRANS_INERROR || t == PQTRANS_ACTIVE;
}

Status PostgresConnection::error(const PGresult* res, SqlVerb verb) const {
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
    return mapPostgresError("08006", engineMessage(conn_ ? PQerrorMessage(conn_) : "沒有連線。"), verb);
  const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
  const char* primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  const char* detail = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL) : nullptr;
  return mapPostgresError(state ? state : "58004",
                          engineMessage(primary ? primary : PQerrorMessage(conn_), detail ? detail : ""), verb);
}

void PostgresConnection::awaitResult() {
  using namespace std::chrono;
  if (!conn_ || !PQisBusy(conn_)) return;
  const auto began = steady_clock::now();
  const int limitMs = server_.lockTimeout * 1000;
  bool cancelled = false;
  while (PQisBusy(conn_)) {
    pollfd socket{PQsocket(conn_), POLLIN, 0};
    const int ready = ::poll(&socket, 1, kWaitSliceMs);
    if (ready < 0 && errno != EINTR) return;
    // A broken connection is PQgetResult's to report.
    if (ready > 0 && !PQconsumeInput(conn_)) return;
    const int waitedMs = int(duration_cast<milliseconds>(steady_clock::now() - began).count());
    if (!cancelled && waitHandler_ && waitedMs >= kWaitToldAfterMs &&
        !waitHandler_(EngineWait{waitedMs, limitMs, false})) {
      // The server ends the statement with 57014; it is read as any answer.
      if (PGcancel* cancel = PQgetCancel(conn_)) {
        char why[256];
        PQcancel(cancel, why, int(sizeof why));
        PQfreeCancel(cancel);
      }
      cancelled = true;
    }
  }
}

PGresult* PostgresConnection::receive(bool sent) {
  if (!sent) return nullptr;
  auto failed = [](const PGresult* r) {
    const ExecStatusType t = PQresultStatus(r);
    return t != PGRES_COMMAND_OK && t != PGRES_TUPLES_OK && t != PGRES_EMPTY_QUERY;
  };
  PGresult* kept = nullptr;
  for (;;) {
    awaitResult();
    PGresult* r = PQgetResult(conn_);
    if (!r) break;
    if (kept && failed(kept)) {
      PQclear(r);
      continue;
    }
    PQclear(kept);
    kept = r;
  }
  return kept;
}

Status PostgresConnection::command(const char* text, SqlVerb verb) {
  if (!conn_) return Status::componentError(kConnectionLost, -30081, "08003", "連線沒有開啟。");
  settleReading();
  ResultGuard g{receive(PQsendQuery(conn_, text) != 0)};
  ExecStatusType t = PQresultStatus(g.r);
  if (t == PGRES_COMMAND_OK || t == PGRES_TUPLES_OK) return {};
  return error(g.r, verb);
}

Status PostgresConnection::run(const std::string& text) { return command(text.c_str()); }

Status PostgresConnection::begin() { return command("BEGIN"); }

Status PostgresConnection::commit() {
  std::vector<PgHeldCursor*> held;
  held.swap(held_);
  if (!inTransaction()) return {};
  for (PgHeldCursor* c : held) c->beforeCommit();
  Status st = command("COMMIT");
  // Closed later inside the next transaction, a cursor the failed COMMIT
  // ended would abort that transaction.
  if (st.error && !inTransaction())
    for (PgHeldCursor* c : held) c->endedWith(st);
  return st;
}

bool PostgresConnection::unitEndedByEngine() {
  if (!conn_ || PQtransactionStatus(conn_) != PQTRANS_INERROR) return false;
  rollback();
  return true;
}

Status PostgresConnection::rollback() {
  held_.clear();  // the rollback ends them
  return inTransaction() ? command("ROLLBACK") : Status();
}

void PostgresConnection::releaseHold(PgHeldCursor* cursor) {
  held_.erase(std::remove(held_.begin(), held_.end(), cursor), held_.end());
}

Status PostgresConnection::enterStatement(bool& guarded) {
  guarded = inTransaction();
  return guarded ? command("SAVEPOINT kolt_statement") : Status();
}

Status PostgresConnection::leaveStatement(bool guarded, bool failed) {
  if (!guarded || !isConnected()) return {};
  // A failure also lets go of its savepoint: failures must not pile up
  // savepoints for the rest of the unit of work, and a later statement whose
  // own savepoint could not be set must never roll back to an older one.
  return command(failed ? "ROLLBACK TO SAVEPOINT kolt_statement; RELEASE SAVEPOINT kolt_statement"
                        : "RELEASE SAVEPOINT kolt_statement");
}

// Inside a unit of work, a savepoint that is rolled back to, not released:
// a setting made inside a released savepoint would hold for the rest of
// the unit. Outside one, a transaction of its own that is begun read-only.
Status PostgresConnection::enterReading(bool& inUnit) {
  inUnit = inTransaction();
  return command(inUnit ? "SAVEPOINT kolt_reading; SET LOCAL transaction_read_only = on"
                        : "BEGIN TRANSACTION READ ONLY");
}

Status PostgresConnection::leaveReading(bool inUnit) {
  if (!isConnected()) return {};
  return command(inUnit ? "ROLLBACK TO SAVEPOINT kolt_reading; RELEASE SAVEPOINT kolt_reading" : "ROLLBACK");
}

Status PostgresConnection::endReading(PgReadingCursor* cursor) {
  if (!cursor || reading_ != cursor) return {};
  reading_ = nullptr;
  return leaveReading(true);
}

void PostgresConnection::settleReading() {
  PgReadingCursor* cursor = reading_;
  if (!cursor) return;
  reading_ = nullptr;
  cursor->settle();
  leaveReading(true);
}

Status PostgresConnection::prepare(const EngineStatement& statement, std::unique_ptr<DriverStatement>& out) {
  if (!isConnected()) return error(nullptr, statement.verb);
  auto s = std::make_unique<PostgresStatement>(*this, statement);
  Status st = s->prepare();
  if (st.ok()) out = std::move(s);
  return st;
}

Status PostgresConnection::setDefaultOwner(const std::string& owner) {
  // No SQLID: the session's own search path again.
  if (owner.empty()) return command("RESET search_path");
  return command(("SET search_path TO " + quoteIdent(postgresName(owner))).c_str());
}

Status PostgresConnection::lockTable(const std::string& table, bool exclusive) {
  if (!inTransaction()) {
    Status st = begin();
    if (!st.ok()) return st;
  }
  std::string text = "LOCK TABLE " + table + (exclusive ? " IN EXCLUSIVE MODE" : " IN SHARE MODE");
  bool guarded = false;
  Status st = enterStatement(guarded);
  if (!st.ok()) return st;
  st = command(text.c_str(), SqlVerb::Lock);
  Status left = leaveStatement(guarded, st.error);
  return st.error ? st : left;
}

const PgColumnOrigin* PostgresConnection::origin(Oid table, int column) {
  auto it = origins_.find({table, column});
  if (it != origins_.end()) return &it->second;
  std::string oid = std::to_string(table);
  const char* params[] = {oid.c_str()};
  ResultGuard g{receive(PQsendQueryParams(conn_,
                             "SELECT n.nspname, c.relname, a.attnum, a.attname, a.attnotnull, "
                             "format_type(a.atttypid, a.atttypmod), "
                             // The length a bit-data column was declared with (the dialect's check).
                             "(SELECT substring(pg_get_constraintdef(k.oid) FROM 'octet_length\\(.*\\) <= (\\d+)') "
                             "FROM pg_constraint k WHERE k.conrelid = a.attrelid AND k.contype = 'c' "
                             "AND k.conkey = ARRAY[a.attnum]::int2[] ORDER BY 1 LIMIT 1) FROM pg_attribute a "
                             "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                             "WHERE a.attrelid = $1::oid AND a.attnum > 0 AND NOT a.attisdropped",
                             1, nullptr, params, nullptr, nullptr, 0) != 0)};
  if (PQresultStatus(g.r) != PGRES_TUPLES_OK) return nullptr;
  for (int r = 0; r < PQntuples(g.r); ++r) {
    PgColumnOrigin o;
    o.owner = systemName(PQgetvalue(g.r, r, 0));
    o.table = systemName(PQgetvalue(g.r, r, 1));
    o.column = systemName(PQgetvalue(g.r, r, 3));
    o.notNull = PQgetvalue(g.r, r, 4)[0] == 't';
    o.typeName = PQgetvalue(g.r, r, 5);
    o.bitDataLength = PQgetisnull(g.r, r, 6) ? 0 : std::atoi(PQgetvalue(g.r, r, 6));
    origins_[{table, std::atoi(PQgetvalue(g.r, r, 2))}] = o;
  }
  it = origins_.find({table, column});
  return it == origins_.end() ? nullptr : &it->second;
}

bool PostgresConnection::isBytesType(Oid type) {
  constexpr Oid kBytea = 17;
  // Types the server is built with are never domains: only bytea itself.
  constexpr Oid kFirstDefinedType = 10000;
  if (type == kBytea || type < kFirstDefinedType) return type == kBytea;
  auto it = bytesTypes_.find(type);
  if (it != bytesTypes_.end()) return it->second;
  std::string oid = std::to_string(type);
  const char* params[] = {oid.c_str()};
  // Down the chain of domains to the base type.
  ResultGuard g{receive(PQsendQueryParams(conn_,
                             "WITH RECURSIVE d(t) AS (SELECT $1::oid UNION ALL SELECT p.typbasetype "
                             "FROM pg_catalog.pg_type p JOIN d ON p.oid = d.t WHERE p.typtype = 'd') "
                             "SELECT 1 FROM d WHERE t = 'pg_catalog.bytea'::regtype",
                             1, nullptr, params, nullptr, nullptr, 0) != 0)};
  // A catalog that cannot answer leaves the value as text, as before, and
  // is asked again next time.
  if (PQresultStatus(g.r) != PGRES_TUPLES_OK) return false;
  return bytesTypes_[type] = PQntuples(g.r) > 0;
}

}  // namespace kolt::drivers

kolt::DriverConnection* kolt_postgres_connection(const kolt::ServerDefinition* server) {
  return new kolt::drivers::PostgresConnection(*server);
}
