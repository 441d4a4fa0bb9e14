// Cell formulas of the grid data source over real rows: cell references
// and grid variables, the results and error texts a cell shows, circular
// references refused, references that follow rows inserted, deleted and
// filtered, formulas kept across a new fetch, removed again, and written
// to the server.
#include "GridSourceFixture.h"
#include "engine/GridFormula.h"
#include "engine/UpdateErrorDialog.h"
#include "ui/ModalResponder.h"
#include "win32/MessageBoxResponder.h"

namespace enginetest {
namespace gridsource_formula_test {

// Display columns of ORD.
enum { kId = 0, kPrice = 1, kQty = 2, kTotal = 3 };

class GridSourceFormulaTest : public GridSourceFixture {
protected:
  void TearDown() override {
    if (m_source) ExpectConsistent(*m_source, "the test's last step");
    m_source.reset();
    GridSourceFixture::TearDown();
  }

  // ORD: ID, PRICE DECIMAL(10,2), QTY INTEGER, TOTAL DECIMAL(10,2) empty.
  // The database refuses a TOTAL of 100 or more where bTotalChecked.
  CGridDataSource* OpenOrders(int nSaveMode = 2, bool bTotalChecked = false) {
    Exec("CREATE TABLE " + T("ORD") + " (ID INTEGER NOT NULL PRIMARY KEY, PRICE DECIMAL(10,2), QTY INTEGER, TOTAL DECIMAL(10,2)" +
         (bTotalChecked ? " CHECK (TOTAL < 100)" : "") + ")");
    Exec("INSERT INTO " + T("ORD") + " VALUES (1,2.5,4,NULL),(2,10,3,NULL),(3,1.75,2,NULL)");
    if (!OpenGridForm("table OWNER.ORD primary ID:INTEGER PRICE:DECIMAL(10,2)? QTY:INTEGER? TOTAL:DECIMAL(10,2)?",
                      "ORD.ID ORD.PRICE ORD.QTY ORD.TOTAL"))
      return nullptr;
    m_source = MakeSource("SELECT ID, PRICE, QTY, TOTAL FROM OWNER.ORD ORDER BY ID", nSaveMode);
    return m_source->Open(TRUE) ? m_source.get() : nullptr;
  }

  std::string Shown(int nColumn, long nRow) { return RowTexts(*m_source, nRow, TRUE)[size_t(nColumn)]; }
  std::string Typed(int nColumn, long nRow) { return RowTexts(*m_source, nRow)[size_t(nColumn)]; }
  std::vector<std::string> ShownColumn(int nColumn) {
    std::vector<std::string> out;
    for (long r = 0; r < m_source->GetDisplayedRowCount(); ++r) out.push_back(Shown(nColumn, r));
    return out;
  }
  // Types a formula (or value) into one cell of a row, as the grid hands a
  // row edit over.
  int Type(long nRow, int nColumn, const char* text) {
    CStringArray texts = EditTexts(*m_source, nRow, {{nColumn, text}});
    const int n = m_source->UpdateRowValues(nRow, texts, FALSE);
    ExpectConsistent(*m_source, "typing in a cell");
    return n;
  }

  std::unique_ptr<CGridDataSource> m_source;
};

// A column formula reads each row's own cells; a typed formula reads
// numbered rows and grid variables; every failure shows its text in the
// cell.
TEST_P(GridSourceFormulaTest, ResultsAndErrorTexts) {
  ASSERT_NE(OpenOrders(), nullptr);
  ASSERT_TRUE(m_source->SetColumnFormula(kTotal, "=[PRICE]*[QTY]"));
  EXPECT_EQ(ShownColumn(kTotal), (std::vector<std::string>{"10.00", "30.00", "3.50"}));
  EXPECT_EQ(Typed(kTotal, 1), "=[PRICE]*[QTY]");
  EXPECT_TRUE(m_source->HasFormulas(kTotal, TRUE));
  EXPECT_TRUE(m_source->HasCellFormula(kTotal, 2));
  EXPECT_FALSE(m_source->HasCellFormula(kQty, 2));

  m_pRecord->m_variableNames.Add("[RATE]");
  m_pRecord->m_variableValues.Add("0.5");
  struct Case {
    const char* formula;
    const char* shown;
  } cases[] = {
      {"=[PRICE:2]*[RATE]", "5.00"},
      {"=[PRICE:3]+[QTY]", "5.75"},
      {"=[QTY]/0", "在表示式中出現除以 0"},
      {"=[PRICE:9]", "資料格參照無效"},
      {"=[NOPE]*2", "資料格參照無效"},
      {"=[TOTAL]+1", "資料格參照無效"},  // the own cell reads its stored value, here NULL
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_EQ(Type(0, kTotal, c.formula), 0);
    EXPECT_EQ(Shown(kTotal, 0), c.shown);
    EXPECT_EQ(Typed(kTotal, 0), c.formula);
  }
  // A variable removed after the formula was set is named in the cell.
  EXPECT_EQ(Type(0, kTotal, "=[PRICE]*[RATE]"), 0);
  EXPECT_EQ(Shown(kTotal, 0), "1.25");
  m_pRecord->m_variableNames.RemoveAll();
  m_pRecord->m_variableValues.RemoveAll();
  m_source->RecalculateFormulas();
  EXPECT_EQ(Shown(kTotal, 0), "變數 '[RATE]' 未定義");
  // A formula that does not parse is refused at its cell with its message.
  ExpectMessageBox(IDOK, "表示式中缺少括號或大括弧。");
  EXPECT_EQ(Type(1, kTotal, "=([QTY]"), kTotal + 1);
  EXPECT_EQ(Typed(kTotal, 1), "=[PRICE]*[QTY]");
  // A changed value recalculates the formulas that read it.
  EXPECT_EQ(Type(1, kQty, "5"), 0);
  EXPECT_EQ(Shown(kTotal, 1), "50.00");
}

// A formula reads a number whole, as the locale writes it: a grid variable
// typed with thousands separators or as a negative amount; a text that is
// no number is no number, not the number its first digits make.
TEST_P(GridSourceFormulaTest, NumbersAreReadWhole) {
  ASSERT_NE(OpenOrders(), nullptr);
  m_pRecord->m_variableNames.Add("[K]");
  m_pRecord->m_variableValues.Add("");
  ASSERT_EQ(Type(1, kPrice, "1234.5"), 0);
  struct Case {
    const char* value;
    const char* formula;
    const char* shown;
  } cases[] = {
      {"1,000", "=[K]*2", "2000.00"},
      {" 0.25 ", "=[K]*4", "1.00"},
      {"(5)", "=[K]*2", "-10.00"},
      {"12-3", "=[K]*2", "變數 '[K]' 未定義"},
      {"1.5.2", "=[K]*2", "變數 '[K]' 未定義"},
      {"1,234.5", "=[PRICE:2]+[K]", "2469.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + c.formula);
    m_pRecord->m_variableValues[0] = c.value;
    EXPECT_EQ(Type(0, kTotal, c.formula), 0);
    EXPECT_EQ(Shown(kTotal, 0), c.shown);
  }
}

// Formulas that would read themselves through other cells are refused with
// the cycle message; a formula may read its own column of its own row.
TEST_P(GridSourceFormulaTest, CircularReferencesAreRefused) {
  ASSERT_NE(OpenOrders(), nullptr);
  ASSERT_TRUE(m_source->SetColumnFormula(kTotal, "=[PRICE]*[QTY]"));
  ExpectMessageBox(IDOK, "發生循環參照。");
  EXPECT_FALSE(m_source->SetColumnFormula(kQty, "=[TOTAL]"));
  for (long r = 0; r < 3; ++r) EXPECT_FALSE(m_source->HasCellFormula(kQty, r)) << "no row took it";
  ExpectMessageBox(IDOK, "發生循環參照。");
  EXPECT_EQ(Type(1, kPrice, "=[TOTAL]/2"), kPrice + 1);
  EXPECT_EQ(Typed(kPrice, 1), "10.00") << "the typed texts are restored";
  // Through another row: row 1's QTY reads row 3's TOTAL, which reads row
  // 3's QTY; row 3's QTY reading row 1's QTY closes the circle.
  EXPECT_EQ(Type(0, kQty, "=[TOTAL:3]"), 0);
  ExpectMessageBox(IDOK, "發生循環參照。");
  EXPECT_EQ(Type(2, kQty, "=[QTY:1]+1"), kQty + 1);
  const int cell[2] = {kPrice, -1};
  EXPECT_TRUE(m_source->ValidateFormula("=[PRICE]*2", cell));
  ASSERT_TRUE(m_source->SetColumnFormula(kPrice, "=[PRICE]*2"));
  EXPECT_EQ(ShownColumn(kPrice), (std::vector<std::string>{"5.00", "20.00", "3.50"}));
}

// Numbered references follow their rows: an insert above moves them down,
// a delete moves them up, and a filter that hides rows renumbers them.
TEST_P(GridSourceFormulaTest, ReferencesFollowInsertDeleteAndFilter) {
  ASSERT_NE(OpenOrders(), nullptr);
  ASSERT_EQ(Type(0, kTotal, "=[PRICE:3]*2"), 0);
  EXPECT_EQ(Shown(kTotal, 0), "3.50");
  CStringArray row = Texts({"9", "100", "1", "-"});
  ASSERT_EQ(m_source->InsertRowValues(1, row), 0);
  EXPECT_EQ(Typed(kTotal, 0), "=[PRICE:4]*2");
  EXPECT_EQ(Shown(kTotal, 0), "3.50");
  ASSERT_EQ(m_source->DeleteRow(1), 1);
  EXPECT_EQ(Typed(kTotal, 0), "=[PRICE:3]*2");
  m_source->RecalculateFormulas();
  EXPECT_EQ(Shown(kTotal, 0), "3.50");
  // Hiding the second row brings the third to position 2.
  CFilterCondition notTwo;
  notTwo.m_strColumn = "ID";
  notTwo.m_nCondition = 8;
  notTwo.m_strValue1 = "2";
  m_pRecord->m_filterConditions.assign(1, notTwo);
  m_source->ApplyFilter();
  EXPECT_EQ(Typed(kTotal, 0), "=[PRICE:2]*2");
  m_pRecord->m_filterConditions.clear();
  m_source->ApplyFilter();
  EXPECT_EQ(Typed(kTotal, 0), "=[PRICE:3]*2");
  // Renaming a heading keeps the formula reading the same column.
  CStringArray oldNames, newNames;
  oldNames.Add("PRICE");
  newNames.Add("COST");
  m_source->GetAttributes()->m_pColumnLayouts->at(kPrice).m_strHeading = "COST";
  m_source->RenameFormulaReferences(oldNames, newNames);
  EXPECT_EQ(Typed(kTotal, 0), "=[COST:3]*2");
  m_source->RecalculateFormulas();
  EXPECT_EQ(Shown(kTotal, 0), "3.50");
}

// The formula rows are kept in the grid's record: the same rows fetched
// again by a new search get their formulas back.
TEST_P(GridSourceFormulaTest, FormulasSurviveANewFetch) {
  ASSERT_NE(OpenOrders(), nullptr);
  ASSERT_TRUE(m_source->SetColumnFormula(kTotal, "=[PRICE]*[QTY]"));
  EXPECT_EQ(m_pRecord->m_formulaCells.GetSize(), 3 * 2 * 4);
  CString strSql;
  m_source->GetSql(strSql);
  m_source->SetSql(strSql);
  ASSERT_TRUE(m_source->Open(TRUE));
  EXPECT_EQ(Typed(kTotal, 2), "=[PRICE]*[QTY]");
  EXPECT_EQ(ShownColumn(kTotal), (std::vector<std::string>{"10.00", "30.00", "3.50"}));
  m_source->RemoveColumnFormulas(kTotal);
  EXPECT_FALSE(m_source->HasFormulas(-1, TRUE));
  EXPECT_EQ(m_pRecord->m_formulaCells.GetSize(), 0);
}

// With Update All at the end, a column formula marks its rows updated;
// removing it again returns them to unchanged. Writing all changes stores
// the formula results.
TEST_P(GridSourceFormulaTest, SaveModeZeroMarksAndWritesFormulaRows) {
  ASSERT_NE(OpenOrders(0), nullptr);
  ASSERT_TRUE(m_source->SetColumnFormula(kTotal, "=[PRICE]*[QTY]"));
  EXPECT_EQ(m_source->GetRowState(0), CGridRow::kUpdated);
  m_source->RemoveColumnFormulas(kTotal);
  EXPECT_EQ(m_source->GetRowState(0), CGridRow::kUnchanged);
  EXPECT_EQ(m_source->GetUpdatedRowCount(), 0);

  ASSERT_EQ(Type(1, kTotal, "=[PRICE]*[QTY]"), 0);
  EXPECT_EQ(m_source->GetRowState(1), CGridRow::kUpdated);
  int position[2] = {-9, -9};
  BOOL bCancelled = FALSE;
  ExpectMessageBox(IDOK);
  EXPECT_TRUE(m_source->ApplyAllChanges(position, bCancelled));
  EXPECT_EQ(Rows("SELECT TOTAL FROM " + T("ORD") + " WHERE ID = 2")[0][0].substr(0, 2), "30");
}

// A formula row the database refuses, skipped in Update All, keeps its
// formula where the written rows' formulas go: it stays a formula row,
// follows its cells, and is written once corrected.
TEST_P(GridSourceFormulaTest, RefusedFormulaRowKeepsItsFormula) {
  ASSERT_NE(OpenOrders(0, true), nullptr);
  m_pRecord->m_bResetFormulas = TRUE;
  ASSERT_EQ(Type(0, kTotal, "=[PRICE]*[QTY]"), 0);
  ASSERT_EQ(Type(1, kTotal, "=[PRICE]*[QTY]*10"), 0);
  CModalResponder::ExpectDialog(IDD_UPDATE_ERROR, nullptr, IDOK);
  ExpectMessageBox(IDOK);
  int position[2] = {-9, -9};
  BOOL bCancelled = FALSE;
  EXPECT_FALSE(m_source->ApplyAllChanges(position, bCancelled));
  EXPECT_EQ(CModalResponder::Pending(), 0);
  ExpectConsistent(*m_source, "Update All with a refused formula row");
  EXPECT_EQ(Rows("SELECT TOTAL FROM " + T("ORD") + " ORDER BY ID")[0][0].substr(0, 2), "10");
  EXPECT_FALSE(m_source->HasCellFormula(kTotal, 0));
  EXPECT_EQ(Typed(kTotal, 1), "=[PRICE]*[QTY]*10");
  EXPECT_EQ(Shown(kTotal, 1), "300.00");

  ASSERT_EQ(Type(1, kPrice, "3"), 0);
  EXPECT_EQ(Shown(kTotal, 1), "90.00");
  ExpectMessageBox(IDOK, "將更新資料庫中的 1 列。");
  EXPECT_TRUE(m_source->ApplyAllChanges(position, bCancelled));
  EXPECT_EQ(Rows("SELECT TOTAL FROM " + T("ORD") + " WHERE ID = 2")[0][0].substr(0, 2), "90");
}

// Removing a column's formulas with Update All at the end keeps what the
// rows hold besides: a row whose other column has a formula stays updated
// with that formula, and Update All writes its result.
TEST_P(GridSourceFormulaTest, RemovingAColumnFormulaKeepsTheRowsOtherFormulas) {
  ASSERT_NE(OpenOrders(0), nullptr);
  ASSERT_TRUE(m_source->SetColumnFormula(kTotal, "=[PRICE]*[QTY]"));
  ASSERT_EQ(Type(0, kPrice, "=[QTY]*2"), 0);
  m_source->RemoveColumnFormulas(kTotal);
  ExpectConsistent(*m_source, "removing the column's formulas");
  EXPECT_EQ(m_source->GetRowState(0), CGridRow::kUpdated);
  EXPECT_EQ(Typed(kPrice, 0), "=[QTY]*2");
  EXPECT_EQ(Shown(kPrice, 0), "8");
  EXPECT_EQ(m_source->GetRowState(1), CGridRow::kUnchanged);
  int position[2] = {-9, -9};
  BOOL bCancelled = FALSE;
  ExpectMessageBox(IDOK, "將更新資料庫中的 1 列。");
  EXPECT_TRUE(m_source->ApplyAllChanges(position, bCancelled));
  const auto written = Rows("SELECT PRICE, TOTAL FROM " + T("ORD") + " WHERE ID = 1");
  ASSERT_EQ(written.size(), 1u);
  EXPECT_DOUBLE_EQ(std::stod(written[0][0]), 8.0) << written[0][0];
  EXPECT_EQ(written[0][1], "NULL");
}

// A value typed over a formula replaces it: the cell holds the value, and
// the value is what reaches the table, written at once or at Update All,
// whether the formula was typed or set for the column, and whether the row
// had an edited copy or gets one by this edit.
TEST_P(GridSourceFormulaTest, ValueTypedOverAFormulaIsWritten) {
  enum Formula { kTyped, kTypedAfterAnEdit, kColumn };
  const struct Case {
    int nSaveMode;
    Formula formula;
    const char* what;
  } cases[] = {
      {0, kTyped, "Update All, a typed formula"},
      {0, kTypedAfterAnEdit, "Update All, a typed formula in an edited row"},
      {0, kColumn, "Update All, a column formula"},
      {2, kTyped, "written at once, a typed formula"},
      {2, kColumn, "written at once, a column formula"},
  };
  ASSERT_NE(OpenOrders(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_source->RevertAllChanges();
    Exec("UPDATE " + T("ORD") + " SET QTY = 3, TOTAL = NULL WHERE ID = 2");
    m_source = MakeSource("SELECT ID, PRICE, QTY, TOTAL FROM OWNER.ORD ORDER BY ID", c.nSaveMode);
    ASSERT_TRUE(m_source->Open(TRUE));
    if (c.formula == kTypedAfterAnEdit) {
      ASSERT_EQ(Type(1, kQty, "5"), 0);
    }
    if (c.formula == kColumn) {
      ASSERT_TRUE(m_source->SetColumnFormula(kTotal, "=[PRICE]*[QTY]"));
    } else {
      ASSERT_EQ(Type(1, kTotal, "=[PRICE]*[QTY]"), 0);
    }
    ASSERT_EQ(Type(1, kTotal, "7"), 0);
    EXPECT_FALSE(m_source->HasCellFormula(kTotal, 1));
    EXPECT_EQ(Typed(kTotal, 1), "7");
    if (c.nSaveMode == 0) {
      int position[2] = {-9, -9};
      BOOL bCancelled = FALSE;
      ExpectMessageBox(IDOK);
      EXPECT_TRUE(m_source->ApplyAllChanges(position, bCancelled));
    }
    const auto written = Rows("SELECT TOTAL FROM " + T("ORD") + " WHERE ID = 2");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0][0].substr(0, 1), "7") << written[0][0];
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, GridSourceFormulaTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace gridsource_formula_test
}  // namespace enginetest
