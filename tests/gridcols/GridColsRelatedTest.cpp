// The rows of a related table that belong to a grid's row or cell: the
// child tables listed, and the WHERE text built from the key columns' values
// under the child's foreign-key names, run on each engine.
#include "GridColsFixture.h"

namespace gridcols_related_test {
using namespace enginetest;

class GridColsRelatedTest : public gridcols_fixture::GridColsFixture {
protected:
  void SetUp() override {
    GridColsFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // DEPT <- PROJ (key DEPTNO, PNO) <- TASK, and DEPT <- EMP.
    Exec("CREATE TABLE " + T("DEPT") + " (DEPTNO CHAR(3) NOT NULL PRIMARY KEY, DNAME VARCHAR(20))");
    Exec("CREATE TABLE " + T("PROJ") + " (DEPTNO CHAR(3) NOT NULL, PNO INTEGER NOT NULL, PNAME VARCHAR(20), "
         "PRIMARY KEY (DEPTNO, PNO), FOREIGN KEY (DEPTNO) REFERENCES " + T("DEPT") + " (DEPTNO))");
    Exec("CREATE TABLE " + T("TASK") + " (TID INTEGER NOT NULL PRIMARY KEY, TDEPT CHAR(3), TPNO INTEGER, "
         "FOREIGN KEY (TDEPT, TPNO) REFERENCES " + T("PROJ") + " (DEPTNO, PNO))");
    Exec("CREATE TABLE " + T("EMP") + " (ID INTEGER NOT NULL PRIMARY KEY, DEPTNO CHAR(3), "
         "FOREIGN KEY (DEPTNO) REFERENCES " + T("DEPT") + " (DEPTNO))");
    Exec("INSERT INTO " + T("DEPT") + " VALUES ('A01', 'Sales'), ('O''K', 'Stock')");
    Exec("INSERT INTO " + T("PROJ") + " VALUES ('A01', 1, 'Fair'), ('A01', 2, 'Shop'), ('O''K', 2, 'Yard')");
    Exec("INSERT INTO " + T("TASK") + " VALUES (1, 'A01', 1), (2, 'A01', 2), (3, 'A01', 2), (4, 'O''K', 2)");
  }
  // The TIDs of the tasks a WHERE text selects.
  std::vector<std::string> Tasks(const CString& where) {
    std::vector<std::string> out;
    for (auto& row : Rows("SELECT TID FROM " + T("TASK") + where.str() + " ORDER BY TID")) out.push_back(row[0]);
    return out;
  }
  static std::vector<std::string> Names(const CStringArray& names) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) out.push_back(names[i].str());
    return out;
  }
};

TEST_P(GridColsRelatedTest, TheRowsOfAChildTableThroughATwoColumnForeignKey) {
  CLCGrid* grid = OpenGrid("table OWNER.PROJ primary DEPTNO:CHAR(3) PNO:INTEGER PNAME:VARCHAR(20)?",
                           "PROJ.DEPTNO PROJ.PNO PROJ.PNAME",
                           "SELECT DEPTNO, PNO, PNAME FROM OWNER.PROJ ORDER BY PNO, PNAME");
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(Source().GetDisplayedRowCount(), 3);
  CStringArray names;
  grid->GetRelatedTables(names);
  ASSERT_EQ(names.GetSize(), 2);
  EXPECT_EQ(names[1].str(), "TASK");
  const CString owner = names[0], table = names[1];

  // Without key marks no condition results.
  CString where = "unchanged";
  grid->SelectRow(1);
  grid->BuildRelatedWhere(owner, table, where);
  EXPECT_EQ(where.str(), "");
  EXPECT_EQ(grid->RelatedItemsEnabled(), 1);

  LayoutAt(0).m_bKeyColumn = 1;
  LayoutAt(1).m_bKeyColumn = 1;
  struct Case {
    long nRow;
    const char* where;
    std::vector<std::string> tasks;
  } cases[] = {
      {0, " WHERE TDEPT = 'A01' and TPNO = 1", {"1"}},
      {1, " WHERE TDEPT = 'A01' and TPNO = 2", {"2", "3"}},
      // A quote inside a value is doubled, never the end of the literal.
      {2, " WHERE TDEPT = 'O''K' and TPNO = 2", {"4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    grid->SelectRow(c.nRow);
    grid->BuildRelatedWhere(owner, table, where);
    EXPECT_EQ(where.str(), c.where);
    EXPECT_EQ(Tasks(where), c.tasks);
  }
  // A cell takes its own column only; a column selection none.
  grid->SetCurrentCell(1, 0);
  grid->BuildRelatedWhere(owner, table, where);
  EXPECT_EQ(where.str(), " WHERE TPNO = 1");
  EXPECT_EQ(Tasks(where), (std::vector<std::string>{"1"}));
  EXPECT_EQ(grid->RelatedItemsEnabled(), 1);
  grid->SetCurrentCell(2, 0);
  EXPECT_EQ(grid->RelatedItemsEnabled(), 0) << "not a key column";
  grid->SelectColumn(0);
  grid->BuildRelatedWhere(owner, table, where);
  EXPECT_EQ(where.str(), "");
  // A marked column that is no part of the child's key drops out.
  LayoutAt(2).m_bKeyColumn = 1;
  grid->SelectRow(0);
  grid->BuildRelatedWhere(owner, table, where);
  EXPECT_EQ(where.str(), " WHERE TDEPT = 'A01' and TPNO = 1");
}

// The graph lists direct children only: a grandchild is reached from its
// own parent's grid.
TEST_P(GridColsRelatedTest, OnlyDirectChildrenAreListed) {
  CLCGrid* grid = OpenGrid("table OWNER.DEPT primary DEPTNO:CHAR(3) DNAME:VARCHAR(20)?", "DEPT.DEPTNO DEPT.DNAME",
                           "SELECT DEPTNO, DNAME FROM OWNER.DEPT ORDER BY DEPTNO");
  ASSERT_NE(grid, nullptr);
  CStringArray names;
  grid->GetRelatedTables(names);
  std::vector<std::string> tables;
  for (INT_PTR i = 1; i < names.GetSize(); i += 2) tables.push_back(names[i].str());
  std::sort(tables.begin(), tables.end());
  EXPECT_EQ(tables, (std::vector<std::string>{"EMP", "PROJ"}));
  grid->SelectRow(0);
  EXPECT_EQ(grid->RelatedItemsEnabled(), 2);
}

// A date key shown in the user's style goes to the server in ISO style;
// a key named by a reserved word is found under its quoted name.
TEST_P(GridColsRelatedTest, ADateKeyIsSentInIsoStyle) {
  Exec("CREATE TABLE " + T("DAYS") + " (DAY DATE NOT NULL PRIMARY KEY, NOTE VARCHAR(10))");
  Exec("CREATE TABLE " + T("SHIFTS") + " (ID INTEGER NOT NULL PRIMARY KEY, WORKDAY DATE, "
       "FOREIGN KEY (WORKDAY) REFERENCES " + T("DAYS") + " (DAY))");
  Exec("INSERT INTO " + T("DAYS") + " VALUES ('2024-02-29', 'leap'), ('2024-03-01', 'next')");
  Exec("INSERT INTO " + T("SHIFTS") + " VALUES (1, '2024-02-29'), (2, '2024-03-01'), (3, '2024-02-29')");
  CLCGrid* grid = OpenGrid("table OWNER.DAYS primary DAY:DATE NOTE:VARCHAR(10)?", "DAYS.DAY DAYS.NOTE",
                           "SELECT DAY, NOTE FROM OWNER.DAYS ORDER BY DAY");
  ASSERT_NE(grid, nullptr);
  LayoutAt(0).m_bKeyColumn = 1;
  CStringArray names;
  grid->GetRelatedTables(names);
  ASSERT_EQ(names.GetSize(), 2);
  CString where;
  grid->SetCurrentCell(0, 0);
  grid->BuildRelatedWhere(names[0], names[1], where);
  EXPECT_EQ(where.str(), " WHERE WORKDAY = '2024-02-29'");
  EXPECT_EQ(Rows("SELECT ID FROM " + T("SHIFTS") + where.str() + " ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"1"}, {"3"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, GridColsRelatedTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace gridcols_related_test
