// The grid control on a large table:
//  - BM_FirstPaintLargeAgainstSmall: a grid opened on 1,000,000 rows and
//    painted for the first time, against the same grid on 1,000 rows;
//    "ratio" is the large time over the small time (the grid reads only
//    the rows it shows, so the goal is at most 1.5);
//  - BM_ScrollPageAgainstPaint: one Page Down of the scroll bar with its
//    repaint, against repainting the same page without scrolling; "ratio"
//    is the scroll's time over the paint's.
// Each side's best run is compared, as the machine may be shared. The
// tables are made once per build folder and kept for later runs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../FormProgram.h"
#include "engine/GridDataSource.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/GridCtrlAttributes.h"
#include "grid/LCGrid.h"
#include "ui/DC.h"
#include "ui/MessageLoop.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"
#include "win32/MessageBoxResponder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const char kLargeSelect[] = "SELECT ID, NAME, CITY FROM GB.MANY ORDER BY ID";
const char kSmallSelect[] = "SELECT ID, NAME, CITY FROM GB.FEW ORDER BY ID";

std::string Folder() { return std::string(ORLUND_BINARY_DIR) + "/bench-data/grid"; }

bool MakeTables() {
  const std::string done = Folder() + "/made";
  if (fs::exists(done)) return true;
  fs::remove_all(Folder());
  fs::create_directories(Folder());
  sqlite3* db = nullptr;
  if (sqlite3_open((Folder() + "/GB.db").c_str(), &db) != SQLITE_OK) return false;
  const char* sql =
      "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; "
      "CREATE TABLE MANY (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), CITY VARCHAR(20)); "
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
      "INSERT INTO MANY SELECT i, 'Person ' || i, 'City ' || (i % 4000) FROM n; "
      "CREATE TABLE FEW AS SELECT * FROM MANY WHERE ID <= 1000;";
  const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  if (ok) std::ofstream(done) << "1000000\n";
  return ok;
}

// The user program with a form whose grid record the grids use.
struct Program : FormProgram {
  CCorvelOb* gridOb = nullptr;
  CGridCtrlAttributes* record = nullptr;

  bool Start() {
    return FormProgram::Start("grid", "GB", Folder(),
                              "form GB MANY \"Many\" 500 300\n"
                              "table GB.MANY primary ID:INTEGER NAME:VARCHAR(30)? CITY:VARCHAR(20)?\n"
                              "grid 10 10 460 260 MANY.ID MANY.NAME MANY.CITY\n",
                              "MANY") &&
           FindGrid(gridOb, record);
  }

  // A grid window of 600 x 400 pixels on the SELECT, not yet painted.
  std::unique_ptr<CLCGrid> Grid(const char* sql) {
    record->m_pColumnLayouts.reset();
    auto source = std::make_unique<CGridDataSource>(view, gridOb, record);
    source->SetSql(sql);
    if (!source->Open(TRUE)) return nullptr;
    auto grid = std::make_unique<CLCGrid>();
    if (!grid->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), view, 4711)) return nullptr;
    grid->SetAttributes(record);
    grid->SetDataSource(source.release());
    return grid;
  }

};

std::unique_ptr<Program> g_program;

Program* TheProgram() {
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (!MakeTables()) return nullptr;
    g_program = std::make_unique<Program>();
    if (!g_program->Start()) g_program.reset();
  }
  return g_program.get();
}

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The grid painted as its paint handler paints: into an off-screen bitmap.
void Paint(CLCGrid& grid) {
  CClientDC dc(&grid);
  CDC memDC;
  CBitmap bitmap;
  memDC.CreateCompatibleDC(&dc);
  bitmap.CreateCompatibleBitmap(&dc, 600, 400);
  CBitmap* pOld = memDC.SelectObject(&bitmap);
  grid.DrawGrid(&memDC, 1);
  memDC.SelectObject(pOld);
}

// Opening the grid on the SELECT and painting it once.
double OpenAndPaint(Program& program, const char* sql) {
  const auto t0 = Clock::now();
  auto grid = program.Grid(sql);
  if (!grid) return 1e9;
  Paint(*grid);
  const double t = Seconds(t0);
  benchmark::DoNotOptimize(grid->GetVisibleRows());
  return t;
}

void BM_FirstPaintLargeAgainstSmall(benchmark::State& state) {
  Program* program = TheProgram();
  if (!program) {
    state.SkipWithError("the tables or the form could not be made");
    return;
  }
  double small = 1e9, large = 1e9;
  for (auto _ : state) {
    small = std::min(small, OpenAndPaint(*program, kSmallSelect));
    const double t = OpenAndPaint(*program, kLargeSelect);
    large = std::min(large, t);
    state.SetIterationTime(t);
  }
  state.counters["small_ms"] = small * 1000;
  state.counters["large_ms"] = large * 1000;
  state.counters["ratio"] = large / small;
}
BENCHMARK(BM_FirstPaintLargeAgainstSmall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ScrollPageAgainstPaint(benchmark::State& state) {
  Program* program = TheProgram();
  if (!program) {
    state.SkipWithError("the tables or the form could not be made");
    return;
  }
  auto grid = program->Grid(kLargeSelect);
  if (!grid) {
    state.SkipWithError("the grid did not open");
    return;
  }
  Paint(*grid);
  double paint = 1e9, scroll = 1e9;
  for (auto _ : state) {
    auto t0 = Clock::now();
    Paint(*grid);
    paint = std::min(paint, Seconds(t0));
    t0 = Clock::now();
    grid->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    Paint(*grid);
    const double t = Seconds(t0);
    scroll = std::min(scroll, t);
    state.SetIterationTime(t);
    // Back to the top now and then, so the pages stay within the first block.
    if (grid->GetTopRow() > 200) grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0));
  }
  state.counters["paint_ms"] = paint * 1000;
  state.counters["scroll_ms"] = scroll * 1000;
  state.counters["ratio"] = scroll / paint;
}
BENCHMARK(BM_ScrollPageAgainstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  SetUnexpectedMessageBoxHandler(
      [](const std::string& what) { std::fprintf(stderr, "bench_grid: %s\n", what.c_str()); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  g_program.reset();
  benchmark::Shutdown();
  return 0;
}
