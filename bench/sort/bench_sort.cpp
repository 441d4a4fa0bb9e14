// The grid data source sorting the 1,000,000 rows it fetched, by one typed
// column: BM_SortInteger (INTEGER), BM_SortDecimal (DECIMAL(15,2)) and
// BM_SortText (VARCHAR, the locale's collation), each against
// std::stable_sort of the same values (64-bit integers, doubles, strings)
// in the same order before the sort; "ratio" is the grid's time over the
// plain time. Before each timed sort the rows are put in another order by
// a sort on a column of random numbers, untimed, so that every run starts
// from the same kind of disorder. The table is made once per build folder
// and kept for later runs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../FormProgram.h"
#include "engine/GridDataSource.h"
#include "formmodel/GridCtrlAttributes.h"
#include "userapp/OrlundView.h"
#include "win32/MessageBoxResponder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr long kRows = 1000000;
const char kSelect[] = "SELECT ID, AMOUNT, NAME, SHUFFLE FROM BENCH.ITEMS";
enum { kIntegerColumn = 0, kDecimalColumn = 1, kTextColumn = 2, kShuffleColumn = 3 };

std::string Folder() { return std::string(ORLUND_BINARY_DIR) + "/bench-data/sort"; }

// BENCH.ITEMS: random integers, amounts and words; FALSE when it cannot be
// made.
bool MakeTable() {
  const std::string done = Folder() + "/made";
  if (fs::exists(done)) return true;
  fs::remove_all(Folder());
  fs::create_directories(Folder());
  sqlite3* db = nullptr;
  if (sqlite3_open((Folder() + "/BENCH.db").c_str(), &db) != SQLITE_OK) return false;
  sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;", nullptr, nullptr, nullptr);
  bool ok = sqlite3_exec(db,
                         "CREATE TABLE ITEMS (ID INTEGER, AMOUNT DECIMAL(15,2), NAME VARCHAR(20), SHUFFLE INTEGER)",
                         nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO ITEMS VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
  std::mt19937_64 random(20261212);
  for (long i = 0; ok && i < kRows; ++i) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%lld.%02d", (long long)(random() % 10000000) - 5000000, int(random() % 100));
    std::string name;
    for (int n = 0; n < 8; ++n) name += char((random() % 2 ? 'a' : 'A') + random() % 26);
    sqlite3_bind_int64(insert, 1, (long long)(random() % 2000000000) - 1000000000);
    sqlite3_bind_text(insert, 2, amount, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 4, (long long)(random() % 1000000000));
    ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  ok = ok && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  if (ok) std::ofstream(done) << kRows << "\n";
  return ok;
}

struct Program : FormProgram {
  CCorvelOb* grid = nullptr;
  CGridCtrlAttributes* record = nullptr;
  std::unique_ptr<CGridDataSource> source;

  bool Start() {
    if (!FormProgram::Start("sort", "BENCH", Folder(),
                            "form BENCH ITEMS \"Items\" 500 300\n"
                            "table BENCH.ITEMS ID:INTEGER? AMOUNT:DECIMAL(15,2)? NAME:VARCHAR(20)? SHUFFLE:INTEGER?\n"
                            "grid 10 10 460 260 ITEMS.ID ITEMS.AMOUNT ITEMS.NAME ITEMS.SHUFFLE\n",
                            "ITEMS") ||
        !FindGrid(grid, record))
      return false;
    source = std::make_unique<CGridDataSource>(view, grid, record);
    source->SetSql(kSelect);
    if (!source->Open(TRUE)) return false;
    source->FetchAllRows();
    return source->GetDisplayedRowCount() == kRows;
  }
};

// The program with its rows fetched, made by the first benchmark and ended
// before the Qt application.
std::unique_ptr<Program> g_program;
bool g_bStarted = false;

Program* TheProgram() {
  if (!g_bStarted) {
    g_bStarted = true;
    auto program = std::make_unique<Program>();
    if (MakeTable() && program->Start()) g_program = std::move(program);
  }
  return g_program.get();
}

double Elapsed(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The column's values in the grid's current order, as plain values.
template <class T, class Convert>
std::vector<T> Values(CGridDataSource& source, int nColumn, Convert convert) {
  std::vector<T> out;
  out.reserve(size_t(kRows));
  CString text;
  for (long r = 0; r < source.GetDisplayedRowCount(); ++r) {
    int nMatched = 0;
    source.GetCellText(nColumn, r, text, nMatched, FALSE);
    out.push_back(convert(text));
  }
  return out;
}

template <class T, class Convert>
void SortColumn(benchmark::State& state, int nColumn, Convert convert) {
  Program* program = TheProgram();
  if (!program) {
    state.SkipWithError("the table or the form could not be made");
    return;
  }
  CGridDataSource& source = *program->source;
  double ours = 1e9, plain = 1e9;
  int nDirection = 1;
  for (auto _ : state) {
    source.SortRows(kShuffleColumn, kShuffleColumn, nDirection, TRUE);
    std::vector<T> values = Values<T>(source, nColumn, convert);
    auto t0 = Clock::now();
    std::stable_sort(values.begin(), values.end());
    plain = std::min(plain, Elapsed(t0));
    benchmark::DoNotOptimize(values.data());
    t0 = Clock::now();
    if (!source.SortRows(nColumn, nColumn, 1, TRUE)) state.SkipWithError("the grid did not sort");
    const double t = Elapsed(t0);
    ours = std::min(ours, t);
    state.SetIterationTime(t);
    nDirection = 3 - nDirection;
  }
  state.counters["plain_ms"] = plain * 1000;
  state.counters["grid_ms"] = ours * 1000;
  state.counters["ratio"] = ours / plain;
  std::printf("bench_sort: column %d: grid %.1f ms, std::stable_sort %.1f ms, ratio %.2f\n", nColumn, ours * 1000,
              plain * 1000, ours / plain);
}

void BM_SortInteger(benchmark::State& state) {
  SortColumn<long long>(state, kIntegerColumn, [](const CString& s) { return std::strtoll(s.GetString(), nullptr, 10); });
}
BENCHMARK(BM_SortInteger)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortDecimal(benchmark::State& state) {
  SortColumn<double>(state, kDecimalColumn, [](const CString& s) { return std::strtod(s.GetString(), nullptr); });
}
BENCHMARK(BM_SortDecimal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortText(benchmark::State& state) {
  SortColumn<std::string>(state, kTextColumn, [](const CString& s) { return s.str(); });
}
BENCHMARK(BM_SortText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  SetUnexpectedMessageBoxHandler([](const std::string& what) { std::fprintf(stderr, "bench_sort: %s\n", what.c_str()); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  g_program.reset();
  benchmark::Shutdown();
  return 0;
}
