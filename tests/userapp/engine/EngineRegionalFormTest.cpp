// Values typed in the user's regional style into a form over real engines:
// read once from what was typed, written as that value, and shown again in
// the user's style, on every way a row is written or searched for. The C
// library's locale is set as the program sets it.
#include "EngineFormFixture.h"
#include "foundations/SqlDate.h"
#include "userapp/OrlundView.h"
#include "win32/MessageBoxResponder.h"
#include "tests/fixtures/UserLocale.h"

namespace enginetest {
namespace {

using Table = std::vector<std::vector<std::string>>;

const char* const kPayForm =
    "table OWNER.PAY primary ID:INTEGER HIRED:DATE? SALARY:DECIMAL(11,2)? RATE:FLOAT?\n"
    "edit 10 10 100 20 PAY.ID\n"
    "edit 10 40 100 20 PAY.HIRED\n"
    "edit 10 70 100 20 PAY.SALARY\n"
    "edit 10 100 100 20 PAY.RATE\n"
    "button 10 130 80 24 \"Find\" Search\n"
    "button 100 130 80 24 \"Save\" Update\n"
    "button 190 130 80 24 \"Add\" Insert\n";

class RegionalFormTest : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("PAY") + " (ID INTEGER NOT NULL PRIMARY KEY, HIRED DATE, SALARY DECIMAL(11,2), RATE FLOAT)");
  }
  void TearDown() override {
    CSqlDate::ResetRegionalSettings();
    FormFixture::TearDown();
  }
};

// Amounts typed in the user's style into a found row and written by
// Update, on each kind of server: through the search's cursor and, where
// the cursor ends with the unit of work (type 15), by the row's old
// values. Each amount is read once from what was typed, written as that
// amount, and shown again in the user's style, never as SQL writes it (a
// text the user's style reads as another number or none).
TEST_P(RegionalFormTest, AmountsTypedForUpdateAreReadOnceAndShownInTheUsersStyle) {
  const struct {
    const char* locale;
    const char* first;
    const char* second;
    const char* shown;
  } cases[] = {{"en_US", "2,345.75", "3456.25", "3,456.25"},
               {"de_DE", "2.345,75", "3456,25", "3.456,25"},
               {"fr_FR", "2 345,75", "3\u202F456,25", "3\u202F456,25"},
               {"de_CH", "2\u2019345.75", "3456.25", "3\u2019456.25"}};
  int nId = 0;
  for (const std::string server : {Server(), pg() ? "PG15" : "LOCAL15"})
  for (const auto& c : cases)
    for (int nHostVariables : {0, 1}) {
      SCOPED_TRACE(testing::Message() << server << " " << c.locale << " host variables " << nHostVariables);
      CUserLocaleScope scope(c.locale);
      ASSERT_TRUE(scope.Taken());
      CSqlDate::ResetRegionalSettings();
      SetProfile("UseHostVariables", nHostVariables);
      const std::string id = std::to_string(++nId);
      const std::string salary = "SELECT SALARY FROM " + T("PAY") + " WHERE ID = " + id;
      Exec("INSERT INTO " + T("PAY") + " VALUES (" + id + ", NULL, 100, NULL)");
      COrlundView* view = OpenFormOn(server, kPayForm);
      ASSERT_NE(view, nullptr);
      view->ClearControls(1);
      Type(*view, "Edit1", id.c_str());
      view->Search(-1, FALSE);
      Type(*view, "Edit3", c.first);
      view->UpdateRow();
      EXPECT_EQ(Rows(salary), (Table{{"2345.75"}}));
      Type(*view, "Edit3", c.second);
      view->UpdateRow();
      EXPECT_EQ(Rows(salary), (Table{{"3456.25"}}));
      EXPECT_EQ(Shown(*view, "Edit3"), c.shown);
      // The amount as shown finds its row.
      view->ClearControls(1);
      Type(*view, "Edit1", id.c_str());
      Type(*view, "Edit3", c.shown);
      view->Search(-1, FALSE);
      EXPECT_EQ(Shown(*view, "Edit1"), id.c_str());
      EXPECT_EQ(PendingMessageBoxes(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RegionalFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace enginetest
