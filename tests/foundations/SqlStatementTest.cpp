// Statement analysis: kind, tables, correlation names, clauses, and the
// references of a select list's result columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundations/SqlStatement.h"

namespace {

using Names = std::vector<std::string>;

// Goes through CString::str() so that gtest compares and prints plain std::string values. Order,
// duplicates and empty entries are kept, because an empty correlation name stands at the place of
// its table and must not be dropped.
Names ToNames(const std::vector<CString>& list) {
  Names names;
  for (const CString& s : list) names.push_back(s.str());
  return names;
}

// Each clause has a bit of its own, so one int holds the whole set. WHERE with ORDER BY is 1 | 2 =
// 3; INNER JOIN also counts as a join and gives 8 | 16 = 24, while NATURAL, LEFT OUTER and CROSS
// joins give 16 alone.
enum Flag { fWhere = 1, fOrder = 2, fGroup = 4, fInner = 8, fJoin = 16 };

// A clause that is absent adds 0, so comparing the sum with the expected flags also catches a
// clause that is reported but not there.
int FlagsOf(const CSqlStatement& stmt) {
  return (stmt.HasWhere() ? fWhere : 0) | (stmt.HasOrderBy() ? fOrder : 0) | (stmt.HasGroupBy() ? fGroup : 0) |
         (stmt.HasInnerJoin() ? fInner : 0) | (stmt.HasJoin() ? fJoin : 0);
}

// One statement with everything that can be read after its analysis. In the rows 5 is the kind of
// a SELECT, 1 to 4 are CALL, UPDATE, DELETE and INSERT, and 0 means that no kind was settled, as
// for empty text or a lone SELECT.
struct AnalyzeCase {
  const char* pszSql;
  BOOL bResult;
  int nKind;
  Names tables;
  // Holds one entry for each item of the FROM list, "" where the item has no correlation name. A
  // control reference empties the tables but not this list: "FROM T1, [Ctl1]" gives no table and
  // two empty names.
  Names correlationNames;
  // The list after normalising: upper case, no blanks around separators, and without DISTINCT, so
  // "SELECT DISTINCT A, B" leaves "A,B".
  const char* pszSelectList;
  // Starts with a blank and runs from the first word behind the FROM list to the end. It is
  // normalised text for analysis, so even the literal 'x from y order z' comes back in upper case.
  const char* pszTrailing;
  int nFlags;
};

TEST(SqlStatement, Analyze) {
  const AnalyzeCase cases[] = {
      {"SELECT DISTINCT A, B FROM T1 X, T2", TRUE, 5, {"T1", "T2"}, {"X", ""}, "A,B", "", 0},
      {"select a from own.t", TRUE, 5, {"OWN.T"}, {""}, "A", "", 0},
      // GROUP BY ahead of ORDER BY: the FROM list ends at GROUP.
      {"select a, count(*) from t group by a order by a", TRUE, 5, {"T"}, {""}, "A,COUNT(*)",
       " GROUP BY A ORDER BY A", fGroup | fOrder},
      {"SELECT * FROM OWN.T X ORDER BY B", TRUE, 5, {"OWN.T"}, {"X"}, "*", " ORDER BY B", fOrder},
      {"SELECT * FROM OWN.T WHERE A = 1 ORDER BY B", TRUE, 5, {"OWN.T"}, {""}, "*", " WHERE A=1 ORDER BY B",
       fWhere | fOrder},
      // Keywords inside literals and subqueries are not clauses.
      {"SELECT A FROM T WHERE B = 'x from y order z'", TRUE, 5, {"T"}, {""}, "A", " WHERE B='X FROM Y ORDER Z'",
       fWhere},
      {"SELECT (SELECT MAX(X) FROM U WHERE U.K = T.K) AS M FROM T", TRUE, 5, {"T"}, {""},
       "(SELECT MAX(X) FROM U WHERE U.K=T.K) AS M", "", 0},
      {R"(SELECT "a b" FROM "My Owner"."T 1" Q)", TRUE, 5, {R"("My Owner"."T 1")"}, {"Q"}, R"("a b")", "", 0},
      {"SELECT A FROM T AS X", TRUE, 5, {"T"}, {"X"}, "A", "", 0},
      {"SELECT\tA\r\nFROM\tT\n", TRUE, 5, {"T"}, {""}, "A", "", 0},
      // Joins: the FROM list ends at the join keyword.
      {"SELECT A.X FROM T1 A INNER JOIN T2 B ON A.K = B.K", TRUE, 5, {"T1"}, {"A"}, "A.X",
       " INNER JOIN T2 B ON A.K=B.K", fInner | fJoin},
      {"SELECT * FROM T1 A JOIN T2 B ON A.K=B.K WHERE A.X=1", TRUE, 5, {"T1"}, {"A"}, "*",
       " JOIN T2 B ON A.K=B.K WHERE A.X=1", fJoin | fWhere},
      {"SELECT * FROM T1 NATURAL JOIN T2", TRUE, 5, {"T1"}, {""}, "*", " NATURAL JOIN T2", fJoin},
      {"SELECT * FROM T1 A LEFT OUTER JOIN T2 B ON A.K=B.K", TRUE, 5, {"T1"}, {"A"}, "*",
       " LEFT OUTER JOIN T2 B ON A.K=B.K", fJoin},
      {"SELECT * FROM T1, T2 B CROSS JOIN T3", TRUE, 5, {"T1", "T2"}, {"", "B"}, "*", " CROSS JOIN T3", fJoin},
      // Other clauses that may follow the FROM list.
      {"SELECT A FROM T FOR UPDATE OF A", TRUE, 5, {"T"}, {""}, "A", " FOR UPDATE OF A", 0},
      {"SELECT A FROM T X FETCH FIRST 5 ROWS ONLY", TRUE, 5, {"T"}, {"X"}, "A", " FETCH FIRST 5 ROWS ONLY", 0},
      {"SELECT A FROM T UNION SELECT B FROM U", TRUE, 5, {"T"}, {""}, "A", " UNION SELECT B FROM U", 0},
      // A control reference in the FROM list names no table.
      {"SELECT A FROM [Ctl1] X", FALSE, 5, {}, {"X"}, "A", "", 0},
      {"SELECT A FROM T1, [Ctl1]", FALSE, 5, {}, {"", ""}, "A", "", 0},
      // Parentheses around the whole statement.
      {"( (select a from t) )", TRUE, 5, {"T"}, {""}, "A", "", 0},
      {"(SELECT A FROM T) UNION (SELECT B FROM U)", FALSE, 0, {}, {}, "", "", 0},
      // Not a SELECT, or no FROM.
      {"CALL PROC(1, 'a b')", FALSE, 1, {}, {}, "", "", 0},
      {"update t set a = 1", FALSE, 2, {}, {}, "", "", 0},
      {"DELETE FROM T", FALSE, 3, {}, {}, "", "", 0},
      {"INSERT INTO T VALUES (1)", FALSE, 4, {}, {}, "", "", 0},
      {"SELECT A, B", FALSE, 5, {}, {}, "", "", 0},
      {"SELECT", FALSE, 0, {}, {}, "", "", 0},
      {"", FALSE, 0, {}, {}, "", "", 0},
  };
  for (const AnalyzeCase& c : cases) {
    // Adds the SQL to the message of each check below; without it a failure would not tell which
    // row it belongs to.
    SCOPED_TRACE(c.pszSql);
    // A new statement for each row, so that kind, flags and trailing clauses cannot be left over
    // from the row before.
    CSqlStatement stmt(nullptr, nullptr);
    std::vector<CString> tables, correlationNames;
    CString selectList, trailing;
    // Has to run first: the getters below read what the analysis stored in the statement. EXPECT
    // rather than ASSERT lets the other results of a row be checked after a mismatch.
    EXPECT_EQ(stmt.Analyze(c.pszSql, tables, correlationNames, selectList), c.bResult);
    stmt.GetTrailingClauses(trailing);
    EXPECT_EQ(stmt.GetKind(), c.nKind);
    EXPECT_EQ(ToNames(tables), c.tables);
    EXPECT_EQ(ToNames(correlationNames), c.correlationNames);
    EXPECT_EQ(selectList.str(), c.pszSelectList);
    EXPECT_EQ(trailing.str(), c.pszTrailing);
    EXPECT_EQ(FlagsOf(stmt), c.nFlags);
  }
}

// Analyze adds to the lists it is given and does not clear them, so a caller that uses its lists
// again keeps the earlier entries.
TEST(SqlStatement, AnalyzeAppendsToTheCallersLists) {
  CSqlStatement stmt(nullptr, nullptr);
  // One entry in each list before the call tells appending apart from replacing.
  std::vector<CString> tables{"EARLIER"}, correlationNames{"E"};
  CString selectList;
  EXPECT_TRUE(stmt.Analyze("SELECT A FROM T", tables, correlationNames, selectList));
  // The extra parentheses are needed: the macro would otherwise split its arguments at the comma
  // inside the braces.
  EXPECT_EQ(ToNames(tables), (Names{"EARLIER", "T"}));
  EXPECT_EQ(ToNames(correlationNames), (Names{"E", ""}));
  // A control reference drops only what this call found.
  EXPECT_FALSE(stmt.Analyze("SELECT A FROM U, [C]", tables, correlationNames, selectList));
  // U stood ahead of [C] and was already found, yet it is gone, while T of the first call stays.
  EXPECT_EQ(ToNames(tables), (Names{"EARLIER", "T"}));
}

// SetKind takes the first word alone, without an analysis, and the kind can be set again on the
// same statement.
TEST(SqlStatement, KindAndFirstWord) {
  CSqlStatement stmt(nullptr, nullptr);
  // Before a word is set the kind is unknown, and an unknown statement counts as not being a
  // SELECT.
  EXPECT_EQ(stmt.GetKind(), CSqlStatement::kindUnknown);
  EXPECT_TRUE(stmt.IsNotSelect());
  stmt.SetKind("call");  // the first word is compared as written
  EXPECT_EQ(stmt.GetKind(), CSqlStatement::kindUnknown);
  stmt.SetKind("CALL");
  EXPECT_TRUE(stmt.IsCall());
  stmt.SetKind("SELECT");
  EXPECT_FALSE(stmt.IsNotSelect());
  // A statement that begins with WITH is treated as a query, so it shares the kind of SELECT.
  stmt.SetKind("WITH");
  EXPECT_EQ(stmt.GetKind(), CSqlStatement::kindSelect);
  // STREQ compares the characters; EXPECT_EQ could compare addresses.
  EXPECT_STREQ(CSqlStatement::GetParameterMarker(), "?");
}

// Builds a descriptor with the three names that matching uses. An empty correlation name means
// that the table has none and is addressed by its own name.
CColumnDescriptor Column(const char* pszTable, const char* pszCorrelation, const char* pszName) {
  CColumnDescriptor d;
  d.SetTable(pszTable);
  d.SetCorrelationName(pszCorrelation);
  d.SetColumnName(pszName);
  return d;
}

// Columns of OWN.EMP (correlation name E) and OWN.DEPT (none).
CColumnDescriptorArray EmpDeptColumns() {
  CColumnDescriptorArray cols;
  // The order of adding counts: a star expands in array order, so E.* must give E.EMPNO, E.NAME,
  // E.SAL.
  for (const char* pszName : {"EMPNO", "NAME", "SAL"}) cols.Add(Column("OWN.EMP", "E", pszName));
  for (const char* pszName : {"DEPTNO", "DNAME"}) cols.Add(Column("OWN.DEPT", "", pszName));
  return cols;
}

// Runs the whole path from SQL text to references: result columns first, then the analysis, then
// the resolving, which works on the select list the analysis returned. The result names matter
// where the walk over the list stops early and falls back on them.
Names References(const char* pszSql, const CColumnDescriptorArray& tableColumns, const Names& resultNames = {}) {
  CSqlStatement stmt(nullptr, nullptr);
  for (const std::string& name : resultNames) stmt.Add(Column("", "", name.c_str()));
  std::vector<CString> correlationNames;
  CString selectList;
  // The statement's own table list receives the tables, so that resolving can find them there; a
  // star is qualified with the table name when there are several.
  EXPECT_TRUE(stmt.Analyze(pszSql, stmt.GetTables(), correlationNames, selectList)) << pszSql;
  stmt.ResolveColumnReferences(selectList, tableColumns, '"');
  return ToNames(stmt.GetColumnReferences());
}

TEST(SqlStatement, ResolveColumnReferences) {
  const CColumnDescriptorArray cols = EmpDeptColumns();
  // An item that is no plain column gives its index in the select list, counted from 0 by item and
  // not by reference. SAL*2 is the seventh item and gives "6" although E.* and OWN.DEPT.* before
  // it gave five references; COUNT(*) gives "8" and the unknown X gives "9". MAX(SAL) gives its
  // column, and an alias wins over the column it names.
  EXPECT_EQ(References("SELECT E.NAME, SAL, MAX(SAL), E.*, OWN.DEPT.*, DNAME AS D, SAL*2, [Ctl1], COUNT(*), X "
                       "FROM OWN.EMP E, OWN.DEPT",
                       cols),
            (Names{"E.NAME", "SAL", "SAL", "E.EMPNO", "E.NAME", "E.SAL", "OWN.DEPT.DEPTNO", "OWN.DEPT.DNAME", "D",
                   "6", "[Ctl1]", "8", "9"}));
  // A star alone: table-qualified names with several tables.
  EXPECT_EQ(References("SELECT * FROM OWN.EMP E, OWN.DEPT", cols),
            (Names{"OWN.EMP.EMPNO", "OWN.EMP.NAME", "OWN.EMP.SAL", "OWN.DEPT.DEPTNO", "OWN.DEPT.DNAME"}));
  // Delimited qualifier and column are undelimited before matching.
  EXPECT_EQ(References(R"(SELECT "E"."SAL", OWN.EMP.NAME, "DNAME" FROM OWN.EMP E, OWN.DEPT)", cols),
            (Names{"E.SAL", "OWN.EMP.NAME", "DNAME"}));
}

// With a single table a star gives bare column names. The comma inside 'x,y' does not split the
// item, so the literal is item 1 and gives "1".
TEST(SqlStatement, ResolveColumnReferencesWithOneTable) {
  CColumnDescriptorArray cols;
  for (const char* pszName : {"A", "B"}) cols.Add(Column("OWN.T", "", pszName));
  EXPECT_EQ(References("select * from own.t", cols), (Names{"A", "B"}));
  EXPECT_EQ(References("select b, 'x,y' from own.t", cols), (Names{"B", "1"}));
  // An item whose "(" has no ")" ends the walk: the result columns' names follow.
  EXPECT_EQ(References("select a, f(b from own.t", cols, {"A", "F"}), (Names{"A", "A", "F"}));
}

// The names of the result columns become the references as they stand, delimiters included, and
// the statement's tables are dropped.
TEST(SqlStatement, UseResultColumnNames) {
  CSqlStatement stmt(nullptr, nullptr);
  stmt.Add(Column("", "", "A"));
  stmt.Add(Column("", "", "\"b\""));
  // Put in so that the check for an empty list below shows the call clearing it.
  stmt.GetTables().push_back("OWN.T");
  stmt.UseResultColumnNames();
  EXPECT_EQ(ToNames(stmt.GetColumnReferences()), (Names{"A", "\"b\""}));
  EXPECT_TRUE(stmt.GetTables().empty());
}

// Each bracketed reference becomes one parameter marker, whatever stands in the brackets. Brackets
// inside an apostrophe literal are text and stay, and a bracket that is never closed stays too,
// while [x] ahead of it is still replaced.
TEST(SqlStatement, ReplaceControlReferences) {
  struct {
    const char* pszSql;
    const char* pszExpected;
  } const cases[] = {
      {"SELECT A FROM T WHERE B=[Ctl 1] AND C<[F2.Ctl]", "SELECT A FROM T WHERE B=? AND C<?"},
      {"SELECT [A],[B] FROM T", "SELECT ?,? FROM T"},
      {"SELECT A FROM T WHERE B='[x]' AND C=[y]", "SELECT A FROM T WHERE B='[x]' AND C=?"},
      {"SELECT A FROM T WHERE B=[x] AND C=[y", "SELECT A FROM T WHERE B=? AND C=[y"},
      {"SELECT A FROM T", "SELECT A FROM T"},
  };
  for (const auto& c : cases) {
    // The call changes its argument in place, so each row works on a CString of its own.
    CString sql = c.pszSql;
    CSqlStatement::ReplaceControlReferences(sql);
    EXPECT_EQ(sql.str(), c.pszExpected) << c.pszSql;
  }
}

// The last dot is the last separator between name parts, as a position in the unquoted result. In
// My Owner.T.1 it is 8, behind the eight characters of My Owner; the dot in T.1 belongs to the
// name and does not count. Without a separator it is -1.
TEST(SqlStatement, UnquoteQualifiedName) {
  struct {
    const char* pszName;
    const char* pszExpected;
    int nLastDot;
  } const cases[] = {
      {"OWN.T.C", "OWN.T.C", 5},
      {R"("My Owner"."T.1")", "My Owner.T.1", 8},
      {R"("A""B")", "A\"B", -1},
      {"C", "C", -1},
      {"", "", -1},
  };
  for (const auto& c : cases) {
    // Starts at 0, so that an expected -1 must have been written by the call.
    int nLastDot = 0;
    EXPECT_EQ(CSqlStatement::UnquoteQualifiedName(c.pszName, '"', &nLastDot).str(), c.pszExpected);
    EXPECT_EQ(nLastDot, c.nLastDot) << c.pszName;
  }
}

// The last two parts are owner and table; a part ahead of them, as LOC, is dropped. Delimiters
// come back only where a name needs them: "OWN" loses them, "own" and "A.B" keep them, and the
// bare reserved word ORDER gains them. A name without an owner gives FALSE and two empty strings.
TEST(SqlStatement, SplitTableName) {
  struct {
    const char* pszName;
    BOOL bResult;
    const char* pszOwner;
    const char* pszTable;
  } const cases[] = {
      {"OWN.T", TRUE, "OWN", "T"},
      {"LOC.OWN.T", TRUE, "OWN", "T"},
      {R"("OWN"."T")", TRUE, "OWN", "T"},
      {R"("own"."t")", TRUE, R"("own")", R"("t")"},
      {R"("A.B".ORDER)", TRUE, R"("A.B")", R"("ORDER")"},
      {"T", FALSE, "", ""},
  };
  for (const auto& c : cases) {
    CString owner, table;
    EXPECT_EQ(CSqlStatement::SplitTableName(c.pszName, '"', owner, table), c.bResult) << c.pszName;
    EXPECT_EQ(owner.str(), c.pszOwner) << c.pszName;
    EXPECT_EQ(table.str(), c.pszTable) << c.pszName;
  }
}

}  // namespace
