// The key catalog against both engines: primary keys and referencing tables
// through each server type's path, caching of complete answers only,
// counts with their cache, cursors closed after a failed count, the catalog
// SQL of the catalog-view server type with its names escaped, and the
// server type without keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "foundations/KeyCatalog.h"
#include "tests/foundations/KeyCatalogFixture.h"

namespace {

using keyfixture::Texts;
using Strings = std::vector<std::string>;

class KeyCatalog : public keyfixture::KeySchemaTest {
protected:
  // owner, table and columns of each reference.
  static std::vector<Strings> Describe(const CChildTableRefArray& refs) {
    std::vector<Strings> out;
    for (const CChildTableRef& r : refs) {
      Strings row{r.strOwner.GetString(), r.strTable.GetString()};
      if (r.pColumns)
        for (const CString& c : *r.pColumns) row.push_back(c.GetString());
      out.push_back(row);
    }
    return out;
  }
};

TEST_P(KeyCatalog, PrimaryKeysAndReferencesOnEveryServerTypesPath) {
  const std::string o = m_owner;
  struct Path {
    const char* name;
    int nType;  // 0: the test's own server
  } paths[] = {{"general (95, 96, 98)", 0}, {"key pairs (93, 94, 96, 97)", 2}, {"catalog views", 5}};
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    IAConnection* pConn = &m_conn;
    if (path.nType) {
      m_typedConn.ReleaseDispatch();
      m_typedServer.ReleaseDispatch();
      ASSERT_TRUE(ConnectTyped(path.nType));
      pConn = &m_typedConn;
    }
    auto count = NewStatement("", pConn);
    auto s1 = NewStatement("", pConn);
    auto s2 = NewStatement("", pConn);
    CKeyCatalog catalog(pConn, count.get());
    EXPECT_EQ(catalog.GetServerType(), path.nType ? path.nType : 1);

    const struct {
      const char* table;
      Strings key;
      std::vector<Strings> children;
    } cases[] = {
        {"DEPT", {"DEPTNO"}, {{o, "DEPT", "ADMRDEPT"}, {o, "EMP", "WORKDEPT"}, {o, "PROJ", "DEPTNO"}}},
        {"EMP", {"EMPNO"}, {}},
        {"PROJ", {"DEPTNO", "PROJNO"}, {{o, "ACT", "DEPTNO", "PROJNO"}}},  // in the order of PROJ's key
        {"ACT", {"DEPTNO", "PROJNO", "ACTNO"}, {}},
        {"NOKEY", {}, {}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.table);
      CStringArray key;
      catalog.GetPrimaryKeyColumns(Owner(), c.table, key, s1.get());
      EXPECT_EQ(Texts(key), c.key);
      CChildTableRefArray refs;
      catalog.GetChildTables(Owner(), c.table, refs, s1.get(), s2.get());
      std::vector<Strings> children = Describe(refs);
      // The catalog views list references in the order of their names.
      if (path.nType == 5) std::sort(children.begin(), children.end());
      EXPECT_EQ(children, c.children);
    }
  }
}

TEST_P(KeyCatalog, AnswersAreCachedUnderTheirUndelimitedNamesEmptyOnesToo) {
  auto count = NewStatement("");
  auto s1 = NewStatement("");
  auto s2 = NewStatement("");
  CKeyCatalog catalog(&m_conn, count.get());
  CStringArray key;
  catalog.GetPrimaryKeyColumns(Owner(), "DEPT", key, s1.get());
  ASSERT_EQ(Texts(key), Strings{"DEPTNO"});
  // Named in delimiters and with no statement at all: the cache answers,
  // replacing what the array held.
  key.RemoveAll();
  key.Add("STALE");
  catalog.GetPrimaryKeyColumns("\"" + Owner() + "\"", "\"DEPT\"", key, nullptr);
  EXPECT_EQ(Texts(key), Strings{"DEPTNO"});
  CChildTableRefArray refs;
  catalog.GetChildTables(Owner(), "PROJ", refs, s1.get(), s2.get());
  CChildTableRefArray cached;
  catalog.GetChildTables(Owner(), "'PROJ'", cached, nullptr, nullptr);
  ASSERT_EQ(cached.GetSize(), 1);
  EXPECT_EQ(cached[0].pColumns, refs[0].pColumns);  // the column array is shared

  // A table that does not exist yet has no key; that answer is kept until
  // the caches are cleared.
  CStringArray later;
  catalog.GetPrimaryKeyColumns(Owner(), "LATER", later, s1.get());
  EXPECT_TRUE(later.IsEmpty());
  Exec("CREATE TABLE " + q("LATER") + " (K INTEGER NOT NULL PRIMARY KEY)");
  Commit();
  catalog.GetPrimaryKeyColumns(Owner(), "LATER", later, s1.get());
  EXPECT_TRUE(later.IsEmpty());
  catalog.ClearKeyCaches();
  catalog.GetPrimaryKeyColumns(Owner(), "LATER", later, s1.get());
  EXPECT_EQ(Texts(later), Strings{"K"});
}

TEST_P(KeyCatalog, AReferenceQuestionThatFailsHalfwayIsNotCached) {
  auto count = NewStatement("");
  auto s1 = NewStatement("");
  // The column lists run on a statement whose connection has gone.
  IAConnection gone;
  ASSERT_TRUE(NewConnection(gone));
  auto dead = NewStatement("", &gone);
  koltcomponent::Take(gone.Disconnect());

  CKeyCatalog catalog(&m_conn, count.get());
  CChildTableRefArray refs;
  ExpectMessageBox(IDOK);
  catalog.GetChildTables(Owner(), "DEPT", refs, s1.get(), dead.get());
  EXPECT_EQ(refs.GetSize(), 0) << "references without their columns are no answer";

  auto s2 = NewStatement("");
  catalog.GetChildTables(Owner(), "DEPT", refs, s1.get(), s2.get());
  EXPECT_EQ(refs.GetSize(), 3);
  dead.reset();
  koltcomponent::Take(gone.Close());
}

TEST_P(KeyCatalog, CountsAreCachedByTheirText) {
  auto count = NewStatement("");
  CKeyCatalog catalog(&m_conn, count.get());
  auto rows = [&](const char* table, WORD type, const char* column, const char* value) {
    CWordArray types;
    types.Add(type);
    CStringArray columns, values;
    columns.Add(column);
    values.Add(value);
    return catalog.CountRows(Owner(), table, types, columns, values);
  };
  EXPECT_EQ(rows("EMP", 453, "WORKDEPT", "'A00'"), 3);
  EXPECT_EQ(rows("EMP", 457, "NOTE", "'%50%%'"), 1);  // LONG VARCHAR: a LIKE term
  EXPECT_EQ(rows("EMP", 453, "WORKDEPT", "'Z99'"), 0);
  Exec("DELETE FROM " + q("EMP") + " WHERE EMPNO = '000030'");
  EXPECT_EQ(rows("EMP", 453, "WORKDEPT", "'A00'"), 3) << "answered from the count cache";
  catalog.ClearCountCache();
  EXPECT_EQ(rows("EMP", 453, "WORKDEPT", "'A00'"), 2);
}

TEST_P(KeyCatalog, ACountThatFailsAnswersOneAndLeavesNoCursorOpen) {
  auto count = NewStatement("");
  CKeyCatalog catalog(&m_conn, count.get());
  CWordArray types;
  types.Add(500);
  CStringArray columns, values;
  columns.Add("ACTNO");
  // Fails on the engine row by row, while fetching: the absolute value of
  // the smallest 64-bit integer.
  values.Add("ABS(ACTNO*0-9223372036854775807-1)");
  EXPECT_EQ(catalog.CountRows(Owner(), "ACT", types, columns, values), 1);
  // A failed fetch leaves the server's unit of work aborted there (every
  // later statement answers -918) until the program rolls back.
  if (pg()) koltcomponent::Take(m_conn.Rollback());
  // The same count statement runs the next count.
  values[0] = "10";
  EXPECT_EQ(catalog.CountRows(Owner(), "ACT", types, columns, values), 2);
}

TEST_P(KeyCatalog, TheCatalogViewServerTypeAsksWithEscapedNames) {
  ASSERT_TRUE(ConnectTyped(5));
  auto count = NewStatement("", &m_typedConn);
  auto s1 = NewStatement("", &m_typedConn);
  auto s2 = NewStatement("", &m_typedConn);
  CKeyCatalog catalog(&m_typedConn, count.get());
  // Owners and tables that do not exist: the questions find nothing.
  const struct {
    const char* owner;
    const char* table;
    const char* sql;
  } cases[] = {
      {"LIB", "EMP",
       "SELECT COLUMN_NAME FROM LIB.SYSCSTCOL WHERE CONSTRAINT_NAME=(SELECT CONSTRAINT_NAME FROM LIB.SYSCST "
       "WHERE TABLE_NAME='EMP' AND CONSTRAINT_TYPE='PRIMARY KEY')"},
      {"lib", "O'T",
       "SELECT COLUMN_NAME FROM \"lib\".SYSCSTCOL WHERE CONSTRAINT_NAME=(SELECT CONSTRAINT_NAME FROM \"lib\".SYSCST "
       "WHERE TABLE_NAME='O''T' AND CONSTRAINT_TYPE='PRIMARY KEY')"},
  };
  for (const auto& c : cases) {
    CStringArray key;
    catalog.GetPrimaryKeyColumns(c.owner, c.table, key, s1.get());
    EXPECT_TRUE(key.IsEmpty());
    EXPECT_EQ(s1->GetSqlText(), c.sql);
  }
  CChildTableRefArray refs;
  catalog.GetChildTables("A\"B", "X'Y", refs, s1.get(), s2.get());
  EXPECT_EQ(s1->GetSqlText(),
            "SELECT CONSTRAINT_NAME FROM \"A\"\"B\".SYSREFCST WHERE UNIQUE_CONSTRAINT_NAME=(SELECT CONSTRAINT_NAME "
            "FROM \"A\"\"B\".SYSCST WHERE TABLE_NAME='X''Y' AND CONSTRAINT_TYPE='PRIMARY KEY')");
}

TEST_P(KeyCatalog, TheServerTypeWithoutKeysLeavesEveryArrayAlone) {
  ASSERT_TRUE(ConnectTyped(15));
  auto count = NewStatement("", &m_typedConn);
  auto s1 = NewStatement("", &m_typedConn);
  CKeyCatalog catalog(&m_typedConn, count.get());
  CStringArray key;
  key.Add("KEPT");
  catalog.GetPrimaryKeyColumns(Owner(), "DEPT", key, s1.get());
  EXPECT_EQ(Texts(key), Strings{"KEPT"});
  CChildTableRefArray refs;
  catalog.GetChildTables(Owner(), "DEPT", refs, s1.get(), s1.get());
  EXPECT_EQ(refs.GetSize(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, KeyCatalog, ::testing::Values(keyfixture::Engine::Sqlite),
                         koltcomponent::EngineName);
INSTANTIATE_TEST_SUITE_P(Postgres, KeyCatalog, ::testing::Values(keyfixture::Engine::Postgres),
                         koltcomponent::EngineName);

// The text of a count, without a server: literals in apostrophes,
// identifiers in quotation marks.
TEST(KeyCatalogCountText, TermsByType) {
  CKeyCatalog catalog(nullptr, nullptr);
  const struct {
    std::vector<WORD> types;
    Strings columns;
    Strings values;
    const char* owner;
    const char* table;
    const char* sql;
  } cases[] = {
      {{496, 468}, {"A", "B"}, {"1", "'x'"}, "LIB", "T", "SELECT COUNT(*) FROM LIB.T WHERE A=1 AND B=G'x'"},
      {{457, 465}, {"C", "D"}, {"'y%'", "'z'"}, "LIB", "T", "SELECT COUNT(*) FROM LIB.T WHERE C LIKE 'y%' AND D=G'z'"},
      {{473}, {"\"E\""}, {"'w'"}, "\"LIB\"", "T", "SELECT COUNT(*) FROM LIB.T WHERE E LIKE 'w'"},
      {{453}, {"order"}, {"'1'"}, "lib", "My T", "SELECT COUNT(*) FROM \"lib\".\"My T\" WHERE \"order\"='1'"},
  };
  for (const auto& c : cases) {
    CWordArray types;
    CStringArray columns, values;
    for (WORD t : c.types) types.Add(t);
    for (const auto& s : c.columns) columns.Add(s.c_str());
    for (const auto& s : c.values) values.Add(s.c_str());
    EXPECT_EQ(catalog.BuildCountSql(c.owner, c.table, types, columns, values), c.sql);
  }
  // No statement to count with: the answer is 1, dependants assumed.
  CWordArray types;
  types.Add(496);
  CStringArray columns, values;
  columns.Add("A");
  values.Add("1");
  EXPECT_EQ(catalog.CountRows("LIB", "T", types, columns, values), 1);
}

}  // namespace
