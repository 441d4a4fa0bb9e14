// Changing a grid's rows through its data source on both engines: edits,
// inserts and deletes written at once (save mode 2) or kept until all are
// applied (save mode 0), reverting, Update All with a row that fails in the
// middle, values the server generates read back, and a second user who
// changed the same row.
#include <optional>

#include "../ExclusiveFileHolder.h"
#include "GridSourceFixture.h"
#include "kolt/Engine.h"
#include "kolt/dispatch/KoltWindowHooks.h"
#include "kolt/ui/KoltBusyWnd.h"
#include "kolt/ui/KoltDialogIds.h"
#include "kolt/ui/KoltInstallWindowHooks.h"
#include "ui/Dialog.h"
#include "ui/ModalResponder.h"
#include "engine/CommitLockDialog.h"
#include "foundations/RelatedTables.h"
#include "engine/RowConflictDialog.h"
#include "engine/UpdateErrorDialog.h"
#include "win32/MessageBoxResponder.h"

// Qt last: its keyword macros would break the headers above.
#include <QTimer>

namespace enginetest {
namespace gridsource_edit_test {

using Texts3 = std::vector<std::string>;

class GridSourceEditTest : public GridSourceFixture {
protected:
  void SetUp() override {
    GridSourceFixture::SetUp();
    if (IsSkipped()) return;
  }
  // The data source goes before the form view it works for.
  void TearDown() override {
    if (m_source) ExpectConsistent(*m_source, "the test's last step");
    m_source.reset();
    GridSourceFixture::TearDown();
  }

  // PARTS: ID key, NAME, QTY that may not fall below 0; rows 1..n named
  // p1.. with quantity 10 * i.
  CGridDataSource* OpenParts(int nRows, int nSaveMode, int nLockMode = 0) {
    Exec("CREATE TABLE " + T("PARTS") +
         " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), QTY INTEGER CHECK (QTY >= 0))");
    FillRows("PARTS", 1, nRows, [](int i) {
      return "(" + std::to_string(i) + ",'p" + std::to_string(i) + "'," + std::to_string(10 * i) + ")";
    });
    if (!OpenGridForm("table OWNER.PARTS primary ID:INTEGER NAME:VARCHAR(20)? QTY:INTEGER?", "PARTS.ID PARTS.NAME PARTS.QTY"))
      return nullptr;
    m_source = MakeSource("SELECT ID, NAME, QTY FROM OWNER.PARTS ORDER BY ID", nSaveMode, nLockMode);
    return m_source->Open(TRUE) ? m_source.get() : nullptr;
  }

  // ITEMS: ID key and GRP, a group of GROUPS that the commit checks (a
  // foreign key deferred to the end of the unit of work); groups 1 and 2,
  // items 1 and 2 in group 1.
  CGridDataSource* OpenItems(int nSaveMode) {
    Exec("CREATE TABLE " + T("GROUPS") + " (ID INTEGER NOT NULL PRIMARY KEY)");
    Exec("INSERT INTO " + T("GROUPS") + " VALUES (1), (2)");
    Exec("CREATE TABLE " + T("ITEMS") + " (ID INTEGER NOT NULL PRIMARY KEY, GRP INTEGER, CONSTRAINT ITEMS_GRP " +
         "FOREIGN KEY (GRP) REFERENCES " + T("GROUPS") + " (ID) DEFERRABLE INITIALLY DEFERRED)");
    Exec("INSERT INTO " + T("ITEMS") + " VALUES (1, 1), (2, 1)");
    if (!OpenGridForm("table OWNER.ITEMS primary ID:INTEGER GRP:INTEGER?", "ITEMS.ID ITEMS.GRP")) return nullptr;
    m_source = MakeSource("SELECT ID, GRP FROM OWNER.ITEMS ORDER BY ID", nSaveMode);
    return m_source->Open(TRUE) ? m_source.get() : nullptr;
  }
  std::vector<std::vector<std::string>> ServerItems() { return Rows("SELECT ID, GRP FROM " + T("ITEMS") + " ORDER BY ID"); }

  std::vector<std::vector<std::string>> ServerParts() { return Rows("SELECT ID, NAME, QTY FROM " + T("PARTS") + " ORDER BY ID"); }

  // Texts of every displayed row.
  std::vector<Texts3> Shown() {
    std::vector<Texts3> out;
    for (long r = 0; r < m_source->GetDisplayedRowCount(); ++r) out.push_back(RowTexts(*m_source, r));
    return out;
  }

  int Update(long nRow, const std::vector<std::pair<int, const char*>>& edits) {
    CStringArray texts = EditTexts(*m_source, nRow, edits);
    const int n = m_source->UpdateRowValues(nRow, texts, FALSE);
    ExpectConsistent(*m_source, "a row edit");
    return n;
  }

  BOOL ApplyAll(BOOL& bCancelled) {
    int position[2] = {-9, -9};
    const BOOL bDone = m_source->ApplyAllChanges(position, bCancelled);
    m_position = {position[0], position[1]};
    ExpectConsistent(*m_source, "Update All");
    return bDone;
  }

  std::unique_ptr<CGridDataSource> m_source;
  std::pair<int, int> m_position;
};

// With save mode 2 an edit, an insert and a delete reach the server at
// once; a cancelled delete confirmation rolls the deletes back and keeps
// the rows shown.
TEST_P(GridSourceEditTest, SaveModeTwoWritesEachChangeAtOnce) {
  ASSERT_NE(OpenParts(3, 2), nullptr);
  EXPECT_EQ(Update(0, {{1, "first"}, {2, " 15 "}}), 0);
  EXPECT_EQ(RowTexts(*m_source, 0), (Texts3{"1", "first", "15"}));
  EXPECT_EQ(m_source->GetRowState(0), CGridRow::kUnchanged);
  // A value the server refuses: the server's message is shown and the row
  // keeps what it held.
  ExpectMessageBox(IDOK);
  EXPECT_LT(Update(1, {{2, "-1"}}), 0);
  EXPECT_EQ(RowTexts(*m_source, 1), (Texts3{"2", "p2", "20"}));

  CStringArray inserted = Texts({"4", "four", "40"});
  EXPECT_EQ(m_source->InsertRowValues(3, inserted), 0);
  EXPECT_EQ(m_source->GetDisplayedRowCount(), 4);
  EXPECT_EQ(RowTexts(*m_source, 3), (Texts3{"4", "four", "40"}));
  EXPECT_EQ(ServerParts(), (std::vector<std::vector<std::string>>{
                               {"1", "first", "15"}, {"2", "p2", "20"}, {"3", "p3", "30"}, {"4", "four", "40"}}));

  CUIntArray selection;
  selection.Add(1);
  selection.Add(2);
  ExpectMessageBox(IDCANCEL, "將刪除資料庫中的 2 列。");
  EXPECT_FALSE(m_source->DeleteRows(selection));
  EXPECT_EQ(m_source->GetDisplayedRowCount(), 4);
  EXPECT_EQ(ServerParts().size(), 4u);

  ExpectMessageBox(IDOK, "將刪除資料庫中的 2 列。");
  EXPECT_TRUE(m_source->DeleteRows(selection));
  EXPECT_EQ(Shown(), (std::vector<Texts3>{{"1", "first", "15"}, {"4", "four", "40"}}));
  EXPECT_EQ(ServerParts(), (std::vector<std::vector<std::string>>{{"1", "first", "15"}, {"4", "four", "40"}}));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
}

// A value of a row written at once that its column's type refuses is named
// by that column, whichever column the grid itself is bound to; the row
// keeps what it held and nothing reaches the server.
TEST_P(GridSourceEditTest, ARefusedValueOfARowWrittenAtOnceNamesItsOwnColumn) {
  ASSERT_NE(OpenParts(2, 2), nullptr);
  struct Case {
    const char* what;
    bool bInsert;
    int nColumn;
    const char* text;
  };
  for (const Case& c : {Case{"an edited quantity", false, 2, "abc"}, Case{"a new row's quantity", true, 2, "1x"},
                        Case{"a new row's key", true, 0, "k9"}}) {
    SCOPED_TRACE(c.what);
    const std::string sentence = std::string(c.nColumn == 0 ? "ID" : "QTY") + " 必須具有有效的整數格式";
    ExpectMessageBox(IDOK, sentence);
    if (c.bInsert) {
      std::vector<const char*> texts{"3", "three", "30"};
      texts[size_t(c.nColumn)] = c.text;
      CStringArray inserted = Texts(texts);
      EXPECT_NE(m_source->InsertRowValues(2, inserted), 0);
    } else {
      EXPECT_NE(Update(1, {{c.nColumn, c.text}}), 0);
    }
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    ResetMessageBoxes();
    EXPECT_EQ(RowTexts(*m_source, 1), (Texts3{"2", "p2", "20"}));
    EXPECT_EQ(ServerParts(), (std::vector<std::vector<std::string>>{{"1", "p1", "10"}, {"2", "p2", "20"}}));
  }
}

// With save mode 0 edits, an insert and a delete only change the grid's
// rows and states; Update All writes them, sums them up in one sentence
// and leaves every row unchanged. Editing a row back to what was fetched
// drops its pending change.
TEST_P(GridSourceEditTest, SaveModeZeroWritesEverythingAtUpdateAll) {
  ASSERT_NE(OpenParts(4, 0), nullptr);
  EXPECT_EQ(Update(0, {{1, "one"}}), 0);
  EXPECT_EQ(Update(1, {{2, "21"}}), 0);
  EXPECT_EQ(Update(2, {{1, "three"}}), 0);
  EXPECT_EQ(Update(2, {{1, "p3"}}), 0);
  CUIntArray selection;
  selection.Add(3);
  EXPECT_TRUE(m_source->DeleteRows(selection));
  CStringArray inserted = Texts({"9", "nine", "90"});
  EXPECT_EQ(m_source->InsertRowValues(4, inserted), 0);

  EXPECT_EQ(RowTexts(*m_source, 0), (Texts3{"1", "one", "10"}));
  for (auto [nRow, nState] : {std::pair{0L, CGridRow::kUpdated}, {1L, CGridRow::kUpdated}, {2L, CGridRow::kUnchanged},
                              {3L, CGridRow::kDeleted}, {4L, CGridRow::kInserted}})
    EXPECT_EQ(m_source->GetRowState(nRow), nState) << "row " << nRow;
  EXPECT_EQ(m_source->GetUpdatedRowCount(), 2);
  EXPECT_TRUE(m_source->HasPendingChanges());
  EXPECT_EQ(ServerParts()[0], (std::vector<std::string>{"1", "p1", "10"}));
  EXPECT_EQ(ServerParts().size(), 4u);

  ExpectMessageBox(IDOK, "將更新資料庫中的 2 列，並且\n將在資料庫中插入 1 列，並且\n將刪除資料庫中的 1 列。");
  BOOL bCancelled = TRUE;
  EXPECT_TRUE(ApplyAll(bCancelled));
  EXPECT_FALSE(bCancelled);
  EXPECT_EQ(ServerParts(), (std::vector<std::vector<std::string>>{
                               {"1", "one", "10"}, {"2", "p2", "21"}, {"3", "p3", "30"}, {"9", "nine", "90"}}));
  EXPECT_EQ(Shown(), (std::vector<Texts3>{{"1", "one", "10"}, {"2", "p2", "21"}, {"3", "p3", "30"}, {"9", "nine", "90"}}));
  for (long r = 0; r < 4; ++r) EXPECT_EQ(m_source->GetRowState(r), CGridRow::kUnchanged);
  EXPECT_FALSE(m_source->HasPendingChanges());

  // Nothing left: no message, done.
  EXPECT_TRUE(ApplyAll(bCancelled));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
}

// The commit at the end of Update All refuses the unit of work (a foreign
// key checked only then): the user is told, nothing is reported written,
// and every change stays pending for the next Update All.
TEST_P(GridSourceEditTest, ChangesTheCommitRefusesStayPendingAfterUpdateAll) {
  ASSERT_NE(OpenItems(0), nullptr);
  EXPECT_EQ(Update(0, {{1, "2"}}), 0);
  EXPECT_EQ(Update(1, {{1, "9"}}), 0);
  ExpectMessageBox(IDOK, "將更新資料庫中的 2 列");
  ExpectMessageBox(IDOK);
  BOOL bCancelled = TRUE;
  EXPECT_FALSE(ApplyAll(bCancelled));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(ServerItems(), (std::vector<std::vector<std::string>>{{"1", "1"}, {"2", "1"}}));
  EXPECT_EQ(Shown(), (std::vector<Texts3>{{"1", "2"}, {"2", "9"}}));
  for (long r = 0; r < 2; ++r) EXPECT_EQ(m_source->GetRowState(r), CGridRow::kUpdated) << "row " << r;
  EXPECT_TRUE(m_source->HasPendingChanges());

  Exec("INSERT INTO " + T("GROUPS") + " VALUES (9)");
  ExpectMessageBox(IDOK, "將更新資料庫中的 2 列");
  EXPECT_TRUE(ApplyAll(bCancelled));
  EXPECT_EQ(ServerItems(), (std::vector<std::vector<std::string>>{{"1", "2"}, {"2", "9"}}));
  EXPECT_FALSE(m_source->HasPendingChanges());
  EXPECT_EQ(PendingMessageBoxes(), 0u);
}

// The grid's table lock ends with the unit of work it was taken in: the
// form's rollback, or the server ending the form's connection. Another user
// may then change a row, and Update All names the rows by their values
// again: the changed row is never overwritten, the others are written. A
// lost connection is first found by the writes: told once, Update All
// stops there, and every change stays pending.
TEST_P(GridSourceEditTest, UpdateAllAfterTheTableLockEndedNamesRowsByTheirValues) {
  for (const bool bLost : {false, true}) {
    SCOPED_TRACE(bLost ? "a lost connection" : "the form's rollback");
    if (bLost && !pg()) continue;
    if (!m_source) {
      ASSERT_NE(OpenParts(2, 0, 2), nullptr);
    } else {
      Exec("UPDATE " + T("PARTS") + " SET NAME='p' || ID");
      m_source = MakeSource("SELECT ID, NAME, QTY FROM OWNER.PARTS ORDER BY ID", 0, 2);
      ASSERT_TRUE(m_source->Open(TRUE));
    }
    EXPECT_EQ(Update(0, {{1, "mine"}}), 0);
    EXPECT_EQ(Update(1, {{1, "mine too"}}), 0);
    BOOL bCancelled = TRUE;
    if (!bLost) {
      m_pView->Rollback();
    } else {
      CString strPid;
      ASSERT_TRUE(m_pView->SelectSingleValue("SELECT pg_backend_pid()", strPid, nullptr));
      EXPECT_EQ(Rows("SELECT pg_terminate_backend(" + std::string(strPid.GetString()) + ", 5000)"),
                (std::vector<std::vector<std::string>>{{"1"}}));
    }
    Exec("UPDATE " + T("PARTS") + " SET NAME = 'theirs' WHERE ID = 1");
    if (bLost) {
      CModalResponder::ExpectDialog(IDD_COMMIT_LOCK, nullptr, IDOK);
      ExpectMessageBox(IDOK, "連線");
      EXPECT_FALSE(ApplyAll(bCancelled));
      EXPECT_EQ(CModalResponder::Pending(), 0);
      EXPECT_EQ(ServerParts(), (std::vector<std::vector<std::string>>{{"1", "theirs", "10"}, {"2", "p2", "20"}}));
      EXPECT_TRUE(m_source->HasPendingChanges());
    }
    // Continue at the changed row skips it: it stays pending, counted in
    // the summary, and Update All is not done.
    CModalResponder::ExpectDialog(IDD_ROW_CONFLICT, nullptr, IDOK);
    ExpectMessageBox(IDOK, "將更新資料庫中的 1 列，並且\n資料庫拒絕的 1 列沒有寫入");
    EXPECT_FALSE(ApplyAll(bCancelled));
    EXPECT_EQ(CModalResponder::Pending(), 0);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(ServerParts(), (std::vector<std::vector<std::string>>{{"1", "theirs", "10"}, {"2", "mine too", "20"}}));
    EXPECT_EQ(m_source->GetRowState(0), CGridRow::kUpdated);
    EXPECT_EQ(m_source->GetRowState(1), CGridRow::kUnchanged);
  }
}

// Another user holds a row Update All writes: the wait ends with -911,
// which rolls the unit of work back. The user is told, and every change
// stays pending for the next Update All.
TEST_P(GridSourceEditTest, UpdateAllKeptFromALockedRowIsToldAndKeepsEveryChange) {
  ASSERT_NE(OpenParts(3, 0), nullptr);
  EXPECT_EQ(Update(0, {{1, "one"}}), 0);
  EXPECT_EQ(Update(2, {{1, "three"}}), 0);
  {
    IAStatements statements(Other().Statements(KoltMissingArg()));
    IAStatement statement(statements.Add());
    // The embedded engine locks the owner's file for any change; the
    // server locks the row, here left as it was.
    statement.SetSqlText(("UPDATE " + T("PARTS") + " SET NAME = NAME WHERE ID = 3").c_str());
    IAError executed(statement.Execute());
    ASSERT_FALSE(executed.m_lpDispatch && executed.GetIsError()) << executed.GetDescription().GetString();
    ExpectMessageBox(IDOK, "-911");
    BOOL bCancelled = TRUE;
    EXPECT_FALSE(ApplyAll(bCancelled));
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    IAError(Other().Commit());
  }
  EXPECT_EQ(ServerParts(), (std::vector<std::vector<std::string>>{{"1", "p1", "10"}, {"2", "p2", "20"}, {"3", "p3", "30"}}));
  EXPECT_EQ(m_source->GetRowState(0), CGridRow::kUpdated);
  EXPECT_EQ(m_source->GetRowState(2), CGridRow::kUpdated);
  ExpectMessageBox(IDOK, "將更新資料庫中的 2 列");
  BOOL bCancelled = TRUE;
  EXPECT_TRUE(ApplyAll(bCancelled));
  EXPECT_EQ(ServerParts(), (std::vector<std::vector<std::string>>{{"1", "one", "10"}, {"2", "p2", "20"}, {"3", "three", "30"}}));
}

// Written at once, a row whose commit is refused, or whose commit waits for
// another program's reader and the wait is cancelled, is not written: told,
// and the row keeps what it held, not shown written (the grid window keeps
// the values typed). The message names the grid among what the lost unit
// gave back, with that row alone: a row committed before it is stored, not
// counted. Once the commit may go, the row is written.
TEST_P(GridSourceEditTest, ARowTheCommitRefusesIsNotShownWritten) {
  enum class End { refused, waitCancelled };
  struct Case {
    End end;
    const char* stored;  // the group of the row committed first, and at last of both
    const char* typed;   // the group of the row whose commit does not go
  };
  ASSERT_NE(OpenItems(2), nullptr);
  for (const Case& c : {Case{End::refused, "2", "9"}, Case{End::waitCancelled, "1", "1"}}) {
    SCOPED_TRACE(c.end == End::refused ? "commit refused" : "lock wait cancelled at COMMIT");
    if (c.end == End::waitCancelled && pg()) continue;  // the server's COMMIT waits for no reader
    const std::string stored = c.stored, before = RowTexts(*m_source, 1)[1];
    EXPECT_EQ(Update(0, {{1, c.stored}}), 0);
    // Another program reads the table: the commit waits for it, and the
    // wait is cancelled.
    const KoltWindowHooks savedHooks = KoltGetWindowHooks();
    std::unique_ptr<IAStatements> pStatements;
    std::unique_ptr<IAStatement> pReader;
    if (c.end == End::waitCancelled) {
      pStatements = std::make_unique<IAStatements>(Other().Statements(KoltMissingArg()));
      pReader = std::make_unique<IAStatement>(pStatements->Add());
      pReader->SetSqlText(("SELECT GRP FROM " + T("ITEMS")).c_str());
      IAError(pReader->Open());
      IASqlStatus(pReader->Fetch(COleVariant(LONG(-1))));
      KoltGetWindowHooks().busyWait = [](const KoltBusyState&) { return false; };
    }
    ExpectMessageBox(IDOK, "：1 列的變更");
    EXPECT_LT(Update(1, {{1, c.typed}}), 0);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    if (c.end == End::waitCancelled && !ShownMessageBoxes().empty()) {
      EXPECT_NE(ShownMessageBoxes().back().text.find("等待另一個連線持有的鎖定時已取消"), std::string::npos);
    }
    EXPECT_EQ(RowTexts(*m_source, 1), (Texts3{"2", before}));
    EXPECT_EQ(m_source->GetRowState(1), CGridRow::kUnchanged);
    // A new row likewise: named, and not among the rows shown.
    ExpectMessageBox(IDOK, "：1 列的變更");
    CStringArray newRow;
    newRow.Add("3");
    newRow.Add(c.typed);
    EXPECT_LT(m_source->InsertRowValues(2, newRow), 0);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(m_source->GetDisplayedRowCount(), 2);
    // Read on the reader's connection, which then lets go of the table.
    EXPECT_EQ(ServerItems(), (std::vector<std::vector<std::string>>{{"1", stored}, {"2", before}}));
    KoltGetWindowHooks() = savedHooks;
    if (pReader) {
      IASqlStatus(pReader->Close());
      IAError(Other().Commit());
    }
    pReader.reset();
    pStatements.reset();
    EXPECT_EQ(Update(1, {{1, c.stored}}), 0);
    EXPECT_EQ(ServerItems(), (std::vector<std::vector<std::string>>{{"1", stored}, {"2", stored}}));
  }
}

// Another user holds the whole table (on the server a table lock in the
// mode the program itself takes; on the embedded engine another program's
// exclusive transaction on the file): a row written at once, and Update
// All, wait with the indicator drawn, end at the first Cancel and say so
// once; nothing is written, the grid keeps the values typed (Update All its
// held change), and the same write goes through once the other user is
// done.
TEST_P(GridSourceEditTest, AWriteWhileTheTableIsHeldEndsAtTheFirstCancel) {
  const KoltWindowHooks saved = KoltGetWindowHooks();
  KoltInstallWindowHooks();
  ASSERT_NE(OpenParts(2, 2), nullptr);
  const auto before = ServerParts();
  const struct {
    const char* what;
    int nSaveMode;
  } cases[] = {{"a row written at once", 2}, {"Update All", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_source = MakeSource("SELECT ID, NAME, QTY FROM OWNER.PARTS ORDER BY ID", c.nSaveMode);
    ASSERT_TRUE(m_source->Open(TRUE));
    if (c.nSaveMode == 0) {
      EXPECT_EQ(Update(0, {{1, "typed"}}), 0);
    }
    std::optional<ExclusiveFileHolder> files;
    if (pg()) {
      ChangeWithoutCommit("LOCK TABLE " + T("PARTS") + " IN EXCLUSIVE MODE");
    } else {
      files.emplace(m_config.Dir() + "/local");
      ASSERT_TRUE(files->Held());
    }
    int nCancels = 0;
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
      const auto shown = kolt::CKoltBusyWnd::Shown();
      CWnd* cancel = shown.empty() ? nullptr : shown[0]->GetDlgItem(IDC_KOLT_BUSY_CANCEL);
      if (!cancel || !cancel->IsWindowVisible() || shown[0]->GetWaitText().IsEmpty()) return;
      shown[0]->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KOLT_BUSY_CANCEL, BN_CLICKED), LPARAM(cancel->m_hWnd));
      ++nCancels;
      // One Cancel: should another wait follow it, the command runs into
      // the lock timeout and says so instead.
      canceller.stop();
    });
    canceller.start(kolt::kWaitToldAfterMs);
    std::vector<std::string> told;
    SetMessageBoxPresenter([&](HWND, const MessageBoxCall& call) {
      told.push_back(call.text);
      return IDOK;
    });
    BOOL bCancelled = FALSE;
    const bool bWritten = c.nSaveMode == 0 ? ApplyAll(bCancelled) : Update(0, {{1, "typed"}}) >= 0;
    SetMessageBoxPresenter(nullptr);
    canceller.stop();
    EXPECT_FALSE(bWritten);
    EXPECT_EQ(nCancels, 1);
    int nCancelsTold = 0;
    for (const std::string& text : told) nCancelsTold += text.find("-952") != std::string::npos ? 1 : 0;
    EXPECT_EQ(nCancelsTold, 1) << "the cancel is told once";
    EXPECT_TRUE(kolt::CKoltBusyWnd::Shown().empty());
    if (c.nSaveMode == 0) {
      EXPECT_EQ(m_source->GetRowState(0), CGridRow::kUpdated);
      EXPECT_EQ(RowTexts(*m_source, 0), (Texts3{"1", "typed", "10"}));
    }
    files.reset();
    IAError(Other().Rollback());
    EXPECT_EQ(ServerParts(), before) << "nothing was written";
    // The program's event loop runs between two commands of the user.
    AfxPumpMessages();
    if (c.nSaveMode == 0) {
      ExpectMessageBox(IDOK, "將更新資料庫中的 1 列");
      EXPECT_TRUE(ApplyAll(bCancelled));
    } else {
      EXPECT_EQ(Update(0, {{1, "typed"}}), 0);
    }
    m_pView->Commit();
    EXPECT_EQ(ServerParts(), (std::vector<std::vector<std::string>>{{"1", "typed", "10"}, {"2", "p2", "20"}}));
    Exec("UPDATE " + T("PARTS") + " SET NAME = 'p1' WHERE ID = 1");
  }
  KoltGetWindowHooks() = saved;
}

// A grid's first open asks the catalog for the tables that depend on its
// table. A wait there that the user cancels (the embedded engine's catalog
// file held by another program) ends the open, told once, without a graph
// that would let a key change skip its dependent rows; the next open asks
// anew and reads the rows. The server's catalog is every test's: a hold of
// it would stall the others.
TEST_P(GridSourceEditTest, AnOpenWhoseCatalogWaitIsCancelledEndsThere) {
  if (pg()) GTEST_SKIP() << "a hold of the server's catalog would stall the other tests";
  ASSERT_NE(OpenParts(2, 0), nullptr);
  m_source = MakeSource("SELECT ID, NAME, QTY FROM OWNER.PARTS ORDER BY ID", 0);
  const KoltWindowHooks saved = KoltGetWindowHooks();
  // The other program takes the catalog file once the grid begins to ask
  // about the tables that depend on its own.
  std::optional<ExclusiveFileHolder> catalog;
  bool bHeld = false;
  KoltGetWindowHooks().busyChanged = [&](const KoltBusyState&) {
    if (bHeld || !m_source->GetRelatedTables()) return;
    bHeld = true;
    catalog.emplace(m_config.Dir() + "/local/KOLT.db");
    EXPECT_TRUE(catalog->Held());
  };
  int nWaits = 0;
  KoltGetWindowHooks().busyWait = [&](const KoltBusyState&) {
    ++nWaits;
    return false;
  };
  std::vector<std::string> told;
  SetMessageBoxPresenter([&](HWND, const MessageBoxCall& call) {
    told.push_back(call.text);
    return IDOK;
  });
  const BOOL bOpened = m_source->Open(TRUE);
  SetMessageBoxPresenter(nullptr);
  KoltGetWindowHooks() = saved;
  catalog.reset();
  EXPECT_TRUE(bHeld);
  EXPECT_FALSE(bOpened);
  EXPECT_GE(nWaits, 1) << "the wait was told";
  int nCancelsTold = 0;
  for (const std::string& text : told) nCancelsTold += text.find("-952") != std::string::npos ? 1 : 0;
  EXPECT_EQ(nCancelsTold, 1) << "the cancel is told once";
  ASSERT_TRUE(m_source->Open(TRUE));
  ASSERT_NE(m_source->GetRelatedTables(), nullptr);
  EXPECT_TRUE(m_source->GetRelatedTables()->IsBuilt());
  EXPECT_EQ(RowTexts(*m_source, 1), (Texts3{"2", "p2", "20"}));
}

// A grid that writes at once but reads all its rows commits once the form's
// commit scope is reached: until then its rows stay in the unit, each
// counted once when the unit is lost.
TEST_P(GridSourceEditTest, RowsWrittenAtOnceBeforeTheCommitScopeAreNamedOnce) {
  Exec("CREATE TABLE " + T("PARTS") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), QTY INTEGER)");
  FillRows("PARTS", 1, 3, [](int i) { return "(" + std::to_string(i) + ",'p" + std::to_string(i) + "',0)"; });
  ASSERT_NE(OpenGridForm("table OWNER.PARTS primary ID:INTEGER NAME:VARCHAR(20)? QTY:INTEGER?", "PARTS.ID PARTS.NAME PARTS.QTY"),
            nullptr);
  m_pView->GetPanelAttributes()->SetCommitScope(5);
  m_source = MakeSource("SELECT ID, NAME, QTY FROM OWNER.PARTS ORDER BY ID", 2);
  m_pRecord->m_bFetchAll = TRUE;
  ASSERT_TRUE(m_source->Open(TRUE));
  EXPECT_EQ(Update(0, {{1, "one"}}), 0);
  EXPECT_EQ(Update(1, {{1, "two"}}), 0);
  ExpectMessageBox(IDOK, "：2 列的變更");
  m_pView->Rollback();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(ServerParts(), (std::vector<std::vector<std::string>>{{"1", "p1", "0"}, {"2", "p2", "0"}, {"3", "p3", "0"}}));
  for (long r = 0; r < 2; ++r) EXPECT_EQ(m_source->GetRowState(r), CGridRow::kUpdated) << "row " << r;
}

// Reverting brings back what was fetched: an updated row its values, a
// deleted row its state, an inserted row leaves the display. Cancelling
// the summary of Update All rolls back and keeps every change pending.
TEST_P(GridSourceEditTest, RevertingAndCancellingKeepTheFetchedRows) {
  ASSERT_NE(OpenParts(3, 0), nullptr);
  EXPECT_EQ(Update(0, {{1, "changed"}}), 0);
  CUIntArray selection;
  selection.Add(1);
  EXPECT_TRUE(m_source->DeleteRows(selection));
  EXPECT_EQ(m_source->DeleteRow(1), 1);  // waiting for its delete already: counted once
  EXPECT_EQ(m_source->GetDeletedRowCount(), 1);
  CStringArray inserted = Texts({"7", "seven", "70"});
  EXPECT_EQ(m_source->InsertRowValues(3, inserted), 0);
  const auto fetched = std::vector<Texts3>{{"1", "p1", "10"}, {"2", "p2", "20"}, {"3", "p3", "30"}};

  EXPECT_EQ(m_source->RevertRow(3), 1);
  EXPECT_EQ(m_source->RevertRow(1), 1);
  EXPECT_EQ(m_source->RevertRow(0), 1);
  ExpectConsistent(*m_source, "reverting rows");
  EXPECT_EQ(Shown(), fetched);
  EXPECT_FALSE(m_source->HasPendingChanges());

  EXPECT_EQ(Update(2, {{2, "33"}}), 0);
  ExpectMessageBox(IDCANCEL, "將更新資料庫中的 1 列。");
  BOOL bCancelled = FALSE;
  EXPECT_FALSE(ApplyAll(bCancelled));
  EXPECT_TRUE(bCancelled);
  EXPECT_EQ(m_position, (std::pair<int, int>{-1, -1}));
  EXPECT_EQ(ServerParts()[2], (std::vector<std::string>{"3", "p3", "30"}));
  EXPECT_EQ(m_source->GetRowState(2), CGridRow::kUpdated);
  EXPECT_EQ(RowTexts(*m_source, 2)[2], "33");

  // The second Update All writes the change again.
  ExpectMessageBox(IDOK, "將更新資料庫中的 1 列。");
  EXPECT_TRUE(ApplyAll(bCancelled));
  EXPECT_EQ(ServerParts()[2], (std::vector<std::string>{"3", "p3", "33"}));

  EXPECT_EQ(Update(1, {{1, "again"}}), 0);
  EXPECT_EQ(m_source->RevertAllChanges(), 1);
  EXPECT_EQ(RowTexts(*m_source, 1), (Texts3{"2", "p2", "20"}));
  EXPECT_FALSE(m_source->HasPendingChanges());

  // Reading the rows again drops what was pending, inserts and deletes too.
  EXPECT_TRUE(m_source->DeleteRows(selection));
  inserted = Texts({"8", "eight", "80"});
  EXPECT_EQ(m_source->InsertRowValues(3, inserted), 0);
  EXPECT_TRUE(m_source->Requery());
  ExpectConsistent(*m_source, "requery");
  EXPECT_EQ(Shown(), (std::vector<Texts3>{{"1", "p1", "10"}, {"2", "p2", "20"}, {"3", "p3", "33"}}));
  EXPECT_EQ(m_source->GetInsertedRowCount(), 0);
  EXPECT_EQ(m_source->GetDeletedRowCount(), 0);
  EXPECT_FALSE(m_source->HasPendingChanges());
}

// Update All with the middle row of three refused by the server: the
// server's message is shown with the question, and each answer keeps what
// it promises. Skipping writes the others and keeps the refused row pending
// as typed (counted in the summary); retrying commits the rows after
// the failing one and keeps it and those before it pending as typed;
// undoing rolls back what this run wrote.
TEST_P(GridSourceEditTest, UpdateAllWithAFailingRowInTheMiddle) {
  struct Case {
    int nAnswer;
    BOOL bResult;
    std::vector<std::vector<std::string>> server;
    std::vector<BYTE> states;
    std::vector<Texts3> shown;
  };
  const std::vector<Case> cases = {
      {IDOK, FALSE, {{"1", "p1", "11"}, {"2", "p2", "20"}, {"3", "p3", "33"}}, {0, 2, 0},
       {{"1", "p1", "11"}, {"2", "p2", "-5"}, {"3", "p3", "33"}}},
      {IDC_UPDATE_ERROR_RETRY, FALSE, {{"1", "p1", "10"}, {"2", "p2", "20"}, {"3", "p3", "33"}}, {2, 2, 0},
       {{"1", "p1", "11"}, {"2", "p2", "-5"}, {"3", "p3", "33"}}},
      {IDCANCEL, FALSE, {{"1", "p1", "10"}, {"2", "p2", "20"}, {"3", "p3", "30"}}, {0, 0, 0},
       {{"1", "p1", "10"}, {"2", "p2", "20"}, {"3", "p3", "30"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("answer " + std::to_string(c.nAnswer));
    if (!m_source) {
      ASSERT_NE(OpenParts(3, 0), nullptr);
    } else {
      Exec("UPDATE " + T("PARTS") + " SET QTY=10*ID");
      m_source = MakeSource("SELECT ID, NAME, QTY FROM OWNER.PARTS ORDER BY ID", 0);
      ASSERT_TRUE(m_source->Open(TRUE));
      m_window.cells.clear();
    }
    EXPECT_EQ(Update(0, {{2, "11"}}), 0);
    EXPECT_EQ(Update(1, {{2, "-5"}}), 0);
    EXPECT_EQ(Update(2, {{2, "33"}}), 0);

    // The update-error dialog: the question names the action, the server's
    // message is shown beside it; Continue, Retry or Undo all.
    CString strQuestion, strError;
    const int nAnswer = c.nAnswer;
    CModalResponder::ExpectDialog(
        IDD_UPDATE_ERROR,
        [&, nAnswer](CDialog& dialog) {
          dialog.GetDlgItemText(IDC_UPDATE_ERROR_QUESTION, strQuestion);
          dialog.GetDlgItemText(IDC_UPDATE_ERROR_TEXT, strError);
          dialog.SendMessage(WM_COMMAND, nAnswer);
        },
        -1);
    if (c.nAnswer == IDOK) ExpectMessageBox(IDOK, "將更新資料庫中的 2 列，並且\n資料庫拒絕的 1 列沒有寫入，仍顯示為尚未寫入。");
    if (c.nAnswer == IDC_UPDATE_ERROR_RETRY) ExpectMessageBox(IDOK, "將更新資料庫中的 1 列。");
    BOOL bCancelled = FALSE;
    EXPECT_EQ(ApplyAll(bCancelled), c.bResult);
    EXPECT_EQ(CModalResponder::Pending(), 0);
    EXPECT_EQ(m_position, (std::pair<int, int>{-1, 1}));
    ASSERT_FALSE(m_window.cells.empty());
    EXPECT_EQ(m_window.cells.back(), (std::pair<int, long>{-1, 1}));
    EXPECT_NE(strQuestion.Find("此列不能更新"), -1) << strQuestion.GetString();
    EXPECT_FALSE(m_source->GetLastWriteMessage().IsEmpty());
    EXPECT_EQ(strError, m_source->GetLastWriteMessage());

    EXPECT_EQ(ServerParts(), c.server);
    EXPECT_EQ(Shown(), c.shown);
    for (long r = 0; r < 3; ++r) EXPECT_EQ(m_source->GetRowState(r), c.states[size_t(r)]) << "row " << r;
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    ResetMessageBoxes();
  }
}

// A grid that holds a share lock on its table asks how Update All ends the
// unit of work. Cancel writes nothing and is no success: the change stays
// pending. Update writes and keeps the lock: nobody else sees the change
// yet, and the summary says that Cancel gives the lock back. OK later
// commits everything written under the lock.
TEST_P(GridSourceEditTest, UpdateAllUnderATableLockKeepsOrReleasesIt) {
  ASSERT_NE(OpenParts(2, 0, 1), nullptr);
  EXPECT_EQ(Update(0, {{2, "11"}}), 0);
  CModalResponder::ExpectDialog(IDD_COMMIT_LOCK, nullptr, IDCANCEL);
  BOOL bCancelled = FALSE;
  EXPECT_FALSE(ApplyAll(bCancelled));
  EXPECT_TRUE(bCancelled);
  EXPECT_EQ(m_position, (std::pair<int, int>{-1, -1}));
  EXPECT_EQ(m_source->GetRowState(0), CGridRow::kUpdated);
  EXPECT_TRUE(m_source->HasPendingChanges());

  CModalResponder::ExpectDialog(IDD_COMMIT_LOCK, [](CDialog& dialog) { dialog.SendMessage(WM_COMMAND, IDC_COMMIT_LOCK_UPDATE); });
  ExpectMessageBox(IDOK, "將更新資料庫中的 1 列。\n按一下「取消」以回復變更並釋放鎖定。");
  EXPECT_TRUE(ApplyAll(bCancelled));
  EXPECT_EQ(m_source->GetRowState(0), CGridRow::kUnchanged);
  EXPECT_EQ(ServerParts()[0], (std::vector<std::string>{"1", "p1", "10"}));

  EXPECT_EQ(Update(1, {{2, "22"}}), 0);
  CModalResponder::ExpectDialog(IDD_COMMIT_LOCK, nullptr, IDOK);
  ExpectMessageBox(IDOK, "將更新資料庫中的 1 列。");
  EXPECT_TRUE(ApplyAll(bCancelled));
  EXPECT_EQ(ServerParts(), (std::vector<std::vector<std::string>>{{"1", "p1", "11"}, {"2", "p2", "22"}}));
  EXPECT_EQ(CModalResponder::Pending(), 0);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
}

// A grid with a large-object column reads through a connection of its own;
// its table lock still goes on the connection that Update All writes
// through, else the writes wait on the grid's own lock until they time out.
TEST_P(GridSourceEditTest, TableLockOfAGridWithLargeObjectsLetsUpdateAllWrite) {
  Exec("CREATE TABLE " + T("DOCS") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), BODY " +
       (pg() ? "BYTEA" : "BLOB") + ")");
  Exec("INSERT INTO " + T("DOCS") + " (ID, NAME) VALUES (1, 'd1'), (2, 'd2')");
  ASSERT_NE(OpenGridForm("table OWNER.DOCS primary ID:INTEGER NAME:VARCHAR(20)? BODY:BLOB?", "DOCS.ID DOCS.NAME DOCS.BODY"),
            nullptr);
  for (const int nLockMode : {1, 2}) {
    SCOPED_TRACE(nLockMode == 1 ? "share" : "exclusive");
    const std::string strName = nLockMode == 1 ? "shared" : "exclusive";
    m_source = MakeSource("SELECT ID, NAME, BODY FROM OWNER.DOCS ORDER BY ID", 0, nLockMode);
    ASSERT_TRUE(m_source->Open(TRUE));
    CStringArray texts = EditTexts(*m_source, 0, {{1, strName.c_str()}});
    ASSERT_EQ(m_source->UpdateRowValues(0, texts, FALSE), 0);
    CModalResponder::ExpectDialog(IDD_COMMIT_LOCK, nullptr, IDOK);
    ExpectMessageBox(IDOK, "將更新資料庫中的 1 列。");
    BOOL bCancelled = FALSE;
    EXPECT_TRUE(ApplyAll(bCancelled));
    EXPECT_FALSE(bCancelled);
    EXPECT_EQ(Rows("SELECT NAME FROM " + T("DOCS") + " WHERE ID = 1"), (std::vector<std::vector<std::string>>{{strName}}));
    EXPECT_EQ(CModalResponder::Pending(), 0);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    ResetMessageBoxes();
    m_source.reset();
  }
}

// A row whose large objects hold values that were never fetched: its other
// columns are written, at once and by Update All, and the large objects
// keep their values; Update All leaves nothing pending.
TEST_P(GridSourceEditTest, ARowBesideUnfetchedLargeObjectsIsWritten) {
  Exec("CREATE TABLE " + T("DOCS") + " (ID INTEGER NOT NULL PRIMARY KEY, PHONE VARCHAR(20), BODY " +
       (pg() ? "BYTEA" : "BLOB") + ", NOTE CLOB)");
  Exec("INSERT INTO " + T("DOCS") + " VALUES (1, '111', " + (pg() ? "'\\x0102'" : "X'0102'") + ", 'long text')");
  ASSERT_NE(OpenGridForm("table OWNER.DOCS primary ID:INTEGER PHONE:VARCHAR(20)? BODY:BLOB? NOTE:CLOB?",
                         "DOCS.ID DOCS.PHONE DOCS.BODY DOCS.NOTE"),
            nullptr);
  const std::string strBody = pg() ? "SELECT encode(BODY, 'hex'), SUBSTR(NOTE, 1, 20) FROM "
                                    : "SELECT hex(BODY), SUBSTR(NOTE, 1, 20) FROM ";
  for (const int nSaveMode : {2, 0}) {
    SCOPED_TRACE("save mode " + std::to_string(nSaveMode));
    const std::string strPhone = nSaveMode == 2 ? "222" : "333";
    m_source = MakeSource("SELECT ID, PHONE, BODY, NOTE FROM OWNER.DOCS ORDER BY ID", nSaveMode);
    ASSERT_TRUE(m_source->Open(TRUE));
    EXPECT_EQ(Update(0, {{1, strPhone.c_str()}}), 0);
    if (nSaveMode == 0) {
      ExpectMessageBox(IDOK, "將更新資料庫中的 1 列。");
      BOOL bCancelled = FALSE;
      EXPECT_TRUE(ApplyAll(bCancelled));
    }
    EXPECT_EQ(Rows("SELECT PHONE FROM " + T("DOCS")), (std::vector<std::vector<std::string>>{{strPhone}}));
    EXPECT_EQ(Rows(strBody + T("DOCS")), (std::vector<std::vector<std::string>>{{"0102", "long text"}}));
    EXPECT_EQ(RowTexts(*m_source, 0)[1], strPhone);
    if (nSaveMode == 0) {
      EXPECT_FALSE(m_source->HasPendingChanges());
    }
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    ResetMessageBoxes();
    m_source.reset();
  }
}

// An inserted row shows what the server made of it: the generated key and
// the column's default, for a row written at once and for one written by
// Update All.
TEST_P(GridSourceEditTest, InsertedRowsAreReadBackWithGeneratedValues) {
  Exec("CREATE TABLE " + T("TICKETS") + (pg() ? " (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
                                               : " (ID INTEGER PRIMARY KEY,") +
       " NAME VARCHAR(20), STATUS VARCHAR(10) DEFAULT 'new')");
  ASSERT_NE(OpenGridForm("table OWNER.TICKETS primary ID:INTEGER NAME:VARCHAR(20)? STATUS:VARCHAR(10)?",
                         "TICKETS.ID TICKETS.NAME TICKETS.STATUS"),
            nullptr);
  for (int nSaveMode : {2, 0}) {
    SCOPED_TRACE("save mode " + std::to_string(nSaveMode));
    m_source = MakeSource("SELECT ID, NAME, STATUS FROM OWNER.TICKETS ORDER BY ID", nSaveMode);
    ASSERT_TRUE(m_source->Open(TRUE));
    const long nRow = m_source->GetDisplayedRowCount();
    const char* pszName = nSaveMode == 2 ? "anna" : "bert";
    CStringArray texts = Texts({"", pszName, ""});
    EXPECT_EQ(m_source->InsertRowValues(nRow, texts), 0);
    if (nSaveMode == 0) {
      EXPECT_EQ(m_source->GetRowState(nRow), CGridRow::kInserted);
      ExpectMessageBox(IDOK, "將在資料庫中插入 1 列。");
      BOOL bCancelled = FALSE;
      EXPECT_TRUE(ApplyAll(bCancelled));
    }
    EXPECT_EQ(RowTexts(*m_source, nRow), (Texts3{std::to_string(nRow + 1), pszName, "new"}));
    EXPECT_EQ(m_source->GetRowState(nRow), CGridRow::kUnchanged);
  }
  EXPECT_EQ(Rows("SELECT ID, NAME, STATUS FROM " + T("TICKETS") + " ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"1", "anna", "new"}, {"2", "bert", "new"}}));
}

// A second user changed a row the grid shows. Written at once, the edit is
// refused and the other user's value stays. In Update All the row-conflict
// dialog asks: Continue drops this row's change and writes the others;
// Refresh (also Escape) drops every change and refreshes the grid.
TEST_P(GridSourceEditTest, ARowChangedByAnotherUserIsNeverOverwritten) {
  ASSERT_NE(OpenParts(3, 2), nullptr);
  Exec("UPDATE " + T("PARTS") + " SET NAME='theirs' WHERE ID=2");
  ExpectMessageBox(IDNO, "此列已由其它使用者變更或刪除");
  EXPECT_EQ(Update(1, {{1, "mine"}}), -5);
  EXPECT_EQ(ServerParts()[1], (std::vector<std::string>{"2", "theirs", "20"}));

  for (const int nAnswer : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(nAnswer == IDOK ? "continue" : "refresh");
    Exec("UPDATE " + T("PARTS") + " SET NAME='p2' WHERE ID=2");
    Exec("UPDATE " + T("PARTS") + " SET QTY=10*ID");
    m_source = MakeSource("SELECT ID, NAME, QTY FROM OWNER.PARTS ORDER BY ID", 0);
    ASSERT_TRUE(m_source->Open(TRUE));
    m_window.commands.clear();
    EXPECT_EQ(Update(0, {{2, "12"}}), 0);
    EXPECT_EQ(Update(1, {{2, "22"}}), 0);
    EXPECT_EQ(Update(2, {{2, "32"}}), 0);
    Exec("UPDATE " + T("PARTS") + " SET QTY=99 WHERE ID=2");
    // Escape in the dialog is its Cancel, which means Refresh.
    CModalResponder::ExpectDialog(IDD_ROW_CONFLICT, [nAnswer](CDialog& dialog) { dialog.SendMessage(WM_COMMAND, nAnswer); });
    if (nAnswer == IDOK) ExpectMessageBox(IDOK, "將更新資料庫中的 2 列，並且\n資料庫拒絕的 1 列沒有寫入");
    BOOL bCancelled = FALSE;
    const BOOL bDone = ApplyAll(bCancelled);
    EXPECT_EQ(CModalResponder::Pending(), 0);
    EXPECT_FALSE(bDone);
    if (nAnswer == IDOK) {
      // Skipped, the changed row keeps what was typed, pending.
      EXPECT_EQ(ServerParts(), (std::vector<std::vector<std::string>>{{"1", "p1", "12"}, {"2", "p2", "99"}, {"3", "p3", "32"}}));
      EXPECT_TRUE(m_window.commands.empty());
      EXPECT_EQ(m_source->GetRowState(1), CGridRow::kUpdated);
      EXPECT_EQ(RowTexts(*m_source, 1)[2], "22");
      EXPECT_TRUE(m_source->HasPendingChanges());
    } else {
      EXPECT_EQ(ServerParts(), (std::vector<std::vector<std::string>>{{"1", "p1", "10"}, {"2", "p2", "99"}, {"3", "p3", "30"}}));
      EXPECT_EQ(m_window.commands, (std::vector<int>{IGridWindow::kRefreshCommand}));
      EXPECT_FALSE(m_source->HasPendingChanges());
    }
  }
  EXPECT_EQ(PendingMessageBoxes(), 0u);
}

// Deleting a selection at once (save mode 2) where another user changed
// one of the rows: the row-conflict dialog's Continue skips that row, the
// others are deleted after one confirmation, and the changed row stays on
// the server and in the grid.
TEST_P(GridSourceEditTest, DeletingRowsSkipsARowAnotherUserChanged) {
  ASSERT_NE(OpenParts(3, 2), nullptr);
  Exec("UPDATE " + T("PARTS") + " SET QTY=99 WHERE ID=2");
  CUIntArray selection;
  for (UINT r : {0u, 1u, 2u}) selection.Add(r);
  CModalResponder::ExpectDialog(IDD_ROW_CONFLICT, nullptr, IDOK);
  ExpectMessageBox(IDOK, "將刪除資料庫中的 2 列。");
  EXPECT_TRUE(m_source->DeleteRows(selection));
  EXPECT_EQ(ServerParts(), (std::vector<std::vector<std::string>>{{"2", "p2", "99"}}));
  EXPECT_EQ(Shown(), (std::vector<Texts3>{{"2", "p2", "20"}}));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
}

// A table without a key: a row is changed only when its values name it
// alone; two equal rows are both left as they are.
TEST_P(GridSourceEditTest, ARowWithoutAKeyChangesOnlyWhenItIsTheOnlyMatch) {
  Exec("CREATE TABLE " + T("LOOSE") + " (NAME VARCHAR(10), QTY INTEGER)");
  Exec("INSERT INTO " + T("LOOSE") + " VALUES ('a', 1), ('a', 1), ('b', 2)");
  ASSERT_NE(OpenGridForm("table OWNER.LOOSE primary NAME:VARCHAR(10)? QTY:INTEGER?", "LOOSE.NAME LOOSE.QTY"), nullptr);
  m_source = MakeSource("SELECT NAME, QTY FROM OWNER.LOOSE ORDER BY NAME", 2);
  ASSERT_TRUE(m_source->Open(TRUE));
  ExpectMessageBox(IDOK, "2");
  EXPECT_LT(Update(0, {{1, "5"}}), 0);
  EXPECT_EQ(Update(2, {{1, "7"}}), 0);
  EXPECT_EQ(Rows("SELECT NAME, QTY FROM " + T("LOOSE") + " ORDER BY NAME, QTY"),
            (std::vector<std::vector<std::string>>{{"a", "1"}, {"a", "1"}, {"b", "7"}}));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
}

// A row of a table without a key is found by the values it was read as,
// exactly: a FLOAT beyond fifteen digits beside its rounded twin, an empty
// string, a text that reads as the NULL input text, a NULL, and a CHAR
// padded to its length. Each edit changes its own row and no other.
TEST_P(GridSourceEditTest, ARowIsFoundByTheValuesItWasReadAs) {
  Exec("CREATE TABLE " + T("LOOSE") + " (F FLOAT, NOTE VARCHAR(10), C CHAR(10))");
  Exec("INSERT INTO " + T("LOOSE") +
       " VALUES (0.30000000000000004, 'x', 'abc'), (0.3, 'x', 'abc'), (1, '', 'e'), (2, '-', 'm'), (3, NULL, 'n')");
  ASSERT_NE(OpenGridForm("table OWNER.LOOSE primary F:FLOAT? NOTE:VARCHAR(10)? C:CHAR(10)?", "LOOSE.F LOOSE.NOTE LOOSE.C"),
            nullptr);
  for (const int nSaveMode : {2, 0}) {
    SCOPED_TRACE(nSaveMode);
    Exec("UPDATE " + T("LOOSE") + " SET C = 'abc' WHERE F < 1");
    m_source = MakeSource("SELECT F, NOTE, C FROM OWNER.LOOSE ORDER BY F", nSaveMode);
    ASSERT_TRUE(m_source->Open(TRUE));
    struct Case {
      long nRow;
      int nColumn;
      const char* pszText;
    } const cases[] = {{1, 2, "one"}, {0, 2, "zero"}, {2, 2, "empty"}, {3, 2, "dash"}, {4, 2, "null"}};
    for (const Case& c : cases) EXPECT_EQ(Update(c.nRow, {{c.nColumn, c.pszText}}), 0) << c.nRow;
    if (nSaveMode == 0) {
      BOOL bCancelled = FALSE;
      ExpectMessageBox(IDOK);
      EXPECT_TRUE(ApplyAll(bCancelled));
    }
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    ResetMessageBoxes();
    EXPECT_EQ(Rows("SELECT NOTE, TRIM(C) FROM " + T("LOOSE") + " ORDER BY F"),
              (std::vector<std::vector<std::string>>{
                  {"x", "zero"}, {"x", "one"}, {"", "empty"}, {"-", "dash"}, {"NULL", "null"}}));
  }
}

// Update All where rows of every kind are refused: each answer of the
// error dialog keeps its promise for its own row, and a second Update All
// after the user corrected the refused rows writes each of them once.
TEST_P(GridSourceEditTest, UpdateAllWithRefusalsOfEveryKind) {
  ASSERT_NE(OpenParts(5, 0), nullptr);
  EXPECT_EQ(Update(0, {{2, "11"}}), 0);
  EXPECT_EQ(Update(1, {{2, "-2"}}), 0);
  EXPECT_EQ(Update(2, {{2, "33"}}), 0);
  EXPECT_EQ(Update(3, {{2, "-4"}}), 0);
  CUIntArray selection;
  selection.Add(4);
  EXPECT_TRUE(m_source->DeleteRows(selection));
  CStringArray inserted = Texts({"2", "dup", "7"});
  EXPECT_EQ(m_source->InsertRowValues(5, inserted), 0);
  std::vector<std::pair<CString, CString>> asked;
  const int answers[] = {IDOK, IDOK, IDC_UPDATE_ERROR_RETRY};
  for (int nAnswer : answers)
    CModalResponder::ExpectDialog(
        IDD_UPDATE_ERROR,
        [&asked, nAnswer](CDialog& dialog) {
          CString q, e;
          dialog.GetDlgItemText(IDC_UPDATE_ERROR_QUESTION, q);
          dialog.GetDlgItemText(IDC_UPDATE_ERROR_TEXT, e);
          asked.emplace_back(q, e);
          dialog.SendMessage(WM_COMMAND, nAnswer);
        },
        -1);
  ExpectMessageBox(IDOK);
  BOOL bCancelled = FALSE;
  EXPECT_FALSE(ApplyAll(bCancelled));
  EXPECT_EQ(CModalResponder::Pending(), 0);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(ServerParts(), (std::vector<std::vector<std::string>>{
                               {"1", "p1", "10"}, {"2", "p2", "20"}, {"3", "p3", "33"}, {"4", "p4", "40"}}));
  ResetMessageBoxes();
  // The user corrects the refused rows and writes again.
  const long n = m_source->GetDisplayedRowCount();
  for (long r = 0; r < n; ++r) {
    auto t = RowTexts(*m_source, r);
    if (t[2] == "-2") { EXPECT_EQ(Update(r, {{2, "22"}}), 0); }
    if (t[2] == "-4") { EXPECT_EQ(Update(r, {{2, "44"}}), 0); }
    if (t[1] == "dup") { EXPECT_EQ(Update(r, {{0, "6"}}), 0); }
  }
  ExpectMessageBox(IDOK);
  EXPECT_TRUE(ApplyAll(bCancelled));
  EXPECT_EQ(CModalResponder::Pending(), 0);
  EXPECT_EQ(ServerParts(), (std::vector<std::vector<std::string>>{
                               {"1", "p1", "11"}, {"2", "p2", "22"}, {"3", "p3", "33"}, {"4", "p4", "44"}, {"6", "dup", "7"}}));
  for (long r = 0; r < m_source->GetDisplayedRowCount(); ++r) EXPECT_EQ(m_source->GetRowState(r), CGridRow::kUnchanged) << r;
  EXPECT_FALSE(m_source->HasPendingChanges());
}

INSTANTIATE_TEST_SUITE_P(Engines, GridSourceEditTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

// The answers of the two dialogs: the commit dialog's Update button gives
// 6 (keep the lock); the row-conflict dialog's Refresh button and Escape
// give 4, its Continue gives 1.
TEST(GridSourceDialogTest, AnswersOfTheCommitAndConflictDialogs) {
  struct Case {
    UINT nTemplate;
    int nCommand;
    int nResult;
  };
  CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
  for (const Case& c : {Case{IDD_COMMIT_LOCK, IDC_COMMIT_LOCK_UPDATE, 6}, Case{IDD_COMMIT_LOCK, IDOK, IDOK},
                        Case{IDD_COMMIT_LOCK, IDCANCEL, IDCANCEL}, Case{IDD_ROW_CONFLICT, IDOK, IDOK},
                        Case{IDD_ROW_CONFLICT, IDCANCEL, IDRETRY}}) {
    SCOPED_TRACE(std::to_string(c.nTemplate) + " command " + std::to_string(c.nCommand));
    const int nCommand = c.nCommand;
    CModalResponder::ExpectDialog(c.nTemplate, [nCommand](CDialog& dialog) { dialog.SendMessage(WM_COMMAND, nCommand); }, -1);
    if (c.nTemplate == IDD_COMMIT_LOCK) {
      CCommitLockDialog dialog;
      EXPECT_EQ(dialog.DoModal(), c.nResult);
    } else {
      CRowConflictDialog dialog;
      EXPECT_EQ(dialog.DoModal(), c.nResult);
    }
  }
  EXPECT_EQ(CModalResponder::Pending(), 0);
  CModalResponder::Uninstall();
}

}  // namespace gridsource_edit_test
}  // namespace enginetest
