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
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
