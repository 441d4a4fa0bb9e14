// The grid window sorting through its sort command over a real data source:
// numbers by value in either direction, texts in the locale's collation,
// and the rows' other cells moving with them, as the window reads them back
// after painting.
#include "LCGridFixture.h"

namespace grid_sort_command_test {

using enginetest::Engine;

class GridSortCommandTest : public lcgrid_fixture::LCGridFixture {};

TEST_P(GridSortCommandTest, SortColumnReordersWhatTheGridShows) {
  MakeEmployees(12);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_NE(pGrid, nullptr);
  ASSERT_TRUE(pGrid->GetDataSource()->IsAllFetched());
  auto column = [&](int c) {
    std::string out;
    for (long r = 0; r < 12; ++r) out += (r ? " " : "") + Cell(c, r);
    return out;
  };
  pGrid->SortColumn(0, 2);
  Shot();
  EXPECT_EQ(column(0), "12 11 10 9 8 7 6 5 4 3 2 1");
  EXPECT_EQ(Cell(1, 0), "name12");
  EXPECT_EQ(Cell(2, 0), "");  // row 12's CITY is NULL
  pGrid->SortColumn(1, 1);
  Shot();
  EXPECT_EQ(column(1), "name1 name10 name11 name12 name2 name3 name4 name5 name6 name7 name8 name9");
  EXPECT_EQ(column(0), "1 10 11 12 2 3 4 5 6 7 8 9");
  // The toggle mode sorts up, then turns the order around.
  pGrid->SortColumn(0, 0);
  Shot();
  EXPECT_EQ(column(0), "1 2 3 4 5 6 7 8 9 10 11 12");
  pGrid->SortColumn(0, 0);
  Shot();
  EXPECT_EQ(column(0), "12 11 10 9 8 7 6 5 4 3 2 1");
}

INSTANTIATE_TEST_SUITE_P(Engines, GridSortCommandTest, ::testing::Values(Engine::Sqlite), enginetest::EngineName);

}  // namespace grid_sort_command_test
