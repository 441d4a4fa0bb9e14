// Two users of one row, and a connection lost in the middle of a unit of
// work: no update is lost without the user being told, and nothing is
// half-written.
#include <sqlite3.h>

#include "EngineFormFixture.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/SortCondition.h"
#include "formmodel/VyrDoc.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"

namespace enginetest {
namespace {

using Table = std::vector<std::vector<std::string>>;

const char* const kLockStaffForm =
    "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)?\n"
    "edit 10 10 100 20 STAFF.ID\n"
    "edit 10 40 100 20 STAFF.NAME\n"
    "button 10 130 80 24 \"Find\" Search\n"
    "button 100 130 80 24 \"Save\" Update\n";

class ConcurrencyFormTest : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))");
    Exec("INSERT INTO " + T("STAFF") + " VALUES (1, 'Smith')");
    Exec("INSERT INTO " + T("STAFF") + " VALUES (2, 'Jones')");
  }
  // MEMBER 1 in DEPT 1, its department a foreign key the commit checks.
  COrlundView* ShowMember(std::function<void(CVyrDoc&)> adjust = nullptr) {
    Exec("CREATE TABLE " + T("DEPT") + " (ID INTEGER NOT NULL PRIMARY KEY)");
    Exec("INSERT INTO " + T("DEPT") + " VALUES (1)");
    Exec("CREATE TABLE " + T("MEMBER") + " (ID INTEGER NOT NULL PRIMARY KEY, DEPT INTEGER, CONSTRAINT MEMBER_DEPT " +
         "FOREIGN KEY (DEPT) REFERENCES " + T("DEPT") + " (ID) DEFERRABLE INITIALLY DEFERRED)");
    Exec("INSERT INTO " + T("MEMBER") + " VALUES (1, 1)");
    COrlundView* view = OpenForm(
        "table OWNER.MEMBER primary ID:INTEGER DEPT:INTEGER?\n"
        "edit 10 10 100 20 MEMBER.ID\n"
        "edit 10 40 100 20 MEMBER.DEPT\n",
        adjust);
    if (!view) return nullptr;
    Type(*view, "Edit1", "1");
    view->Search(-1, FALSE);
    return view;
  }
  std::string NameOf(int id) {
    Table rows = Rows("SELECT NAME FROM " + T("STAFF") + " WHERE ID = " + std::to_string(id));
    return rows.empty() ? "" : rows[0][0];
  }
  COrlundView* ShowRow(const char* id, std::function<void(CVyrDoc&)> adjust = nullptr) {
    COrlundView* view = OpenForm(kLockStaffForm, adjust);
    if (!view) return nullptr;
    Type(*view, "Edit1", id);
    view->Search(-1, FALSE);
    return view;
  }
};

// The second user committed a change after the form read the row: the
// form's update through its FOR UPDATE cursor is told so and writes nothing.
TEST_P(ConcurrencyFormTest, ForUpdateCursorIsToldTheRowChanged) {
  COrlundView* view = ShowRow("1");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->IsCursorForUpdate());
  Exec("UPDATE " + T("STAFF") + " SET NAME = 'Other' WHERE ID = 1");
  Type(*view, "Edit2", "Mine");
  ExpectMessageBox(IDOK, "");
  view->UpdateRow();
  EXPECT_EQ(NameOf(1), "Other");
  Type(*view, "Edit2", "");
  // A new search shows the other user's value; the update then goes through.
  view->Search(-1, FALSE);
  EXPECT_STREQ(Shown(*view, "Edit2"), "Other");
  Type(*view, "Edit2", "Mine");
  view->UpdateRow();
  EXPECT_EQ(NameOf(1), "Mine");
}

// The second user holds the row (changed, not committed): the form's update
// waits for the lock and is told it could not have it; its unit of work is
// rolled back and the form goes on once the other user is done.
TEST_P(ConcurrencyFormTest, ALockedRowIsWaitedForAndReported) {
  COrlundView* view = ShowRow("1");
  ASSERT_NE(view, nullptr);
  ChangeWithoutCommit("UPDATE " + T("STAFF") + " SET NAME = 'Other' WHERE ID = 1");
  Type(*view, "Edit2", "Mine");
  ExpectMessageBox(IDOK, "-911");
  view->UpdateRow();
  EXPECT_EQ(view->GetPendingChangeCount(), 0);
  EXPECT_FALSE(view->IsCursorOpen());
  IAError(Other().Commit());
  EXPECT_EQ(NameOf(1), "Other");
  Type(*view, "Edit2", "");
  view->Search(-1, FALSE);
  Type(*view, "Edit2", "Mine");
  view->UpdateRow();
  EXPECT_EQ(NameOf(1), "Mine");
}

// A form that changes rows by their old values (here a sorted one) tells
// the user when the row no longer holds the values it read.
TEST_P(ConcurrencyFormTest, UpdateByOldValuesIsToldTheRowChanged) {
  COrlundView* view = ShowRow("2", [](CVyrDoc& doc) {
    auto* sort = new CSortCondition;
    sort->m_nTable = 0;
    sort->m_nColumn = 0;
    doc.GetPanelRecord().GetSortConditions().Add(sort);
  });
  ASSERT_NE(view, nullptr);
  ASSERT_FALSE(view->IsCursorForUpdate());
  Exec("UPDATE " + T("STAFF") + " SET NAME = 'Other' WHERE ID = 2");
  Type(*view, "Edit2", "Mine");
  ExpectMessageBox(IDOK, "此列在讀取之後已被變更或刪除");
  view->UpdateRow();
  EXPECT_EQ(NameOf(2), "Other");
}

// The server ends the form's connection between two changes of one unit of
// work: the failure is reported with what the unit lost, the first change
// is not left half-done and shows as not written again (the next search
// asks about it), and after a new search the form connects again and
// works.
TEST_P(ConcurrencyFormTest, ALostConnectionRollsBackAndTheFormGoesOn) {
  if (!pg()) GTEST_SKIP() << "the embedded engine has no connection to lose";
  COrlundView* view = ShowRow("1", [](CVyrDoc& doc) { doc.GetPanelRecord().SetCommitScope(0); });
  ASSERT_NE(view, nullptr);
  Type(*view, "Edit2", "First");
  view->UpdateRow();
  ASSERT_EQ(view->GetPendingChangeCount(), 1);
  CString strPid;
  ASSERT_TRUE(view->SelectSingleValue("SELECT pg_backend_pid()", strPid, nullptr));
  // The second connection ends the form's (and waits until it is gone).
  EXPECT_EQ(Rows("SELECT pg_terminate_backend(" + std::string(strPid.GetString()) + ", 5000)"),
            (Table{{"1"}}));
  Type(*view, "Edit1", "2");
  Type(*view, "Edit2", "");
  ExpectMessageBox(IDOK, "表單欄位：1 列的更新");
  view->Search(-1, FALSE);
  EXPECT_EQ(view->GetPendingChangeCount(), 0);
  EXPECT_FALSE(view->IsCursorOpen());
  EXPECT_EQ(NameOf(1), "Smith");
  EXPECT_TRUE(view->HasUnwrittenFieldChanges());
  // Connected again: the same change, committed this time.
  Type(*view, "Edit1", "1");
  ExpectMessageBox(IDNO, "尚未寫入資料庫");
  view->Search(-1, FALSE);
  ASSERT_TRUE(view->IsCursorOpen());
  Type(*view, "Edit2", "Second");
  view->UpdateRow();
  view->Commit();
  EXPECT_EQ(NameOf(1), "Second");
}

// A value the row holds with more digits than its column shows (written
// by another tool on the embedded engine; the server rounds what it
// stores) never keeps the row from being changed by its old values, and a
// real change by another user is still told.
TEST_P(ConcurrencyFormTest, UpdateByOldValuesFindsARowWhoseDecimalHasMoreDigits) {
  Exec("CREATE TABLE " + T("PAY") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), AMT DECIMAL(11,2))");
  if (pg()) {
    Exec("INSERT INTO " + T("PAY") + " VALUES (1, 'Smith', 1234.567)");
  } else {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((m_config.Dir() + "/local/" + m_owner + ".db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO PAY VALUES (1, 'Smith', '1234.567')", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  const char* const form =
      "table OWNER.PAY primary ID:INTEGER NAME:VARCHAR(40)? AMT:DECIMAL(11,2)?\n"
      "edit 10 10 100 20 PAY.ID\n"
      "edit 10 40 100 20 PAY.NAME\n"
      "edit 10 70 100 20 PAY.AMT\n";
  const auto sorted = [](CVyrDoc& doc) {
    auto* sort = new CSortCondition;
    sort->m_nTable = 0;
    sort->m_nColumn = 0;
    doc.GetPanelRecord().GetSortConditions().Add(sort);
  };
  COrlundView* view = OpenForm(form, sorted);
  ASSERT_NE(view, nullptr);
  Type(*view, "Edit1", "1");
  view->Search(-1, FALSE);
  ASSERT_FALSE(view->IsCursorForUpdate());
  Type(*view, "Edit2", "Mine");
  view->UpdateRow();
  view->Commit();
  EXPECT_EQ(Rows("SELECT NAME FROM " + T("PAY") + " WHERE ID = 1"), (Table{{"Mine"}}));
  // Read again, then changed by another user: told, and not overwritten.
  Type(*view, "Edit1", "1");
  Type(*view, "Edit2", "");
  Type(*view, "Edit3", "");
  view->Search(-1, FALSE);
  Exec("UPDATE " + T("PAY") + " SET AMT = 1 WHERE ID = 1");
  Type(*view, "Edit2", "Again");
  ExpectMessageBox(IDOK, "此列在讀取之後已被變更或刪除");
  view->UpdateRow();
  EXPECT_EQ(Rows("SELECT NAME FROM " + T("PAY") + " WHERE ID = 1"), (Table{{"Mine"}}));
}

// The commit that ends the unit of work refuses it (a foreign key checked
// only then): the user is told, and what was typed stays unwritten, to be
// written again once the row may hold it, and asked about on closing.
TEST_P(ConcurrencyFormTest, AnUpdateTheCommitRefusesStaysUnwritten) {
  COrlundView* view = ShowMember();
  ASSERT_NE(view, nullptr);
  Type(*view, "Edit2", "9");
  // As typed by the user: the field counts as modified.
  if (auto* pCtrl = dynamic_cast<CCorvelCtrl*>(Ob(*view, "Edit2")); pCtrl && pCtrl->GetCtrlWnd())
    pCtrl->GetCtrlWnd()->SendMessage(EM_SETMODIFY, TRUE);
  ExpectMessageBox(IDOK);
  view->UpdateRow();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Rows("SELECT DEPT FROM " + T("MEMBER")), (Table{{"1"}}));
  EXPECT_EQ(view->GetPendingChangeCount(), 0);
  EXPECT_STREQ(Shown(*view, "Edit2"), "9");
  EXPECT_TRUE(view->HasUnwrittenFieldChanges());
  // Once the department exists, the same Update writes the row.
  Exec("INSERT INTO " + T("DEPT") + " VALUES (9)");
  view->UpdateRow();
  EXPECT_EQ(Rows("SELECT DEPT FROM " + T("MEMBER")), (Table{{"9"}}));
  EXPECT_FALSE(view->HasUnwrittenFieldChanges());
}

// A form that commits only when asked holds its written rows until it
// closes: a commit refused then keeps the form open, the user is told in
// one message that nothing of them was stored, and the value typed shows
// as not written, so that the next close asks about it.
TEST_P(ConcurrencyFormTest, ClosingWhenTheCommitIsRefusedKeepsTheForm) {
  COrlundView* view = ShowMember([](CVyrDoc& doc) { doc.GetPanelRecord().SetCommitScope(0); });
  ASSERT_NE(view, nullptr);
  Type(*view, "Edit2", "9");
  view->UpdateRow();
  ASSERT_EQ(view->GetPendingChangeCount(), 1);
  ExpectMessageBox(IDOK, "表單欄位：1 列的更新");
  EXPECT_FALSE(view->SettleChangesBeforeClose());
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(view->GetPendingChangeCount(), 0);
  EXPECT_EQ(Rows("SELECT DEPT FROM " + T("MEMBER")), (Table{{"1"}}));
  EXPECT_STREQ(Shown(*view, "Edit2"), "9");
  EXPECT_TRUE(view->HasUnwrittenFieldChanges());
  ExpectMessageBox(IDNO, "尚未寫入資料庫");
  EXPECT_TRUE(view->SettleChangesBeforeClose());
}

INSTANTIATE_TEST_SUITE_P(Engines, ConcurrencyFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace
}  // namespace enginetest
