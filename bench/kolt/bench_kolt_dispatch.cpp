// The fetch loop of bench_kolt through the dispatch client the programs use
// (open, fetch next, GetValue of every cell by 0-based column, each a
// dispatch call into the component created by ProgID), against the plain
// engine doing the same work and against the component's engine layer
// called directly. "ratio" is dispatch time over plain time, "vs_engine"
// dispatch time over engine-layer time, "row_ratio" the loop that takes each
// row's values in one call over plain time, "reader_ratio" the row reader's
// time (the bulk loops' internal call) over plain time. 50,000 rows, 1,000,000 with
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
#include <vector>

#include "foundations/KoltRowReader.h"
#include "foundations/KoltWrappers.h"
#include "kolt/Connection.h"
#include "kolt/Statement.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "FetchTable.h"

namespace {

using namespace fetchbench;
const char kSelect[] = "SELECT ID, I2, BIG, F, DEC, NAME, CODE, D, TS, NOTE FROM BENCH.T10";

std::size_t Touch(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return static_cast<std::size_t>(v.iVal);
    case VT_I4: return static_cast<std::size_t>(v.lVal);
    case VT_R8: return static_cast<std::size_t>(v.dblVal);
    case VT_BSTR: return SysStringLen(v.bstrVal);
    default: return 0;
  }
}
using fetchbench::Touch;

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
};

Config& TheConfig() {
  static Config c;
  return c;
}

void FillSqlite() {
  static bool done = false;
  if (done) return;
  done = true;
  FillSqliteFile(TheConfig().sqliteFolder + "/BENCH.db");
}

void FillPostgresOnce() {
  static bool done = (FillPostgres(), true);
  (void)done;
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

// Seconds of one pass over the query through the dispatch client: the
// statement made and opened, read(statement) summing what it touches, then
// the cursor closed and the unit of work committed.
template <class Read>
double ThroughStatement(IAConnection& conn, Read read) {
  auto t0 = Clock::now();
  IAStatements statements(conn.Statements(KoltMissingArg()));
  IAStatement s(statements.Add());
  s.SetSqlText(kSelect);
  IASqlStatus(s.Open()).ReleaseDispatch();
  const std::size_t sum = read(s);
  IASqlStatus(s.Close()).ReleaseDispatch();
  IASqlStatus(conn.Commit()).ReleaseDispatch();
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The programs' loop: Open, then Fetch(-1) and its SQLCODE, then GetValue
// of each column, every call a dispatch call through the wrappers.
double ThroughDispatch(IAConnection& conn) {
  return ThroughStatement(conn, [](IAStatement& s) {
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
    return sum;
  });
}

// Callers that take whole rows: Fetch(-1), then the row's values in one
// call (GetValue with column -1).
double ThroughRows(IAConnection& conn) {
  return ThroughStatement(conn, [](IAStatement& s) {
    std::size_t sum = 0;
    const COleVariant next(LONG(-1));
    std::vector<COleVariant> values;
    for (;;) {
      IASqlStatus status(s.Fetch(next));
      if (status.GetSqlCode() != 0) break;
      s.GetRowValuesChecked(values);
      for (const COleVariant& v : values) sum += Touch(v);
    }
    return sum;
  });
}

// The programs' bulk loops (grid rows, row lists): the component's row
// reader, blocks of 256 rows, each cell touched as above.
double ThroughReader(IAConnection& conn) {
  return ThroughStatement(conn, [](IAStatement& s) {
    std::size_t sum = 0;
    CKoltRowReader reader(s);
    do {
      reader.Read(-1, 256);
      for (LONG r = 0; r < reader.GetRowCount(); ++r) {
        const KoltCell* cells = reader.GetRow(r);
        for (int i = 0; i < 10; ++i) {
          const KoltCell& c = cells[i];
          sum += c.vt == VT_I2 ? std::size_t(c.iVal)
                 : c.vt == VT_I4 ? std::size_t(c.lVal)
                 : c.vt == VT_R8 ? std::size_t(c.dblVal)
                 : c.vt == VT_BSTR ? c.nLength : 0;
        }
      }
    } while (reader.GetSqlCode() == 0);
    return sum;
  });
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
  double plainTime = 1e9, engineTime = 1e9, ours = 1e9, reader = 1e9, rows = 1e9;
  for (auto _ : state) {
    plainTime = std::min(plainTime, plain());
    engineTime = std::min(engineTime, EngineLayer(engine));
    reader = std::min(reader, ThroughReader(conn));
    rows = std::min(rows, ThroughRows(conn));
    double t = ThroughDispatch(conn);
    ours = std::min(ours, t);
    state.SetIterationTime(t);
  }
  IASqlStatus(conn.Close()).ReleaseDispatch();
  state.counters["rows"] = static_cast<double>(RowCount());
  state.counters["plain_s"] = plainTime;
  state.counters["ratio"] = ours / plainTime;
  state.counters["vs_engine"] = ours / engineTime;
  state.counters["reader_ratio"] = reader / plainTime;
  state.counters["row_ratio"] = rows / plainTime;
}

void BM_DispatchFetchSqlite(benchmark::State& state) {
  FillSqlite();
  kolt::ServerDefinition d;
  d.name = "BENCH";
  d.location = TheConfig().sqliteFolder;
  sqlite3* db;
  // As the component opens its connections: without the engine's locking per call.
  sqlite3_open_v2((TheConfig().sqliteFolder + "/BENCH.db").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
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
  FillPostgresOnce();
  kolt::ServerDefinition d;
  d.name = "BENCHPG";
  d.driver = kolt::DriverKind::Postgres;
  d.location = PgConninfo();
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
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintGoal("BM_DispatchFetchSqlite", "ratio", "dispatch/plain (SQLite)", 1.25);
  reporter.PrintGoal("BM_DispatchFetchSqlite", "row_ratio", "whole rows/plain (SQLite)", 1.25);
  reporter.PrintGoal("BM_DispatchFetchSqlite", "reader_ratio", "reader/plain (SQLite)", 1.1);
  reporter.PrintGoal("BM_DispatchFetchPostgres", "ratio", "dispatch/plain (PostgreSQL)", 1.25);
  reporter.PrintGoal("BM_DispatchFetchPostgres", "row_ratio", "whole rows/plain (PostgreSQL)", 1.25);
  reporter.PrintGoal("BM_DispatchFetchPostgres", "reader_ratio", "reader/plain (PostgreSQL)", 1.1);
  benchmark::Shutdown();
  return 0;
}
