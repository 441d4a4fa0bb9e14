// A primary-key change carried into the tables that depend on the row, on
// each engine (PostgreSQL holds the foreign keys to it): the row with its
// new key is added whole, dependent rows follow it (updated in place, or
// copied where their own key changes and others depend on them), the old
// rows go, and the user is asked with the lines that say what changes.
// Through a row change of a grid and through the form's Update action.
#include "EngineFormFixture.h"
#include "engine/RowChange.h"
#include "foundations/RelatedTables.h"
#include "userapp/OrlundView.h"
#include "win32/MessageBoxResponder.h"

namespace engine_key_change_form_test {
namespace {

using enginetest::Engine;
using enginetest::EngineName;
using Table = std::vector<std::vector<std::string>>;

class KeyChangeFormTest : public enginetest::FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("DEPT") + " (DEPTNO CHAR(3) NOT NULL PRIMARY KEY, DNAME VARCHAR(20))");
    Exec("CREATE TABLE " + T("PROJ") + " (DEPTNO CHAR(3) NOT NULL, PNO INTEGER NOT NULL, PNAME VARCHAR(20), "
         "PRIMARY KEY (DEPTNO, PNO), FOREIGN KEY (DEPTNO) REFERENCES " + T("DEPT") + " (DEPTNO))");
    Exec("CREATE TABLE " + T("TASK") + " (DEPTNO CHAR(3) NOT NULL, PNO INTEGER NOT NULL, TNO INTEGER NOT NULL, "
         "TNAME VARCHAR(20), PRIMARY KEY (DEPTNO, PNO, TNO), FOREIGN KEY (DEPTNO, PNO) REFERENCES " + T("PROJ") +
         " (DEPTNO, PNO))");
    Exec("CREATE TABLE " + T("EMP") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), DEPTNO CHAR(3), "
         "FOREIGN KEY (DEPTNO) REFERENCES " + T("DEPT") + " (DEPTNO))");
    Exec("INSERT INTO " + T("DEPT") + " VALUES ('A01', 'Sales')");
    Exec("INSERT INTO " + T("DEPT") + " VALUES ('B02', 'Stock')");
    Exec("INSERT INTO " + T("PROJ") + " VALUES ('A01', 1, 'Fair')");
    Exec("INSERT INTO " + T("PROJ") + " VALUES ('A01', 2, 'Shop')");
    Exec("INSERT INTO " + T("TASK") + " VALUES ('A01', 1, 1, 'Stand')");
    Exec("INSERT INTO " + T("EMP") + " VALUES (1, 'Smith', 'A01')");
    Exec("INSERT INTO " + T("EMP") + " VALUES (2, 'Jones', 'B02')");
  }

  // Every table's rows, by key.
  Table All() {
    Table out;
    for (const char* sql : {"SELECT DEPTNO, DNAME FROM OWNER.DEPT ORDER BY DEPTNO",
                            "SELECT DEPTNO, PNO, PNAME FROM OWNER.PROJ ORDER BY DEPTNO, PNO",
                            "SELECT DEPTNO, PNO, TNO, TNAME FROM OWNER.TASK ORDER BY DEPTNO",
                            "SELECT ID, DEPTNO FROM OWNER.EMP ORDER BY ID"}) {
      std::string text = sql;
      text.replace(text.find("OWNER"), 5, m_owner);
      for (auto& row : Rows(text)) out.push_back(row);
    }
    return out;
  }
  const Table kBefore = {{"A01", "Sales"}, {"B02", "Stock"},       {"A01", "1", "Fair"}, {"A01", "2", "Shop"},
                         {"A01", "1", "1", "Stand"}, {"1", "A01"}, {"2", "B02"}};
  const Table kAfter = {{"B02", "Stock"}, {"Z01", "Sales"},       {"Z01", "1", "Fair"}, {"Z01", "2", "Shop"},
                        {"Z01", "1", "1", "Stand"}, {"1", "Z01"}, {"2", "B02"}};

  const char* const kDeptForm =
      "table OWNER.DEPT primary DEPTNO:CHAR(3) DNAME:VARCHAR(20)?\n"
      "edit 10 10 100 20 DEPT.DEPTNO\n"
      "edit 10 40 100 20 DEPT.DNAME\n"
      "grid 10 70 300 100 DEPTNO\n"
      "name DeptGrid\n"
      "button 10 200 80 24 \"Find\" Search\n"
      "button 100 200 80 24 \"Save\" Update\n";
};

TEST_P(KeyChangeFormTest, AGridRowsKeyChangeMovesItsDependentRows) {
  COrlundView* view = OpenForm(kDeptForm);
  ASSERT_NE(view, nullptr);
  std::unique_ptr<IAStatement> count(view->CreateStatement()), keys(view->CreateStatement()),
      references(view->CreateStatement()), columns(view->CreateStatement());
  CRelatedTables graph(view->GetConnection(), count.get());
  graph.Build(m_owner.c_str(), "DEPT", keys.get(), references.get(), columns.get());
  ASSERT_TRUE(graph.IsBuilt());

  CString table = (m_owner + ".DEPT").c_str();
  CStringArray names, newValues, oldValues;
  CWordArray types;
  names.Add("DEPTNO");
  names.Add("DNAME");
  types.Add(452);
  types.Add(449);
  newValues.Add("Z01");
  newValues.Add("Sales");
  oldValues.Add("A01");
  oldValues.Add("Sales");
  CRowChangeRequest request;
  request.pTable = &table;
  request.pColumnNames = &names;
  request.pSqlTypes = &types;
  request.pNewValues = &newValues;
  request.pOldValues = &oldValues;
  request.nChangeCode = CRowChangeRequest::kUpdate;
  request.bShowMessages = TRUE;
  request.bConfirm = TRUE;
  request.pFormObject = Ob(*view, "DeptGrid");

  // Not on a form that keeps its keys.
  view->SetPkUpdates(FALSE);
  ExpectMessageBox(IDOK, "不容許在此表單上更新主要鍵");
  EXPECT_EQ(view->ApplyRowChange(&request, &graph, nullptr), 7);
  view->SetPkUpdates(TRUE);
  // Asked with what changes; Cancel leaves every table as it was.
  ExpectMessageBox(IDCANCEL, "正在變更主要鍵 DEPTNO");
  EXPECT_EQ(view->ApplyRowChange(&request, &graph, nullptr), 2);
  EXPECT_EQ(All(), kBefore);

  request.nDependentRowsChanged = 0;
  ExpectMessageBox(IDOK, "總計將更新資料庫中的 5 列");
  EXPECT_EQ(view->ApplyRowChange(&request, &graph, nullptr), 1);
  EXPECT_EQ(request.nDependentRowsChanged, 8);
  view->Commit();
  EXPECT_EQ(All(), kAfter);
}

TEST_P(KeyChangeFormTest, TheFormsUpdateCarriesTheKeyChange) {
  COrlundView* view = OpenForm(kDeptForm);
  ASSERT_NE(view, nullptr);
  Type(*view, "Edit1", "A01");
  view->Search(-1, FALSE);
  ASSERT_STREQ(Shown(*view, "Edit2"), "Sales");
  Type(*view, "Edit1", "Z01");
  ExpectMessageBox(IDOK, "正在變更主要鍵 DEPTNO");
  view->UpdateRow();
  view->Commit();
  EXPECT_EQ(All(), kAfter);
}

INSTANTIATE_TEST_SUITE_P(Engines, KeyChangeFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace engine_key_change_form_test
