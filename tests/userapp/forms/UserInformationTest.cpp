// View > Set user information on each engine: the component's own dialog
// for the form's connection; new information leaves the form cleared and
// disconnected, with Next Row and Prev Row disabled, and the next action
// connects again; a cancelled dialog changes nothing; the command waits
// while the form has changes not committed, and asks about values typed
// into the row shown before it clears them.
#include "../engine/EngineFormFixture.h"
#include "CommandState.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/VyrDoc.h"
#include "kolt/dispatch/KoltWindowHooks.h"
#include "kolt/ui/KoltDialogIds.h"
#include "kolt/ui/KoltInstallWindowHooks.h"
#include "ui/Dialog.h"
#include "ui/ModalResponder.h"
#include "userapp/OrlundView.h"
#include "userapp/ViewCommandIds.h"
#include "velmora/CorvelCtrl.h"

namespace user_information_test {
using namespace enginetest;

class UserInformationTest : public FormFixture {
protected:
  // The component's own dialogs, as the program installs them; the busy
  // indicator stays off.
  void SetUp() override {
    FormFixture::SetUp();
    m_savedHooks = KoltGetWindowHooks();
    KoltInstallWindowHooks();
    KoltGetWindowHooks().busyChanged = nullptr;
  }
  void TearDown() override {
    KoltGetWindowHooks() = m_savedHooks;
    FormFixture::TearDown();
  }
  KoltWindowHooks m_savedHooks;
  COrlundView* OpenStaffForm() {
    Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))");
    Exec("INSERT INTO " + T("STAFF") + " VALUES (1, 'Smith')");
    Exec("INSERT INTO " + T("STAFF") + " VALUES (2, 'Jones')");
    return OpenForm(
        "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)?\n"
        "edit 80 10 100 20 STAFF.ID\n"
        "edit 80 40 200 20 STAFF.NAME\n"
        "button 10 80 80 24 \"Find\" Search\n"
        "button 100 80 80 24 \"Next\" \"Next Row\"\n"
        "name NextButton\n"
        "button 190 80 80 24 \"Prev\" \"Prev Row\"\n"
        "name PrevButton\n"
        "button 280 80 80 24 \"Save\" Update\n",
        [](CVyrDoc& doc) { doc.GetPanelRecord().SetCommitScope(0); });
  }
  static BOOL Offered(COrlundView& view) { return CommandEnabled(&view, viewids::kCmdSetUserInfo); }
  static BOOL ButtonEnabled(COrlundView& view, const char* code) {
    auto* ctrl = dynamic_cast<CCorvelCtrl*>(Ob(view, code));
    return ctrl && ctrl->GetCtrlWnd() && ctrl->GetCtrlWnd()->IsWindowEnabled();
  }
  void ExpectUserInformation(int answer) {
    const std::string user = pg() ? getenv("ORLUND_PG_USER") : "clerk";
    const std::string password = pg() ? getenv("ORLUND_PG_PASSWORD") : "";
    CModalResponder::ExpectDialog(IDD_KOLT_USERINFO, [=](CDialog& d) {
      d.SetDlgItemText(IDC_KOLT_USERID, user.c_str());
      d.SetDlgItemText(IDC_KOLT_PASSWORD, password.c_str());
      d.SendMessage(WM_COMMAND, answer);
    }, answer);
  }
};

TEST_P(UserInformationTest, NewInformationLeavesTheFormClearedAndDisconnected) {
  COrlundView* view = OpenStaffForm();
  ASSERT_NE(view, nullptr);
  view->Search(-1, FALSE);
  view->FetchRow(TRUE, 0);
  ASSERT_STREQ(Shown(*view, "Edit2"), "Jones");
  ASSERT_TRUE(ButtonEnabled(*view, "PrevButton"));
  ASSERT_NE(view->GetConnection(), nullptr);
  ASSERT_TRUE(view->GetConnection()->GetIsConnected());
  EXPECT_TRUE(Offered(*view));

  // Cancelled: the component says so with its own code, shown to nobody.
  ExpectUserInformation(IDCANCEL);
  view->SendMessage(WM_COMMAND, viewids::kCmdSetUserInfo);
  EXPECT_TRUE(view->GetConnection()->GetIsConnected());
  EXPECT_STREQ(Shown(*view, "Edit2"), "Jones");

  ExpectUserInformation(IDOK);
  view->SendMessage(WM_COMMAND, viewids::kCmdSetUserInfo);
  EXPECT_FALSE(view->GetConnection()->GetIsConnected());
  EXPECT_STREQ(Shown(*view, "Edit1"), "");
  EXPECT_STREQ(Shown(*view, "Edit2"), "");
  EXPECT_FALSE(ButtonEnabled(*view, "NextButton"));
  EXPECT_FALSE(ButtonEnabled(*view, "PrevButton"));
  EXPECT_FALSE(view->IsCursorOpen());
  // The next action connects again, as the new user.
  view->Search(-1, FALSE);
  EXPECT_TRUE(view->GetConnection()->GetIsConnected());
  EXPECT_STREQ(Shown(*view, "Edit2"), "Smith");
}

TEST_P(UserInformationTest, TheCommandWaitsForChangesToBeCommitted) {
  COrlundView* view = OpenStaffForm();
  ASSERT_NE(view, nullptr);
  view->Search(-1, FALSE);
  Type(*view, "Edit2", "Smyth");
  view->UpdateRow();
  ASSERT_EQ(view->GetPendingChangeCount(), 1);
  EXPECT_FALSE(Offered(*view));
  view->Commit();
  EXPECT_EQ(view->GetPendingChangeCount(), 0);
  EXPECT_EQ(Offered(*view), !view->IsCursorForUpdate());
}

// Values typed into the row shown are asked about before the command clears
// them: Cancel keeps them and the connection, No drops them and goes on.
TEST_P(UserInformationTest, TypedValuesAreAskedAboutBeforeTheyAreCleared) {
  COrlundView* view = OpenStaffForm();
  ASSERT_NE(view, nullptr);
  view->Search(-1, FALSE);
  Type(*view, "Edit2", "Smyth");
  if (auto* ctrl = dynamic_cast<CCorvelCtrl*>(Ob(*view, "Edit2")); ctrl && ctrl->GetCtrlWnd())
    ctrl->GetCtrlWnd()->SendMessage(EM_SETMODIFY, TRUE);
  ASSERT_TRUE(Offered(*view));
  ExpectMessageBox(IDCANCEL, "尚未寫入資料庫");
  view->SendMessage(WM_COMMAND, viewids::kCmdSetUserInfo);
  EXPECT_TRUE(view->GetConnection()->GetIsConnected());
  EXPECT_STREQ(Shown(*view, "Edit2"), "Smyth");
  ExpectMessageBox(IDNO, "尚未寫入資料庫");
  ExpectUserInformation(IDOK);
  view->SendMessage(WM_COMMAND, viewids::kCmdSetUserInfo);
  EXPECT_FALSE(view->GetConnection()->GetIsConnected());
  EXPECT_STREQ(Shown(*view, "Edit2"), "");
  EXPECT_EQ(Rows("SELECT NAME FROM " + T("STAFF") + " WHERE ID = 1"), (std::vector<std::vector<std::string>>{{"Smith"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, UserInformationTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace user_information_test
