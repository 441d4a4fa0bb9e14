// The grid's operations for the program's other parts: layouts, row steps,
// filter conditions, and a file dropped on a cell.
#include <QFile>
#include <QTemporaryDir>

#include "LCGridFixture.h"
#include "engine/GridDataSource.h"

namespace lcgrid_rows_test {

using enginetest::Engine;

class LCGridRowsTest : public lcgrid_fixture::LCGridFixture {};

// Applying a layout in a new order shows the columns in it, each cell
// staying with its heading; a width of -1 fits the columns at the next
// paint.
TEST_P(LCGridRowsTest, ApplyingALayout) {
  MakeEmployees(3);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_NE(pGrid, nullptr);
  std::vector<CColumnLayout> layouts;
  pGrid->GetColumnLayout(layouts);
  ASSERT_EQ(layouts.size(), 3u);
  std::swap(layouts[0], layouts[2]);
  layouts[1].m_nWidth = -1;
  pGrid->SetColumnLayout(layouts);
  Shot();
  EXPECT_EQ(pGrid->GetLayout(0)->m_strHeading, "CITY");
  EXPECT_EQ(Cell(0, 1), "city2");
  EXPECT_EQ(Cell(2, 1), "2");
  EXPECT_GT(pGrid->GetLayout(1)->m_nWidth, 17) << "fitted";
  EXPECT_FALSE(pGrid->IsAllSelected()) << "the fit's own selection is cleared";
}

// Headings renamed in the Columns dialog, even to each other's names, keep
// each column's cells under its own layout.
TEST_P(LCGridRowsTest, RenamedHeadingsKeepTheirColumns) {
  MakeEmployees(3);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_NE(pGrid, nullptr);
  std::vector<CColumnLayout> layouts;
  pGrid->GetColumnLayout(layouts);
  ASSERT_EQ(layouts.size(), 3u);
  layouts[0].m_strHeading = "CITY";
  layouts[0].m_nWidth = 44;
  layouts[2].m_strHeading = "編號";
  pGrid->SetColumnLayout(layouts);
  EXPECT_EQ(pGrid->GetLayout(0)->m_strHeading, "CITY");
  EXPECT_EQ(pGrid->GetLayout(0)->m_nWidth, 44);
  EXPECT_EQ(Cell(0, 1), "2");
  EXPECT_EQ(Cell(1, 1), "name2");
  EXPECT_EQ(Cell(2, 1), "city2");
  // Moved and renamed at once.
  pGrid->GetColumnLayout(layouts);
  std::swap(layouts[0], layouts[2]);
  layouts[0].m_strHeading = "NAME";
  pGrid->SetColumnLayout(layouts);
  EXPECT_EQ(Cell(0, 1), "city2");
  EXPECT_EQ(Cell(1, 1), "name2");
  EXPECT_EQ(Cell(2, 1), "2");
}

// Stepping a selected row stops at both ends and tells when it lands on a
// deleted row; filter conditions are copied whole.
TEST_P(LCGridRowsTest, SteppingRowsAndFilterConditions) {
  MakeEmployees(3);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID", 0);
  ASSERT_NE(pGrid, nullptr);
  pGrid->SelectRow(1);
  pGrid->DeleteRows(1);
  pGrid->SelectRow(0);
  EXPECT_FALSE(pGrid->StepSelectedRow(TRUE)) << "row 1 is deleted";
  EXPECT_TRUE(pGrid->StepSelectedRow(TRUE));
  EXPECT_EQ(pGrid->GetSelectedRow(), 2);
  EXPECT_TRUE(pGrid->StepSelectedRow(TRUE));
  EXPECT_EQ(pGrid->GetSelectedRow(), 2) << "the last row stays";
  std::vector<CFilterCondition> conditions(3), out(7);
  conditions[1].m_strColumn = "NAME";
  pGrid->SetFilterConditions(conditions);
  pGrid->GetFilterConditions(out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1].m_strColumn, "NAME");
}

// A file dropped on a cell holds its path as the row's value (upper-cased
// for an upper-case column); a folder is refused with a message.
TEST_P(LCGridRowsTest, DroppingAFileOnACell) {
  MakeEmployees(2);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID", 0);
  ASSERT_NE(pGrid, nullptr);
  QTemporaryDir dir;
  QString path = dir.filePath("photo.png");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
  file.close();
  CRect rc = pGrid->GetCellRect(2, 1);
  pGrid->GetLayout(2)->m_bUpperCase = TRUE;
  EXPECT_EQ(pGrid->OnFileDragEnter(TRUE, 0, rc.CenterPoint()), DROPEFFECT(DROPEFFECT_COPY));
  EXPECT_TRUE(pGrid->OnFileDrop(path.toUtf8().constData(), rc.CenterPoint()));
  EXPECT_TRUE(pGrid->IsRowEdited());
  EXPECT_EQ(std::string(pGrid->GetEditValues()[2].GetString()), path.toUpper().toStdString());
  EXPECT_EQ(pGrid->OnFileDragEnter(TRUE, 0, rc.CenterPoint()), DROPEFFECT(DROPEFFECT_COPY));
  ExpectMessageBox(IDOK, "無法捨棄目錄");
  EXPECT_FALSE(pGrid->OnFileDrop(dir.path().toUtf8().constData(), rc.CenterPoint()));
  pGrid->SetAllowEdit(FALSE);
  EXPECT_EQ(pGrid->OnFileDragEnter(TRUE, 0, rc.CenterPoint()), DROPEFFECT(DROPEFFECT_NONE));
}

INSTANTIATE_TEST_SUITE_P(Engines, LCGridRowsTest, ::testing::Values(Engine::Sqlite), enginetest::EngineName);

}  // namespace lcgrid_rows_test
