// What Replace All sends and refuses besides the replaced text: the
// columns it did not replace keep the row's stored values (not the hex
// text, formula or caption a cell shows) and the row loses its formulas,
// and a replaced text that does not fit its column's type is refused with
// the data-type rule's message.
#include "GridSourceFixture.h"
#include "engine/GridDataSourceFind.h"
#include "win32/MessageBoxResponder.h"

namespace enginetest {
namespace grid_replace_all_values_test {

class GridReplaceAllValuesTest : public GridSourceFixture {
protected:
  void SetUp() override {
    GridSourceFixture::SetUp();
    if (IsSkipped()) return;
    SetProfile("UseHostVariables", 1);
  }
  void TearDown() override {
    m_source.reset();
    GridSourceFixture::TearDown();
  }

  // Replace All of the whole cells or parts of the column's cells in rows
  // 0 to nLastRow.
  BOOL ReplaceInColumn(int nColumn, long nLastRow, const char* pszFind, const char* pszReplace,
                       BOOL bWholeCell = FALSE) {
    m_source->ResetFindState();
    CString strFind = pszFind, strReplace = pszReplace;
    CFindReplaceRequest request;
    request.pFindText = &strFind;
    request.pReplaceText = &strReplace;
    request.bFindOnly = FALSE;
    request.bReplaceAll = TRUE;
    request.bWholeCell = bWholeCell;
    request.nCurrentColumn = request.nStartColumn = request.nEndColumn = nColumn;
    request.nEndRow = nLastRow;
    const BOOL bReplaced = m_source->FindReplace(request);
    ExpectConsistent(*m_source, "Replace All");
    return bReplaced;
  }

  std::unique_ptr<CGridDataSource> m_source;
};

// The row Replace All changes sets every column and loses its formulas: a
// column shown in hex and a cell that holds a formula keep the values the
// row holds. Save mode 2 writes the row at once, save mode 0 with Update
// All.
TEST_P(GridReplaceAllValuesTest, OtherColumnsKeepTheStoredValues) {
  enum { kId, kName, kCode, kTotal };
  Exec("CREATE TABLE " + T("T6") +
       " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10), CODE VARCHAR(10), TOTAL DECIMAL(10,2))");
  ASSERT_TRUE(OpenGridForm("table OWNER.T6 primary ID:INTEGER NAME:VARCHAR(10)? CODE:VARCHAR(10)? TOTAL:DECIMAL(10,2)?",
                           "T6.ID T6.NAME T6.CODE T6.TOTAL"));
  for (const int nSaveMode : {2, 0}) {
    SCOPED_TRACE("save mode " + std::to_string(nSaveMode));
    m_source.reset();
    Exec("DELETE FROM " + T("T6"));
    Exec("INSERT INTO " + T("T6") + " VALUES (1,'abc','AB',5),(2,'xyz','CD',7)");
    m_source = MakeSource("SELECT ID, NAME, CODE, TOTAL FROM OWNER.T6 ORDER BY ID", nSaveMode);
    ASSERT_TRUE(m_source->Open(TRUE));
    m_source->GetAttributes()->m_pColumnLayouts->at(kCode).m_bHex = TRUE;
    CStringArray texts = EditTexts(*m_source, 0, {{kTotal, "=[ID]*100"}});
    ASSERT_EQ(m_source->UpdateRowValues(0, texts, FALSE), 0);
    ASSERT_EQ(RowTexts(*m_source, 0)[kTotal], "=[ID]*100");

    if (nSaveMode == 2) ExpectMessageBox(IDOK, "將更新資料庫中的 1 列。");
    EXPECT_TRUE(ReplaceInColumn(kName, 1, "abc", "abd"));
    EXPECT_FALSE(m_source->HasCellFormula(kTotal, 0)) << "the row lost its formula";
    if (nSaveMode == 0) {
      ExpectMessageBox(IDOK, "將更新資料庫中的 1 列。");
      int position[2] = {-1, -1};
      BOOL bCancelled = FALSE;
      EXPECT_TRUE(m_source->ApplyAllChanges(position, bCancelled));
    }
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    const auto rows = Rows("SELECT NAME, CODE, TOTAL FROM " + T("T6") + " WHERE ID = 1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "abd");
    EXPECT_EQ(rows[0][1], "AB") << "not its hex text";
    EXPECT_EQ(rows[0][2].substr(0, 1), "5") << "the stored value, not the formula's";
    EXPECT_EQ(RowTexts(*m_source, 0)[kName], "abd");
    EXPECT_EQ(RowTexts(*m_source, 0)[kCode], "4142") << "still shown in hex";
  }
}

// Written at once, Replace All whose commit the database refuses (a
// foreign key checked only then) is told; the server keeps its values and
// the rows keep the replaced ones, pending, to be written again or undone.
TEST_P(GridReplaceAllValuesTest, ACommitRefusedKeepsTheReplacedValuesPending) {
  Exec("CREATE TABLE " + T("GROUPS") + " (ID INTEGER NOT NULL PRIMARY KEY)");
  Exec("INSERT INTO " + T("GROUPS") + " VALUES (1)");
  Exec("CREATE TABLE " + T("ITEMS") + " (ID INTEGER NOT NULL PRIMARY KEY, GRP INTEGER, CONSTRAINT ITEMS_GRP " +
       "FOREIGN KEY (GRP) REFERENCES " + T("GROUPS") + " (ID) DEFERRABLE INITIALLY DEFERRED)");
  Exec("INSERT INTO " + T("ITEMS") + " VALUES (1, 1), (2, 1)");
  ASSERT_TRUE(OpenGridForm("table OWNER.ITEMS primary ID:INTEGER GRP:INTEGER?", "ITEMS.ID ITEMS.GRP"));
  m_source = MakeSource("SELECT ID, GRP FROM OWNER.ITEMS ORDER BY ID", 2);
  ASSERT_TRUE(m_source->Open(TRUE));
  ExpectMessageBox(IDOK, "將更新資料庫中的 2 列。");
  ExpectMessageBox(IDOK);
  EXPECT_FALSE(ReplaceInColumn(1, 1, "1", "9"));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Rows("SELECT ID, GRP FROM " + T("ITEMS") + " ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"1", "1"}, {"2", "1"}}));
  EXPECT_EQ(RowTexts(*m_source, 0), (std::vector<std::string>{"1", "9"}));
  EXPECT_EQ(RowTexts(*m_source, 1), (std::vector<std::string>{"2", "9"}));
  EXPECT_NE(m_source->GetRowState(0), CGridRow::kUnchanged);
  EXPECT_NE(m_source->GetRowState(1), CGridRow::kUnchanged);
}

// A replaced date or number that is no value of its column is refused
// with the data-type rule's message, whatever the save mode; the cell
// keeps its value and nothing reaches the server.
TEST_P(GridReplaceAllValuesTest, RefusedValuesSayWhy) {
  enum { kId, kDate, kNumber };
  Exec("CREATE TABLE " + T("T20") + " (ID INTEGER NOT NULL PRIMARY KEY, D DATE, N INTEGER)");
  Exec("INSERT INTO " + T("T20") + " VALUES (1,'2024-01-05',10),(2,'2024-02-05',20)");
  ASSERT_TRUE(OpenGridForm("table OWNER.T20 primary ID:INTEGER D:DATE? N:INTEGER?", "T20.ID T20.D T20.N"));
  const auto server = Rows("SELECT ID, D, N FROM " + T("T20") + " ORDER BY ID");
  struct Case {
    int nColumn;
    const char* find;
    const char* replace;
    const char* message;
  } cases[] = {
      {kDate, "2024", "20x4", "必須具有有效的日期格式"},
      {kNumber, "10", "1x0", "必須具有有效的整數格式"},
      {kNumber, "10", "99999999999", "必須具有有效的整數格式"},
  };
  for (const int nSaveMode : {0, 2}) {
    m_source = MakeSource("SELECT ID, D, N FROM OWNER.T20 ORDER BY ID", nSaveMode);
    ASSERT_TRUE(m_source->Open(TRUE));
    const auto before = RowTexts(*m_source, 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.replace) + " in save mode " + std::to_string(nSaveMode));
      ExpectMessageBox(IDOK, c.message);
      EXPECT_FALSE(ReplaceInColumn(c.nColumn, 1, c.find, c.replace));
      EXPECT_EQ(PendingMessageBoxes(), 0u);
      EXPECT_EQ(RowTexts(*m_source, 0), before);
      EXPECT_EQ(m_source->GetUpdatedRowCount(), 0);
      EXPECT_EQ(Rows("SELECT ID, D, N FROM " + T("T20") + " ORDER BY ID"), server);
    }
  }
}

// Save mode 2: a date that names no day is refused with the same message
// when it is bound (the last match: no question whether to go on).
TEST_P(GridReplaceAllValuesTest, RefusedDateWhenWrittenSaysWhy) {
  enum { kId, kDate };
  Exec("CREATE TABLE " + T("T21") + " (ID INTEGER NOT NULL PRIMARY KEY, D DATE)");
  Exec("INSERT INTO " + T("T21") + " VALUES (1,'2024-01-05')");
  ASSERT_TRUE(OpenGridForm("table OWNER.T21 primary ID:INTEGER D:DATE?", "T21.ID T21.D"));
  m_source = MakeSource("SELECT ID, D FROM OWNER.T21 ORDER BY ID", 2);
  ASSERT_TRUE(m_source->Open(TRUE));
  const auto before = RowTexts(*m_source, 0);
  ExpectMessageBox(IDOK, "必須具有有效的日期格式");
  EXPECT_FALSE(ReplaceInColumn(kDate, 0, "2024", "20x4"));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(RowTexts(*m_source, 0), before);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + T("T21") + " WHERE D IS NULL")[0][0], "0");
}

// A number column shown in a format with grouped digits: Replace All
// finds in what the cell shows but replaces in the value it stores, and a
// value that is no number is refused.
TEST_P(GridReplaceAllValuesTest, FormattedNumbersAreReplacedInTheirValue) {
  enum { kId, kPay };
  Exec("CREATE TABLE " + T("T22") + " (ID INTEGER NOT NULL PRIMARY KEY, PAY DECIMAL(11,2))");
  Exec("INSERT INTO " + T("T22") + " VALUES (1,73504.67),(2,1504.5)");
  ASSERT_TRUE(OpenGridForm("table OWNER.T22 primary ID:INTEGER PAY:DECIMAL(11,2)?", "T22.ID T22.PAY"));
  m_source = MakeSource("SELECT ID, PAY FROM OWNER.T22 ORDER BY ID", 2);
  m_pRecord->m_columnFormats.SetAtGrow(kPay, "-1.1;2;");
  m_pRecord->m_columnDecimals.SetAtGrow(kPay, 2);
  m_pRecord->m_columnThousands.SetAtGrow(kPay, 1);
  ASSERT_TRUE(m_source->Open(TRUE));
  ASSERT_EQ(RowTexts(*m_source, 0, TRUE)[kPay], "73,504.67");
  ExpectMessageBox(IDOK, "必須具有有效的");
  EXPECT_FALSE(ReplaceInColumn(kPay, 1, "504", "5x4"));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  ExpectMessageBox(IDOK, "將更新資料庫中的 2 列");
  EXPECT_TRUE(ReplaceInColumn(kPay, 1, "504", "999"));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  const auto rows = Rows("SELECT PAY FROM " + T("T22") + " ORDER BY ID");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0].substr(0, 8), "73999.67");
  EXPECT_EQ(rows[1][0].substr(0, 6), "1999.5");
  EXPECT_EQ(RowTexts(*m_source, 0, TRUE)[kPay], "73,999.67");
}

// A DECIMAL replaced by a number with an exponent, which the column's
// check takes, is written as the number it names: never dropped with only
// the end of the search said.
TEST_P(GridReplaceAllValuesTest, ADecimalWithAnExponentIsWrittenAsItsNumber) {
  enum { kId, kPay };
  Exec("CREATE TABLE " + T("T23") + " (ID INTEGER NOT NULL PRIMARY KEY, PAY DECIMAL(9,2))");
  Exec("INSERT INTO " + T("T23") + " VALUES (1,5)");
  ASSERT_TRUE(OpenGridForm("table OWNER.T23 primary ID:INTEGER PAY:DECIMAL(9,2)?", "T23.ID T23.PAY"));
  m_source = MakeSource("SELECT ID, PAY FROM OWNER.T23 ORDER BY ID", 2);
  ASSERT_TRUE(m_source->Open(TRUE));
  ExpectMessageBox(IDOK, "將更新資料庫中的 1 列");
  EXPECT_TRUE(ReplaceInColumn(kPay, 0, "5.00", "1e3", TRUE));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  m_pView->Commit();
  EXPECT_EQ(Rows("SELECT PAY FROM " + T("T23")), (std::vector<std::vector<std::string>>{{"1000.00"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, GridReplaceAllValuesTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace grid_replace_all_values_test
}  // namespace enginetest
