// Describing statements through the component on both engines: the
// references of a SELECT's result columns (plain, qualified, stars,
// functions, aliases, expressions, control references, the fallback), the
// failures with their messages, and descriptors filled from result columns.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "foundations/BusyIndicator.h"
#include "foundations/SqlStatement.h"
#include "tests/foundations/KeyCatalogFixture.h"

namespace {

using Strings = std::vector<std::string>;

Strings Texts(const std::vector<CString>& v) {
  Strings out;
  for (const CString& s : v) out.push_back(s.GetString());
  return out;
}

// Counts busy periods per connection as the user program does.
class CCountingHost : public IBusyPeriodHost {
public:
  int AddBusyRef(IAConnection* p) override {
    ++periods;
    return ++depth[p];
  }
  int ReleaseBusyRef(IAConnection* p) override { return depth.count(p) ? --depth[p] : 0; }
  LONG GetBusyOwnerWindow() override { return 0; }
  std::map<IAConnection*, int> depth;
  int periods = 0;
};

class SqlStatementDescribe : public keyfixture::KeySchemaTest {
protected:
  void SetUp() override {
    KeySchemaTest::SetUp();
    CBusyIndicator::SetHost(&m_host);
  }
  void TearDown() override {
    CBusyIndicator::SetHost(nullptr);
    for (const auto& entry : m_host.depth) EXPECT_EQ(entry.second, 0) << "a busy period never ended";
    KeySchemaTest::TearDown();
  }
  // "OWNER." in a case stands for the test's owner.
  std::string Owned(const std::string& text) const {
    std::string out = text;
    for (size_t at; (at = out.find("OWNER.")) != std::string::npos;) out.replace(at, 5, m_owner);
    return out;
  }
  CCountingHost m_host;
};

TEST_P(SqlStatementDescribe, ResultColumnsGetTheNamesTheProgramAddressesThemBy) {
  const struct {
    const char* sql;
    Strings references;
    Strings tables;
  } cases[] = {
      {"SELECT * FROM OWNER.DEPT", {"DEPTNO", "DEPTNAME", "MGRNO", "ADMRDEPT"}, {"OWNER.DEPT"}},
      {"select e.empno, d.deptname, e.salary * 2, lastname as name from OWNER.emp e, OWNER.dept d "
       "where e.workdept = d.deptno",
       {"E.EMPNO", "D.DEPTNAME", "2", "NAME"},
       {"OWNER.EMP", "OWNER.DEPT"}},
      {"SELECT E.*, D.DEPTNAME FROM OWNER.EMP E, OWNER.DEPT D WHERE E.WORKDEPT = D.DEPTNO",
       {"E.EMPNO", "E.LASTNAME", "E.WORKDEPT", "E.SALARY", "E.HIREDATE", "E.NOTE", "D.DEPTNAME"},
       {"OWNER.EMP", "OWNER.DEPT"}},
      {"SELECT * FROM OWNER.PROJ, OWNER.ACT",
       {"OWNER.PROJ.DEPTNO", "OWNER.PROJ.PROJNO", "OWNER.PROJ.PROJNAME", "OWNER.ACT.DEPTNO", "OWNER.ACT.PROJNO",
        "OWNER.ACT.ACTNO"},
       {"OWNER.PROJ", "OWNER.ACT"}},
      {"SELECT MAX(SALARY), COUNT(*) AS N FROM OWNER.EMP", {"SALARY", "N"}, {"OWNER.EMP"}},
      {"SELECT DISTINCT SALARY + 1, 'A,B' AS LIT, (LASTNAME) FROM OWNER.EMP", {"0", "LIT", "LASTNAME"}, {"OWNER.EMP"}},
      {"SELECT EMPNO FROM OWNER.EMP WHERE WORKDEPT = [Department]", {"EMPNO"}, {"OWNER.EMP"}},
  };
  for (const auto& c : cases) {
    const std::string sql = Owned(c.sql);
    SCOPED_TRACE(sql);
    CSqlStatement statement(&m_conn, &m_server);
    ASSERT_TRUE(statement.DescribeSelect(sql.c_str()));
    Strings tables;
    for (const auto& t : c.tables) tables.push_back(Owned(t));
    Strings references;
    for (const auto& r : c.references) references.push_back(Owned(r));
    EXPECT_EQ(Texts(statement.GetColumnReferences()), references);
    EXPECT_EQ(Texts(statement.GetTables()), tables);
    EXPECT_EQ(statement.GetSize(), INT_PTR(references.size()));
  }
  EXPECT_GT(m_host.periods, 0);
}

TEST_P(SqlStatementDescribe, AStatementWhoseTablesCannotBeDescribedFallsBackToItsResultNames) {
  Exec("SET CURRENT SQLID = '" + m_owner + "'");
  CSqlStatement statement(&m_conn, &m_server);
  ASSERT_TRUE(statement.DescribeSelect("SELECT EMPNO, LASTNAME AS NAME FROM EMP"));
  EXPECT_EQ(Texts(statement.GetColumnReferences()), (Strings{"EMPNO", "NAME"}));
  EXPECT_TRUE(statement.GetTables().empty());
}

TEST_P(SqlStatementDescribe, FailuresAreShownWithTheComponentsOwnText) {
  {
    CSqlStatement statement(&m_conn, &m_server);
    ExpectMessageBox(IDOK, "SQLCODE -206");
    EXPECT_FALSE(statement.DescribeSelect(("SELECT NOSUCH FROM " + q("EMP")).c_str()));
    EXPECT_EQ(statement.GetSize(), 0);
  }
  {
    // A statement of no known kind that describes no columns.
    CSqlStatement statement(&m_conn, &m_server);
    ExpectMessageBox(IDOK, "擷取直欄清單時發生錯誤，SQL select 陳述式無效。");
    CColumnDescriptorArray columns;
    EXPECT_FALSE(statement.DescribeStatement(("LOCK TABLE " + q("EMP") + " IN SHARE MODE").c_str(), columns));
  }
  {
    // A DELETE describes no columns and is no error.
    CSqlStatement statement(&m_conn, &m_server);
    CColumnDescriptorArray columns;
    EXPECT_TRUE(statement.DescribeStatement(("DELETE FROM " + q("EMP") + " WHERE 1 = 0").c_str(), columns));
    EXPECT_EQ(statement.GetKind(), CSqlStatement::kindDelete);
    EXPECT_EQ(columns.GetSize(), 0);
  }
  CSqlStatement statement(&m_conn, &m_server);
  EXPECT_EQ(statement.DescribeTable("EMP"), nullptr) << "a table without owner is not described";
}

TEST_P(SqlStatementDescribe, AStatementInParenthesesIsPreparedWithoutThem) {
  for (const char* sql : {"(SELECT EMPNO, LASTNAME FROM OWNER.EMP)", "( (SELECT EMPNO, ')' FROM OWNER.EMP) ) ",
                          "(SELECT EMPNO, LASTNAME FROM OWNER.EMP WHERE EMPNO IN (SELECT EMPNO FROM OWNER.EMP))"}) {
    SCOPED_TRACE(sql);
    CSqlStatement statement(&m_conn, &m_server);
    CColumnDescriptorArray columns;
    ASSERT_TRUE(statement.DescribeStatement(Owned(sql).c_str(), columns));
    EXPECT_EQ(statement.GetKind(), CSqlStatement::kindSelect);
    ASSERT_EQ(columns.GetSize(), 2);
    EXPECT_EQ(columns[0].GetColumnName(), "EMPNO");
  }
}

TEST_P(SqlStatementDescribe, DescriptorsAreFilledFromTheResultColumns) {
  Exec("CREATE TABLE " + q("ODD") + " (\"Mixed\" INTEGER, \"MY COL\" CHAR(2) NOT NULL, PLAIN DECIMAL(7,2))");
  Commit();
  CSqlStatement statement(&m_conn, &m_server);
  ASSERT_TRUE(statement.DescribeSelect(("SELECT * FROM " + q("ODD")).c_str()));
  ASSERT_EQ(statement.GetSize(), 3);
  EXPECT_EQ(statement[0].GetColumnName(), "\"Mixed\"");
  EXPECT_EQ(statement[0].GetSqlType(), 497);
  EXPECT_EQ(statement[0].GetDisplayDigits(), 0);
  EXPECT_EQ(statement[1].GetColumnName(), "\"MY COL\"");
  EXPECT_EQ(statement[1].GetSqlType(), 452);
  EXPECT_TRUE(statement[1].IsTextType());
  EXPECT_EQ(statement[1].GetDisplayDigits(), 10);
  EXPECT_FALSE(statement[1].IsForBitData());
  EXPECT_EQ(statement[1].GetLength(), 2);
  EXPECT_NE(statement[1].GetTypeText().Find(" NOT NULL"), -1);
  EXPECT_EQ(statement[2].GetSqlType(), 485);
  EXPECT_EQ(statement[2].GetDisplayDigits(), 2);
  CString ddl;
  statement[2].GetTypeText(ddl, -1, -1, -1, -1);
  EXPECT_EQ(ddl, "DECIMAL(7,2)");
  EXPECT_EQ(Texts(statement.GetColumnReferences()), (Strings{"\"Mixed\"", "\"MY COL\"", "PLAIN"}));

  // The server type that takes names as they are.
  ASSERT_TRUE(ConnectTyped(15));
  IAServer* pTyped = &m_typedServer;
  CSqlStatement plain(&m_typedConn, pTyped);
  CColumnDescriptorArray columns;
  ASSERT_TRUE(plain.DescribeStatement(("SELECT * FROM " + q("ODD")).c_str(), columns));
  ASSERT_EQ(columns.GetSize(), 3);
  EXPECT_EQ(columns[0].GetColumnName(), "Mixed");
  EXPECT_EQ(columns[1].GetColumnName(), "MY COL");

  // Without a column the descriptor is cleared.
  CColumnDescriptor d = statement[1];
  d.FillFromColumn(nullptr, &m_server, '"');
  EXPECT_TRUE(d.GetColumnName().IsEmpty());
  EXPECT_EQ(d.GetSqlType(), -1);
  EXPECT_EQ(d.GetLobKind(), -1);
}

TEST_P(SqlStatementDescribe, TheTableDescriptionIsMadeOnDemandOrTakenFromOutside) {
  CSqlStatement statement(&m_conn, &m_server);
  ASSERT_TRUE(statement.DescribeSelect(("SELECT EMPNO FROM " + q("EMP") + " E").c_str()));
  IAColumns* pDescription = statement.GetTableDescription();
  ASSERT_NE(pDescription, nullptr);
  EXPECT_EQ(pDescription->GetCount(), 6);
  EXPECT_EQ(statement.GetTableDescription(), pDescription);

  // A description from outside serves every table, without correlation
  // names, and stays the caller's.
  std::unique_ptr<IAColumns> outside(statement.DescribeTable(Q("DEPT")));
  ASSERT_NE(outside, nullptr);
  CSqlStatement other(&m_conn, &m_server);
  other.SetTableDescription(outside.get());
  other.GetTables().push_back(Q("DEPT"));
  CColumnDescriptorArray columns;
  ASSERT_TRUE(other.DescribeTables({"D"}, columns));
  ASSERT_EQ(columns.GetSize(), 4);
  EXPECT_TRUE(columns[0].GetCorrelationName().IsEmpty());
  EXPECT_EQ(columns[3].GetColumnPosition(), 3);
  EXPECT_FALSE(other.DescribeTables({}, columns)) << "one correlation name per table";
}

INSTANTIATE_TEST_SUITE_P(Sqlite, SqlStatementDescribe, ::testing::Values(keyfixture::Engine::Sqlite),
                         koltcomponent::EngineName);
INSTANTIATE_TEST_SUITE_P(Postgres, SqlStatementDescribe, ::testing::Values(keyfixture::Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace
