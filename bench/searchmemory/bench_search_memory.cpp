// The memory a form's search takes when it finds a million rows, on each
// engine: a form on a table of 1,000,000 rows (an integer key and a short
// name) searched for every row, the unit of work then lost (the form's
// rollback after an error, which ends the search cursor), and Next Row,
// which reads the rest of the search, every found row's key joining the
// form's list (100,000 rows in CI's short run; ORLUND_BENCH_FULL=1 for the
// million). "rise_per_goal" is how far the process's peak resident
// memory rose over all of it, against the goal: twice the bytes of the
// keys' text plus one block of rows (64 KB), so at most 1. The search
// cursor of the embedded engine reads its rows when it opens; it keeps
// only a few blocks of them in memory. The embedded table is made once per
// build folder; the PostgreSQL one (when ORLUND_PG_HOST names the test
// server) once per server.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../FormProgram.h"
#include "tests/PeakMemory.h"
#include "ui/MessageLoop.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundView.h"
#include "win32/MessageBoxResponder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const long kRows = [] {
  const char* full = std::getenv("ORLUND_BENCH_FULL");
  return full && *full == '1' ? 1000000L : 100000L;
}();
constexpr double kBlockBytes = 64 * 1024;

std::string Folder() { return std::string(ORLUND_BINARY_DIR) + "/bench-data/searchmemory-" + std::to_string(kRows); }

std::string Env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

bool HasPostgres() { return !Env("ORLUND_PG_HOST", "").empty(); }

std::string PgLocation() {
  return "host=" + Env("ORLUND_PG_HOST", "127.0.0.1") + " port=" + Env("ORLUND_PG_PORT", "5432") +
         " dbname=" + Env("ORLUND_PG_DB", "postgres");
}

// BENCHMEM.BIG in the embedded server's folder.
bool MakeSqliteTable() {
  const std::string done = Folder() + "/made";
  if (fs::exists(done)) return true;
  fs::remove_all(Folder());
  fs::create_directories(Folder());
  sqlite3* db = nullptr;
  if (sqlite3_open((Folder() + "/BENCHMEM.db").c_str(), &db) != SQLITE_OK) return false;
  bool ok = sqlite3_exec(db,
                         "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
                         "CREATE TABLE BIG (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));",
                         nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* insert = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "INSERT INTO BIG VALUES (?, ?)", -1, &insert, nullptr) == SQLITE_OK;
  for (long i = 1; ok && i <= kRows; ++i) {
    const std::string name = "Name " + std::to_string(i);
    sqlite3_bind_int64(insert, 1, i);
    sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  ok = ok && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  if (ok) std::ofstream(done) << kRows << "\n";
  return ok;
}

// BENCHMEM.BIG on the test server, made when it does not hold the rows.
bool MakePostgresTable() {
  const std::string conninfo =
      PgLocation() + " user=" + Env("ORLUND_PG_USER", "postgres") + " password=" + Env("ORLUND_PG_PASSWORD", "");
  PGconn* pg = PQconnectdb(conninfo.c_str());
  auto run = [&](const char* sql) {
    PGresult* r = PQexec(pg, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    return ok;
  };
  bool ok = PQstatus(pg) == CONNECTION_OK;
  PGresult* count = ok ? PQexec(pg, "SELECT COUNT(*) FROM BENCHMEM.BIG") : nullptr;
  const bool made = count && PQresultStatus(count) == PGRES_TUPLES_OK && std::atol(PQgetvalue(count, 0, 0)) == kRows;
  PQclear(count);
  if (ok && !made)
    ok = run("DROP SCHEMA IF EXISTS BENCHMEM CASCADE") && run("CREATE SCHEMA BENCHMEM") &&
         run("CREATE TABLE BENCHMEM.BIG (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))") &&
         run(("INSERT INTO BENCHMEM.BIG SELECT g, 'Name ' || g FROM generate_series(1, " + std::to_string(kRows) +
              ") g").c_str()) &&
         run("ANALYZE BENCHMEM.BIG");
  PQfinish(pg);
  return ok;
}

// The user program on both servers, with a form of the table on each.
struct Program : FormProgram {
  bool Start() {
    if (HasPostgres()) {
      // The program connects without a user of its own: libpq takes these.
      setenv("PGUSER", Env("ORLUND_PG_USER", "postgres").c_str(), 1);
      setenv("PGPASSWORD", Env("ORLUND_PG_PASSWORD", "").c_str(), 1);
    }
    return StartApp(
        "searchmemory",
        [](COrlundApp& app) {
          for (const char* key : {"UseHostVariables", "ConfirmOnUpdate", "ConfirmOnInsert", "ConfirmOnDelete"})
            app.WriteProfileInt("Options", key, 0);
        },
        [this] {
          std::ofstream def(config + "/kolt-servers.def");
          def << "[server SMLOCAL]\ndriver = sqlite\nlocation = " << Folder() << "\n\n";
          if (HasPostgres()) def << "[server SMPG]\ndriver = postgres\nlocation = " << PgLocation() << "\n";
        });
  }
  // The form of the table on a server, opened.
  bool Open(const std::string& server) {
    formbuild::Description d;
    std::string error;
    if (!formbuild::Parse("server " + server +
                              "\nform BENCHMEM BIG \"Big\" 300 100\n"
                              "table BENCHMEM.BIG primary ID:INTEGER NAME:VARCHAR(20)?\n"
                              "edit 10 10 100 20 BIG.ID\n"
                              "edit 10 40 100 20 BIG.NAME\n",
                          d, error))
      return false;
    const std::string base = config + "/forms/" + server;
    {
      CVyrDoc doc;
      formbuild::Build(d, doc);
      if (!formbuild::WriteFiles(doc, base)) return false;
    }
    return OpenForm(base + ".vyr");
  }
};

// The bytes of the keys' text: the digits of 1 to kRows.
double KeyBytes() {
  double n = 0;
  for (long i = 1; i <= kRows; ++i) n += double(std::to_string(i).size());
  return n;
}

// Started by the first benchmark, ended before the Qt application.
std::unique_ptr<Program> g_program;

Program* TheProgram() {
  static bool tried = false;
  if (!tried) {
    tried = true;
    g_program = std::make_unique<Program>();
    if (!g_program->Start()) g_program.reset();
  }
  return g_program.get();
}

void Measure(benchmark::State& state, const char* server, bool (*make)()) {
  if (!make()) {
    state.SkipWithError("the table could not be made");
    return;
  }
  Program* program = TheProgram();
  if (!program || !program->Open(server)) {
    state.SkipWithError("the form did not open");
    return;
  }
  COrlundView& view = *program->view;
  double rise = 0, searchMs = 0, restMs = 0;
  long found = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto t1 = t0;
    const auto kb = PeakRiseKb([&] {
      view.Search(-1, FALSE);
      t1 = Clock::now();
      view.Rollback();
      view.FetchRow(TRUE, 0);
    });
    const auto t2 = Clock::now();
    rise = kb ? double(*kb) * 1024 : 0;
    searchMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    restMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
    found = view.GetFoundRowCount();
    view.ClearControls(1);
  }
  if (found != kRows) {
    state.SkipWithError("the search did not find every row");
    return;
  }
  const double goal = 2 * KeyBytes() + kBlockBytes;
  state.counters["rise_mb"] = rise / 1048576;
  state.counters["goal_mb"] = goal / 1048576;
  state.counters["rise_per_goal"] = rise / goal;
  state.counters["search_ms"] = searchMs;
  state.counters["rest_ms"] = restMs;
  std::printf("%s: a search of %ld rows rose the peak by %.1f MB, %.2f of the goal's %.1f MB (goal at most 1)\n",
              server, kRows, rise / 1048576, rise / goal, goal / 1048576);
}

void BM_SearchMemorySqlite(benchmark::State& state) { Measure(state, "SMLOCAL", MakeSqliteTable); }
void BM_SearchMemoryPostgres(benchmark::State& state) { Measure(state, "SMPG", MakePostgresTable); }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  // The rollback says what it undid: nothing here; any other message is
  // answered and printed.
  SetUnexpectedMessageBoxHandler(
      [](const std::string& what) { std::fprintf(stderr, "bench_search_memory: %s\n", what.c_str()); });
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("BM_SearchMemorySqlite", BM_SearchMemorySqlite)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  if (HasPostgres())
    benchmark::RegisterBenchmark("BM_SearchMemoryPostgres", BM_SearchMemoryPostgres)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  benchmark::RunSpecifiedBenchmarks();
  g_program.reset();
  benchmark::Shutdown();
  return 0;
}
