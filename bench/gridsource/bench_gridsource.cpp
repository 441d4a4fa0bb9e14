// The grid data source of a form on a large table:
//  - BM_FetchMemory: the memory each of 1,000,000 fetched rows takes at the
//    peak (the process's largest resident size grows by it), and the part
//    the grid's rows hold, both printed per row;
//  - BM_FetchAllRows: a grid on 1,000,000 rows of five columns fetched to
//    its end through the data source (Open, FetchAllRows), then read again
//    and fetched again (Requery, FetchAllRows), against the plain engine's
//    step loop reading the same SELECT and keeping every value it reads
//    (sqlite3: prepare, step, every column stored in rows of its own).
//    "first_ratio" is the grid's first fetch (the one users feel) over the
//    plain loop's first run, both into memory they have not used before;
//    "second_ratio" the second fetch over the plain loop's second run;
//    "ratio" the best of the later fetches over the best plain run;
//  - BM_OpenLargeAgainstSmall: opening a grid (the first block of rows in)
//    on the 1,000,000-row table against the same on a 1,000-row one;
//    "ratio" is the large time over the small time.
// Each side's best run is compared, as the machine may be shared. The two
// tables are made once per build folder and kept for later runs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../FormProgram.h"
#include "engine/GridDataSource.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/GridCtrlAttributes.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "ui/MessageLoop.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"
#include "win32/MessageBoxResponder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr long kLargeRows = 1000000;
constexpr long kSmallRows = 1000;
const char kLargeSelect[] = "SELECT ID, NAME, CITY, AGE, NOTE FROM BENCH.PEOPLE";
const char kSmallSelect[] = "SELECT ID, NAME, CITY, AGE, NOTE FROM BENCH.FEW";

std::string Folder() { return std::string(ORLUND_BINARY_DIR) + "/bench-data/gridsource"; }

bool FillTable(sqlite3* db, const char* table, long nRows) {
  const std::string create = std::string("CREATE TABLE ") + table +
                             " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), CITY VARCHAR(20), AGE INTEGER, "
                             "NOTE VARCHAR(40))";
  if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, (std::string("INSERT INTO ") + table + " VALUES (?, ?, ?, ?, ?)").c_str(), -1, &insert, nullptr);
  for (long i = 1; i <= nRows; ++i) {
    const std::string name = "Person " + std::to_string(i), city = "City " + std::to_string(i % 4000);
    const std::string note = "joined in " + std::to_string(1990 + i % 30);
    sqlite3_bind_int64(insert, 1, i);
    sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, city.c_str(), -1, SQLITE_TRANSIENT);
    if (i % 17) sqlite3_bind_int(insert, 4, int(18 + i % 60));
    else sqlite3_bind_null(insert, 4);
    sqlite3_bind_text(insert, 5, note.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  return true;
}

// BENCH.PEOPLE (1,000,000 rows) and BENCH.FEW (1,000); FALSE when they
// cannot be made.
bool MakeTables() {
  const std::string done = Folder() + "/made";
  if (fs::exists(done)) return true;
  fs::remove_all(Folder());
  fs::create_directories(Folder());
  sqlite3* db = nullptr;
  if (sqlite3_open((Folder() + "/BENCH.db").c_str(), &db) != SQLITE_OK) return false;
  sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;", nullptr, nullptr, nullptr);
  const bool ok = FillTable(db, "PEOPLE", kLargeRows) && FillTable(db, "FEW", kSmallRows) &&
                  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  if (ok) std::ofstream(done) << kLargeRows << "\n";
  return ok;
}

// The user program with a form whose grid the data sources belong to.
struct Program : FormProgram {
  CCorvelOb* grid = nullptr;
  CGridCtrlAttributes* record = nullptr;

  bool Start() {
    return FormProgram::Start(
               "gridsource", "BENCH", Folder(),
               "form BENCH PEOPLE \"People\" 500 300\n"
               "table BENCH.PEOPLE primary ID:INTEGER NAME:VARCHAR(30)? CITY:VARCHAR(20)? AGE:INTEGER? NOTE:VARCHAR(40)?\n"
               "grid 10 10 460 260 PEOPLE.ID PEOPLE.NAME PEOPLE.CITY PEOPLE.AGE PEOPLE.NOTE\n",
               "PEOPLE") &&
           FindGrid(grid, record);
  }
  std::unique_ptr<CGridDataSource> Source(const char* sql) {
    auto source = std::make_unique<CGridDataSource>(view, grid, record);
    source->SetSql(sql);
    return source;
  }
};

// Made by the first benchmark, ended before the Qt application.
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

// What the plain loop keeps of a value: its type, an integer or where its
// text lies in the current text block.
struct PlainCell {
  sqlite3_int64 n = 0;
  uint32_t nOffset = 0, nLength = 0;
  int type = SQLITE_NULL;
};

// What the plain loop keeps, in blocks that never move once written (as
// the grid's rows do not); kept from one run to the next, as the grid's
// memory is, so that a first run fills memory never used before and a
// later one memory used already.
struct PlainStore {
  std::deque<PlainCell> cells;
  std::vector<std::string> texts;  // blocks of at least 1 MB
};

// The plain engine reading every column of every row and keeping each
// value in memory, as the grid keeps what it fetches.
double PlainFetch(sqlite3* db, const char* sql, PlainStore& store) {
  std::deque<PlainCell>& cells = store.cells;
  std::vector<std::string>& texts = store.texts;
  cells.clear();
  texts.clear();
  const auto t0 = Clock::now();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  const int nColumns = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW)
    for (int i = 0; i < nColumns; ++i) {
      PlainCell& cell = cells.emplace_back();
      cell.type = sqlite3_column_type(st, i);
      if (cell.type == SQLITE_INTEGER) {
        cell.n = sqlite3_column_int64(st, i);
      } else if (cell.type != SQLITE_NULL) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        cell.nLength = uint32_t(sqlite3_column_bytes(st, i));
        if (texts.empty() || texts.back().size() + cell.nLength > texts.back().capacity())
          texts.emplace_back().reserve(std::max<size_t>(cell.nLength, size_t(1) << 20));
        cell.nOffset = uint32_t(texts.back().size());
        texts.back().append(p, cell.nLength);
      }
    }
  sqlite3_finalize(st);
  const double t = Seconds(t0);
  benchmark::DoNotOptimize(cells.size());
  benchmark::DoNotOptimize(texts.data());
  return t;
}

sqlite3* PlainDatabase() {
  sqlite3* db = nullptr;
  // As the component opens its connections: without the engine's locking per call.
  sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_exec(db, ("ATTACH DATABASE '" + Folder() + "/BENCH.db' AS BENCH").c_str(), nullptr, nullptr, nullptr);
  return db;
}

long MaxResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Runs first, while the process's peak is still that of its start.
void BM_FetchMemory(benchmark::State& state) {
  Program* program = TheProgram();
  if (!program) {
    state.SkipWithError("the tables or the form could not be made");
    return;
  }
  double peakPerRow = 0, rowsPerRow = 0;
  for (auto _ : state) {
    const long nBefore = MaxResidentKb();
    auto source = program->Source(kLargeSelect);
    if (!source->Open(TRUE)) {
      state.SkipWithError("the grid did not open");
      return;
    }
    source->FetchAllRows();
    const long nRows = source->GetDisplayedRowCount();
    peakPerRow = double(MaxResidentKb() - nBefore) * 1024.0 / double(nRows);
    rowsPerRow = double(source->GetRowHeapBytes()) / double(nRows);
    state.counters["rows"] = double(nRows);
  }
  state.counters["peak_bytes_per_row"] = peakPerRow;
  state.counters["row_bytes_per_row"] = rowsPerRow;
  std::printf("bench_gridsource: peak memory per fetched row %.0f bytes (the grid's rows: %.0f bytes)\n", peakPerRow,
              rowsPerRow);
}
BENCHMARK(BM_FetchMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FetchAllRows(benchmark::State& state) {
  Program* program = TheProgram();
  if (!program) {
    state.SkipWithError("the tables or the form could not be made");
    return;
  }
  sqlite3* db = PlainDatabase();
  // The first of each side puts its rows into memory the process has not
  // used for them before; the second reads the same rows again.
  PlainStore store;
  const double plainFirst = PlainFetch(db, kLargeSelect, store);
  const double plainSecond = PlainFetch(db, kLargeSelect, store);
  auto source = program->Source(kLargeSelect);
  auto t0 = Clock::now();
  source->Open(TRUE);
  source->FetchAllRows();
  const double first = Seconds(t0);
  t0 = Clock::now();
  source->Requery();
  source->FetchAllRows();
  const double second = Seconds(t0);
  double plain = std::min(plainFirst, plainSecond), ours = second;
  for (auto _ : state) {
    plain = std::min(plain, PlainFetch(db, kLargeSelect, store));
    t0 = Clock::now();
    source->Requery();
    source->FetchAllRows();
    const double t = Seconds(t0);
    ours = std::min(ours, t);
    state.SetIterationTime(t);
  }
  sqlite3_close(db);
  state.counters["rows"] = double(source->GetDisplayedRowCount());
  state.counters["plain_ms"] = plain * 1000;
  state.counters["grid_ms"] = ours * 1000;
  state.counters["ratio"] = ours / plain;
  state.counters["first_ms"] = first * 1000;
  state.counters["first_plain_ms"] = plainFirst * 1000;
  state.counters["first_ratio"] = first / plainFirst;
  state.counters["second_ms"] = second * 1000;
  state.counters["second_plain_ms"] = plainSecond * 1000;
  state.counters["second_ratio"] = second / plainSecond;
  std::printf("bench_gridsource: first fetch %.0f ms against %.0f ms (ratio %.3f, goal at most 1.5), second %.0f ms "
              "against %.0f ms (ratio %.3f, goal at most 1.3)\n",
              first * 1000, plainFirst * 1000, first / plainFirst, second * 1000, plainSecond * 1000,
              second / plainSecond);
}
BENCHMARK(BM_FetchAllRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

double OpenOnce(Program& program, const char* sql) {
  auto source = program.Source(sql);
  const auto t0 = Clock::now();
  source->Open(TRUE);
  const double t = Seconds(t0);
  benchmark::DoNotOptimize(source->GetDisplayedRowCount());
  return t;
}

void BM_OpenLargeAgainstSmall(benchmark::State& state) {
  Program* program = TheProgram();
  if (!program) {
    state.SkipWithError("the tables or the form could not be made");
    return;
  }
  double small = 1e9, large = 1e9;
  for (auto _ : state) {
    small = std::min(small, OpenOnce(*program, kSmallSelect));
    const double t = OpenOnce(*program, kLargeSelect);
    large = std::min(large, t);
    state.SetIterationTime(t);
  }
  state.counters["small_ms"] = small * 1000;
  state.counters["large_ms"] = large * 1000;
  state.counters["ratio"] = large / small;
}
BENCHMARK(BM_OpenLargeAgainstSmall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  // A message box in a benchmark is a failure: it is answered and counted.
  SetUnexpectedMessageBoxHandler(
      [](const std::string& what) { std::fprintf(stderr, "bench_gridsource: %s\n", what.c_str()); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  g_program.reset();
  benchmark::Shutdown();
  return 0;
}
