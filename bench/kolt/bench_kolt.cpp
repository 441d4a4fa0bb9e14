// Fetching every row of a 10-column table through the component (open,
// fetch, value of each cell) against the plain engine doing the same work
// (a sqlite3 step loop; a libpq cursor fetched in batches of the same size).
// Each iteration runs both; the "ratio" counter is component time over
// plain time. 1,000,000 rows with ORLUND_BENCH_FULL=1, 50,000 otherwise;
// the PostgreSQL pair runs only when ORLUND_PG_HOST is set.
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

namespace {

using Clock = std::chrono::steady_clock;

long rowCount() {
  const char* f = std::getenv("ORLUND_BENCH_FULL");
  return f && std::string(f) == "1" ? 1000000 : 50000;
}

std::string env(const char* n, const char* d) {
  const char* v = std::getenv(n);
  return v && *v ? v : d;
}

const char* kCreate =
    "CREATE TABLE BENCH.T10 (ID INTEGER NOT NULL, I2 INTEGER, BIG BIGINT, F FLOAT, DEC DECIMAL(9,2), "
    "NAME VARCHAR(30), CODE CHAR(8), D DATE, TS TIMESTAMP, NOTE VARCHAR(60))";

std::string insertRow(long i) {
  return "(" + std::to_string(i) + "," + std::to_string(i % 1000) + "," + std::to_string(i * 1000003LL) + "," +
         std::to_string(i * 0.25) + "," + std::to_string(i % 100000) + ".25,'name " + std::to_string(i) +
         "','C" + std::to_string(i % 9999999) + "','2024-01-" + std::to_string(10 + i % 18) +
         "','2024-01-02 13:04:05.123456','a note of moderate length for row " + std::to_string(i) + "')";
}

// What every cell read contributes, so that nothing is optimised away.
std::size_t touch(const kolt::Value& v) {
  switch (v.kind()) {
    case kolt::ValueKind::Null: return 0;
    case kolt::ValueKind::Int: return static_cast<std::size_t>(v.asInt());
    case kolt::ValueKind::Double: return static_cast<std::size_t>(v.asDouble());
    default: return v.str().size();
  }
}

double viaComponent(kolt::Connection& c) {
  auto t0 = Clock::now();
  auto s = c.newStatement();
  s->setSqlText("SELECT ID, I2, BIG, F, DEC, NAME, CODE, D, TS, NOTE FROM BENCH.T10");
  std::size_t sum = 0;
  if (!s->open().ok()) std::abort();
  while (s->fetch().sqlcode == 0)
    for (std::size_t i = 0; i < 10; ++i) sum += touch(*s->value(i));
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
    sqlite3* db;
    sqlite3_open((folder + "/BENCH.db").c_str(), &db);
    std::string create = kCreate;
    create.replace(create.find("BENCH."), 6, "");
    sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    long n = rowCount();
    for (long i = 0; i < n; i += 500) {
      std::string sql = "INSERT INTO T10 VALUES ";
      for (long j = i; j < i + 500 && j < n; ++j) sql += (j > i ? "," : "") + insertRow(j);
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  ~SqliteFixture() { std::filesystem::remove_all(folder); }
};

double sqlitePlain(sqlite3* db) {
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

void BM_FetchSqlite(benchmark::State& state) {
  static SqliteFixture fx;
  kolt::ServerDefinition d;
  d.name = "BENCH";
  d.location = fx.folder;
  kolt::Connection c(d);
  if (!c.connect("bench", "").ok()) {
    state.SkipWithError("connect failed");
    return;
  }
  sqlite3* db;
  sqlite3_open_v2((fx.folder + "/BENCH.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  double plain = 0, ours = 0;
  for (auto _ : state) {
    plain += sqlitePlain(db);
    double t = viaComponent(c);
    ours += t;
    state.SetIterationTime(t);
  }
  sqlite3_close(db);
  state.counters["rows"] = static_cast<double>(rowCount());
  state.counters["plain_s"] = plain / static_cast<double>(state.iterations());
  state.counters["ratio"] = ours / plain;
}
BENCHMARK(BM_FetchSqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// --- PostgreSQL ---

std::string pgConninfo() {
  return "host=" + env("ORLUND_PG_HOST", "127.0.0.1") + " port=" + env("ORLUND_PG_PORT", "5432") +
         " dbname=" + env("ORLUND_PG_DB", "postgres");
}

PGconn* pgConnect() {
  std::string ci = pgConninfo() + " user=" + env("ORLUND_PG_USER", "postgres") +
                   " password=" + env("ORLUND_PG_PASSWORD", "");
  return PQconnectdb(ci.c_str());
}

void pgSetUp() {
  PGconn* c = pgConnect();
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
  PQclear(PQexec(c, "DROP SCHEMA IF EXISTS bench CASCADE"));
  PQclear(PQexec(c, "CREATE SCHEMA bench"));
  std::string create = kCreate;
  create.replace(create.find("FLOAT"), 5, "DOUBLE PRECISION");
  PQclear(PQexec(c, create.c_str()));
  long n = rowCount();
  for (long i = 0; i < n; i += 1000) {
    std::string sql = "INSERT INTO BENCH.T10 VALUES ";
    for (long j = i; j < i + 1000 && j < n; ++j) sql += (j > i ? "," : "") + insertRow(j);
    PQclear(PQexec(c, sql.c_str()));
  }
  PQclear(PQexec(c, "ANALYZE bench.t10"));
  PQfinish(c);
}

double pgPlain(PGconn* c) {
  auto t0 = Clock::now();
  PQclear(PQexec(c, "BEGIN"));
  PQclear(PQexec(c, "DECLARE plain NO SCROLL CURSOR FOR SELECT ID, I2, BIG, F, DEC, NAME, CODE, D, TS, NOTE FROM BENCH.T10"));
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

void BM_FetchPostgres(benchmark::State& state) {
  static bool ready = (pgSetUp(), true);
  (void)ready;
  kolt::ServerDefinition d;
  d.name = "BENCHPG";
  d.driver = kolt::DriverKind::Postgres;
  d.location = pgConninfo();
  kolt::Connection c(d);
  if (!c.connect(env("ORLUND_PG_USER", "postgres"), env("ORLUND_PG_PASSWORD", "")).ok()) {
    state.SkipWithError("connect failed");
    return;
  }
  PGconn* plainConn = pgConnect();
  double plain = 0, ours = 0;
  for (auto _ : state) {
    plain += pgPlain(plainConn);
    double t = viaComponent(c);
    c.commit();
    ours += t;
    state.SetIterationTime(t);
  }
  PQfinish(plainConn);
  state.counters["rows"] = static_cast<double>(rowCount());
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
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
