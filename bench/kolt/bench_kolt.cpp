// Fetching every row of a 10-column table through the component (open,
// fetch, value of each cell), and inserting and updating rows on SQLite,
// against the plain engine doing the same work
// (a sqlite3 step loop; a libpq cursor fetched in batches of the same size;
// one prepared INSERT or UPDATE in one transaction). Each iteration runs
// both; the "ratio" counter is component time over plain time, and the
// writes' ratios are printed against their goal (2) at the end. 1,000,000
// rows with ORLUND_BENCH_FULL=1, 50,000 otherwise; the PostgreSQL pair
// runs only when ORLUND_PG_HOST is set.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "kolt/Connection.h"
#include "kolt/Statement.h"
#include "FetchTable.h"

namespace {

using namespace fetchbench;

double viaComponent(kolt::Connection& c) {
  auto t0 = Clock::now();
  auto s = c.newStatement();
  s->setSqlText("SELECT ID, I2, BIG, F, DEC, NAME, CODE, D, TS, NOTE FROM BENCH.T10");
  std::size_t sum = 0;
  if (!s->open().ok()) std::abort();
  while (s->fetch().sqlcode == 0)
    for (std::size_t i = 0; i < 10; ++i) sum += Touch(*s->value(i));
  s->close();
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// --- SQLite ---

struct SqliteFixture {
  std::string folder;
  SqliteFixture() {
    folder = (std::filesystem::temp_directory_path() / ("kolt-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    FillSqliteFile(folder + "/BENCH.db");
  }
  ~SqliteFixture() { std::filesystem::remove_all(folder); }
};

// One folder for both SQLite benchmarks: its table is filled once.
SqliteFixture& Fixture() {
  static SqliteFixture fx;
  return fx;
}

kolt::ServerDefinition BenchServer() {
  kolt::ServerDefinition d;
  d.name = "BENCH";
  d.location = Fixture().folder;
  return d;
}

// Connects c, or marks the benchmark skipped.
bool Connected(kolt::Connection& c, benchmark::State& state) {
  if (c.connect("bench", "").ok()) return true;
  state.SkipWithError("connect failed");
  return false;
}

void BM_FetchSqlite(benchmark::State& state) {
  SqliteFixture& fx = Fixture();
  kolt::Connection c(BenchServer());
  if (!Connected(c, state)) return;
  sqlite3* db;
  // As the component opens its connections: without the engine's locking per call.
  sqlite3_open_v2((fx.folder + "/BENCH.db").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  double plain = 0, ours = 0;
  for (auto _ : state) {
    plain += SqlitePlain(db);
    double t = viaComponent(c);
    ours += t;
    state.SetIterationTime(t);
  }
  sqlite3_close(db);
  state.counters["rows"] = static_cast<double>(RowCount());
  state.counters["plain_s"] = plain / static_cast<double>(state.iterations());
  state.counters["ratio"] = ours / plain;
}
BENCHMARK(BM_FetchSqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// --- Writing on SQLite: every value checked against its column ---

// Inserts the same rows through the component (host variables, one unit of
// work, each value held to its column's declared type) and through the
// plain engine (one prepared INSERT), into tables of the same declared
// types. 20,000 rows (200,000 with ORLUND_BENCH_FULL=1).
void BM_InsertSqlite(benchmark::State& state) {
  SqliteFixture& fx = Fixture();
  const long n = RowCount() / 5 * 2;
  kolt::Connection c(BenchServer());
  if (!Connected(c, state)) return;
  auto ddl = c.newStatement();
  ddl->setSqlText("CREATE TABLE BENCH.W (ID INTEGER NOT NULL, NAME VARCHAR(30), AMT DECIMAL(11,2), "
                  "QTY SMALLINT, D DATE, TS TIMESTAMP)");
  if (!ddl->execute().ok() || !c.commit().ok()) {
    state.SkipWithError("create failed");
    return;
  }
  sqlite3* db;
  // As the component opens its connections: without the engine's locking per call.
  sqlite3_open_v2((fx.folder + "/PLAIN.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_exec(db, "CREATE TABLE W (ID INTEGER NOT NULL, NAME VARCHAR(30), AMT DECIMAL_TEXT(11,2), QTY SMALLINT, "
                   "D DATE, TS TIMESTAMP)", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins;
  sqlite3_prepare_v2(db, "INSERT INTO W VALUES (?, ?, ?, ?, ?, ?)", -1, &ins, nullptr);
  auto put = c.newStatement();
  put->setSqlText("INSERT INTO BENCH.W VALUES (?, ?, ?, ?, ?, ?)");
  auto& v = put->hostVariables();
  v.resize(6);
  double plain = 0, ours = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (long i = 0; i < n; ++i) {
      sqlite3_bind_int64(ins, 1, i);
      sqlite3_bind_text(ins, 2, "Name of a row", -1, SQLITE_STATIC);
      sqlite3_bind_text(ins, 3, "12345.67", -1, SQLITE_STATIC);
      sqlite3_bind_int64(ins, 4, i % 1000);
      sqlite3_bind_text(ins, 5, "2024-02-29", -1, SQLITE_STATIC);
      sqlite3_bind_text(ins, 6, "2024-02-29 13:05:00.000000", -1, SQLITE_STATIC);
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    plain += std::chrono::duration<double>(Clock::now() - t0).count();
    t0 = Clock::now();
    for (long i = 0; i < n; ++i) {
      v[0].setInteger(i);
      v[1].setVarchar("Name of a row");
      v[2].setDecimal("12345.67", 11, 2);
      v[3].setSmallint(i % 1000);
      v[4].setDate("2024-02-29");
      v[5].setTimestamp("2024-02-29 13:05:00.000000");
      if (!put->execute().ok()) std::abort();
    }
    if (!c.commit().ok()) std::abort();
    const double t = std::chrono::duration<double>(Clock::now() - t0).count();
    ours += t;
    state.SetIterationTime(t);
  }
  sqlite3_finalize(ins);
  sqlite3_close(db);
  state.counters["rows"] = static_cast<double>(n);
  state.counters["plain_s"] = plain / static_cast<double>(state.iterations());
  state.counters["ratio"] = ours / plain;
}
BENCHMARK(BM_InsertSqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The keys 0 to n - 1 of the keyed table, on each side (apart from the
// loops measured, so that a profile tells them apart).
[[gnu::noinline]] void FillKeys(kolt::Connection& c, long n) {
  auto put = c.newStatement();
  put->setSqlText("INSERT INTO BENCH.U (ID) VALUES (?)");
  put->hostVariables().resize(1);
  for (long i = 0; i < n; ++i) {
    put->hostVariables()[0].setInteger(i);
    if (!put->execute().ok()) std::abort();
  }
  if (!c.commit().ok()) std::abort();
}

[[gnu::noinline]] void FillKeys(sqlite3* db, long n) {
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (long i = 0; i < n; ++i)
    sqlite3_exec(db, ("INSERT INTO U (ID) VALUES (" + std::to_string(i) + ")").c_str(), nullptr, nullptr, nullptr);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// Updates every row of a keyed table once by its key, through the
// component (host variables, each changed value held to its column) and
// through the plain engine (one prepared UPDATE), in one unit of work each.
// As many rows as the insert.
void BM_UpdateSqlite(benchmark::State& state) {
  SqliteFixture& fx = Fixture();
  const long n = RowCount() / 5 * 2;
  kolt::Connection c(BenchServer());
  if (!Connected(c, state)) return;
  const char* columns = "(ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), AMT DECIMAL(11,2), QTY SMALLINT, TS TIMESTAMP)";
  auto ddl = c.newStatement();
  ddl->setSqlText(std::string("CREATE TABLE BENCH.U ") + columns);
  if (!ddl->execute().ok() || !c.commit().ok()) {
    state.SkipWithError("create failed");
    return;
  }
  FillKeys(c, n);
  sqlite3* db;
  // As the component opens its connections: without the engine's locking per call.
  sqlite3_open_v2((fx.folder + "/PLAIN.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_exec(db, (std::string("CREATE TABLE U ") + columns).c_str(), nullptr, nullptr, nullptr);
  FillKeys(db, n);
  sqlite3_stmt* upd;
  sqlite3_prepare_v2(db, "UPDATE U SET NAME = ?, AMT = ?, QTY = ?, TS = ? WHERE ID = ?", -1, &upd, nullptr);
  auto change = c.newStatement();
  change->setSqlText("UPDATE BENCH.U SET NAME = ?, AMT = ?, QTY = ?, TS = ? WHERE ID = ?");
  auto& v = change->hostVariables();
  v.resize(5);
  double plain = 0, ours = 0;
  int round = 0;
  for (auto _ : state) {
    // Each round writes other values, so that every row really changes.
    const std::string name = "Name of round " + std::to_string(++round);
    const std::string ts = "2024-02-29 13:05:0" + std::to_string(round % 10) + ".000000";
    auto t0 = Clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (long i = 0; i < n; ++i) {
      sqlite3_bind_text(upd, 1, name.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(upd, 2, "12345.67", -1, SQLITE_STATIC);
      sqlite3_bind_int64(upd, 3, (i + round) % 1000);
      sqlite3_bind_text(upd, 4, ts.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int64(upd, 5, i);
      sqlite3_step(upd);
      sqlite3_reset(upd);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    plain += std::chrono::duration<double>(Clock::now() - t0).count();
    t0 = Clock::now();
    for (long i = 0; i < n; ++i) {
      v[0].setVarchar(name);
      v[1].setDecimal("12345.67", 11, 2);
      v[2].setSmallint((i + round) % 1000);
      v[3].setTimestamp(ts);
      v[4].setInteger(i);
      if (!change->execute().ok()) std::abort();
    }
    if (!c.commit().ok()) std::abort();
    const double t = std::chrono::duration<double>(Clock::now() - t0).count();
    ours += t;
    state.SetIterationTime(t);
  }
  sqlite3_finalize(upd);
  sqlite3_close(db);
  state.counters["rows"] = static_cast<double>(n);
  state.counters["plain_s"] = plain / static_cast<double>(state.iterations());
  state.counters["ratio"] = ours / plain;
}
BENCHMARK(BM_UpdateSqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// --- PostgreSQL ---

void BM_FetchPostgres(benchmark::State& state) {
  static bool ready = (FillPostgres(), true);
  (void)ready;
  kolt::ServerDefinition d;
  d.name = "BENCHPG";
  d.driver = kolt::DriverKind::Postgres;
  d.location = PgConninfo();
  kolt::Connection c(d);
  if (!c.connect(Env("ORLUND_PG_USER", "postgres"), Env("ORLUND_PG_PASSWORD", "")).ok()) {
    state.SkipWithError("connect failed");
    return;
  }
  PGconn* plainConn = PgConnect();
  double plain = 0, ours = 0;
  for (auto _ : state) {
    plain += PgPlain(plainConn);
    double t = viaComponent(c);
    c.commit();
    ours += t;
    state.SetIterationTime(t);
  }
  PQfinish(plainConn);
  state.counters["rows"] = static_cast<double>(RowCount());
  state.counters["plain_s"] = plain / static_cast<double>(state.iterations());
  state.counters["ratio"] = ours / plain;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const char* pg = std::getenv("ORLUND_PG_HOST");
  if (pg && *pg)
    benchmark::RegisterBenchmark("BM_FetchPostgres", BM_FetchPostgres)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintGoal("BM_InsertSqlite", "ratio", "insert/plain (SQLite)", 2);
  reporter.PrintGoal("BM_UpdateSqlite", "ratio", "update/plain (SQLite)", 2);
  benchmark::Shutdown();
  return 0;
}
