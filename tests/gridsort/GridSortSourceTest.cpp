// Sorting and column order of a real grid data source: the display map
// follows the typed keys (NULLs first, numbers as numbers, texts in the
// locale's collation), equal rows keep their order, a key range can run
// backwards, a repeated sort does nothing unless forced, and rows marked
// deleted keep their place among the others.
#include "GridSourceFixture.h"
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
