// Binding a loaded form: a server the component does not define is
// replaced by one the user picks; a table that changed since the form was
// made, or a commit scope a server without cursors WITH HOLD cannot keep,
// keeps the form from opening.
#include "EngineFormFixture.h"
#include "afx/WinApp.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/VyrDoc.h"
#include "ui/ModalResponder.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"
#include "userdialogs/SelectServerDlg.h"
#include "win32/MessageBoxResponder.h"

namespace enginetest {
namespace {

const char* const kForm =
    "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)?\n"
    "edit 10 10 100 20 STAFF.ID\n"
    "edit 10 40 100 20 STAFF.NAME\n"
    "button 10 130 80 24 \"Find\" Search\n"
    "button 100 130 80 24 \"Save\" Update\n";

class BindFormTest : public FormFixture {};

TEST_P(BindFormTest, AnUndefinedServerIsReplacedByTheOneTheUserPicks) {
  if (pg()) GTEST_SKIP() << "the server dialog lists the embedded servers first";
  Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))");
  // Cancel: the form does not open, and nothing more is said.
  ExpectMessageBox(IDOK, "NOWHERE");
  CModalResponder::ExpectDialog(IDD_SELECT_SERVER, nullptr, IDCANCEL);
  EXPECT_EQ(OpenFormOn("NOWHERE", kForm), nullptr);
  // OK on the first server of the sorted list.
  ExpectMessageBox(IDOK, "NOWHERE");
  CModalResponder::ExpectDialog(IDD_SELECT_SERVER, [](CDialog& dialog) { static_cast<CSelectServerDlg&>(dialog).OnOK(); });
  COrlundView* view = OpenFormOn("NOWHERE", kForm);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetPanelAttributes()->GetServer(), CString("LOCAL"));
  EXPECT_EQ(AfxGetApp()->GetProfileString("Options", "DefaultServer", ""), CString("LOCAL"));
  Exec("INSERT INTO " + T("STAFF") + " VALUES (1, 'Smith')");
  view->Search(-1, FALSE);
  EXPECT_STREQ(Shown(*view, "Edit2"), "Smith");
}

TEST_P(BindFormTest, ATableThatChangedKeepsTheFormClosed) {
  Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), EXTRA INTEGER)");
  ExpectMessageBox(IDOK, "表格 " + T("STAFF") + " 已修改過");
  EXPECT_EQ(OpenForm(kForm), nullptr);
  Exec("CREATE TABLE " + T("OTHER") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(50))");
  ExpectMessageBox(IDOK, "表格 " + T("OTHER") + " 已修改過");
  EXPECT_EQ(OpenForm("table OWNER.OTHER primary ID:INTEGER NAME:VARCHAR(40)?\nedit 10 10 100 20 OTHER.NAME\n"),
            nullptr);
}

TEST_P(BindFormTest, ServersWithoutCursorsWithHoldNeedCommitScopeZero) {
  if (pg()) GTEST_SKIP() << "the embedded server stands for the server type";
  Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))");
  Exec("INSERT INTO " + T("STAFF") + " VALUES (1, 'Smith')");
  ExpectMessageBox(IDOK, "確定範圍必須設定為 0");
  EXPECT_EQ(OpenFormOn("NOHOLD", kForm), nullptr);
  COrlundView* view = OpenFormOn("NOHOLD", kForm, [](CVyrDoc& doc) { doc.GetPanelRecord().SetCommitScope(0); });
  ASSERT_NE(view, nullptr);
  view->Search(-1, FALSE);
  EXPECT_STREQ(Shown(*view, "Edit2"), "Smith");
  Type(*view, "Edit2", "Smyth");
  view->UpdateRow();
  view->Commit();
  EXPECT_EQ(Rows("SELECT NAME FROM " + T("STAFF")), (std::vector<std::vector<std::string>>{{"Smyth"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, BindFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace enginetest
