// The fetch loop of bench_kolt through the dispatch client the programs use
// (open, fetch next, GetValue of every cell by 0-based column, each a
// dispatch call into the component created by ProgID), against the plain
// engine doing the same work and against the component's engine layer
// called directly. "ratio" is dispatch time over plain time, "vs_engine"
// dispatch time over engine-layer time. 50,000 rows, 1,000,000 with
// ORLUND_BENCH_FULL=1; the PostgreSQL pair runs when ORLUND_PG_HOST is set.
// Each side's best of seven runs is compared, as the machine may be shared.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundations/KoltWrappers.h"
#include "kolt/Connection.h"
#include "kolt/Statement.h"
#include "kolt/dispatch/KoltRegisterFactories.h"

namespace {

using Clock = std::chrono::steady_clock;
const char kSelect[] = "SELECT ID, I2, BIG, F, DEC, NAME, CODE, D, TS, NOTE FROM BENCH.T10";

long RowCount() {
  const char* f = std::getenv("ORLUND_BENCH_FULL");
  return f && std::string(f) == "1" ? 1000000 : 50000;
}

std::string Env(const char* n, const char* d) {
  const char* v = std::getenv(n);
  return v && *v ? v : d;
}

std::string InsertRow(long i) {
  return "(" + std::to_string(i) + "," + std::to_string(i % 1000) + "," + std::to_string(i * 1000003LL) + "," +
         std::to_string(i * 0.25) + "," + std::to_string(i % 100000) + ".25,'name " + std::to_string(i) + "','C" +
         std::to_string(i % 9999999) + "','2024-01-" + std::to_string(10 + i % 18) +
         "','2024-01-02 13:04:05.123456','a note of moderate length for row " + std::to_string(i) + "')";
}

const char kCreate[] =
    "CREATE TABLE T10 (ID INTEGER NOT NULL, I2 INTEGER, BIG BIGINT, F FLOAT, DEC DECIMAL(9,2), "
    "NAME VARCHAR(30), CODE CHAR(8), D DATE, TS TIMESTAMP, NOTE VARCHAR(60))";

std::size_t Touch(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return static_cast<std::size_t>(v.iVal);
    case VT_I4: return static_cast<std::size_t>(v.lVal);
    case VT_R8: return static_cast<std::size_t>(v.dblVal);
    case VT_BSTR: return SysStringLen(v.bstrVal);
    default: return 0;
  }
}

std::size_t Touch(const kolt::Value& v) {
  switch (v.kind()) {
    case kolt::ValueKind::Null: return 0;
    case kolt::ValueKind::Int: return static_cast<std::size_t>(v.asInt());
    case kolt::ValueKind::Double: return static_cast<std::size_t>(v.asDouble());
    default: return v.str().size();
  }
}

// A configuration folder of its own, with the definition file naming both servers.
struct Config {
  std::string dir, sqliteFolder, file;
  Config() {
    dir = (std::filesystem::temp_directory_path() / ("kolt-bench-dispatch-" + std::to_string(::getpid()))).string();
    sqliteFolder = dir + "/sqlite";
    std::filesystem::create_directories(sqliteFolder);
    setenv("ORLUND_CONFIG_DIR", dir.c_str(), 1);
    file = dir + "/servers.def";
    std::ofstream(file) << "[server BENCH]\ndriver = sqlite\nlocation = " << sqliteFolder << "\n\n"
                        << "[server BENCHPG]\ndriver = postgres\nlocation = " << PgConninfo() << "\n";
  }
  ~Config() { std::filesystem::remove_all(dir); }
  static std::string PgConninfo() {
    return "host=" + Env("ORLUND_PG_HOST", "127.0.0.1") + " port=" + Env("ORLUND_PG_PORT", "5432") +
           " dbname=" + Env("ORLUND_PG_DB", "postgres");
  }
};

Config& TheConfig() {
  static Config c;
  return c;
}

void FillSqlite() {
  static bool done = false;
  if (done) return;
  done = true;
  sqlite3* db;
  sqlite3_open((TheConfig().sqliteFolder + "/BENCH.db").c_str(), &db);
  sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  long n = RowCount();
  for (long i = 0; i < n; i += 500) {
    std::string sql = "INSERT INTO T10 VALUES ";
    for (long j = i; j < i + 500 && j < n; ++j) sql += (j > i ? "," : "") + InsertRow(j);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

PGconn* PgConnect() {
  std::string ci = Config::PgConninfo() + " user=" + Env("ORLUND_PG_USER", "postgres") +
                   " password=" + Env("ORLUND_PG_PASSWORD", "");
  return PQconnectdb(ci.c_str());
}

void FillPostgres() {
  static bool done = false;
  if (done) return;
  done = true;
  PGconn* c = PgConnect();
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
  PQclear(PQexec(c, "DROP SCHEMA IF EXISTS bench CASCADE"));
  PQclear(PQexec(c, "CREATE SCHEMA bench"));
  std::string create = kCreate;
  create.replace(create.find("T10"), 3, "BENCH.T10");
  create.replace(create.find("FLOAT"), 5, "DOUBLE PRECISION");
  PQclear(PQexec(c, create.c_str()));
  long n = RowCount();
  for (long i = 0; i < n; i += 1000) {
    std::string sql = "INSERT INTO BENCH.T10 VALUES ";
    for (long j = i; j < i + 1000 && j < n; ++j) sql += (j > i ? "," : "") + InsertRow(j);
    PQclear(PQexec(c, sql.c_str()));
  }
  PQclear(PQexec(c, "ANALYZE bench.t10"));
  PQfinish(c);
}

double SqlitePlain(sqlite3* db) {
  auto t0 = Clock::now();
  sqlite3_stmt* s;
  sqlite3_prepare_v2(db, "SELECT ID, I2, BIG, F, DEC, NAME, CODE, D, TS, NOTE FROM T10", -1, &s, nullptr);
  std::size_t sum = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    for (int i = 0; i < 10; ++i) {
      switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER: sum += static_cast<std::size_t>(sqlite3_column_int64(s, i)); break;
        case SQLITE_FLOAT: sum += static_cast<std::size_t>(sqlite3_column_double(s, i)); break;
        case SQLITE_NULL: break;
        default: sqlite3_column_text(s, i); sum += static_cast<std::size_t>(sqlite3_column_bytes(s, i));
      }
    }
  }
  sqlite3_finalize(s);
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double PgPlain(PGconn* c) {
  auto t0 = Clock::now();
  PQclear(PQexec(c, "BEGIN"));
  PQclear(PQexec(c, (std::string("DECLARE plain NO SCROLL CURSOR FOR ") + kSelect).c_str()));
  std::string fetch = "FETCH FORWARD " + std::to_string(kolt::kFetchBatchRows) + " FROM plain";
  std::size_t sum = 0;
  for (;;) {
    PGresult* r = PQexec(c, fetch.c_str());
    int n = PQntuples(r);
    for (int row = 0; row < n; ++row)
      for (int i = 0; i < 10; ++i)
        if (!PQgetisnull(r, row, i)) {
          const char* v = PQgetvalue(r, row, i);
          sum += static_cast<std::size_t>(PQgetlength(r, row, i)) + static_cast<unsigned char>(v[0]);
        }
    PQclear(r);
    if (n == 0) break;
  }
  PQclear(PQexec(c, "CLOSE plain"));
  PQclear(PQexec(c, "COMMIT"));
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double EngineLayer(kolt::Connection& c) {
  auto t0 = Clock::now();
  auto s = c.newStatement();
  s->setSqlText(kSelect);
  std::size_t sum = 0;
  if (!s->open().ok()) std::abort();
  while (s->fetch().sqlcode == 0)
    for (std::size_t i = 0; i < 10; ++i) sum += Touch(*s->value(i));
  s->close();
  c.commit();
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The programs' loop: Open, then Fetch(-1) and its SQLCODE, then GetValue
// of each column, every call a dispatch call through the wrappers.
double ThroughDispatch(IAConnection& conn) {
  auto t0 = Clock::now();
  IAStatements statements(conn.Statements(KoltMissingArg()));
  IAStatement s(statements.Add());
  s.SetSqlText(kSelect);
  IASqlStatus(s.Open()).ReleaseDispatch();
  std::size_t sum = 0;
  const COleVariant next(LONG(-1));
  COleVariant column[10];
  for (LONG i = 0; i < 10; ++i) column[i] = COleVariant(i);
  for (;;) {
    IASqlStatus status(s.Fetch(next));
    if (status.GetSqlCode() != 0) break;
    for (int i = 0; i < 10; ++i) {
      COleVariant v = s.GetValue(column[i]);
      sum += Touch(v);
    }
  }
  IASqlStatus(s.Close()).ReleaseDispatch();
  IASqlStatus(conn.Commit()).ReleaseDispatch();
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

bool OpenDispatch(const char* server, const std::string& user, const std::string& password, IAEnterprise& root,
                  IAConnection& conn) {
  KoltRegisterFactories();
  if (!root.CreateDispatch(KoltDispatch::kEnterpriseProgId)) return false;
  root.SetServerDefinitionFile(TheConfig().file.c_str());
  IAServer s(root.Servers(COleVariant(server)));
  IAConnections connections(s.Connections(KoltMissingArg()));
  conn.AttachDispatch(connections.Add());
  conn.SetUserId(user.c_str());
  conn.SetPassword(password.c_str());
  LPDISPATCH result = conn.Connect();
  if (result) {
    result->Release();
    return false;
  }
  return true;
}

template <class Plain>
void Run(benchmark::State& state, const char* server, const std::string& user, const std::string& password,
         kolt::ServerDefinition def, Plain plain) {
  IAEnterprise root;
  IAConnection conn;
  if (!OpenDispatch(server, user, password, root, conn)) {
    state.SkipWithError("connect through the component failed");
    return;
  }
  kolt::Connection engine(def);
  if (!engine.connect(user, password).ok()) {
    state.SkipWithError("connect failed");
    return;
  }
  double plainTime = 1e9, engineTime = 1e9, ours = 1e9;
  for (auto _ : state) {
    plainTime = std::min(plainTime, plain());
    engineTime = std::min(engineTime, EngineLayer(engine));
    double t = ThroughDispatch(conn);
    ours = std::min(ours, t);
    state.SetIterationTime(t);
  }
  IASqlStatus(conn.Close()).ReleaseDispatch();
  state.counters["rows"] = static_cast<double>(RowCount());
  state.counters["plain_s"] = plainTime;
  state.counters["ratio"] = ours / plainTime;
  state.counters["vs_engine"] = ours / engineTime;
}

void BM_DispatchFetchSqlite(benchmark::State& state) {
  FillSqlite();
  kolt::ServerDefinition d;
  d.name = "BENCH";
  d.location = TheConfig().sqliteFolder;
  sqlite3* db;
  sqlite3_open_v2((TheConfig().sqliteFolder + "/BENCH.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  Run(state, "BENCH", "bench", "", d, [db] { return SqlitePlain(db); });
  sqlite3_close(db);
}
BENCHMARK(BM_DispatchFetchSqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// One GetValue dispatch call on the current row: the cost per cell of the
// dispatch path alone (argument 0: INTEGER column ID, 5: VARCHAR NAME).
void BM_DispatchGetValue(benchmark::State& state) {
  FillSqlite();
  IAEnterprise root;
  IAConnection conn;
  if (!OpenDispatch("BENCH", "bench", "", root, conn)) {
    state.SkipWithError("connect through the component failed");
    return;
  }
  {
    IAStatement s(IAStatements(conn.Statements(KoltMissingArg())).Add());
    s.SetSqlText(kSelect);
    IASqlStatus(s.Open()).ReleaseDispatch();
    IASqlStatus(s.Fetch(COleVariant(LONG(-1)))).ReleaseDispatch();
    const COleVariant column(LONG(state.range(0)));
    std::size_t sum = 0;
    for (auto _ : state) {
      COleVariant v = s.GetValue(column);
      sum += Touch(v);
    }
    benchmark::DoNotOptimize(sum);
    IASqlStatus(s.Close()).ReleaseDispatch();
  }
  IASqlStatus(conn.Close()).ReleaseDispatch();
}
BENCHMARK(BM_DispatchGetValue)->Arg(0)->Arg(5);

void BM_DispatchFetchPostgres(benchmark::State& state) {
  FillPostgres();
  kolt::ServerDefinition d;
  d.name = "BENCHPG";
  d.driver = kolt::DriverKind::Postgres;
  d.location = Config::PgConninfo();
  PGconn* plainConn = PgConnect();
  Run(state, "BENCHPG", Env("ORLUND_PG_USER", "postgres"), Env("ORLUND_PG_PASSWORD", ""), d,
      [plainConn] { return PgPlain(plainConn); });
  PQfinish(plainConn);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const char* pg = std::getenv("ORLUND_PG_HOST");
  if (pg && *pg)
    benchmark::RegisterBenchmark("BM_DispatchFetchPostgres", BM_DispatchFetchPostgres)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(7);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
