// Sorting and column order of a real grid data source: the display map
// follows the typed keys (NULLs first, numbers as numbers, texts in the
// locale's collation), equal rows keep their order, a key range can run
// backwards, a repeated sort does nothing unless forced, and rows marked
// deleted keep their place among the others.
#include <algorithm>
#include <string>
#include <vector>

#include "GridSourceFixture.h"
#include "engine/GridDataSourceSort.h"
#include "foundations/SqlTypes.h"
#include "win32/LocaleData.h"
#include "win32/MessageBoxResponder.h"

namespace enginetest {
namespace grid_sort_source_test {

class GridSortSourceTest : public GridSourceFixture {
protected:
  void TearDown() override {
    if (m_source) ExpectConsistent(*m_source, "the test's last step");
    m_source.reset();
    GridSourceFixture::TearDown();
  }

  // ITEMS: ID key, QTY (NULL on row 5), NAME in mixed case with a tie, and
  // PRICE; fetched in ID order.
  CGridDataSource* OpenItems(int nSaveMode = 2) {
    Exec("CREATE TABLE " + T("ITEMS") + " (ID INTEGER NOT NULL PRIMARY KEY, QTY INTEGER, NAME VARCHAR(20), PRICE DECIMAL(9,2))");
    Exec("INSERT INTO " + T("ITEMS") +
         " VALUES (1, 10, 'banana', 2.50), (2, 9, 'Apple', 12.00), (3, -3, 'cherry', 2.05), (4, 10, 'apple', 100.00),"
         " (5, NULL, 'Banana', -1.00), (6, 9, 'date', 2.50)");
    if (!OpenGridForm("table OWNER.ITEMS primary ID:INTEGER QTY:INTEGER? NAME:VARCHAR(20)? PRICE:DECIMAL(9,2)?",
                      "ITEMS.ID ITEMS.QTY ITEMS.NAME ITEMS.PRICE"))
      return nullptr;
    m_source = MakeSource("SELECT ID, QTY, NAME, PRICE FROM OWNER.ITEMS ORDER BY ID", nSaveMode);
    return m_source->Open(TRUE) ? m_source.get() : nullptr;
  }

  // The IDs in display order.
  std::string Ids() {
    std::string out;
    for (long r = 0; r < m_source->GetDisplayedRowCount(); ++r) out += (r ? " " : "") + RowTexts(*m_source, r)[0];
    return out;
  }

  std::unique_ptr<CGridDataSource> m_source;
};

TEST_P(GridSortSourceTest, SortsByTypedKeysAndKeepsTiesInOrder) {
  ASSERT_NE(OpenItems(), nullptr);
  struct Case {
    int nFirst, nLast, nDirection;
    const char* ids;
  } cases[] = {
      // Each sort starts from the order the one before left.
      {1, 1, 1, "5 3 2 6 1 4"},  // QTY: NULL first, -3, then 9 before 10; ties as fetched
      {1, 1, 2, "1 4 2 6 3 5"},  // descending: ties still in their former order
      {2, 2, 1, "4 2 1 5 3 6"},  // NAME ignoring case: apple/Apple, banana/Banana as they stood
      {3, 3, 1, "5 3 1 6 2 4"},  // PRICE as numbers: 2.05 < 2.50 < 12.00 < 100.00
      {1, 2, 1, "5 3 2 6 4 1"},  // QTY, then NAME among equal quantities
      {2, 1, 1, "2 4 5 1 3 6"},  // backwards range: NAME, then QTY (NULL first)
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(m_source->SortRows(c.nFirst, c.nLast, c.nDirection, TRUE)) << c.ids;
    ExpectConsistent(*m_source, "the sort");
    EXPECT_EQ(Ids(), c.ids) << c.nFirst << ".." << c.nLast << " direction " << c.nDirection;
  }
  // The values go with their rows.
  EXPECT_EQ(RowTexts(*m_source, 0), (std::vector<std::string>{"2", "9", "Apple", "12.00"}));
}

TEST_P(GridSortSourceTest, RepeatedSortOutOfRangeAndDeletedRows) {
  ASSERT_NE(OpenItems(0), nullptr);
  EXPECT_FALSE(m_source->SortRows(0, 4, 1, FALSE));
  EXPECT_FALSE(m_source->SortRows(-1, 0, 1, FALSE));
  EXPECT_EQ(Ids(), "1 2 3 4 5 6");
  ASSERT_TRUE(m_source->SortRows(3, 3, 2, FALSE));
  EXPECT_EQ(Ids(), "4 2 1 6 3 5");
  // A row deleted (kept shown until all changes are applied) sorts by its
  // values like the others.
  CUIntArray selection;
  selection.Add(1);
  ASSERT_TRUE(m_source->DeleteRows(selection));
  EXPECT_EQ(m_source->GetRowState(1), CGridRow::kDeleted);
  // The same sort again: nothing, unless forced.
  EXPECT_FALSE(m_source->SortRows(3, 3, 2, FALSE));
  ASSERT_TRUE(m_source->SortRows(1, 1, 1, FALSE));
  EXPECT_EQ(Ids(), "5 3 2 6 4 1");
  EXPECT_EQ(m_source->GetRowState(2), CGridRow::kDeleted);
  ASSERT_TRUE(m_source->SortRows(1, 1, 1, TRUE));
  EXPECT_EQ(Ids(), "5 3 2 6 4 1");
}

// Numbers of every form a column fetches sort as the typed comparison of
// their texts orders them (ties by former position), in both directions:
// each sort is checked against CompareSortItems over the cells' texts.
TEST_P(GridSortSourceTest, NumbersSortAsTheirTextsCompare) {
  Exec("CREATE TABLE " + T("NUMS") +
       " (ID INTEGER NOT NULL PRIMARY KEY, I INTEGER, B BIGINT, D DECIMAL(31,10), F FLOAT)");
  const char* rows[] = {
      "1, 0, 0, 0, 0",
      "2, -1, -9223372036854775807, -0.0000000001, -1.5",
      "3, 7, 9223372036854775807, 123456789012345678901.5, 1e300",
      "4, NULL, NULL, NULL, NULL",
      "5, 2147483647, 999999999999999999, 0.05, 0.1",
      "6, -2147483647, -999999999999999999, -100, -0.25",
      "7, 7, 1000000000000000000, 100.0000000001, 3.0000000000000004",
      "8, 12, 12, 12.5, 12.5",
      "9, -12, -12, -12.5, -12.5",
      "10, 7, 5, 99999999999999999999.9999999999, 2.5e-7",
      "11, 0, 0, -0.5, -0.0",
      "12, 12, 12, 12.50, 12.5",
  };
  for (const char* row : rows) Exec("INSERT INTO " + T("NUMS") + " VALUES (" + row + ")");
  ASSERT_NE(OpenGridForm("table OWNER.NUMS primary ID:INTEGER I:INTEGER? B:BIGINT? D:DECIMAL(31,10)? F:FLOAT?",
                         "NUMS.ID NUMS.I NUMS.B NUMS.D NUMS.F"),
            nullptr);
  m_source = MakeSource("SELECT ID, I, B, D, F FROM OWNER.NUMS ORDER BY ID");
  ASSERT_TRUE(m_source->Open(TRUE));
  for (int nColumn = 1; nColumn <= 4; ++nColumn) {
    for (int nDirection : {1, 2}) {
      // The order the typed comparison gives, from the order the last sort left.
      const long nRows = m_source->GetDisplayedRowCount();
      std::vector<CGridSortItem> items(static_cast<size_t>(nRows));
      CWordArray types;
      m_source->GetColumnTypes(types);
      for (long r = 0; r < nRows; ++r) {
        items[size_t(r)].m_keyTexts.Add(RowTexts(*m_source, r)[size_t(nColumn)].c_str());
        items[size_t(r)].m_keyTypes.Add(WORD(SqlBaseType(types[nColumn])));
        items[size_t(r)].m_nPosition = int(r);
        items[size_t(r)].m_bAscending = nDirection == 1;
        items[size_t(r)].m_nRowIndex = std::stoi(RowTexts(*m_source, r)[0]);
      }
      std::sort(items.begin(), items.end(), [](CGridSortItem& a, CGridSortItem& b) { return CompareSortItems(a, b) < 0; });
      std::string expected;
      for (const CGridSortItem& item : items) expected += (expected.empty() ? "" : " ") + std::to_string(item.m_nRowIndex);
      ASSERT_TRUE(m_source->SortRows(nColumn, nColumn, nDirection, TRUE));
      ExpectConsistent(*m_source, "the sort");
      EXPECT_EQ(Ids(), expected) << "column " << nColumn << " direction " << nDirection;
    }
  }
}

// Moving columns changes only which column shows where.
TEST_P(GridSortSourceTest, ReorderColumns) {
  ASSERT_NE(OpenItems(), nullptr);
  CWordArray order;
  for (WORD w : {3, 0, 2, 1}) order.Add(w);
  EXPECT_TRUE(m_source->ReorderColumns(order));
  EXPECT_EQ(RowTexts(*m_source, 0), (std::vector<std::string>{"2.50", "1", "banana", "10"}));
  CString name;
  m_source->GetColumnName(0, name);
  EXPECT_EQ(name.str(), "PRICE");
  // Again, from the new order: the first two change places.
  order.RemoveAll();
  for (WORD w : {1, 0, 2, 3}) order.Add(w);
  m_source->ReorderColumns(order);
  EXPECT_EQ(RowTexts(*m_source, 0), (std::vector<std::string>{"1", "2.50", "banana", "10"}));
  // Sorting by a display column uses the column shown there.
  ASSERT_TRUE(m_source->SortRows(1, 1, 1, TRUE));
  EXPECT_EQ(Ids(), "5 3 1 6 2 4");
  EXPECT_EQ(m_source->GetTextColumnLength(2), 20);
  EXPECT_EQ(m_source->GetTextColumnLength(0), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, GridSortSourceTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace grid_sort_source_test
}  // namespace enginetest
