// Query by form on the demo: the demo's employee form (HR.EMPFORM) on the
// demo's employee table (10,000 rows with a photo column) in the embedded
// DEMO server, the form emptied and its Search action run, against the
// plain engine (sqlite3) doing the same reads. A form with a large object
// copies every found row into its fields' row lists, so an empty form
// reads all 10,000 rows and then opens its cursor on the first one; the
// plain side runs the form's SELECT reading every column of every row,
// then runs it again up to its first row.
// Reported: "ratio" the form's search with its repaint over the plain
// time, "ratio_no_paint" the same with the window's painting turned off,
// each the best of its runs, as the machine may be shared. The demo data
// and forms are made once per build folder and kept for later runs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../FormProgram.h"
#include "ui/MessageLoop.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundView.h"
#include "win32/MessageBoxResponder.h"

using Clock = std::chrono::steady_clock;

namespace {

std::string DataFolder() { return std::string(ORLUND_BINARY_DIR) + "/bench-data/demo"; }

// The demo database and forms in the data folder, made by the demo's own
// script when absent; FALSE when they cannot be made.
bool MakeDemo() {
  setenv("ORLUND_DATA_DIR", DataFolder().c_str(), 1);
  // Settings of its own: the user's server definitions may name another
  // DEMO folder.
  const std::string settings = DataFolder() + "/settings";
  std::filesystem::create_directories(settings);
  setenv("ORLUND_CONFIG_DIR", settings.c_str(), 1);
  const std::string make = std::string("bash '") + DEMO_SCRIPT + "' --forms '" + FORMBUILD + "' >/dev/null";
  return std::system(make.c_str()) == 0;
}

// The form's SELECT as the plain engine reads it: without the cursor
// clause.
std::string PlainSelect(const CString& formSelect) {
  std::string s = formSelect.GetString();
  const size_t at = s.find(" FOR UPDATE");
  if (at != std::string::npos) s.resize(at);
  return s;
}

// Steps sql up to nRows rows (-1: all), reading every column.
std::size_t ReadRows(sqlite3* db, const std::string& sql, long nRows) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  std::size_t sum = 0;
  for (long n = 0; (nRows < 0 || n < nRows) && sqlite3_step(st) == SQLITE_ROW; ++n)
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      if (sqlite3_column_type(st, i) == SQLITE_BLOB) sqlite3_column_blob(st, i);
      else sqlite3_column_text(st, i);
      sum += std::size_t(sqlite3_column_bytes(st, i));
    }
  sqlite3_finalize(st);
  return sum;
}

// The rows the form reads: all of them for the row lists, then the first
// for the form.
double PlainSearch(sqlite3* db, const std::string& sql) {
  const auto t0 = Clock::now();
  std::size_t sum = ReadRows(db, sql, -1);
  sum += ReadRows(db, sql, 1);
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double FormSearch(COrlundView& view) {
  view.ClearControls(0);
  AfxPumpMessages();
  const auto t0 = Clock::now();
  view.Search(-1, FALSE);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_SearchDemoEmployees(benchmark::State& state) {
  if (!MakeDemo()) {
    state.SkipWithError("the demo could not be made");
    return;
  }
  FormProgram program;
  if (!program.StartOnFile("search", DataFolder() + "/forms/EMPFORM.vyr", [](COrlundApp& app) {
        for (const char* key : {"UseHostVariables", "ConfirmOnUpdate"}) app.WriteProfileInt("Options", key, 0);
      })) {
    state.SkipWithError("the form did not open");
    return;
  }
  COrlundView& view = *program.view;
  FormSearch(view);  // warm: the engine's pages and the form's first paint
  if (!view.IsCursorOpen()) {
    state.SkipWithError("the search found nothing");
    return;
  }
  sqlite3* db = nullptr;
  // As the component opens its connections: without the engine's locking per call.
  sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_exec(db, ("ATTACH DATABASE '" + DataFolder() + "/demo/HR.db' AS HR").c_str(), nullptr, nullptr, nullptr);
  const std::string plainSql = PlainSelect(view.GetSavedSelect());
  QWidget* window = view.GetQWidget() ? view.GetQWidget()->window() : nullptr;
  double plain = 1e9, painted = 1e9, unpainted = 1e9;
  for (auto _ : state) {
    plain = std::min(plain, PlainSearch(db, plainSql));
    const double t = FormSearch(view);
    painted = std::min(painted, t);
    state.SetIterationTime(t);
    if (window) window->setUpdatesEnabled(false);
    unpainted = std::min(unpainted, FormSearch(view));
    if (window) window->setUpdatesEnabled(true);
  }
  sqlite3_close(db);
  state.counters["plain_ms"] = plain * 1000;
  state.counters["form_ms"] = painted * 1000;
  state.counters["form_no_paint_ms"] = unpainted * 1000;
  state.counters["ratio"] = painted / plain;
  state.counters["ratio_no_paint"] = unpainted / plain;
  std::printf("ratio form/plain = %.3f with the repaint (goal at most 2), %.3f without (goal at most 1.3)\n",
              painted / plain, unpainted / plain);
}
BENCHMARK(BM_SearchDemoEmployees)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
