// Replace All in a grid whose form is bound to a static package: each row
// goes through the grid's own update section (every shown column set and
// compared with its value and NULL indicator), also with host variables
// off; columns the grid does not show keep their values, and a row the
// section's table no longer has the shape of is not written.
#include "GridSourceFixture.h"
#include "engine/GridDataSourceFind.h"
#include "formmodel/PanelAttributes.h"
#include "runtime/GridCtrlRt.h"
#include "win32/MessageBoxResponder.h"

namespace enginetest {
namespace gridsource_static_test {

enum { kId = 0, kName = 1 };

class GridSourceStaticTest : public GridSourceFixture {
protected:
  void TearDown() override {
    if (m_source) ExpectConsistent(*m_source, "the test's last step");
    m_source.reset();
    GridSourceFixture::TearDown();
  }

  // STAFF without a key; the grid shows ID and NAME, not NOTE. With
  // bChanged the table gets another column after the bind; the section is
  // bound for the columns named.
  CGridDataSource* OpenBoundStaff(bool bChanged = false, const char* pszSecond = "NAME") {
    const std::string create = "CREATE TABLE " + T("STAFF") + " (ID INTEGER, NAME VARCHAR(20), NOTE VARCHAR(20)";
    const std::string fill = "INSERT INTO " + T("STAFF") + " (ID, NAME, NOTE) VALUES (1, 'ann', 'n1'), (2, NULL, 'n2'), (3, 'bob', 'n3')";
    Exec(create + ")");
    Exec(fill);
    std::string where;
    for (const char* n : {"ID", pszSecond})
      where += std::string(where.empty() ? "" : " AND ") + "(" + n + "=:H:IND OR (:H:IND=1 AND " + n + " IS NULL))";
    BindPackage("GRIDPKG",
                {{203, "UPDATE " + T("STAFF") + " SET ID=:H:IND," + pszSecond + "=:H:IND WHERE " + where}});
    if (bChanged) {
      Exec("DROP TABLE " + T("STAFF"));
      Exec(create + ", EXTRA INTEGER)");
      Exec(fill);
    }
    if (!OpenGridForm("table OWNER.STAFF primary ID:INTEGER? NAME:VARCHAR(20)? NOTE:VARCHAR(20)?",
                      "STAFF.ID STAFF.NAME"))
      return nullptr;
    CPanelAttributes* pPanel = m_pView->GetPanelAttributes();
    auto* pGrid = dynamic_cast<orlund::CGridCtrlRt*>(m_pGridOb);
    if (!pPanel || !pGrid) return nullptr;
    pPanel->m_bStaticPackage = 1;
    pPanel->m_strPackageCollection = m_owner.c_str();
    pPanel->m_strPackageName = "GRIDPKG";
    pGrid->m_placement.nFlag = 1;
    pGrid->m_placement.values[2] = 203;
    m_source = MakeSource("SELECT ID, NAME FROM OWNER.STAFF ORDER BY ID", 2);
    return m_source->Open(TRUE) ? m_source.get() : nullptr;
  }

  // Replaces whole NAME cells.
  BOOL ReplaceAllNames(const char* pszFind, const char* pszReplace) {
    CString strFind = pszFind, strReplace = pszReplace;
    CFindReplaceRequest request;
    request.pFindText = &strFind;
    request.pReplaceText = &strReplace;
    request.bFindOnly = FALSE;
    request.bReplaceAll = TRUE;
    request.bWholeCell = TRUE;
    request.nCurrentColumn = request.nStartColumn = request.nEndColumn = kName;
    request.nEndRow = 2;
    const BOOL bDone = m_source->FindReplace(request);
    ExpectConsistent(*m_source, "Replace All");
    return bDone;
  }

  std::unique_ptr<CGridDataSource> m_source;
};

TEST_P(GridSourceStaticTest, ReplaceAllWritesThroughTheGridsSection) {
  SetProfile("UseHostVariables", 0);
  ASSERT_NE(OpenBoundStaff(), nullptr);
  ExpectMessageBox(IDOK, "將更新資料庫中的 1 列");
  EXPECT_TRUE(ReplaceAllNames("ann", "amy"));
  m_pView->Commit();
  EXPECT_EQ(Rows("SELECT ID, NAME, NOTE FROM " + T("STAFF") + " ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"1", "amy", "n1"}, {"2", "NULL", "n2"}, {"3", "bob", "n3"}}));
}

TEST_P(GridSourceStaticTest, ReplaceAllWritesNothingThroughAStaleSection) {
  ASSERT_NE(OpenBoundStaff(true), nullptr);
  ExpectMessageBox(IDOK, "請重新連結資料包");
  ReplaceAllNames("bob", "rob");
  m_pView->Rollback();
  EXPECT_EQ(Rows("SELECT NAME FROM " + T("STAFF") + " WHERE ID = 3"), (std::vector<std::vector<std::string>>{{"bob"}}));
}

// A section bound for ID and NOTE, run by a grid that shows ID and NAME:
// as many values as markers, but the second is another column's. The row
// whose NOTE holds its NAME would have its NOTE written; the write is
// refused naming both columns, and nothing is written.
TEST_P(GridSourceStaticTest, ReplaceAllWritesNothingThroughASectionOfOtherColumns) {
  ASSERT_NE(OpenBoundStaff(false, "NOTE"), nullptr);
  Exec("UPDATE " + T("STAFF") + " SET NOTE = 'ann' WHERE ID = 1");
  ExpectMessageBox(IDOK, "連結時屬於欄 NOTE，但執行時提供的是欄 NAME");
  ReplaceAllNames("ann", "amy");
  m_pView->Commit();
  EXPECT_EQ(Rows("SELECT NAME, NOTE FROM " + T("STAFF") + " WHERE ID = 1"),
            (std::vector<std::vector<std::string>>{{"ann", "ann"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, GridSourceStaticTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace gridsource_static_test
}  // namespace enginetest
