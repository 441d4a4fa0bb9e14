// The grid's row filter over real rows on both engines: each kind of
// condition on text, number, date and NULL cells, AND and OR joins, the
// highlighting mode and its counts, and rows deleted before the filter.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

#include "GridSourceFixture.h"
#include "win32/MessageBoxResponder.h"

namespace enginetest {
namespace gridsource_filter_test {

struct Cond {
  const char* column;
  SHORT code;
  const char* value1;
  const char* value2 = "";
  LONG connector = 1;  // 1 OR, 0 AND (to the condition before)
  LONG sense = 1;
};

class GridSourceFilterTest : public GridSourceFixture {
protected:
  void TearDown() override {
    if (m_source) ExpectConsistent(*m_source, "the test's last step");
    m_source.reset();
    GridSourceFixture::TearDown();
  }

  // ITEMS: ID, NAME, PRICE DECIMAL(10,2), MADE DATE; row 3 has no price,
  // row 4 neither name nor date.
  CGridDataSource* OpenItems(int nSaveMode = 2) {
    Exec("CREATE TABLE " + T("ITEMS") +
         " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), PRICE DECIMAL(10,2), MADE DATE)");
    Exec("INSERT INTO " + T("ITEMS") +
         " VALUES (1,'Abc',150,'2024-01-05'),(2,'xAb',99.5,'2023-12-31'),(3,'ab ab',NULL,'2024-03-01'),"
         "(4,NULL,5,NULL)");
    if (!OpenGridForm("table OWNER.ITEMS primary ID:INTEGER NAME:VARCHAR(20)? PRICE:DECIMAL(10,2)? MADE:DATE?",
                      "ITEMS.ID ITEMS.NAME ITEMS.PRICE ITEMS.MADE"))
      return nullptr;
    m_source = MakeSource("SELECT ID, NAME, PRICE, MADE FROM OWNER.ITEMS ORDER BY ID", nSaveMode);
    return m_source->Open(TRUE) ? m_source.get() : nullptr;
  }

  void SetFilter(const std::vector<Cond>& conds, BOOL bOnlyMatching = TRUE) {
    m_pRecord->m_filterConditions.clear();
    for (const Cond& c : conds) {
      CFilterCondition f;
      f.m_strColumn = c.column;
      f.m_nCondition = c.code;
      f.m_strValue1 = c.value1;
      f.m_strValue2 = c.value2;
      f.m_nConnector = c.connector;
      f.m_nSense = c.sense;
      m_pRecord->m_filterConditions.push_back(f);
    }
    m_pRecord->m_bShowOnlyMatchingRows = bOnlyMatching;
    m_source->ApplyFilter();
    ExpectConsistent(*m_source, "the filter");
  }

  // The IDs of the displayed rows.
  std::string ShownIds() {
    std::string ids;
    for (long r = 0; r < m_source->GetDisplayedRowCount(); ++r) ids += RowTexts(*m_source, r)[0] + " ";
    return ids;
  }

  std::unique_ptr<CGridDataSource> m_source;
};

TEST_P(GridSourceFilterTest, EachConditionKindOnTypedColumns) {
  ASSERT_NE(OpenItems(), nullptr);
  struct Case {
    std::vector<Cond> conds;
    const char* shown;
  } cases[] = {
      {{{"PRICE", 9, "100"}}, "1 "},
      // A comparison with a NULL cell is unknown, negated or not.
      {{{"PRICE", 9, "100", "", 1, 0}}, "2 4 "},
      {{{"PRICE", 11, "99.5"}}, "4 "},
      {{{"PRICE", 12, "99.5"}}, "2 4 "},
      {{{"PRICE", 10, "99.50"}}, "1 2 "},
      {{{"ID", 7, "2"}}, "2 "},
      {{{"ID", 8, "2"}}, "1 3 4 "},
      {{{"ID", 13, "1", "3"}}, "1 2 3 "},
      {{{"ID", 13, "2", "3", 1, 0}}, "1 4 "},
      {{{"NAME", 15, "Ab"}}, "1 "},
      {{{"NAME", 16, "Ab"}}, "2 "},
      {{{"NAME", 16, "ab"}}, "3 "},
      {{{"NAME", 16, "ab", "", 1, 0}}, "1 2 "},
      // Typed numbers keep their digits, also against whole numbers.
      {{{"ID", 9, "2.999"}}, "3 4 "},
      {{{"ID", 7, "2.995"}}, ""},
      {{{"ID", 13, "1.5", "3.5"}}, "2 3 "},
      {{{"PRICE", 7, "99.50"}}, "2 "},
      {{{"NAME", 14, "b"}}, "1 2 3 "},
      {{{"MADE", 10, "2024-01-01"}}, "1 3 "},
      {{{"MADE", 7, "2023-12-31"}}, "2 "},
      {{{"MADE", 13, "2023-12-31", "2024-01-05"}}, "1 2 "},
      {{{"PRICE", 23, ""}}, "3 "},
      {{{"NAME", 24, ""}}, "1 2 3 "},
      {{{"NAME", 14, "b"}, {"PRICE", 9, "100", "", 0}}, "1 "},
      {{{"PRICE", 9, "100"}, {"ID", 7, "4", "", 1}}, "1 4 "},
      // A condition on a column the grid does not show is left out.
      {{{"NOSUCH", 7, "1"}, {"ID", 7, "3", "", 0}}, "3 "},
      {{}, "1 2 3 4 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.shown));
    SetFilter(c.conds);
    EXPECT_EQ(ShownIds(), c.shown);
    const std::string shown = c.shown;
    const long nShown = long(std::count(shown.begin(), shown.end(), ' '));
    EXPECT_EQ(m_source->GetDisplayedRowCount(), nShown);
    EXPECT_EQ(m_source->GetMatchedRowCount(), c.conds.empty() ? 4 : nShown);
    EXPECT_EQ(m_source->GetFetchedRowCount(), 4);
  }
}

// AND binds tighter than OR, as in SQL: each OR starts a group of
// conditions that must all hold, and a row matches when one group does.
TEST_P(GridSourceFilterTest, AndBindsTighterThanOr) {
  ASSERT_NE(OpenItems(), nullptr);
  struct Case {
    std::vector<Cond> conds;
    const char* shown;
  } cases[] = {
      {{{"ID", 7, "1"}, {"ID", 7, "2", "", 0}, {"ID", 7, "3", "", 1}}, "3 "},
      {{{"NAME", 14, "b"}, {"PRICE", 9, "100", "", 0}, {"ID", 7, "4", "", 1}}, "1 4 "},
      {{{"ID", 7, "4"}, {"NAME", 14, "b", "", 1}, {"PRICE", 9, "100", "", 0}}, "1 4 "},
      {{{"ID", 9, "1"}, {"ID", 11, "4", "", 0}, {"ID", 7, "1", "", 1}, {"NAME", 15, "A", "", 0}}, "1 2 3 "},
      {{{"ID", 7, "1"}, {"ID", 7, "2", "", 1}, {"ID", 7, "3", "", 1}, {"ID", 7, "3", "", 0}}, "1 2 3 "},
      // A group whose only condition cannot be tested says nothing.
      {{{"ID", 7, "1"}, {"NOSUCH", 7, "1", "", 1}}, "1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.shown));
    for (BOOL bOnly : {TRUE, FALSE}) {
      SetFilter(c.conds, bOnly);
      if (bOnly) {
        EXPECT_EQ(ShownIds(), c.shown);
      }
      const std::string shown = c.shown;
      EXPECT_EQ(m_source->GetMatchedRowCount(), long(std::count(shown.begin(), shown.end(), ' ')));
    }
  }
}

// The filter against the engine itself: random conditions of the filter
// dialog's kinds, senses and connectors over a table of mixed values with
// NULLs keep the rows the same condition as a WHERE clause selects.
// ORLUND_SEARCH_COUNT sets how many filters are tried, ORLUND_SEARCH_SEED
// the seed (printed on failure).
TEST_P(GridSourceFilterTest, KeepsTheRowsTheEnginesWhereSelects) {
  const char* pszCount = std::getenv("ORLUND_SEARCH_COUNT");
  const char* pszSeed = std::getenv("ORLUND_SEARCH_SEED");
  const int nCount = pszCount ? std::max(1, std::atoi(pszCount)) : 150;
  const unsigned nSeed = pszSeed ? unsigned(std::strtoul(pszSeed, nullptr, 10)) : 20261216u;
  SCOPED_TRACE(::testing::Message() << "ORLUND_SEARCH_SEED=" << nSeed);
  std::mt19937 rng(nSeed);
  auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };

  // Integers, decimals with up to two places, short words and dates, a
  // fifth of them NULL.
  const char* words[] = {"a", "b", "ab", "ba", "aab", "bab", "abb", "bb"};
  const int nRows = 30;
  std::string values;
  for (int id = 1; id <= nRows; ++id) {
    auto orNull = [&](const std::string& v) { return pick(5) == 0 ? std::string("NULL") : v; };
    char date[48];
    snprintf(date, sizeof date, "'2024-%02d-%02d'", 1 + pick(3), 1 + pick(28));
    values += (id > 1 ? "," : "") + std::string("(") + std::to_string(id) + "," + orNull(std::to_string(pick(11) - 5)) +
              "," + orNull(std::to_string(pick(601) - 300) + ".0" + std::to_string(pick(10)).substr(0, 1)) + "," +
              orNull(std::string("'") + words[pick(8)] + "'") + "," + orNull(date) + ")";
  }
  Exec("CREATE TABLE " + T("MIX") + " (ID INTEGER NOT NULL PRIMARY KEY, N INTEGER, D DECIMAL(10,2), W VARCHAR(8), "
       "DT DATE)");
  Exec("INSERT INTO " + T("MIX") + " VALUES " + values);
  ASSERT_TRUE(OpenGridForm("table OWNER.MIX primary ID:INTEGER N:INTEGER? D:DECIMAL(10,2)? W:VARCHAR(8)? DT:DATE?",
                           "MIX.ID MIX.N MIX.D MIX.W MIX.DT"));
  m_source = MakeSource("SELECT ID, N, D, W, DT FROM OWNER.MIX ORDER BY ID");
  ASSERT_TRUE(m_source->Open(TRUE));
  ASSERT_EQ(m_source->GetFetchedRowCount(), nRows);

  // A value for a column: as SQL writes it and as a user types it.
  auto number = [&](bool bDecimal) {
    const int n = pick(13) - 6;
    if (!bDecimal || pick(2)) return std::to_string(n);
    const char* fractions[] = {".5", ".25", ".999", ".0", ".50"};
    return (n < 0 ? "-" : "") + std::to_string(std::abs(n)) + fractions[pick(5)];
  };
  struct Typed {
    std::string sql, typed;
  };
  auto value = [&](const char* column) -> Typed {
    if (!std::strcmp(column, "W")) {
      const std::string w = words[pick(8)];
      return {"'" + w + "'", w};
    }
    if (!std::strcmp(column, "DT")) {
      const int m = 1 + pick(3), d = 1 + pick(28);
      char iso[48], usa[48];
      snprintf(iso, sizeof iso, "2024-%02d-%02d", m, d);
      snprintf(usa, sizeof usa, "%02d/%02d/2024", m, d);
      return {std::string("'") + iso + "'", pick(2) ? iso : usa};
    }
    const std::string n = number(!std::strcmp(column, "D") || pick(3) == 0);
    return {n, n};
  };
  const char* columns[] = {"N", "D", "W", "DT"};
  const SHORT numberCodes[] = {7, 9, 10, 11, 12, 13, 23};
  const SHORT textCodes[] = {7, 9, 10, 11, 12, 13, 14, 15, 16, 23};
  for (int nTry = 0; nTry < nCount; ++nTry) {
    std::vector<Cond> conds;
    std::vector<std::string> keep;  // the typed texts the conditions point at
    keep.reserve(16);
    std::string where;
    const int nConds = 1 + pick(4);
    for (int i = 0; i < nConds; ++i) {
      const char* column = columns[pick(4)];
      const bool bText = !std::strcmp(column, "W");
      const SHORT code = bText ? textCodes[pick(10)] : numberCodes[pick(7)];
      Typed v1 = value(column), v2 = value(column);
      const LONG connector = pick(2), sense = pick(3) ? 1 : 0;
      std::string test;
      const std::string plain = v1.sql.substr(bText ? 1 : 0, bText ? v1.sql.size() - 2 : std::string::npos);
      switch (code) {
        case 7: test = std::string(column) + " = " + v1.sql; break;
        case 9: test = std::string(column) + " > " + v1.sql; break;
        case 10: test = std::string(column) + " >= " + v1.sql; break;
        case 11: test = std::string(column) + " < " + v1.sql; break;
        case 12: test = std::string(column) + " <= " + v1.sql; break;
        case 13: test = std::string(column) + " BETWEEN " + v1.sql + " AND " + v2.sql; break;
        case 14: test = std::string(column) + " LIKE '%" + plain + "%'"; break;
        case 15: test = std::string(column) + " LIKE '" + plain + "%'"; break;
        case 16: test = std::string(column) + " LIKE '%" + plain + "'"; break;
        default: test = std::string(column) + " IS NULL"; break;
      }
      if (!sense) test = "NOT (" + test + ")";
      where += (i == 0 ? "" : connector ? " OR " : " AND ") + std::string("(") + test + ")";
      keep.push_back(code == 23 ? std::string() : v1.typed);
      keep.push_back(code == 13 ? v2.typed : std::string());
      conds.push_back({column, code, keep[keep.size() - 2].c_str(), keep.back().c_str(), connector, sense});
    }
    SCOPED_TRACE(where);
    SetFilter(conds);
    std::string expected;
    for (const auto& row : Rows("SELECT ID FROM " + T("MIX") + " WHERE " + where + " ORDER BY ID"))
      expected += row[0] + " ";
    std::vector<std::string> shown;
    std::string got;
    for (long r = 0; r < m_source->GetDisplayedRowCount(); ++r) shown.push_back(RowTexts(*m_source, r)[0]);
    std::sort(shown.begin(), shown.end(), [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
    for (const std::string& id : shown) got += id + " ";
    ASSERT_EQ(got, expected);
  }
}

// Highlighting keeps every row in view and marks (and counts) the
// matching ones.
TEST_P(GridSourceFilterTest, HighlightingMarksMatchingRows) {
  ASSERT_NE(OpenItems(), nullptr);
  SetFilter({{"NAME", 14, "b"}}, FALSE);
  EXPECT_EQ(ShownIds(), "1 2 3 4 ");
  EXPECT_EQ(m_source->GetMatchedRowCount(), 3);
  std::vector<int> marks;
  for (long r = 0; r < 4; ++r) {
    CString text;
    int nMatched = -1;
    m_source->GetCellText(2, r, text, nMatched, TRUE);
    marks.push_back(nMatched);
  }
  EXPECT_EQ(marks, (std::vector<int>{1, 1, 1, 0}));
  SetFilter({}, FALSE);
  EXPECT_EQ(m_source->GetMatchedRowCount(), 0);
}

// The rows a filter leaves keep the order of the last sort.
TEST_P(GridSourceFilterTest, TheLastSortHoldsAfterFiltering) {
  ASSERT_NE(OpenItems(), nullptr);
  ASSERT_TRUE(m_source->SortRows(2, 2, 2, FALSE));
  EXPECT_EQ(ShownIds(), "1 2 4 3 ");
  SetFilter({{"ID", 8, "2"}});
  EXPECT_EQ(ShownIds(), "1 4 3 ");
  SetFilter({});
  EXPECT_EQ(ShownIds(), "1 2 4 3 ");
}

// A row deleted at once (save mode 2) never comes back through the filter;
// one waiting for Update All (save mode 0) is shown only while every row
// is shown, and matches nothing.
TEST_P(GridSourceFilterTest, DeletedRowsStayOut) {
  for (int nSaveMode : {2, 0}) {
    SCOPED_TRACE(nSaveMode);
    if (m_source) {
      m_source.reset();
      Exec("DROP TABLE " + T("ITEMS"));
    }
    ASSERT_NE(OpenItems(nSaveMode), nullptr);
    EXPECT_EQ(m_source->DeleteRow(0), 1);
    SetFilter({{"ID", 10, "1"}});
    EXPECT_EQ(ShownIds(), "2 3 4 ");
    EXPECT_EQ(m_source->GetDisplayedRowCount(), 3);
    SetFilter({{"ID", 10, "1"}}, FALSE);
    EXPECT_EQ(ShownIds(), nSaveMode == 2 ? "2 3 4 " : "1 2 3 4 ");
    EXPECT_EQ(m_source->GetMatchedRowCount(), 3);
    SetFilter({});
    EXPECT_EQ(ShownIds(), nSaveMode == 2 ? "2 3 4 " : "1 2 3 4 ");
  }
}

// Update All writes every pending row, also those the filter keeps out of
// view (an edit that no longer matches, a delete): none stays pending
// unseen. The filter holds again afterwards.
TEST_P(GridSourceFilterTest, UpdateAllWritesTheRowsTheFilterHides) {
  ASSERT_NE(OpenItems(0), nullptr);
  CStringArray texts = EditTexts(*m_source, 0, {{1, "Zed"}});
  ASSERT_EQ(m_source->UpdateRowValues(0, texts, FALSE), 0);
  EXPECT_EQ(m_source->DeleteRow(3), 1);
  SetFilter({{"NAME", 15, "x"}});
  ASSERT_EQ(ShownIds(), "2 ");
  ExpectMessageBox(IDOK, "將更新資料庫中的 1 列，並且\n將刪除資料庫中的 1 列。");
  int position[2] = {-9, -9};
  BOOL bCancelled = FALSE;
  EXPECT_TRUE(m_source->ApplyAllChanges(position, bCancelled));
  ExpectConsistent(*m_source, "Update All");
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_FALSE(m_source->HasPendingChanges());
  EXPECT_EQ(Rows("SELECT ID, NAME FROM " + T("ITEMS") + " ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"1", "Zed"}, {"2", "xAb"}, {"3", "ab ab"}}));
  EXPECT_EQ(ShownIds(), "2 ");
}

// Reverting all changes reverts those the filter keeps out of view too: a
// hidden row loses its edit and its formula, a hidden delete is undone, and
// the next Update All writes none of them. The filter holds again.
TEST_P(GridSourceFilterTest, RevertAllRevertsTheRowsTheFilterHides) {
  ASSERT_NE(OpenItems(0), nullptr);
  CStringArray texts = EditTexts(*m_source, 0, {{1, "Zed"}, {2, "=[ID]*7"}});
  ASSERT_EQ(m_source->UpdateRowValues(0, texts, FALSE), 0);
  EXPECT_EQ(m_source->DeleteRow(3), 1);
  SetFilter({{"NAME", 15, "x"}});
  ASSERT_EQ(ShownIds(), "2 ");
  EXPECT_EQ(m_source->RevertAllChanges(), 1);
  ExpectConsistent(*m_source, "reverting all changes");
  EXPECT_EQ(ShownIds(), "2 ");
  EXPECT_FALSE(m_source->HasPendingChanges());
  SetFilter({});
  EXPECT_EQ(ShownIds(), "1 2 3 4 ");
  EXPECT_EQ(RowTexts(*m_source, 0)[1], "Abc");
  EXPECT_FALSE(m_source->HasCellFormula(2, 0));
  int position[2] = {-9, -9};
  BOOL bCancelled = FALSE;
  EXPECT_TRUE(m_source->ApplyAllChanges(position, bCancelled));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Rows("SELECT ID, NAME FROM " + T("ITEMS") + " ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"1", "Abc"}, {"2", "xAb"}, {"3", "ab ab"}, {"4", "NULL"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, GridSourceFilterTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace gridsource_filter_test
}  // namespace enginetest
