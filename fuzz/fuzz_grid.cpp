// fuzz-links: engine userdialogs userapp formbuild_lib res_orlund Qt6::Widgets SQLite::SQLite3
// Plain scheduling: weighing each input against every feature of the
// linked program (entropic scheduling) costs more than the input itself, and
// a brief run then reaches less.
// fuzz-options: -entropic=0
// A grid data source over a real table of the embedded engine, driven by
// the input: cell edits (values and formulas), new rows, deletes, reverts,
// row writes, sorts, filters, column formulas, Replace All, fetches and
// Update All, in either save mode, with the message boxes and dialogs
// answered as the input says. After every step the data source's
// consistency check must hold.
//
// The program, the form and the data source with its first open (the
// SELECT's analysis) are made once per process. Every input starts from
// the same state: the table refilled, the data source emptied at the end
// of the previous input and run again.
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QPixmapCache>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../bench/FormProgram.h"
#include "engine/GridDataSource.h"
#include "engine/GridDataSourceFind.h"
#include "engine/GridRow.h"
#include "formmodel/ColumnLayout.h"
#include "formmodel/GridCtrlAttributes.h"
#include "ui/ModalResponder.h"
#include "win32/MessageBoxResponder.h"

namespace {

constexpr int kColumns = 4;  // ID, NAME, QTY, PRICE
const char* const kHeadings[kColumns] = {"ID", "NAME", "QTY", "PRICE"};
const char* const kTexts[] = {"1",  "2",           "abc",           "",      "-",     "=[QTY]*2", "=[PRICE:2]+1",
                              "=[ID]", "=[QTY:1]-[QTY:3]", "99999999999", "x", "3.5", "=1/0",   "=[NAME]"};
constexpr size_t kTextCount = sizeof kTexts / sizeof kTexts[0];

// Steps of one input at most: a step may write rows and read the table
// again, and every step runs the consistency check. One byte chooses a
// step, so short sequences reach every one, and the fuzzer tries more of
// them (the libFuzzer bookkeeping of an input grows with the code it runs).
constexpr int kMaxSteps = 8;

struct Program : FormProgram {
  std::string folder;
  CCorvelOb* grid = nullptr;
  CGridCtrlAttributes* record = nullptr;
  // The data source the inputs drive; its SELECT is analysed once.
  std::unique_ptr<CGridDataSource> source;
};

// The bytes of one input, read from the front; zeros past the end.
struct Input {
  const uint8_t* p;
  size_t n;
  uint8_t Next() {
    if (!n) return 0;
    --n;
    return *p++;
  }
};

Program* TheProgram() {
  static Program* pProgram = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_grid";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    SetUnexpectedMessageBoxHandler([](const std::string&) {});
    CModalResponder::Install([](const CString&) {});
    auto* p = new Program;
    // The table's file lives in memory where the system offers it: the
    // product's commits wait for the disk, which nothing here needs.
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    // A run that stopped on a finding or was killed left its folder: those
    // of processes gone are removed, so that memory does not fill over runs.
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("fuzz-grid-", 0) != 0) continue;
      const long pid = std::strtol(name.c_str() + 10, nullptr, 10);
      if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) std::filesystem::remove_all(entry.path(), ec);
    }
    p->folder = (base / ("fuzz-grid-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(p->folder);
    sqlite3* db = nullptr;
    sqlite3_open((p->folder + "/FZ.db").c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(12), QTY INTEGER, "
                 "PRICE DECIMAL(8,2))",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (!p->Start("fuzzgrid", "FZ", p->folder,
                  "form FZ G \"Grid\" 500 300\n"
                  "table FZ.T primary ID:INTEGER NAME:VARCHAR(12)? QTY:INTEGER? PRICE:DECIMAL(8,2)?\n"
                  "grid 10 10 460 260 T.ID T.NAME T.QTY T.PRICE\n",
                  "G") ||
        !p->FindGrid(p->grid, p->record)) {
      std::fprintf(stderr, "fuzz_grid: the form did not open\n");
      std::abort();
    }
    p->source = std::make_unique<CGridDataSource>(p->view, p->grid, p->record);
    p->source->SetSql("SELECT ID, NAME, QTY, PRICE FROM FZ.T ORDER BY ID");
    if (!p->source->Open(FALSE)) {
      std::fprintf(stderr, "fuzz_grid: the data source did not open\n");
      std::abort();
    }
    p->source->CloseCursor();
    p->view->Rollback();
    // An input should leave the memory as it found it, or libFuzzer looks
    // for leaks after it, which costs many inputs' time. The steps never
    // paint the form, which stays hidden (its repaint after every dialog
    // waited for the next input), and the style caches no pixmaps: every
    // dialog's palette is a new one and keyed new entries until the cache
    // was full.
    p->app->m_pMainWnd->ShowWindow(SW_HIDE);
    QPixmapCache::setCacheLimit(0);
    // The program lives as long as the process; its folders go with it.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(TheProgram()->folder, ec);
      std::filesystem::remove_all(TheProgram()->config, ec);
    });
    return p;
  }();
  return pProgram;
}

// The table's rows for this input: IDs 1..n, a few alike. The connection
// that writes them is opened once and does not wait for the disk, which
// nothing here needs.
void ResetTable(const Program& program, int nRows) {
  static sqlite3* db = [&program] {
    sqlite3* p = nullptr;
    sqlite3_open((program.folder + "/FZ.db").c_str(), &p);
    sqlite3_busy_timeout(p, 2000);
    sqlite3_exec(p, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    return p;
  }();
  std::string sql = "BEGIN; DELETE FROM T;";
  for (int i = 1; i <= nRows; ++i)
    sql += " INSERT INTO T VALUES (" + std::to_string(i) + ",'n" + std::to_string(i % 3) + "'," +
           std::to_string(i % 4) + "," + std::to_string(i % 5) + ".5);";
  sql += " COMMIT;";
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// What the next boxes and dialog answer.
void QueueAnswers(Input& in) {
  ResetMessageBoxes();
  CModalResponder::Clear();
  static const int kAnswers[] = {IDOK, IDYES, IDCANCEL, IDNO};
  const uint8_t b = in.Next();
  for (int i = 0; i < 3; ++i) ExpectMessageBox(kAnswers[(b >> (2 * i)) & 3]);
  CModalResponder::ExpectDialog(0, nullptr, (b & 0x40) ? IDOK : IDCANCEL);
}

long RowOf(CGridDataSource& source, Input& in) {
  const long n = source.GetDisplayedRowCount();
  return n > 0 ? long(in.Next()) % n : 0;
}

void Step(CGridDataSource& source, CGridCtrlAttributes& record, Input& in, int& nNextId) {
  const uint8_t op = in.Next();
  if (std::getenv("FUZZ_GRID_TRACE")) std::fprintf(stderr, "op %d (%zu bytes left)\n", op % 15, in.n);
  switch (op % 15) {
    case 0:
    case 1: {  // one or two cells of a row typed
      const long nRow = RowOf(source, in);
      CStringArray texts;
      for (int c = 0; c < kColumns; ++c) {
        CString text;
        int nMatched = 0;
        source.GetCellText(c, nRow, text, nMatched, FALSE);
        texts.Add(text);
      }
      for (int k = 0; k <= op % 2 && texts.GetSize() == kColumns; ++k) {
        const int c = in.Next() % kColumns;
        texts[c] = kTexts[in.Next() % kTextCount];
      }
      if (std::getenv("FUZZ_GRID_TRACE") && texts.GetSize() == kColumns)
        std::fprintf(stderr, "  row %ld: %s|%s|%s|%s\n", nRow, texts[0].GetString(), texts[1].GetString(),
                     texts[2].GetString(), texts[3].GetString());
      if (texts.GetSize() == kColumns) source.UpdateRowValues(nRow, texts, in.Next() & 1);
      break;
    }
    case 2: {  // a new row
      CStringArray texts;
      const uint8_t b = in.Next();
      texts.Add(CString(std::to_string(b & 1 ? nNextId++ : 1 + b % 4).c_str()));
      for (int c = 1; c < kColumns; ++c) texts.Add(kTexts[in.Next() % kTextCount]);
      const long nRow = RowOf(source, in);
      if (std::getenv("FUZZ_GRID_TRACE"))
        std::fprintf(stderr, "  before %ld: %s|%s|%s|%s\n", nRow, texts[0].GetString(), texts[1].GetString(),
                     texts[2].GetString(), texts[3].GetString());
      source.InsertRowValues(nRow, texts);
      break;
    }
    case 3: source.DeleteRow(RowOf(source, in)); break;
    case 4: {
      CUIntArray rows;
      rows.Add(UINT(RowOf(source, in)));
      rows.Add(UINT(RowOf(source, in)));
      source.DeleteRows(rows);
      break;
    }
    case 5: source.RevertRow(RowOf(source, in)); break;
    case 6: source.RevertAllChanges(); break;
    case 7: source.SaveRow(RowOf(source, in)); break;
    case 8: {
      const int c = in.Next() % kColumns;
      source.SortRows(c, c, 1 + in.Next() % 2, TRUE);
      break;
    }
    case 9: {  // a filter, or none
      const uint8_t b = in.Next();
      record.m_filterConditions.clear();
      if (b & 1) {
        CFilterCondition f;
        f.m_strColumn = kHeadings[(b >> 1) % kColumns];
        f.m_nCondition = SHORT(7 + (b >> 3) % 6);
        f.m_strValue1 = kTexts[in.Next() % 3];
        record.m_filterConditions.push_back(f);
      }
      record.m_bShowOnlyMatchingRows = (b & 0x80) == 0;
      source.ApplyFilter();
      break;
    }
    case 10: {
      const int c = 2 + in.Next() % 2;
      if (in.Next() & 1) source.SetColumnFormula(c, c == 2 ? "=[ID]+1" : "=[QTY]*2");
      else source.RemoveColumnFormulas(c);
      break;
    }
    case 11: {
      int position[2] = {-1, -1};
      BOOL bCancelled = FALSE;
      source.ApplyAllChanges(position, bCancelled);
      break;
    }
    case 12:
      if (in.Next() & 1) source.FetchAllRows();
      else source.FetchRows();
      break;
    case 13: {  // Replace All in one column
      source.ResetFindState();
      CString strFind = kTexts[in.Next() % 3], strReplace = kTexts[in.Next() % 3];
      CFindReplaceRequest request;
      request.pFindText = &strFind;
      request.pReplaceText = &strReplace;
      request.bFindOnly = FALSE;
      request.bReplaceAll = TRUE;
      request.bWholeCell = in.Next() & 1;
      request.nCurrentColumn = request.nStartColumn = request.nEndColumn = 1 + in.Next() % 3;
      request.nEndRow = source.GetDisplayedRowCount() > 0 ? source.GetDisplayedRowCount() - 1 : 0;
      source.FindReplace(request);
      break;
    }
    default:
      source.RecalculateFormulas();
      source.DropUnchangedCopies();
      break;
  }
}

int RunInput(const uint8_t* data, size_t size, int nMaxSteps = kMaxSteps);

}  // namespace

// The program starts before the first input, and one input of every step
// runs once (past the cap on steps), so that what the libraries keep for
// the process (fonts, caches) is not taken for a leak of an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheProgram();
  uint8_t warm[256];
  for (size_t i = 0; i < sizeof warm; ++i) warm[i] = uint8_t(i * 7 + 3);
  warm[0] = 6;
  RunInput(warm, sizeof warm, 64);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return RunInput(data, size); }

// What libraries we do not own keep until the process ends (the fonts Qt
// looks up, the sound server's context) is no finding of this target.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libpulse.so\n"; }

namespace {

int RunInput(const uint8_t* data, size_t size, int nMaxSteps) {
  Program* pProgram = TheProgram();
  Input in{data, size};
  ResetTable(*pProgram, in.Next() % 24);
  CGridCtrlAttributes& record = *pProgram->record;
  CGridDataSource& source = *pProgram->source;
  const uint8_t mode = in.Next();
  record.m_wCommitScope = WORD(mode & 1 ? 0 : 2);
  record.m_nRowLimit = -1;
  record.m_nLocking = 0;
  // The previous input left no rows, no edited copies and no cursor: the
  // data source reads the table as a new one would. (Its counts of
  // inserted and deleted rows may stay; no step reads them.)
  if (source.GetFetchedRowCount() || source.GetDisplayedRowCount() || source.GetUpdatedRowCount()) {
    std::fprintf(stderr, "fuzz_grid: the data source kept the previous input's rows\n");
    __builtin_trap();
  }
  source.ResetFindState();
  QueueAnswers(in);
  if (source.Requery()) {
    int nNextId = 100;
    for (int nSteps = 0; in.n > 0 && nSteps < nMaxSteps; ++nSteps) {
      QueueAnswers(in);
      Step(source, record, in, nNextId);
      if (std::getenv("FUZZ_GRID_TRACE"))
        std::fprintf(stderr, "step %d: %ld shown, %ld updated, %ld inserted, %ld deleted\n", nSteps,
                     source.GetDisplayedRowCount(), source.GetUpdatedRowCount(), source.GetInsertedRowCount(),
                     source.GetDeletedRowCount());
      const CString strWhy = source.CheckConsistency();
      if (!strWhy.IsEmpty()) {
        std::fprintf(stderr, "fuzz_grid: inconsistent after step %d: %s\n", nSteps, strWhy.GetString());
        __builtin_trap();
      }
    }
  }
  QueueAnswers(in);
  source.RevertAllChanges();
  // The rows, the cursor and what the input put in the record go, in the
  // input's save mode, so that the next input starts where this one did;
  // whatever the grid left open ends here, so that the table can change.
  source.RemoveAllRows();
  source.CloseCursor();
  record.m_filterConditions.clear();
  record.m_formulaCells.RemoveAll();
  pProgram->view->Rollback();
  // The dialogs the input closed are deleted before it ends.
  AfxPumpMessages();
  ResetMessageBoxes();
  CModalResponder::Clear();
  return 0;
}

}  // namespace
