// Query by form on a 1,000,000-row table: a form bound to BENCH.PEOPLE,
// the searched column indexed, a value typed into its field and the Search
// action run until the first row is shown in the form, against the same
// SELECT run through the plain engine (sqlite3: prepare, bind, first row,
// its values read). "ratio" is the form's time over the plain time, each
// the best of its runs, as the machine may be shared. The table is made
// once per build folder and kept for later runs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../FormProgram.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/SortCondition.h"
#include "formmodel/VyrDoc.h"
#include "ui/MessageLoop.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr long kRows = 1000000;
constexpr int kCities = 4000;  // 250 people in each city

std::string Folder() { return std::string(ORLUND_BINARY_DIR) + "/bench-data/search"; }

std::string City(long i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "C%04ld", i % kCities);
  return buf;
}

// BENCH.PEOPLE with its rows and the index on CITY; FALSE when it cannot be made.
bool MakeTable() {
  const std::string done = Folder() + "/made";
  if (fs::exists(done)) return true;
  fs::remove_all(Folder());
  fs::create_directories(Folder());
  sqlite3* db = nullptr;
  if (sqlite3_open((Folder() + "/BENCH.db").c_str(), &db) != SQLITE_OK) return false;
  sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE PEOPLE (ID INTEGER NOT NULL PRIMARY KEY, CITY VARCHAR(8), NAME VARCHAR(40), AGE INTEGER)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO PEOPLE VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
  for (long i = 1; i <= kRows; ++i) {
    const std::string city = City(i * 7919), name = "Person " + std::to_string(i);
    sqlite3_bind_int64(insert, 1, i);
    sqlite3_bind_text(insert, 2, city.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 4, int(18 + i % 60));
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  const bool ok = sqlite3_exec(db, "CREATE INDEX PEOPLE_CITY ON PEOPLE (CITY); COMMIT;", nullptr, nullptr, nullptr) ==
                  SQLITE_OK;
  sqlite3_close(db);
  if (ok) std::ofstream(done) << kRows << "\n";
  return ok;
}

// The user program, started on a server definition naming the folder.
struct Program : FormProgram {
  bool Start(const char* body, bool sorted) {
    return FormProgram::Start(
        "search", "BENCH", Folder(), std::string("form BENCH PEOPLE \"People\" 500 300\n") + body, "PEOPLE",
        [](COrlundApp& app) {
          for (const char* key : {"UseHostVariables", "ConfirmOnUpdate"}) app.WriteProfileInt("Options", key, 0);
        },
        [sorted](CVyrDoc& doc) {
          if (!sorted) return;
          auto* sort = new CSortCondition;
          sort->m_nTable = 0;
          sort->m_nColumn = 2;  // NAME
          doc.GetPanelRecord().GetSortConditions().Add(sort);
        });
  }
  CWnd* Field(const char* code) {
    for (INT_PTR i = 0; i < view->GetObCount(); ++i)
      if (view->GetOb(i)->GetCode() == code) return static_cast<CCorvelCtrl*>(view->GetOb(i))->GetCtrlWnd();
    return nullptr;
  }
};

// The SELECT the form ran, as the plain engine reads it: without the
// cursor clause, on the owner's file attached under its name.
std::string PlainSelect(const CString& formSelect) {
  std::string s = formSelect.GetString();
  size_t at = s.find(" FOR UPDATE OF ");
  if (at != std::string::npos) s.resize(at);
  return s;
}

double PlainFirstRow(sqlite3* db, const std::string& sql) {
  auto t0 = Clock::now();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  std::size_t sum = 0;
  if (sqlite3_step(st) == SQLITE_ROW)
    for (int i = 0; i < sqlite3_column_count(st); ++i) sum += size_t(sqlite3_column_bytes(st, i));
  sqlite3_finalize(st);
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void Run(benchmark::State& state, const char* body, const char* typed, bool sorted) {
  if (!MakeTable()) {
    state.SkipWithError("the table could not be made");
    return;
  }
  Program program;
  if (!program.Start(body, sorted)) {
    state.SkipWithError("the form did not open");
    return;
  }
  CWnd* field = program.Field("Edit2");
  field->SetWindowText(typed);
  program.view->Search(-1, FALSE);  // warm: the engine's pages and the form's first paint
  if (!program.view->IsCursorOpen()) {
    state.SkipWithError("the search found nothing");
    return;
  }
  sqlite3* db = nullptr;
  sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(db, ("ATTACH DATABASE '" + Folder() + "/BENCH.db' AS BENCH").c_str(), nullptr, nullptr, nullptr);
  const std::string plainSql = PlainSelect(program.view->GetSavedSelect());
  double plain = 1e9, ours = 1e9;
  for (auto _ : state) {
    plain = std::min(plain, PlainFirstRow(db, plainSql));
    auto t0 = Clock::now();
    program.view->Search(-1, FALSE);
    const double t = std::chrono::duration<double>(Clock::now() - t0).count();
    ours = std::min(ours, t);
    state.SetIterationTime(t);
  }
  sqlite3_close(db);
  state.counters["plain_ms"] = plain * 1000;
  state.counters["form_ms"] = ours * 1000;
  state.counters["ratio"] = ours / plain;
}

const char* const kForm =
    "table BENCH.PEOPLE primary ID:INTEGER CITY:VARCHAR(8)? NAME:VARCHAR(40)? AGE:INTEGER?\n"
    "edit 10 10 100 20 PEOPLE.ID\n"
    "edit 10 40 100 20 PEOPLE.CITY\n"
    "edit 10 70 200 20 PEOPLE.NAME\n"
    "edit 10 100 100 20 PEOPLE.AGE\n"
    "button 10 130 80 24 \"Find\" Search\n"
    "button 100 130 80 24 \"Save\" Update\n";

// The people of one city (250 of the million), through the index; the
// form may change them (FOR UPDATE OF).
void BM_SearchOneCity(benchmark::State& state) { Run(state, kForm, "C0421", false); }
BENCHMARK(BM_SearchOneCity)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
// The same people in name order (the form's sort order): the engine sorts
// them before it has a first row.
void BM_SearchOneCityByName(benchmark::State& state) { Run(state, kForm, "C0421", true); }
BENCHMARK(BM_SearchOneCityByName)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  // A message box in a benchmark is a failure: it is answered and counted.
  SetUnexpectedMessageBoxHandler([](const std::string& what) { std::fprintf(stderr, "bench_search: %s\n", what.c_str()); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
