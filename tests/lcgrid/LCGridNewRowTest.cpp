// The grid's rows while a new row is typed and after it is written or
// dropped: the keys never depend on where the pointer rests, a click lands
// on the row drawn under the pointer, the row commands follow what is
// held, refreshing never drops a kept row, and pasting goes through the
// cell editor or copies a whole row. On both engines: every case writes.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>

#include "LCGridFixture.h"
#include "engine/GridDataSource.h"
#include "win32/Shell.h"

namespace lcgrid_new_row_test {

using enginetest::Engine;

class LCGridNewRowTest : public lcgrid_fixture::LCGridFixture {
protected:
  using CRecordingGrid = lcgrid_fixture::CRecordingGrid;
  CRecordingGrid* Open(int nRows, int nSaveMode = 2) {
    MakeEmployees(nRows);
    return OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID", nSaveMode);
  }
  // The ID shown in the current cell's row (the new row's held one while
  // it is typed).
  std::string CurrentId() { return Cell(0, Current().second); }
  std::string SelectedId() { return Cell(0, m_pGrid->GetSelectedRow()); }
  // Starts a new row before display row nRow with ID and NAME typed.
  void TypeNewRow(long nRow, const char* id, const char* name) {
    m_pGrid->MoveCurrentCell(0, nRow, TRUE, TRUE);
    m_pGrid->InsertRow(FALSE, FALSE);
    ASSERT_TRUE(m_pGrid->IsInserting());
    Type(id);
    Key(Qt::Key_Tab);
    Type(name);
  }
  long Count() { return long(Rows("SELECT ID FROM " + T("EMP")).size()); }
  // The middle of column 1 of the row drawn k slots under the new row
  // (the current one).
  QPoint UnderNewRow(int k) {
    QPoint at = Mid(m_pGrid->GetCellRect(1, Current().second));
    return QPoint(at.x(), at.y() + k * m_pGrid->GetRowHeight());
  }
  // Rests the pointer there as far as the hint timer knows: it hit-tests
  // the row under the pointer.
  void RestPointer(QPoint at) {
    int cell[2];
    m_pGrid->HitTest(CPoint(at.x(), at.y()), cell, TRUE, FALSE);
  }
  // A sort moves the rows under the row the grid holds (typed into, only
  // opened, or new): it is written first, so its values stay with their
  // own row and never reach the row sorted into its place.
  void SortWithRowsHeld(int nSaveMode) {
    auto* pGrid = Open(4, nSaveMode);
    ASSERT_NE(pGrid, nullptr);
    // Typed into row 1, then sorted on NAME down.
    Click(CellPoint(1, 0));
    Type("x");
    Key(Qt::Key_Return);
    ASSERT_TRUE(pGrid->HasRowEditChanges());
    pGrid->SortColumn(1, 2);
    EXPECT_FALSE(pGrid->IsRowEdited());
    EXPECT_EQ(Cell(0, 0), "4");
    // Only opened, on row 4, then sorted on ID up and another row taken.
    pGrid->MoveCurrentCell(1, 0, TRUE, TRUE);
    Key(Qt::Key_F2);
    Key(Qt::Key_Escape);
    pGrid->SortColumn(0, 1);
    Click(CellPoint(1, 2));
    // A new row, then sorted on NAME up.
    TypeNewRow(1, "70", "a70");
    pGrid->SortColumn(1, 1);
    EXPECT_FALSE(pGrid->IsInserting());
    EXPECT_EQ(Cell(0, 0), "70");
    Click(CellPoint(1, 3));
    if (nSaveMode == 0) {
      ExpectMessageBox(IDOK, "將");
      pGrid->ExecuteCommand(gridUpdateAll);
      AfxPumpMessages();
    }
    EXPECT_FALSE(pGrid->IsRowEdited());
    EXPECT_EQ(Rows("SELECT ID, NAME FROM " + T("EMP") + " ORDER BY ID"),
              (std::vector<std::vector<std::string>>{
                  {"1", "name1x"}, {"2", "name2"}, {"3", "name3"}, {"4", "name4"}, {"70", "a70"}}));
  }
};

// Tab and the arrows inside a new row move within it or leave it by the
// keys alone, whatever row the pointer rested on when the hint timer last
// looked (it hit-tests the row drawn under the pointer).
TEST_P(LCGridNewRowTest, KeysInANewRowIgnoreThePointer) {
  auto* pGrid = Open(6);
  ASSERT_NE(pGrid, nullptr);
  TypeNewRow(2, "70", "seventy");
  // The pointer rests on the existing row the new row pushed down.
  RestPointer(UnderNewRow(1));
  Key(Qt::Key_Tab);
  EXPECT_TRUE(pGrid->IsInserting()) << "Tab stays in the new row";
  EXPECT_EQ(Current(), (std::pair<int, long>(2, 2)));
  EXPECT_EQ(Count(), 6);
  Type("town");
  Key(Qt::Key_Return);
  // Down leaves the new row for the row drawn below it.
  RestPointer(UnderNewRow(1));
  Key(Qt::Key_Down);
  EXPECT_FALSE(pGrid->IsInserting());
  EXPECT_EQ(Count(), 7);
  EXPECT_EQ(Rows("SELECT NAME, CITY FROM " + T("EMP") + " WHERE ID = 70"),
            (std::vector<std::vector<std::string>>{{"seventy", "town"}}));
  EXPECT_EQ(CurrentId(), "3") << "the row that stood below the new one";
  EXPECT_EQ(Cell(1, 2), "seventy");
}

// After a new row in mid-grid is written, a click on a cell or a row
// header several rows down lands on the row that was drawn there, and the
// row menu's Delete acts on it.
TEST_P(LCGridNewRowTest, ClicksBelowANewRowLandOnTheClickedRow) {
  auto* pGrid = Open(8);
  ASSERT_NE(pGrid, nullptr);
  pGrid->RowHeader(1);
  Shot();
  // With the new row before row 1, existing row k is drawn k slots under it.
  for (int k : {1, 3}) {
    SCOPED_TRACE(k);
    TypeNewRow(1, k == 1 ? "81" : "83", "new");
    const std::string want = Cell(0, k);
    Click(UnderNewRow(k));
    EXPECT_FALSE(pGrid->IsInserting());
    EXPECT_EQ(CurrentId(), want);
  }
  const long nBefore = Count();
  TypeNewRow(1, "85", "new");
  const std::string want = Cell(0, 3);
  Click(QPoint(pGrid->GetRowHeaderWidth() / 2, UnderNewRow(3).y()));
  ASSERT_TRUE(pGrid->IsRowSelection());
  EXPECT_EQ(SelectedId(), want);
  EXPECT_EQ(Count(), nBefore + 1);
  pGrid->DeleteRows(pGrid->GetSelectedRow());
  EXPECT_EQ(Rows("SELECT ID FROM " + T("EMP") + " WHERE ID = " + want), (std::vector<std::vector<std::string>>{}))
      << "the clicked row went";
  EXPECT_EQ(Count(), nBefore);
}

// Insert row, Insert copy and Delete row are greyed only while the row's
// held values differ from its stored ones: a typed edit written when its
// row was left leaves them enabled.
TEST_P(LCGridNewRowTest, RowCommandsFollowTheHeldChanges) {
  auto* pGrid = Open(3);
  ASSERT_NE(pGrid, nullptr);
  Click(CellPoint(1, 0));
  Type("x");
  Key(Qt::Key_Return);
  EXPECT_FALSE(pGrid->IsCommandEnabled(gridInsertRowEnable)) << "held";
  Key(Qt::Key_Down);
  EXPECT_EQ(Rows("SELECT NAME FROM " + T("EMP") + " WHERE ID = 1"), (std::vector<std::vector<std::string>>{{"name1x"}}));
  EXPECT_TRUE(pGrid->IsCommandEnabled(gridInsertRowEnable)) << "written";
  EXPECT_TRUE(pGrid->IsCommandEnabled(gridInsertCopyEnable));
  pGrid->SelectRow(2);
  EXPECT_TRUE(pGrid->IsCommandEnabled(gridDeleteRowEnable));
}

// Refresh keeps a new row the user goes on typing and a row the database
// refused, with their held values; it reads the rows again only once
// nothing is held.
TEST_P(LCGridNewRowTest, RefreshKeepsARowThatIsNotWritten) {
  auto* pGrid = Open(3);
  ASSERT_NE(pGrid, nullptr);
  Click(CellPoint(0, 1));
  pGrid->InsertRow(FALSE, FALSE);
  ASSERT_TRUE(pGrid->IsInserting());
  ExpectMessageBox(IDOK, "沒有指定任何直欄值");  // go on inserting
  pGrid->Refresh();
  EXPECT_TRUE(pGrid->IsInserting());
  // The key of another row: the database refuses the new row.
  pGrid->BeginCellEdit(0, 0);
  Type("2");
  Key(Qt::Key_Tab);
  Type("dup");
  ExpectMessageBox(IDOK, "");
  pGrid->Refresh();
  AfxPumpMessages();
  EXPECT_TRUE(pGrid->IsInserting()) << "the refused row is kept";
  EXPECT_EQ(std::string(pGrid->GetEditValues()[1].GetString()), "dup");
  EXPECT_EQ(Count(), 3);
  pGrid->EndInsert(FALSE);
  // An edit the database refuses: the key of another row.
  pGrid->TypeReplace(1);
  Click(CellPoint(0, 0));
  Type("2");
  Key(Qt::Key_Return);
  ExpectMessageBox(IDOK, "");
  pGrid->Refresh();
  AfxPumpMessages();
  EXPECT_TRUE(pGrid->IsRowEdited()) << "the refused edit is kept";
  EXPECT_EQ(std::string(pGrid->GetEditValues()[0].GetString()), "2");
  // Once put right, Refresh reads the rows again.
  pGrid->ExecuteCommand(gridRestoreRow);
  pGrid->Refresh();
  EXPECT_FALSE(pGrid->IsRowEdited());
  EXPECT_EQ(Cell(0, 0), "1");
}

// With the grid committing at the end, Update all writes the row still
// held with the others, and Restore all drops it with them: the rows that
// change places under it (a pending delete written, a pending new row
// dropped) never receive its values.
TEST_P(LCGridNewRowTest, UpdateAllAndRestoreAllTakeTheHeldRow) {
  auto* pGrid = Open(5, 0);
  ASSERT_NE(pGrid, nullptr);
  pGrid->SelectRow(0);
  pGrid->DeleteRows(0);
  ASSERT_EQ(pGrid->GetDataSource()->GetRowState(0), 1);
  Click(CellPoint(1, 2));
  Type("x");
  Key(Qt::Key_Return);
  ASSERT_TRUE(pGrid->IsRowEdited());
  ExpectMessageBox(IDOK, "將更新資料庫中的 1 列");
  EXPECT_TRUE(pGrid->ExecuteCommand(gridUpdateAll));
  AfxPumpMessages();
  EXPECT_FALSE(pGrid->IsRowEdited());
  EXPECT_EQ(Rows("SELECT ID, NAME FROM " + T("EMP") + " ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"2", "name2"}, {"3", "name3x"}, {"4", "name4"}, {"5", "name5"}}));

  // A pending new row at the top, then an edit held further down.
  pGrid->MoveCurrentCell(0, 0, TRUE, TRUE);
  pGrid->InsertRow(FALSE, FALSE);
  Type("50");
  Key(Qt::Key_Tab);
  Type("fifty");
  Key(Qt::Key_Return);
  Click(UnderNewRow(2));
  ASSERT_FALSE(pGrid->IsInserting());
  ASSERT_EQ(pGrid->GetDataSource()->GetRowState(0), 3);
  ASSERT_EQ(CurrentId(), "3");
  Type("y");
  Key(Qt::Key_Return);
  ASSERT_TRUE(pGrid->IsRowEdited());
  pGrid->ExecuteCommand(gridRestoreAll);
  EXPECT_FALSE(pGrid->IsRowEdited());
  Key(Qt::Key_Down);
  EXPECT_EQ(pGrid->GetRowCount(), 4);
  for (long r = 0; r < 4; ++r) EXPECT_EQ(pGrid->GetDataSource()->GetRowState(r), 0) << r;
  EXPECT_EQ(Cell(1, 1), "name3x");
  EXPECT_EQ(Cell(1, 2), "name4");
  EXPECT_FALSE(pGrid->IsCommandEnabled(gridUpdateAll)) << "nothing left to write";
}

// Launch on an ordinary cell hands the cell's text to the form's view,
// which runs it as a command line (a document opens with the desktop's
// program); the text typed into a held row is the one launched.
TEST_P(LCGridNewRowTest, LaunchRunsTheCellText) {
  auto* pGrid = Open(2);
  ASSERT_NE(pGrid, nullptr);
  std::vector<std::string> opened;
  SetShellOpener([&](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) -> INT_PTR {
    opened.push_back(file ? file : "");
    return 33;
  });
  Exec("UPDATE " + T("EMP") + " SET CITY = 'https://ex.org/a' WHERE ID = 1");
  pGrid->Refresh();
  Click(CellPoint(2, 0));
  ASSERT_TRUE(pGrid->IsCommandEnabled(gridLaunch));
  pGrid->ExecuteCommand(gridLaunch);
  Click(CellPoint(2, 1));
  pGrid->TypeReplace(1);
  Type("https://ex.org/b");
  Key(Qt::Key_Return);
  pGrid->ExecuteCommand(gridLaunch);
  SetShellOpener(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://ex.org/a", "https://ex.org/b"}));
}

// Ctrl+V with a cell current and no editor open pastes nothing; on a
// selected row after Ctrl+C of another row it starts a copy of that row.
TEST_P(LCGridNewRowTest, PasteCopiesRowsOnly) {
  auto* pGrid = Open(3);
  ASSERT_NE(pGrid, nullptr);
  QGuiApplication::clipboard()->setText("ID\tNAME\t\r\n-----\t-----\t\r\n9\tnine\t\r\n");
  Click(CellPoint(1, 1));
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_FALSE(pGrid->IsRowEdited());
  EXPECT_FALSE(pGrid->IsInserting());
  EXPECT_EQ(Cell(1, 1), "name2");
  EXPECT_EQ(Cell(1, 2), "name3");
  EXPECT_EQ(Count(), 3);
  pGrid->SelectRow(0);
  Key(Qt::Key_C, Qt::ControlModifier);
  pGrid->SelectRow(2);
  Key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(pGrid->IsInserting());
  EXPECT_EQ(std::string(pGrid->GetEditValues()[1].GetString()), "name1");
  pGrid->EndInsert(FALSE);
  // The copied row is the one pasted even after a new row pushed it down.
  pGrid->SetFocus();
  pGrid->SelectRow(1);
  Key(Qt::Key_C, Qt::ControlModifier);
  TypeNewRow(0, "60", "sixty");
  Key(Qt::Key_Return);
  Click(CellPoint(1, 2));
  ASSERT_FALSE(pGrid->IsInserting());
  pGrid->SetFocus();
  pGrid->SelectRow(3);
  Key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(pGrid->IsInserting());
  EXPECT_EQ(std::string(pGrid->GetEditValues()[1].GetString()), "name2");
}

TEST_P(LCGridNewRowTest, ASortWritesTheHeldRowFirst) { SortWithRowsHeld(2); }
TEST_P(LCGridNewRowTest, ASortTakesTheHeldRowBeforeUpdateAll) { SortWithRowsHeld(0); }

// A hex column takes hex digits only: a Chinese character is refused like
// any other non-digit.
TEST_P(LCGridNewRowTest, HexColumnsRefuseWideCharacters) {
  auto* pGrid = Open(1);
  ASSERT_NE(pGrid, nullptr);
  pGrid->GetLayout(1)->m_bHex = TRUE;
  Click(CellPoint(1, 0));
  Key(Qt::Key_F2);
  ASSERT_TRUE(pGrid->IsCellEditing());
  CCellEdit* pEdit = pGrid->GetCellEdit();
  ASSERT_NE(pEdit, nullptr);
  pEdit->SetWindowText("");
  for (UINT ch : {0x4E2DU, 0x6587U, 0x0141U, 0x2460U, 0x1F600U, UINT('a'), UINT('9')}) pEdit->SendMessage(WM_CHAR, ch, 0);
  CString text;
  pEdit->GetWindowText(text);
  EXPECT_EQ(std::string(text.GetString()), "a9");
}

INSTANTIATE_TEST_SUITE_P(Engines, LCGridNewRowTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         enginetest::EngineName);

}  // namespace lcgrid_new_row_test
