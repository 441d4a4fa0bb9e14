// The saved row conditions and sort order of a table-editing form, read
// back into the wizard's lists, and the captions a condition is shown with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "userdialogs/ObjectListPage.h"

namespace condition_text_test {

using Lines = std::vector<std::string>;

Lines LinesOf(const CStringArray& a) {
  Lines out;
  for (int i = 0; i < a.GetSize(); ++i) out.emplace_back(a[i].GetString());
  return out;
}

TEST(ConditionTextTest, WhereClauseSplitsAtConnectorsOutsideQuotesAndParentheses) {
  struct Case {
    const char* text;
    Lines sql;
    Lines display;
  } cases[] = {
      {"WHERE A = 1 And B LIKE '%x%'", {"WHERE  A = 1", "And B LIKE '%x%'"}, {"If  A 等於  1", "And B 包含 'x'"}},
      {"WHERE A = 'x And y' or (B = 1 and C = 2)",
       {"WHERE  A = 'x And y'", "Or (B = 1 and C = 2)"},
       {"If  A 等於  'x And y'", "Or (B 等於  1 and C = 2)"}},
      {"WHERE A < 1 and B >= 2 or C <> 3",
       {"WHERE  A < 1", "And B >= 2", "Or C <> 3"},
       {"If  A 小於 1", "And B 不小於 2", "Or C 不等於 3"}},
      {"WHERE C LIKE 'abc' Or C LIKE 'abc%' Or C LIKE '%abc'",
       {"WHERE  C LIKE 'abc'", "Or C LIKE 'abc%'", "Or C LIKE '%abc'"},
       {"If  C 等於  'abc'", "Or C 開頭是 'abc'", "Or C 結尾是 'abc'"}},
      {"WHERE COL NOT Is NULL", {"WHERE  COL NOT Is NULL"}, {"If  COL Is Not NULL"}},
      // The wizard's own text starts with a blank.
      {" WHERE A = 1 And B = 2", {"WHERE  A = 1", "And B = 2"}, {"If  A 等於  1", "And B 等於  2"}},
      // A column whose name holds the keywords is not cut.
      {"WHERE DIFF > 2", {"WHERE  DIFF > 2"}, {"If  DIFF 大於 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CStringArray display, sql;
    CObjectListPage::ParseWhereClause(display, sql, c.text);
    EXPECT_EQ(LinesOf(sql), c.sql);
    EXPECT_EQ(LinesOf(display), c.display);
  }
}

// The text the row-condition dialog writes (its connectors " AND " and
// " OR " after the blank that joins the conditions; BETWEEN's AND and the
// ORs of several values inside one condition) comes back as the conditions
// it was written from, and written again it reads the same.
TEST(ConditionTextTest, ConditionsTheDialogWroteComeBackOneByOne) {
  const Lines written = {"WHERE EMPNO > 1", " AND SALARY BETWEEN 1 AND 9", " OR NAME_EN = 'x' OR NAME_EN = 'y'",
                         " AND JOB LIKE 'A%' ESCAPE '\\'", " OR NOTE IS NULL"};
  std::string text;
  for (const std::string& line : written) text += " " + line;
  CStringArray display, sql;
  CObjectListPage::ParseWhereClause(display, sql, text.c_str());
  EXPECT_EQ(LinesOf(sql), (Lines{"WHERE  EMPNO > 1", "And SALARY BETWEEN 1 AND 9", "Or NAME_EN = 'x' OR NAME_EN = 'y'",
                                 "And JOB LIKE 'A%' ESCAPE '\\'", "Or NOTE IS NULL"}));
  EXPECT_EQ(display.GetSize(), 5);
  std::string again;
  for (int i = 0; i < sql.GetSize(); ++i) again += " " + std::string(sql[i].GetString());
  CStringArray display2, sql2;
  CObjectListPage::ParseWhereClause(display2, sql2, again.c_str());
  ASSERT_EQ(sql2.GetSize(), sql.GetSize());
  for (int i = 1; i < sql.GetSize(); ++i) EXPECT_EQ(sql2[i], sql[i]);
}

TEST(ConditionTextTest, OrderByGivesOneEntryPerColumn) {
  struct Case {
    const char* text;
    Lines entries;
  } cases[] = {
      {"ORDER BY A DESC, B", {"A DESC", "B"}},
      {"ORDER BY COALESCE(A, B) ASC,C", {"COALESCE(A, B) ASC", "C"}},
      {"ORDER BY X", {"X"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CStringArray entries;
    CObjectListPage::ParseOrderBy(entries, c.text);
    EXPECT_EQ(LinesOf(entries), c.entries);
  }
}

}  // namespace condition_text_test
