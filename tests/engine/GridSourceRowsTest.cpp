// The grid data source keeps every row where it belongs through the
// operations that free, move or merge rows: edited copies merged after
// Update All or dropped after Replace All, rows deleted under formulas that
// read them, new rows reverted, rows deleted on the server and then a row
// filter, and saved formulas of rows fetched in later blocks. The
// consistency check runs after each step.
#include "GridSourceFixture.h"
#include "engine/GridDataSourceFind.h"
#include "engine/UpdateErrorDialog.h"
#include "ui/Dialog.h"
#include "ui/ModalResponder.h"
#include "win32/MessageBoxResponder.h"

namespace enginetest {
namespace gridsource_rows_test {

// Display columns of ORD.
enum { kId = 0, kPrice = 1, kQty = 2, kTotal = 3 };

class GridSourceRowsTest : public GridSourceFixture {
protected:
  void TearDown() override {
    if (m_source) ExpectConsistent(*m_source, "the test's last step");
    m_source.reset();
    GridSourceFixture::TearDown();
  }

  // ORD: ID, PRICE DECIMAL(10,2), QTY INTEGER, TOTAL DECIMAL(10,2), with
  // nRows rows (ID i, PRICE i, QTY 2, TOTAL NULL).
  CGridDataSource* OpenOrders(int nSaveMode, int nRows = 4) {
    Exec("CREATE TABLE " + T("ORD") +
         " (ID INTEGER NOT NULL PRIMARY KEY, PRICE DECIMAL(10,2), QTY INTEGER, TOTAL DECIMAL(10,2))");
    FillRows("ORD", 1, nRows, [](int i) { return "(" + std::to_string(i) + "," + std::to_string(i) + ",2,NULL)"; });
    if (!OpenGridForm("table OWNER.ORD primary ID:INTEGER PRICE:DECIMAL(10,2)? QTY:INTEGER? TOTAL:DECIMAL(10,2)?",
                      "ORD.ID ORD.PRICE ORD.QTY ORD.TOTAL"))
      return nullptr;
    m_source = MakeSource("SELECT ID, PRICE, QTY, TOTAL FROM OWNER.ORD ORDER BY ID", nSaveMode);
    return m_source->Open(TRUE) ? m_source.get() : nullptr;
  }

  std::string Shown(int nColumn, long nRow) { return RowTexts(*m_source, nRow, TRUE)[size_t(nColumn)]; }
  std::string Typed(int nColumn, long nRow) { return RowTexts(*m_source, nRow)[size_t(nColumn)]; }
  int Type(long nRow, const std::vector<std::pair<int, const char*>>& edits) {
    CStringArray texts = EditTexts(*m_source, nRow, edits);
    const int n = m_source->UpdateRowValues(nRow, texts, FALSE);
    ExpectConsistent(*m_source, "a row edit");
    return n;
  }
  // The IDs of the displayed rows.
  std::string ShownIds() {
    std::string ids;
    for (long r = 0; r < m_source->GetDisplayedRowCount(); ++r) ids += Typed(kId, r) + " ";
    return ids;
  }
  void ApplyAll() {
    int position[2] = {-9, -9};
    BOOL bCancelled = FALSE;
    ExpectMessageBox(IDOK);  // the summary of the rows written
    EXPECT_TRUE(m_source->ApplyAllChanges(position, bCancelled));
    ExpectConsistent(*m_source, "Update All");
  }
  void SetFilterNotId(const char* pszId) {
    CFilterCondition notId;
    notId.m_strColumn = "ID";
    notId.m_nCondition = 8;
    notId.m_strValue1 = pszId;
    m_pRecord->m_filterConditions.assign(1, notId);
    m_pRecord->m_bShowOnlyMatchingRows = TRUE;
    m_source->ApplyFilter();
    ExpectConsistent(*m_source, "the filter");
  }
  void ClearFilter() {
    m_pRecord->m_filterConditions.clear();
    m_source->ApplyFilter();
    ExpectConsistent(*m_source, "the filter cleared");
  }

  // Row 1's TOTAL reads rows 2 and 3; row 2 is deleted.
  void DeleteRowReadByFormulas(int nSaveMode) {
    ASSERT_EQ(Type(0, {{kTotal, "=[PRICE:2]+[PRICE:3]"}}), 0);
    EXPECT_EQ(Shown(kTotal, 0), "5.00");
    ExpectMessageBox(IDYES);  // formulas read the row: delete it anyway
    ASSERT_EQ(m_source->DeleteRow(1), 1);
    ExpectConsistent(*m_source, "the delete");
    EXPECT_FALSE(m_source->HasCellFormula(kTotal, 0));
    // The other row the formula read changes without reaching it.
    ASSERT_EQ(Type(nSaveMode == 2 ? 1 : 2, {{kPrice, "30"}}), 0);
    ExpectConsistent(*m_source, "an edit of the other row read");
    m_source->RevertAllChanges();
    ExpectConsistent(*m_source, "reverting everything");
  }

  std::unique_ptr<CGridDataSource> m_source;
};

// Update All merges an edited copy that holds a formula into its row: the
// formula reads and registers from the row, so that a later formula edit
// there and a change of a cell it reads reach live rows only.
TEST_P(GridSourceRowsTest, MergedCopyFormulasBelongToTheirRow) {
  ASSERT_NE(OpenOrders(0), nullptr);
  m_pRecord->m_bResetFormulas = FALSE;  // the formulas outlast Update All
  ASSERT_EQ(Type(0, {{kQty, "5"}, {kTotal, "=[PRICE]*[QTY]"}}), 0);
  EXPECT_EQ(Shown(kTotal, 0), "5.00");
  ApplyAll();
  EXPECT_EQ(Rows("SELECT QTY, TOTAL FROM " + T("ORD") + " WHERE ID = 1")[0][1].substr(0, 1), "5");
  EXPECT_EQ(Typed(kTotal, 0), "=[PRICE]*[QTY]");
  ASSERT_EQ(Type(0, {{kTotal, "=[PRICE]*[QTY]+1"}}), 0);
  ExpectConsistent(*m_source, "a formula edit in the merged row");
  EXPECT_EQ(Shown(kTotal, 0), "6.00");
  ASSERT_EQ(Type(0, {{kQty, "7"}}), 0);
  ExpectConsistent(*m_source, "a value edit in the merged row");
  EXPECT_EQ(Shown(kTotal, 0), "8.00");
  m_source->RecalculateFormulas();
  EXPECT_TRUE(m_source->HasFormulas(kTotal, TRUE));
}

// Update All that stops at a row the server refuses, answered with Retry,
// settles the rows written before it: a row whose formulas outlast Update
// All keeps them as a formula row, whether it was written or not.
TEST_P(GridSourceRowsTest, RetriedUpdateAllKeepsTheFormulasThatOutlastIt) {
  ASSERT_NE(OpenOrders(0), nullptr);
  m_pRecord->m_bResetFormulas = FALSE;
  ASSERT_EQ(Type(3, {{kQty, "=[QTY]"}}), 0);  // its result is its value: no change
  EXPECT_EQ(m_source->GetRowState(3), CGridRow::kUnchanged);
  ASSERT_EQ(Type(2, {{kQty, "7"}}), 0);
  ASSERT_EQ(Type(1, {{kId, "1"}}), 0);  // a key the table holds already
  CModalResponder::ExpectDialog(IDD_UPDATE_ERROR, [](CDialog& d) { d.SendMessage(WM_COMMAND, IDC_UPDATE_ERROR_RETRY); }, -1);
  ExpectMessageBox(IDOK, "將更新資料庫中的 1 列。");
  int position[2] = {-9, -9};
  BOOL bCancelled = FALSE;
  EXPECT_FALSE(m_source->ApplyAllChanges(position, bCancelled));
  ExpectConsistent(*m_source, "the retried Update All");
  EXPECT_TRUE(m_source->HasFormulas(kQty, TRUE));
  EXPECT_EQ(m_pRecord->m_formulaCells.GetSize(), 1 * 2 * 4);
}

// Replace All that brings an edited copy's values back to its row's drops
// the copy only when it holds no formula; a row Replace All changes loses
// its formulas (its cells keep their values), a copy it drops leaves the
// formula rows, and recalculation reads live rows only.
TEST_P(GridSourceRowsTest, ReplaceAllDropsOnlyCopiesWithoutFormulas) {
  ASSERT_NE(OpenOrders(0), nullptr);
  // Row 1: an edited copy that holds a formula and the fetched values.
  ASSERT_EQ(Type(0, {{kQty, "5"}, {kTotal, "=[PRICE]*[QTY]"}}), 0);
  ASSERT_EQ(Type(0, {{kQty, "2"}}), 0);
  ASSERT_EQ(Type(1, {{kQty, "9"}}), 0);
  ASSERT_EQ(Type(2, {{kQty, "9"}, {kTotal, "=[PRICE]*[QTY]"}}), 0);
  EXPECT_EQ(m_source->GetUpdatedRowCount(), 3);
  CString strFind = "9", strReplace = "2";
  CFindReplaceRequest request;
  request.pFindText = &strFind;
  request.pReplaceText = &strReplace;
  request.bFindOnly = FALSE;
  request.bReplaceAll = TRUE;
  request.bWholeCell = TRUE;
  // The block of the QTY cells.
  request.nCurrentColumn = request.nStartColumn = request.nEndColumn = kQty;
  request.nEndRow = 3;
  EXPECT_TRUE(m_source->FindReplace(request));
  ExpectConsistent(*m_source, "Replace All");
  EXPECT_EQ(Typed(kQty, 1), "2");
  EXPECT_EQ(Typed(kQty, 2), "2");
  // Rows 2 and 3 are their fetched rows again (row 3 lost its formula to
  // Replace All); row 1, which Replace All left alone, keeps its formula as
  // a change.
  EXPECT_EQ(m_source->GetUpdatedRowCount(), 1);
  EXPECT_EQ(m_source->GetRowState(1), CGridRow::kUnchanged);
  EXPECT_EQ(m_source->GetRowState(2), CGridRow::kUnchanged);
  EXPECT_FALSE(m_source->HasCellFormula(kTotal, 2));
  EXPECT_EQ(Typed(kTotal, 0), "=[PRICE]*[QTY]");
  m_source->RecalculateFormulas();
  EXPECT_EQ(Shown(kTotal, 0), "2.00");
}

// Removing a column's formulas frees the edited copies that only they
// made: formulas of other columns that read such a copy read its row then.
TEST_P(GridSourceRowsTest, RemovedColumnFormulasLeaveNoReaderOfAFreedCopy) {
  ASSERT_NE(OpenOrders(0), nullptr);
  ASSERT_EQ(Type(1, {{kQty, "5"}, {kTotal, "=[PRICE]*2"}}), 0);
  ASSERT_EQ(Type(1, {{kQty, "2"}}), 0);  // only the formula is left as a change
  ASSERT_EQ(Type(0, {{kPrice, "=[QTY:2]"}}), 0);
  m_source->RemoveColumnFormulas(kTotal);
  ExpectConsistent(*m_source, "removing the column's formulas");
  EXPECT_EQ(m_source->GetRowState(1), CGridRow::kUnchanged);
  ASSERT_EQ(Type(2, {{kQty, "=[PRICE:1]+1"}}), 0);
  EXPECT_EQ(Shown(kQty, 2), "3");
}

// A row whose own formula was its only change gets an edited copy at its
// next value edit: the formula goes over to the copy, and the row behind
// it keeps none. When the copy of a row that formula reads is freed (each
// way a copy goes), the formula reads that row; and once the copy has
// lost the formula, the row it stands for does not bring it back.
TEST_P(GridSourceRowsTest, FormulaOfARowBehindItsCopyReadsNoFreedCopy) {
  enum Drop { kRevert, kDelete, kEditBack, kRemoveOnlyChange };
  const std::pair<Drop, const char*> cases[] = {
      {kRevert, "row 1 reverted"},
      {kDelete, "row 1 deleted"},
      {kEditBack, "row 1 edited back"},
      {kRemoveOnlyChange, "row 1's only change removed"},
  };
  ASSERT_NE(OpenOrders(0), nullptr);
  for (const auto& [drop, what] : cases) {
    SCOPED_TRACE(what);
    m_source->RevertAllChanges();
    m_source = MakeSource("SELECT ID, PRICE, QTY, TOTAL FROM OWNER.ORD ORDER BY ID", 0);
    ASSERT_TRUE(m_source->Open(TRUE));
    ASSERT_EQ(Type(0, {{kQty, "5"}}), 0);             // row 1: an edited copy
    ASSERT_EQ(Type(1, {{kTotal, "=[QTY:1]*2"}}), 0);  // row 2: its formula reads row 1's copy
    EXPECT_EQ(Shown(kTotal, 1), "10");
    ASSERT_EQ(Type(1, {{kPrice, "7"}}), 0);  // row 2: now an edited copy too
    // Row 1's copy is freed.
    switch (drop) {
      case kRevert: m_source->RevertRow(0); break;
      case kDelete: EXPECT_EQ(m_source->DeleteRow(0), 1); break;
      case kEditBack: EXPECT_EQ(Type(0, {{kQty, "2"}}), 0); break;
      case kRemoveOnlyChange:
        EXPECT_EQ(Type(0, {{kQty, "2"}, {kPrice, "=[ID]*3"}}), 0);
        m_source->RemoveColumnFormulas(kPrice);
        break;
    }
    ExpectConsistent(*m_source, what);
    m_source->RecalculateFormulas();
    EXPECT_EQ(Typed(kTotal, 1), "=[QTY:1]*2");
    EXPECT_EQ(Shown(kTotal, 1), "4");
    // Row 2 back to its values with a QTY formula in place of the TOTAL
    // one; removing the QTY formulas leaves the row unchanged, formula-free.
    ASSERT_EQ(Type(1, {{kPrice, "2.00"}, {kQty, "=[ID]"}, {kTotal, "-"}}), 0);
    m_source->RemoveColumnFormulas(kQty);
    ExpectConsistent(*m_source, "removing the QTY formulas");
    EXPECT_EQ(m_source->GetRowState(1), CGridRow::kUnchanged);
    EXPECT_FALSE(m_source->HasCellFormula(kTotal, 1));
  }
}

// Deleting a row that formulas read takes those formulas away: each cell
// they read forgets them, also in rows other than the deleted one.
TEST_P(GridSourceRowsTest, DeletedRowTakesTheFormulasThatReadIt) {
  ASSERT_NE(OpenOrders(2), nullptr);
  DeleteRowReadByFormulas(2);
}

TEST_P(GridSourceRowsTest, DeletedRowTakesTheFormulasThatReadItInSaveModeZero) {
  ASSERT_NE(OpenOrders(0), nullptr);
  DeleteRowReadByFormulas(0);
}

// Deleting several rows at once does what deleting one does: the user is
// asked once when formulas read them, and a No keeps every row; a Yes takes
// the formulas that read a deleted row, and a reference to a row below
// moves up when the deleted rows leave the grid (at once; with Update All
// at the end they stay shown until then, and the reference moves up when
// Update All takes them out: recalculated, it reads the same row).
TEST_P(GridSourceRowsTest, DeletedRowsTakeTheFormulasThatReadThem) {
  ASSERT_NE(OpenOrders(2), nullptr);
  m_pRecord->m_bResetFormulas = FALSE;  // the formulas outlast Update All
  for (const int nSaveMode : {2, 0}) {
    SCOPED_TRACE(nSaveMode == 2 ? "written at once" : "Update All");
    m_source->RevertAllChanges();
    Exec("DELETE FROM " + T("ORD"));
    FillRows("ORD", 1, 4, [](int i) { return "(" + std::to_string(i) + "," + std::to_string(i) + ",2,NULL)"; });
    m_source = MakeSource("SELECT ID, PRICE, QTY, TOTAL FROM OWNER.ORD ORDER BY ID", nSaveMode);
    ASSERT_TRUE(m_source->Open(TRUE));
    ASSERT_EQ(Type(0, {{kTotal, "=[PRICE:2]*2"}, {kQty, "=[ID:4]"}}), 0);
    CUIntArray selection;
    selection.Add(1);
    selection.Add(2);
    ExpectMessageBox(IDNO);  // formulas read the rows: keep them
    EXPECT_FALSE(m_source->DeleteRows(selection));
    ExpectConsistent(*m_source, "the delete declined");
    EXPECT_EQ(ShownIds(), "1 2 3 4 ");
    EXPECT_EQ(Typed(kTotal, 0), "=[PRICE:2]*2");

    ExpectMessageBox(IDYES);
    if (nSaveMode == 2) ExpectMessageBox(IDOK, "將刪除資料庫中的 2 列。");
    EXPECT_TRUE(m_source->DeleteRows(selection));
    ExpectConsistent(*m_source, "the delete");
    EXPECT_FALSE(m_source->HasCellFormula(kTotal, 0));
    if (nSaveMode == 0) {
      // Shown, deleted, until Update All: the reference keeps its number.
      EXPECT_EQ(m_source->GetRowState(2), CGridRow::kDeleted);
      EXPECT_EQ(Typed(kQty, 0), "=[ID:4]");
      ApplyAll();
    }
    EXPECT_EQ(ShownIds(), "1 4 ");
    EXPECT_EQ(Typed(kQty, 0), "=[ID:2]");
    m_source->RecalculateFormulas();
    EXPECT_EQ(Shown(kQty, 0), "4");
    EXPECT_EQ(Rows("SELECT ID FROM " + T("ORD") + " ORDER BY ID"),
              (std::vector<std::vector<std::string>>{{"1"}, {"4"}}));
  }
}

// Reverting a row waiting for Update All to delete it gives back the row
// as it was read, as reverting any row does: without the formulas it held
// (their results were its values, so the row was no update). Neither the
// grid nor a new search of the same rows brings them back.
TEST_P(GridSourceRowsTest, RevertedDeleteLeavesNoFormulaBehind) {
  ASSERT_NE(OpenOrders(0), nullptr);
  for (const bool bAll : {false, true}) {
    SCOPED_TRACE(bAll ? "all changes reverted" : "the row reverted");
    ASSERT_EQ(Type(3, {{kQty, "=[ID]-2"}}), 0);  // its result is its value: no change
    ASSERT_EQ(m_source->GetRowState(3), CGridRow::kUnchanged);
    ASSERT_EQ(m_source->DeleteRow(3), 1);
    ASSERT_EQ(m_source->GetRowState(3), CGridRow::kDeleted);
    if (bAll) m_source->RevertAllChanges();
    else m_source->RevertRow(3);
    ExpectConsistent(*m_source, "reverting the delete");
    EXPECT_EQ(m_source->GetRowState(3), CGridRow::kUnchanged);
    EXPECT_FALSE(m_source->HasCellFormula(kQty, 3));
    EXPECT_FALSE(m_source->HasPendingChanges());
    CString strSql;
    m_source->GetSql(strSql);
    m_source->SetSql(strSql);
    ASSERT_TRUE(m_source->Open(TRUE));
    ExpectConsistent(*m_source, "a new search");
    EXPECT_FALSE(m_source->HasCellFormula(kQty, 3));
  }
}

// A deleted row takes its own formulas when it leaves the grid, written
// at once or by Update All: no formula is left to recalculate or write.
TEST_P(GridSourceRowsTest, DeletedRowTakesItsOwnFormulas) {
  ASSERT_NE(OpenOrders(2), nullptr);
  for (const int nSaveMode : {2, 0}) {
    SCOPED_TRACE(nSaveMode == 2 ? "written at once" : "Update All");
    m_source->RevertAllChanges();
    m_source = MakeSource("SELECT ID, PRICE, QTY, TOTAL FROM OWNER.ORD ORDER BY ID", nSaveMode);
    ASSERT_TRUE(m_source->Open(TRUE));
    ASSERT_EQ(Type(0, {{kQty, "=[ID]+1"}}), 0);  // its result is its value: no change
    ASSERT_EQ(m_source->DeleteRow(0), 1);
    if (nSaveMode == 0) ApplyAll();
    ExpectConsistent(*m_source, "the row gone");
    EXPECT_FALSE(m_source->HasFormulas(-1, TRUE));
  }
}

// A new row that was reverted, and a row that Update All deleted, stay
// gone when a filter is applied and cleared: the filter shows the real
// rows, every one of them, and the next Update All writes no reverted row.
TEST_P(GridSourceRowsTest, FilterShowsNoRowThatLeftTheGrid) {
  ASSERT_NE(OpenOrders(0), nullptr);
  CStringArray row = Texts({"9", "9", "1", "-"});
  ASSERT_EQ(m_source->InsertRowValues(1, row), 0);
  EXPECT_EQ(ShownIds(), "1 9 2 3 4 ");
  m_source->RevertRow(1);
  ExpectConsistent(*m_source, "reverting the new row");
  ASSERT_EQ(m_source->DeleteRow(0), 1);
  ApplyAll();
  EXPECT_EQ(ShownIds(), "2 3 4 ");
  SetFilterNotId("3");
  EXPECT_EQ(ShownIds(), "2 4 ");
  ClearFilter();
  EXPECT_EQ(ShownIds(), "2 3 4 ");
  // An edit in the last row reaches it, and Update All writes only it.
  ASSERT_EQ(Type(2, {{kQty, "8"}}), 0);
  ApplyAll();
  EXPECT_EQ(Rows("SELECT ID, QTY FROM " + T("ORD") + " ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"2", "2"}, {"3", "2"}, {"4", "8"}}));
}

// Formulas saved for rows of a later block survive the first block's
// fetch: the record keeps them until their rows come, and then they get
// their formulas back; rows fetched before keep what the user made of them.
TEST_P(GridSourceRowsTest, SavedFormulasOfLaterBlocksAreKept) {
  ASSERT_NE(OpenOrders(2, 400), nullptr);
  m_source->FetchAllRows();
  ASSERT_EQ(m_source->GetDisplayedRowCount(), 400);
  ASSERT_EQ(Type(9, {{kTotal, "=[PRICE]*2"}}), 0);
  ASSERT_EQ(Type(349, {{kTotal, "=[PRICE]*3"}}), 0);
  EXPECT_EQ(m_pRecord->m_formulaCells.GetSize(), 2 * 2 * 4);
  CString strSql;
  m_source->GetSql(strSql);
  m_source->SetSql(strSql);
  ASSERT_TRUE(m_source->Open(TRUE));
  ASSERT_EQ(m_source->GetDisplayedRowCount(), 300);
  EXPECT_FALSE(m_source->IsAllFetched()) << "a fetch-all before the new open does not hold";
  EXPECT_EQ(m_pRecord->m_formulaCells.GetSize(), 2 * 2 * 4) << "the later row's formula is kept";
  EXPECT_EQ(Typed(kTotal, 9), "=[PRICE]*2");
  // The user removes the first block's formula; the next block does not
  // bring it back.
  ASSERT_EQ(Type(9, {{kTotal, "7"}}), 0);
  m_source->FetchRows();
  ExpectConsistent(*m_source, "the next block");
  ASSERT_EQ(m_source->GetDisplayedRowCount(), 400);
  EXPECT_EQ(Typed(kTotal, 349), "=[PRICE]*3");
  EXPECT_EQ(Shown(kTotal, 349), "1050.00");
  EXPECT_NE(Typed(kTotal, 9), "=[PRICE]*2");
  EXPECT_EQ(m_pRecord->m_formulaCells.GetSize(), 1 * 2 * 4);
}

INSTANTIATE_TEST_SUITE_P(Engines, GridSourceRowsTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace gridsource_rows_test
}  // namespace enginetest
