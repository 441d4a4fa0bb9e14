// Find and Replace through a real grid data source: the dialog's steps down
// and up, with and without case, whole cells, a block of cells, deleted
// rows passed over, Replace writing the row and going on, and Replace All
// on both engines: one UPDATE per row with host variables, confirmed with
// the count of rows written, rolled back when refused or declined, and
// encrypted columns written encrypted.
#include "GridSourceFixture.h"
#include "engine/GridDataSourceFind.h"
#include "ui/Dialog.h"
#include "ui/ModalResponder.h"
#include "userapp/ViewCommandIds.h"
#include "win32/MessageBoxResponder.h"

namespace enginetest {
namespace grid_find_replace_test {

using Table = std::vector<std::vector<std::string>>;

class GridFindReplaceTest : public GridSourceFixture {
protected:
  void SetUp() override {
    GridSourceFixture::SetUp();
    if (IsSkipped()) return;
    SetProfile("UseHostVariables", 1);
  }
  void TearDown() override {
    if (m_source) ExpectConsistent(*m_source, "the test's last step");
    m_source.reset();
    GridSourceFixture::TearDown();
  }

  // FRUIT: ID key, NAME of at most 16 characters.
  CGridDataSource* OpenFruit(int nSaveMode, const std::string& key = " NOT NULL PRIMARY KEY",
                             const std::string& values = "(1,'apple'),(2,'Pineapple APPLE'),(3,'grape'),(4,'apple'),"
                                                         "(5,'crab apple')") {
    Exec("CREATE TABLE " + T("FRUIT") + " (ID INTEGER" + key + ", NAME VARCHAR(20) CHECK (LENGTH(NAME) <= 16))");
    Exec("INSERT INTO " + T("FRUIT") + " VALUES " + values);
    if (!OpenGridForm("table OWNER.FRUIT primary ID:INTEGER NAME:VARCHAR(20)?", "FRUIT.ID FRUIT.NAME")) return nullptr;
    m_source = MakeSource("SELECT ID, NAME FROM OWNER.FRUIT ORDER BY ID", nSaveMode);
    return m_source->Open(TRUE) ? m_source.get() : nullptr;
  }

  Table Server() { return Rows("SELECT ID, NAME FROM " + T("FRUIT") + " ORDER BY ID, NAME"); }
  Table Shown() {
    Table out;
    for (long r = 0; r < m_source->GetDisplayedRowCount(); ++r) out.push_back(RowTexts(*m_source, r));
    return out;
  }

  struct Options {
    BOOL bDown = TRUE, bMatchCase = FALSE, bWholeCell = FALSE, bFindOnly = TRUE, bReplaceAll = FALSE;
    const char* pszReplace = "";
    // A block of cells {first column, first row, last column, last row};
    // without one (all -1) the whole grid from the current cell.
    std::array<int, 4> block = {-1, -1, -1, -1};
  };

  // One step of the dialog, the grid's way: from the last match (or the
  // selected cell). "column,row@offset" of the match, or "none".
  std::string Step(const char* pszFind, const Options& o) {
    CString strFind = pszFind, strReplace = o.pszReplace;
    CFindReplaceRequest request;
    request.pFindText = &strFind;
    request.pReplaceText = &strReplace;
    request.bDown = o.bDown;
    request.bMatchCase = o.bMatchCase;
    request.bWholeCell = o.bWholeCell;
    request.bFindOnly = o.bFindOnly;
    request.bReplaceAll = o.bReplaceAll;
    request.nCurrentColumn = m_nColumn;
    request.nCurrentRow = m_nRow;
    if (o.block[0] >= 0) {
      request.nStartColumn = o.block[0], request.nStartRow = o.block[1];
      request.nEndColumn = o.block[2], request.nEndRow = o.block[3];
    } else {
      request.nStartColumn = request.nEndColumn = m_nColumn;
      request.nStartRow = request.nEndRow = m_nRow;
    }
    m_bLast = m_source->FindReplace(request);
    if (!m_bLast || o.bReplaceAll) return m_bLast ? "replaced" : "none";
    m_nColumn = request.nCurrentColumn;
    m_nRow = request.nCurrentRow;
    return std::to_string(m_nColumn) + "," + std::to_string(m_nRow) + "@" + std::to_string(request.nMatchOffset);
  }
  // The steps until none is found.
  std::vector<std::string> All(const char* pszFind, const Options& o) {
    std::vector<std::string> out;
    for (std::string s; out.size() < 20 && (s = Step(pszFind, o)) != "none";) out.push_back(s);
    return out;
  }
  // The dialog closes or the selection moves: the next step starts afresh.
  void Restart(int nColumn, long nRow) {
    m_source->ResetFindState();
    m_nColumn = nColumn;
    m_nRow = nRow;
  }

  std::unique_ptr<CGridDataSource> m_source;
  int m_nColumn = 0;
  long m_nRow = 0;
  BOOL m_bLast = FALSE;
};

using Steps = std::vector<std::string>;

TEST_P(GridFindReplaceTest, FindNextDownUpCaseWholeCellAndBlock) {
  ASSERT_NE(OpenFruit(2), nullptr);
  struct Case {
    const char* what;
    Options o;
    int nColumn;
    long nRow;
    Steps expected;
  } cases[] = {
      // Offsets count from the start of the cell's text; case ignored
      // finds APPLE as well; the search runs on from row to row.
      {"down, any case", {}, 0, 0, {"1,0@0", "1,1@4", "1,1@10", "1,3@0", "1,4@5"}},
      {"match case", {.bMatchCase = TRUE}, 0, 0, {"1,0@0", "1,1@4", "1,3@0", "1,4@5"}},
      {"whole cell", {.bWholeCell = TRUE}, 0, 0, {"1,0@0", "1,3@0"}},
      // Upwards the second occurrence in a cell comes first.
      {"up", {.bDown = FALSE}, 1, 4, {"1,4@5", "1,3@0", "1,1@10", "1,1@4", "1,0@0"}},
      // From a cell in the middle, only what follows it.
      {"from the middle", {}, 1, 3, {"1,3@0", "1,4@5"}},
      // A block: only its cells, from its first corner.
      {"block", {.block = {1, 1, 1, 3}}, 1, 1, {"1,1@4", "1,1@10", "1,3@0"}},
      {"block upwards", {.bDown = FALSE, .block = {1, 3, 1, 1}}, 1, 1, {"1,3@0", "1,1@10", "1,1@4"}},
      // Digits of the ID column are searched as well.
      {"other column", {}, 0, 0, {"0,2@0"}},
  };
  for (const Case& c : cases) {
    Restart(c.nColumn, c.nRow);
    EXPECT_EQ(All(std::string(c.what) == "other column" ? "3" : "apple", c.o), c.expected) << c.what;
  }
}

// Replace changes the selected match through the row update (written at
// once with save mode 2) and selects the next one; a whole-cell replace
// leaves cells that only contain the text. Deleted rows are passed over.
TEST_P(GridFindReplaceTest, ReplaceWritesTheRowAndGoesOn) {
  ASSERT_NE(OpenFruit(2), nullptr);
  Restart(0, 0);
  EXPECT_EQ(Step("apple", {}), "1,0@0");
  EXPECT_EQ(Step("apple", {.bFindOnly = FALSE, .pszReplace = "fig"}), "1,1@4");
  EXPECT_EQ(Step("apple", {.bFindOnly = FALSE, .pszReplace = "fig"}), "1,1@8");  // "Pinefig APPLE"
  EXPECT_EQ(Step("apple", {.bFindOnly = FALSE, .pszReplace = "fig"}), "1,3@0");
  EXPECT_EQ(Server(), (Table{{"1", "fig"}, {"2", "Pinefig fig"}, {"3", "grape"}, {"4", "apple"}, {"5", "crab apple"}}));
  Restart(0, 0);
  EXPECT_EQ(Step("apple", {.bWholeCell = TRUE}), "1,3@0");
  EXPECT_EQ(Step("apple", {.bWholeCell = TRUE, .bFindOnly = FALSE, .pszReplace = "kiwi"}), "none");
  EXPECT_EQ(Server(), (Table{{"1", "fig"}, {"2", "Pinefig fig"}, {"3", "grape"}, {"4", "kiwi"}, {"5", "crab apple"}}));
}

TEST_P(GridFindReplaceTest, DeletedRowsArePassedOver) {
  ASSERT_NE(OpenFruit(0), nullptr);
  CUIntArray selection;
  selection.Add(3);
  ASSERT_TRUE(m_source->DeleteRows(selection));
  Restart(0, 0);
  EXPECT_EQ(All("apple", {.bWholeCell = TRUE}), (Steps{"1,0@0"}));
}

// Save mode 2: every row is written by the same UPDATE and the count of
// rows written is confirmed before the commit.
TEST_P(GridFindReplaceTest, ReplaceAllWritesEachRowAndConfirmsTheCount) {
  ASSERT_NE(OpenFruit(2), nullptr);
  Restart(1, 3);  // a cell in the middle: the rows before it are replaced too
  ExpectMessageBox(IDOK, "將更新資料庫中的 4 列。");
  EXPECT_EQ(Step("apple", {.bFindOnly = FALSE, .bReplaceAll = TRUE, .pszReplace = "fig"}), "replaced");
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  const Table expected{{"1", "fig"}, {"2", "Pinefig fig"}, {"3", "grape"}, {"4", "fig"}, {"5", "crab fig"}};
  EXPECT_EQ(Server(), expected);
  EXPECT_EQ(Shown(), expected);
  // Committed: the second user sees the rows.
  EXPECT_EQ(m_source->GetUncommittedWriteCount(), 0);
}

// Without host variables (and without a bound static statement) nothing
// can be written row by row: nothing is replaced, and the user is told why.
TEST_P(GridFindReplaceTest, ReplaceAllWithoutHostVariablesWritesNothing) {
  ASSERT_NE(OpenFruit(2), nullptr);
  SetProfile("UseHostVariables", 0);
  const Table before = Server();
  Restart(0, 0);
  ExpectMessageBox(IDOK, "UseHostVariables");
  EXPECT_EQ(Step("apple", {.bFindOnly = FALSE, .bReplaceAll = TRUE, .pszReplace = "fig"}), "none");
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Server(), before);
  EXPECT_EQ(Shown(), before);
}

// A row the server refuses: its error, then the question whether to go on;
// Cancel, and Cancel at the count, roll every write back: the server and
// the grid keep what they held.
TEST_P(GridFindReplaceTest, RefusedUpdateLeavesNothingChanged) {
  ASSERT_NE(OpenFruit(2), nullptr);
  const Table before = Server();
  Restart(0, 0);
  ExpectMessageBox(IDOK);                               // the server's refusal of row 2
  ExpectMessageBox(IDCANCEL, "繼續置換全部？");
  ExpectMessageBox(IDCANCEL, "將更新資料庫中的 1 列。");  // row 1 was written
  EXPECT_TRUE(m_source->GetDisplayedRowCount() == 5);
  EXPECT_EQ(Step("apple", {.bFindOnly = FALSE, .bReplaceAll = TRUE, .pszReplace = "watermelon"}), "replaced");
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Server(), before);
  EXPECT_EQ(Shown(), before);

  // Going on past the refused row writes the others that fit.
  Restart(0, 0);
  ExpectMessageBox(IDOK);
  ExpectMessageBox(IDOK, "繼續置換全部？");
  ExpectMessageBox(IDOK, "將更新資料庫中的 3 列。");
  EXPECT_EQ(Step("apple", {.bFindOnly = FALSE, .bReplaceAll = TRUE, .pszReplace = "watermelon"}), "replaced");
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  const Table after{{"1", "watermelon"}, {"2", "Pineapple APPLE"}, {"3", "grape"}, {"4", "watermelon"}, {"5", "crab watermelon"}};
  EXPECT_EQ(Server(), after);
  EXPECT_EQ(Shown(), after);
}

// A row another user changed since it was fetched is not written: the user
// is told, and the grid keeps what it showed for that row.
TEST_P(GridFindReplaceTest, RowChangedByAnotherUserIsLeftAlone) {
  ASSERT_NE(OpenFruit(2), nullptr);
  Exec("UPDATE " + T("FRUIT") + " SET NAME = 'apple tart' WHERE ID = 4");
  Restart(0, 0);
  ExpectMessageBox(IDOK, "此列已由其它使用者修改，無法更新");
  ExpectMessageBox(IDOK, "繼續置換全部？");
  ExpectMessageBox(IDOK, "將更新資料庫中的 3 列。");
  EXPECT_EQ(Step("apple", {.bFindOnly = FALSE, .bReplaceAll = TRUE, .pszReplace = "fig"}), "replaced");
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Server(), (Table{{"1", "fig"}, {"2", "Pinefig fig"}, {"3", "grape"}, {"4", "apple tart"}, {"5", "crab fig"}}));
  EXPECT_EQ(Shown(), (Table{{"1", "fig"}, {"2", "Pinefig fig"}, {"3", "grape"}, {"4", "apple"}, {"5", "crab fig"}}));
}

// Replace All over the rows fetched so far: the grid reads the rest after
// them once the writes ended its cursor.
TEST_P(GridFindReplaceTest, ReplaceAllBeforeEveryRowIsFetched) {
  std::string values;
  for (int i = 1; i <= 400; ++i) values += (i > 1 ? "," : "") + ("(" + std::to_string(i) + ",'apple" + std::to_string(i) + "')");
  ASSERT_NE(OpenFruit(2, " NOT NULL PRIMARY KEY", values), nullptr);
  ASSERT_EQ(m_source->GetDisplayedRowCount(), 300);
  Restart(0, 0);
  ExpectMessageBox(IDOK, "將更新資料庫中的 300 列。");
  EXPECT_EQ(Step("apple", {.bFindOnly = FALSE, .bReplaceAll = TRUE, .pszReplace = "fig"}), "replaced");
  m_source->FetchAllRows();
  ASSERT_EQ(m_source->GetDisplayedRowCount(), 400);
  EXPECT_EQ(RowTexts(*m_source, 299), (std::vector<std::string>{"300", "fig300"}));
  EXPECT_EQ(RowTexts(*m_source, 300), (std::vector<std::string>{"301", "apple301"}));
  EXPECT_EQ(Rows("SELECT NAME FROM " + T("FRUIT") + " WHERE ID IN (300, 301) ORDER BY ID"),
            (Table{{"fig300"}, {"apple301"}}));
}

// Save mode 0 edits only the grid's rows; Update All writes them later.
TEST_P(GridFindReplaceTest, ReplaceAllInSaveModeZeroEditsTheGrid) {
  ASSERT_NE(OpenFruit(0), nullptr);
  const Table before = Server();
  Restart(0, 0);
  EXPECT_EQ(Step("APPLE", {.bMatchCase = TRUE, .bFindOnly = FALSE, .bReplaceAll = TRUE, .pszReplace = "PEAR"}),
            "replaced");
  EXPECT_EQ(Server(), before);
  EXPECT_EQ(RowTexts(*m_source, 1), (std::vector<std::string>{"2", "Pineapple PEAR"}));
  EXPECT_EQ(m_source->GetRowState(1), CGridRow::kUpdated);
  EXPECT_EQ(m_source->GetRowState(0), CGridRow::kUnchanged);
  int position[2];
  BOOL bCancelled = FALSE;
  ExpectMessageBox(IDOK);
  EXPECT_TRUE(m_source->ApplyAllChanges(position, bCancelled));
  EXPECT_EQ(Server()[1], (std::vector<std::string>{"2", "Pineapple PEAR"}));
  ResetMessageBoxes();
}

// Two rows alike in every column (no key): the first UPDATE changes both,
// the second finds nothing and counts as written by the first. The question
// counts the rows the unit of work changed.
TEST_P(GridFindReplaceTest, ReplaceAllOverIdenticalRows) {
  ASSERT_NE(OpenFruit(2, "", "(7,'plum'),(7,'plum'),(8,'sloe')"), nullptr);
  Restart(0, 0);
  ExpectMessageBox(IDOK, "將更新資料庫中的 2 列。");
  EXPECT_EQ(Step("plum", {.bFindOnly = FALSE, .bReplaceAll = TRUE, .pszReplace = "prune"}), "replaced");
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Server(), (Table{{"7", "prune"}, {"7", "prune"}, {"8", "sloe"}}));
  EXPECT_EQ(Shown(), (Table{{"7", "prune"}, {"7", "prune"}, {"8", "sloe"}}));
}

// An encrypted column, read through the column's own password or the
// connection's: the replaced texts are written encrypted, with the same
// password, and decrypt to what the grid shows.
TEST_P(GridFindReplaceTest, ReplaceAllWritesEncryptedColumnsEncrypted) {
  Exec("CREATE TABLE " + T("CARDS") + " (ID INTEGER NOT NULL PRIMARY KEY, CARDNO VARCHAR(120) FOR BIT DATA)");
  Exec("SET ENCRYPTION PASSWORD = 'pass''wörd'");
  ASSERT_NE(OpenGridForm("table OWNER.CARDS primary ID:INTEGER CARDNO:VARCHAR(120)?", "CARDS.ID CARDS.CARDNO"),
            nullptr);
  for (const BOOL bConnectionPassword : {FALSE, TRUE}) {
    SCOPED_TRACE(bConnectionPassword ? "the connection's password" : "the column's password");
    m_source.reset();
    Exec("DELETE FROM " + T("CARDS"));
    Exec("INSERT INTO " + T("CARDS") +
         " VALUES (1, ENCRYPT('4000-1234')), (2, ENCRYPT('it''s 1234')), (3, ENCRYPT('6000-9999'))");
    if (bConnectionPassword) {
      CModalResponder::ExpectDialog(viewids::kDecryptionPasswordDlg, [](CDialog& d) {
        d.SetDlgItemText(viewids::kDecryptPassword, "pass'wörd");
        d.SendMessage(WM_COMMAND, IDOK);
      }, IDOK);
      m_pView->SendMessage(WM_COMMAND, viewids::kCmdDecryptionPassword);
      ASSERT_TRUE(m_pView->IsDecryptionPasswordSet());
    }
    m_source = MakeSource("SELECT ID, CARDNO FROM OWNER.CARDS ORDER BY ID", 2);
    ASSERT_TRUE(m_source->Open(TRUE));
    // The select list is read again through the password in force.
    if (bConnectionPassword) m_source->ClearColumnPasswords();
    else m_source->SetColumnPassword("pass'wörd", 1, 1);
    ASSERT_TRUE(m_source->Requery());
    ASSERT_EQ(Shown(), (Table{{"1", "4000-1234"}, {"2", "it's 1234"}, {"3", "6000-9999"}}));
    Restart(1, 0);
    ExpectMessageBox(IDOK, "將更新資料庫中的 2 列。");
    EXPECT_EQ(Step("1234", {.bFindOnly = FALSE, .bReplaceAll = TRUE, .pszReplace = "0'0"}), "replaced");
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    const Table expected{{"1", "4000-0'0"}, {"2", "it's 0'0"}, {"3", "6000-9999"}};
    EXPECT_EQ(Rows("SELECT ID, DECRYPT_CHAR(CARDNO, 'pass''wörd') FROM " + T("CARDS") + " ORDER BY ID"), expected);
    EXPECT_EQ(Shown(), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, GridFindReplaceTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace grid_find_replace_test
}  // namespace enginetest
