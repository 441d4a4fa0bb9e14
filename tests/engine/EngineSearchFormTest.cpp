// Query by form over a small table on each engine: the SELECT the typed
// values make (operators, wildcards, the NULL text, check-box conditions,
// joins and sort order, host variables or literals) and the rows it shows.
#include "EngineFormFixture.h"
#include "userapp/OrlundView.h"
#include "foundations/VyrColumn.h"

namespace enginetest {
namespace {

class SearchFormTest : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("STAFF") +
         " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), DEPT CHAR(3), SALARY DECIMAL(9,2))");
    for (const char* row : {"1, 'Smith', 'A01', 1000.50", "2, 'Smithson', 'B02', 2000", "3, 'Jones', NULL, 1500",
                            "4, 'O''Neil', 'A01', NULL"})
      Exec("INSERT INTO " + T("STAFF") + " VALUES (" + row + ")");
  }
  COrlundView* StaffForm() {
    return OpenForm(
        "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)? DEPT:CHAR(3)? SALARY:DECIMAL(9,2)?\n"
        "edit 10 10 100 20 STAFF.ID\n"
        "edit 10 40 100 20 STAFF.NAME\n"
        "edit 10 70 100 20 STAFF.DEPT\n"
        "edit 10 100 100 20 STAFF.SALARY\n"
        "button 10 130 80 24 \"Find\" Search\n"
        "button 100 130 80 24 \"Save\" Update\n");
  }
};

TEST_P(SearchFormTest, EmptyFieldsFindEveryRowForUpdate) {
  COrlundView* view = StaffForm();
  ASSERT_NE(view, nullptr);
  view->Search(-1, FALSE);
  EXPECT_STREQ(view->GetSavedSelect(),
               ("SELECT ID,NAME,DEPT,SALARY FROM " + T("STAFF") + " FOR UPDATE OF ID,NAME,DEPT,SALARY").c_str());
  EXPECT_TRUE(view->IsCursorForUpdate());
  EXPECT_STREQ(Shown(*view, "Edit1"), "1");
  EXPECT_STREQ(Shown(*view, "Edit2"), "Smith");
}

INSTANTIATE_TEST_SUITE_P(Engines, SearchFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace enginetest
