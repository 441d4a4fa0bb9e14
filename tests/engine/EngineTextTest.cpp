// The engine's text helpers: statement spelling, the operator language of
// query-by-form fields, literals by column type, LIKE escapes, decimal
// precision and scale, and the forms of the search's SELECT.
#include <gtest/gtest.h>

#include "engine/EngineText.h"
#include "foundations/SqlTypes.h"
#include "commonui/ListHelpers.h"
#include "tests/fixtures/UserLocale.h"

namespace {

TEST(EngineText, NormalizeStatementTextFoldsBlanksOutsideQuotes) {
  const struct {
    const char* in;
    BOOL upper;
    const char* out;
  } cases[] = {
      {"select  a ,b\nfrom T where x = 'a  b'", TRUE, "SELECT A,B FROM T WHERE X='a  b'"},
      {"  select\r\n*  from t  ", FALSE, "select * from t"},
      {"a = \"x , y\" , b", TRUE, "A=\"x , y\",B"},
      {"名稱 =  '值'", TRUE, "名稱='值'"},
  };
  for (const auto& c : cases) {
    CString s(c.in);
    NormalizeStatementText(s, c.upper);
    EXPECT_STREQ(s, c.out) << c.in;
  }
}

TEST(EngineText, SearchTextOperatorsAndWildcards) {
  const struct {
    const char* typed;
    short type;
    const char* op;
    const char* value;
  } cases[] = {
      {"[Smi", SQLTYPE_VARCHAR, " LIKE ", "Smi%"},
      {"]son", SQLTYPE_VARCHAR, " LIKE ", "%son"},
      {"~S_th", SQLTYPE_VARCHAR, " LIKE ", "S_th"},
      {"A*", SQLTYPE_VARCHAR, " LIKE ", "A%"},
      {"=A*", SQLTYPE_VARCHAR, "=", "A*"},
      {"^X", SQLTYPE_VARCHAR, "<>", "X"},
      {"<5", SQLTYPE_INTEGER, "<", "5"},
      {">=7", SQLTYPE_INTEGER, ">", "=7"},
      {"Ann", SQLTYPE_VARCHAR, "=", "Ann"},
      {"Ann", SQLTYPE_LONG_VARCHAR + 1, " LIKE ", "Ann"},
      {"50\xEF\xBC\x85", SQLTYPE_VARCHAR, " LIKE ", "50\xEF\xBC\x85"},
  };
  for (const auto& c : cases) {
    CString op, value;
    ParseSearchText(c.typed, c.type, op, value);
    EXPECT_STREQ(op, c.op) << c.typed;
    EXPECT_STREQ(value, c.value) << c.typed;
  }
}

TEST(EngineText, LiteralsByColumnType) {
  const struct {
    const char* text;
    short type;
    char quote;
    char decimal;
    BOOL ok;
    const char* literal;
  } cases[] = {
      {"O'Neil", SQLTYPE_VARCHAR, '\'', '.', TRUE, "'O''Neil'"},
      {"say \"hi\"", SQLTYPE_CHAR, '"', '.', TRUE, "\"say \"\"hi\"\"\""},
      {"2024-02-29", SQLTYPE_DATE + 1, '\'', '.', TRUE, "'2024-02-29'"},
      {"12/31/2001", SQLTYPE_DATE, '\'', '.', TRUE, "'2001-12-31'"},
      {"2024-13-45x", SQLTYPE_DATE, '\'', '.', FALSE, ""},
      // A day the calendar lacks is no date, as a form's field reads it.
      {"2020-02-31", SQLTYPE_DATE, '\'', '.', FALSE, ""},
      {"02/30/2021", SQLTYPE_DATE, '\'', '.', FALSE, ""},
      {"2021-02-29-10.00.00.000000", SQLTYPE_TIMESTAMP, '\'', '.', FALSE, ""},
      {"13.05.09", SQLTYPE_TIME, '\'', '.', TRUE, "'13.05.09'"},
      // A time of day in the regional style; a date or a number is no time.
      {"12:30", SQLTYPE_TIME, '\'', '.', TRUE, "'12.30.00'"},
      {"12.30", SQLTYPE_TIME, '\'', '.', TRUE, "'12.30.00'"},
      {"2020-12-31", SQLTYPE_TIME, '\'', '.', FALSE, ""},
      {"1.5", SQLTYPE_TIME, '\'', '.', FALSE, ""},
      {"2001-12-31-23.59.59.000001", SQLTYPE_TIMESTAMP, '\'', '.', TRUE, "'2001-12-31-23.59.59.000001'"},
      {"1,234.50", SQLTYPE_DECIMAL, '\'', '.', TRUE, "1234.50"},
      // A DECIMAL's exponent moves the separator: every digit kept.
      {"1.5E3", SQLTYPE_DECIMAL, '\'', '.', TRUE, "1500"},
      {"-1.2345678901234567E-3", SQLTYPE_DECIMAL, '\'', '.', TRUE, "-0.0012345678901234567"},
      {"12.5E-1", SQLTYPE_DECIMAL, '\'', ',', TRUE, "1,25"},
      {"2.5", SQLTYPE_DECIMAL, '\'', ',', TRUE, "2,5"},
      {"-42", SQLTYPE_INTEGER, '\'', '.', TRUE, "-42"},
      // Nothing but a number reaches SQL for a numeric column.
      {"'); DELETE FROM T --", SQLTYPE_INTEGER, '\'', '.', FALSE, ""},
      {"--5", SQLTYPE_INTEGER, '\'', '.', FALSE, ""},
      {"abc", SQLTYPE_FLOAT, '\'', '.', FALSE, ""},
  };
  for (const auto& c : cases) {
    CString s(c.text);
    EXPECT_EQ(BuildSqlLiteral(s, c.type, c.quote, c.decimal), c.ok) << c.text;
    EXPECT_STREQ(s, c.literal) << c.text;
  }
}

// The programs' own C library locale is the user's but for its numbers: a
// DECIMAL typed with an exponent in a comma style is its value in SQL.
TEST(EngineText, ExponentLiteralInCommaStyles) {
  for (const char* name : {"de_DE"}) {
    CUserLocaleScope scope(name);
    ASSERT_TRUE(scope.Taken()) << name;
    for (const auto& [text, literal] : {std::pair{"1,5E3", "1500"}, std::pair{"-2,5e-2", "-0.025"}}) {
      CString s(text);
      EXPECT_TRUE(BuildSqlLiteral(s, SQLTYPE_DECIMAL, '\'', '.')) << name << " " << text;
      EXPECT_STREQ(s, literal) << name << " " << text;
    }
  }
}

TEST(EngineText, LikeEscapesOnlyLongStrings) {
  CString escape, literal("'50%'");
  EXPECT_TRUE(EscapeLikeLiteral(SQLTYPE_LONG_VARCHAR, escape, literal));
  EXPECT_STREQ(literal, "'50\\%'");
  EXPECT_STREQ(escape, " ESCAPE '\\'");
  literal = "'50%'";
  EXPECT_FALSE(EscapeLikeLiteral(SQLTYPE_VARCHAR, escape, literal));
  EXPECT_STREQ(literal, "'50%'");
  EXPECT_TRUE(escape.IsEmpty());
}

TEST(EngineText, DecimalDigits) {
  const struct {
    const char* in;
    const char* trimmed;
  } zeros[] = {{"1200", "12"}, {"1020", "102"}, {"000", ""}, {"5", "5"}};
  for (const auto& z : zeros) {
    CString s(z.in);
    TrimTrailingZeros(s);
    EXPECT_STREQ(s, z.trimmed) << z.in;
  }
  int nPrecision = 0, nScale = 0;
  DecimalPrecisionScale("1234,5600", ',', nPrecision, nScale);
  EXPECT_EQ(nPrecision, 8);
  EXPECT_EQ(nScale, 2);
  DecimalPrecisionScale("987", '.', nPrecision, nScale);
  EXPECT_EQ(nPrecision, 3);
  EXPECT_EQ(nScale, 0);
}

TEST(EngineText, SearchSelectForms) {
  CSearchSelectParts p;
  p.strSelect = "A,B";
  p.strFrom = "O.T";
  p.strForUpdate = "A,B";
  p.bMayUpdate = TRUE;
  BOOL bForUpdate = FALSE;
  EXPECT_STREQ(BuildSearchSelect(p, bForUpdate), "SELECT A,B FROM O.T FOR UPDATE OF A,B");
  EXPECT_TRUE(bForUpdate);
  p.bReadOnly = TRUE;
  EXPECT_STREQ(BuildSearchSelect(p, bForUpdate), "SELECT A,B FROM O.T");
  EXPECT_FALSE(bForUpdate);
  p.bMayUpdate = FALSE;
  p.strWhere = "A=1";
  p.strOrderBy = "ORDER BY O.T.B DESC";
  EXPECT_STREQ(BuildSearchSelect(p, bForUpdate), "SELECT A,B FROM O.T WHERE A=1 ORDER BY O.T.B DESC");
  p.strTableForm = " WHERE B>2 ORDER BY A";
  EXPECT_STREQ(BuildSearchSelect(p, bForUpdate), "SELECT A,B FROM O.T WHERE A=1 AND B>2 ORDER BY A");
  p.strTableForm = " ORDER BY A";
  EXPECT_STREQ(BuildSearchSelect(p, bForUpdate), "SELECT A,B FROM O.T WHERE A=1  ORDER BY A");
  p.strWhere.Empty();
  EXPECT_STREQ(BuildSearchSelect(p, bForUpdate), "SELECT A,B FROM O.T  ORDER BY A");
}

TEST(ListHelpers, StringIndexAndSortOrder) {
  CStringArray a;
  for (const char* s : {"b", "B", "b"}) a.Add(s);
  EXPECT_EQ(FindStringIndex(a, "b"), 0);
  EXPECT_EQ(FindStringIndex(a, "B"), 1);
  EXPECT_EQ(FindStringIndex(a, "c"), -1);
  EXPECT_EQ(FindStringIndex(CStringArray(), "b"), -1);
  // Equal texts keep their order ascending and reverse it descending.
  const CListSortItem items[] = {{"same", 0}, {"Same", 1}, {"alpha", 2}};
  CListSortContext up{FALSE, items}, down{TRUE, items};
  EXPECT_LT(CompareListItems(0, 1, LPARAM(&up)), 0);
  EXPECT_GT(CompareListItems(0, 1, LPARAM(&down)), 0);
  EXPECT_LT(CompareListItems(2, 0, LPARAM(&up)), 0);
  EXPECT_GT(CompareListItems(2, 0, LPARAM(&down)), 0);
}

}  // namespace
