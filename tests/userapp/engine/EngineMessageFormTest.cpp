// What a user of a form meets when the database refuses or waits, on each
// engine: the component's messages in the user's language, naming the
// column, constraint or object, with the engine's text kept as the detail
// and the icon of a notice; the busy indicator and the wait cursor for as
// long as a statement waits for another user's lock, and the unit of work
// rolled back after it; the password asked for when the server needs one.
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "../../ExclusiveFileHolder.h"
#include "EngineFormFixture.h"
#include "afx/MsgBox.h"
#include "formmodel/PanelAttributes.h"
#include "foundations/BusyIndicator.h"
#include "formmodel/VyrDoc.h"
#include "kolt/Engine.h"
#include "kolt/dispatch/KoltWindowHooks.h"
#include "kolt/ui/KoltBusyWnd.h"
#include "kolt/ui/KoltDialogIds.h"
#include "kolt/ui/KoltInstallWindowHooks.h"
#include "tests/koltui/LogOnAnswers.h"
#include "ui/Dialog.h"
#include "ui/ListCtrl.h"
#include "ui/ModalResponder.h"
#include "userapp/OrlundView.h"
#include "userdialogs/SelectServerDlg.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"

// Qt last: its keyword macros would break the headers above.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

namespace enginetest {
namespace message_form_test {
namespace {

using Table = std::vector<std::vector<std::string>>;

const char* const kStaffForm =
    "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40) PHONE:CHAR(4)? DEPT:CHAR(3)?\n"
    "edit 10 10 100 20 STAFF.ID\n"
    "edit 10 40 100 20 STAFF.NAME\n"
    "edit 10 70 100 20 STAFF.PHONE\n"
    "edit 10 100 100 20 STAFF.DEPT\n"
    "button 10 130 80 24 \"Find\" Search\n"
    "button 100 130 80 24 \"Save\" Update\n"
    "button 190 130 80 24 \"Add\" Insert\n"
    "button 280 130 80 24 \"Remove\" Delete\n";

const char* const kDeptForm =
    "table OWNER.DEPT primary DEPTNO:CHAR(3)\n"
    "edit 10 10 100 20 DEPT.DEPTNO\n"
    "button 10 130 80 24 \"Find\" Search\n"
    "button 100 130 80 24 \"Remove\" Delete\n";

class MessageFormTest : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("DEPT") + " (DEPTNO CHAR(3) NOT NULL PRIMARY KEY)");
    Exec("INSERT INTO " + T("DEPT") + " VALUES ('A01')");
    Exec("CREATE TABLE " + T("STAFF") +
         " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40) NOT NULL, PHONE CHAR(4), DEPT CHAR(3), "
         "CONSTRAINT STAFF_DEPT FOREIGN KEY (DEPT) REFERENCES " + T("DEPT") + " (DEPTNO))");
    Exec("INSERT INTO " + T("STAFF") + " VALUES (1, 'Smith', '1234', 'A01')");
    Exec("INSERT INTO " + T("STAFF") + " VALUES (2, 'Jones', NULL, NULL)");
  }

  // Fills the form for an insert: "-" is NULL.
  static void Fill(COrlundView& view, const char* id, const char* name, const char* phone, const char* dept) {
    view.ClearControls(1);
    Type(view, "Edit1", id);
    Type(view, "Edit2", name);
    Type(view, "Edit3", phone);
    Type(view, "Edit4", dept);
  }

  // The last message box: the component's sentence, then its detail with
  // the engine's SQLCODE and SQLSTATE, with the notice's icon.
  static void ExpectComponentMessage(const std::string& sentence, const std::string& detail) {
    ASSERT_FALSE(ShownMessageBoxes().empty());
    const MessageBoxCall& box = ShownMessageBoxes().back();
    EXPECT_NE(box.text.find(sentence), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("\n\n詳細資料：SQLCODE " + detail), std::string::npos) << box.text;
    EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION)) << box.text;
  }

  Table Staff() { return Rows("SELECT ID, NAME, PHONE, DEPT FROM " + T("STAFF") + " ORDER BY ID"); }

  // The staff form with a unit of work of its own making: a first change
  // on row 2 (on the server; the embedded engine locks whole owner files,
  // and there the second user could not change row 1 meanwhile); then the
  // second user changes row 1 and keeps it (uncommitted), and the form
  // shows row 1. Null when the form did not open or a step failed.
  COrlundView* WhileTheSecondUserHoldsRowOne() {
    COrlundView* view = OpenForm(kStaffForm, [](CVyrDoc& doc) { doc.GetPanelRecord().SetCommitScope(0); });
    if (!view) return nullptr;
    if (pg()) {
      Type(*view, "Edit1", "2");
      view->Search(-1, FALSE);
      EXPECT_STREQ(Shown(*view, "Edit2"), "Jones");
      Type(*view, "Edit2", "Mine");
      view->UpdateRow();
      if (view->GetPendingChangeCount() != 1) return nullptr;
    }
    IAStatements statements(Other().Statements(KoltMissingArg()));
    m_held = std::make_unique<IAStatement>(statements.Add());
    m_held->SetSqlText(("UPDATE " + T("STAFF") + " SET NAME = 'Other' WHERE ID = 1").c_str());
    IAError executed(m_held->Execute());
    if (executed.m_lpDispatch && executed.GetIsError()) {
      ADD_FAILURE() << executed.GetDescription().GetString();
      return nullptr;
    }
    Type(*view, "Edit1", "1");
    Type(*view, "Edit2", "");
    view->Search(-1, FALSE);
    return view;
  }
  std::unique_ptr<IAStatement> m_held;
};

// Every refused insert and delete: the user's language, the column or
// constraint named, nothing written.
TEST_P(MessageFormTest, RefusedChangesAreToldInTheUsersLanguage) {
  const Table before = Staff();
  COrlundView* view = OpenForm(kStaffForm);
  ASSERT_NE(view, nullptr);
  struct Case {
    const char *id, *name, *phone, *dept;
    std::string sentence, detail;
  };
  std::vector<Case> cases = {
      {"10", "-", "-", "-", "欄位 NAME 不可以是空值", "-407，SQLSTATE 23502"},
      {"1", "Twin", "-", "-", "欄位 ID 的值已被另一列使用", "-803，SQLSTATE 23505"},
      {"11", "Lost", "-", "ZZZ", "輸入的值在父表格中不存在", "-530，SQLSTATE 23503"},
  };
  // The server names the constraints too.
  if (pg()) {
    cases[1].sentence += "，不可重複（唯一限制 STAFF_PKEY）";
    cases[2].sentence += "（參考限制 STAFF_DEPT）";
    // The embedded engine's own check of lengths is tested with its driver.
    cases.push_back({"12", "Long", "123456789", "-", "輸入的值太長", "-302，SQLSTATE 22001"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    Fill(*view, c.id, c.name, c.phone, c.dept);
    ExpectMessageBox(IDOK, c.sentence);
    view->InsertRow();
    ExpectComponentMessage(c.sentence, c.detail);
  }
  view->Commit();
  EXPECT_EQ(Staff(), before);
  // The embedded engine keeps the owner's write lock until the unit of work
  // of the refused changes ends: the form is closed.
  m_app.CloseAllDocuments(TRUE);

  // A parent row that another table's rows refer to.
  COrlundView* dept = OpenForm(kDeptForm);
  ASSERT_NE(dept, nullptr);
  Type(*dept, "Edit1", "A01");
  dept->Search(-1, FALSE);
  ASSERT_STREQ(Shown(*dept, "Edit1"), "A01");
  const std::string sentence = pg() ? "此列仍被其他表格的列參照（參考限制 STAFF_DEPT），不能刪除"
                                    : "此列仍被其他表格的列參照，不能刪除";
  ExpectMessageBox(IDOK, sentence);
  dept->DeleteRow();
  ExpectComponentMessage(sentence, "-532，SQLSTATE 23504");
  dept->Commit();
  EXPECT_EQ(Rows("SELECT DEPTNO FROM " + T("DEPT")), (Table{{"A01"}}));
}

// The form's own check of a typed value names the control, which the
// form-building tool names after its column.
TEST_P(MessageFormTest, AValueThatIsNoNumberNamesItsColumn) {
  m_bColumnNames = true;
  COrlundView* view = OpenForm(kStaffForm);
  ASSERT_NE(view, nullptr);
  Type(*view, "ID", "1");
  view->Search(-1, FALSE);
  ASSERT_STREQ(Shown(*view, "NAME"), "Smith");
  Type(*view, "ID", "abc");
  ExpectMessageBox(IDOK, "ID 必須具有有效的整數格式。");
  view->UpdateRow();
  EXPECT_EQ(Staff()[0], (std::vector<std::string>{"1", "Smith", "1234", "A01"}));
}

// A user the server lets read a table but not change it is told so, with
// the table named. (The embedded engine refuses only by the files'
// permissions, which do not hold against the test's root user.)
TEST_P(MessageFormTest, ARefusedPrivilegeNamesTheTable) {
  if (!pg()) GTEST_SKIP() << "the embedded engine has no privileges of its own";
  const std::string role = "reader_" + m_owner;
  std::string lower = role;
  for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  Exec("CREATE ROLE " + role + " LOGIN PASSWORD 'reader'");
  Exec("GRANT USAGE ON SCHEMA " + m_owner + " TO " + role);
  Exec("GRANT SELECT ON " + T("STAFF") + " TO " + role);
  const std::string user = std::getenv("PGUSER") ? std::getenv("PGUSER") : "";
  const std::string password = std::getenv("PGPASSWORD") ? std::getenv("PGPASSWORD") : "";
  setenv("PGUSER", lower.c_str(), 1);
  setenv("PGPASSWORD", "reader", 1);
  COrlundView* view = OpenForm(kStaffForm);
  setenv("PGUSER", user.c_str(), 1);
  setenv("PGPASSWORD", password.c_str(), 1);
  ASSERT_NE(view, nullptr);
  Fill(*view, "20", "Reader", "-", "-");
  const std::string sentence = "您沒有存取 STAFF 的權限";
  ExpectMessageBox(IDOK, sentence);
  view->InsertRow();
  ExpectComponentMessage(sentence, "-551，SQLSTATE 42501");
  m_app.CloseAllDocuments(TRUE);
  Exec("DROP OWNED BY " + role);
  Exec("DROP ROLE " + role);
}

// A table that is gone is named as the system spells it.
TEST_P(MessageFormTest, AMissingTableIsNamed) {
  COrlundView* view = OpenForm(kStaffForm);
  ASSERT_NE(view, nullptr);
  Exec("DROP TABLE " + T("STAFF"));
  const std::string sentence = "找不到物件 " + T("STAFF") + "：";
  ExpectMessageBox(IDOK, sentence);
  view->Search(-1, FALSE);
  ExpectComponentMessage(sentence, "-204，SQLSTATE 42704");
}

// What the busy indicator shows, as the component's hook tells it, and the
// cursor at that moment; readable from another thread while the program's
// thread waits for a lock.
struct BusyProbe {
  std::mutex mutex;
  bool shown = false;
  bool waitCursor = false;
  std::string text;
};

// The second user holds a row the form updates: for as long as the update
// waits, the busy indicator and the wait cursor are shown; the lock timeout
// then rolls the whole unit of work back (the form's earlier change too)
// and the user is told another user holds the row.
TEST_P(MessageFormTest, WaitingForALockShowsTheBusyStateAndEndsInARollback) {
  KoltWindowHooks saved = KoltGetWindowHooks();
  KoltInstallWindowHooks();
  auto probe = std::make_shared<BusyProbe>();
  KoltGetWindowHooks().busyChanged = [probe](const KoltBusyState& state) {
    kolt::CKoltBusyWnd::Update(state);
    std::lock_guard<std::mutex> lock(probe->mutex);
    probe->shown = !kolt::CKoltBusyWnd::Shown().empty();
    probe->text = probe->shown ? std::string(kolt::CKoltBusyWnd::Shown()[0]->GetStatusText().GetString()) : std::string();
    const QCursor* cursor = QGuiApplication::overrideCursor();
    probe->waitCursor = cursor && cursor->shape() == Qt::WaitCursor;
  };

  COrlundView* view = WhileTheSecondUserHoldsRowOne();
  ASSERT_NE(view, nullptr);
  ASSERT_STREQ(Shown(*view, "Edit2"), "Smith");
  Type(*view, "Edit2", "Mine too");

  // Halfway through the lock timeout (2 s) the form is waiting.
  BusyProbe during;
  std::thread sampler([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::lock_guard<std::mutex> lock(probe->mutex);
    during.shown = probe->shown;
    during.waitCursor = probe->waitCursor;
    during.text = probe->text;
  });
  ExpectMessageBox(IDOK, "另一位使用者正在使用此列");
  const auto start = std::chrono::steady_clock::now();
  view->UpdateRow();
  const auto waited = std::chrono::steady_clock::now() - start;
  sampler.join();
  ASSERT_GE(waited, std::chrono::milliseconds(1500)) << "the update did not wait for the lock";
  EXPECT_TRUE(during.shown);
  EXPECT_TRUE(during.waitCursor);
  EXPECT_FALSE(during.text.empty());
  ExpectComponentMessage("工作單元已回復", "-911，SQLSTATE 40001");
  // Nothing of the unit of work is left, and the busy state is over.
  EXPECT_EQ(view->GetPendingChangeCount(), 0);
  EXPECT_FALSE(view->IsCursorOpen());
  EXPECT_TRUE(kolt::CKoltBusyWnd::Shown().empty());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  IAError(Other().Commit());
  EXPECT_EQ(Staff(), (Table{{"1", "Other", "1234", "A01"}, {"2", "Jones", "NULL", "NULL"}}));
  KoltGetWindowHooks() = saved;
}

// The second user holds the row the form updates: while the update waits
// the busy indicator says what for and offers Cancel, and the form's window
// takes no input. Cancel ends the update alone: nothing is written, the form
// keeps what the user typed and the rest of its unit of work, and the same
// update goes through once the other user is done.
TEST_P(MessageFormTest, AWaitForALockSaysWhatItWaitsForAndCanBeCancelled) {
  KoltWindowHooks saved = KoltGetWindowHooks();
  KoltInstallWindowHooks();
  COrlundView* view = WhileTheSecondUserHoldsRowOne();
  ASSERT_NE(view, nullptr);
  Type(*view, "Edit2", "Mine too");

  // What a person sees a moment into the wait; then Cancel is pressed.
  struct {
    std::string status, wait;
    bool formTakesInput = true, cancelShown = false;
  } seen;
  QTimer::singleShot(kolt::kWaitToldAfterMs * 2, [&] {
    const auto shown = kolt::CKoltBusyWnd::Shown();
    if (shown.empty()) return;
    seen.status = shown[0]->GetStatusText().GetString();
    seen.wait = shown[0]->GetWaitText().GetString();
    // The popup is modal to the program: the form's window takes no input.
    seen.formTakesInput = QApplication::activeModalWidget() != shown[0]->GetFrameQWidget();
    CWnd* cancel = shown[0]->GetDlgItem(IDC_KOLT_BUSY_CANCEL);
    seen.cancelShown = cancel && cancel->IsWindowVisible();
    if (cancel) shown[0]->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KOLT_BUSY_CANCEL, BN_CLICKED), LPARAM(cancel->m_hWnd));
  });
  ExpectMessageBox(IDOK, "陳述式已取消");
  view->UpdateRow();
  EXPECT_EQ(seen.status, "正在更新列...");
  EXPECT_NE(seen.wait.find(T("STAFF")), std::string::npos) << seen.wait;
  EXPECT_NE(seen.wait.find("其他使用者"), std::string::npos) << seen.wait;
  EXPECT_TRUE(seen.cancelShown);
  EXPECT_FALSE(seen.formTakesInput);
  ExpectComponentMessage("陳述式已取消", "-952，SQLSTATE 57014");
  EXPECT_STREQ(Shown(*view, "Edit2"), "Mine too");
  EXPECT_EQ(view->GetPendingChangeCount(), pg() ? 1 : 0);
  EXPECT_TRUE(kolt::CKoltBusyWnd::Shown().empty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  IAError(Other().Rollback());
  EXPECT_EQ(Rows("SELECT NAME FROM " + T("STAFF") + " WHERE ID = 1"), (Table{{"Smith"}})) << "nothing was written";
  view->UpdateRow();
  view->Commit();
  EXPECT_EQ(Rows("SELECT NAME FROM " + T("STAFF") + " ORDER BY ID"),
            (Table{{"Mine too"}, {pg() ? "Mine" : "Jones"}}));
  KoltGetWindowHooks() = saved;
}

// Another user holds the whole table a command of the form works on (on
// the server a table lock, in the mode the program itself takes, for a
// change, and an uncommitted change of its definition for a search; on the
// embedded engine another program's exclusive transaction on the file):
// the wait, before the statement runs as while it runs, shows the busy
// indicator with its text and Cancel, and the first Cancel ends it, told
// once: nothing is written, the form keeps what the user typed and its
// pending changes, and the same command goes through once the other user
// is done.
TEST_P(MessageFormTest, AWaitForATableHeldEndsAtTheFirstCancel) {
  KoltWindowHooks saved = KoltGetWindowHooks();
  KoltInstallWindowHooks();
  // A list of the staff, reloaded by the form's Refresh.
  const std::string form = std::string(kStaffForm) +
                           "list 10 170 300 100 ID NAME\n"
                           "name StaffList\n"
                           "select \"SELECT ID, NAME FROM OWNER.STAFF ORDER BY ID\"\n";
  COrlundView* view = OpenForm(form, [](CVyrDoc& doc) { doc.GetPanelRecord().SetCommitScope(0); });
  ASSERT_NE(view, nullptr);
  auto find = [&](const char* id) {
    Type(*view, "Edit1", id);
    Type(*view, "Edit2", "");
    view->Search(-1, FALSE);
  };
  auto* pList = static_cast<CListCtrl*>(static_cast<CCorvelCtrl*>(Ob(*view, "StaffList"))->GetCtrlWnd());
  ASSERT_EQ(pList->GetItemCount(), 2);
  const struct {
    const char* what;
    bool bReads;
    std::function<void()> before, command;
    const char* shownName;  // what Edit2 shows after the cancel
    Table written;          // the staff's IDs and names once the command went through
    const char* toldAfter = nullptr;  // what the command says once it went through
    bool bEmbeddedOnly = false;
    int nListed = -1;  // the rows the staff list shows once the command went through; -1: as before
  } cases[] = {
      {"Update", false, [&] { find("1"); Type(*view, "Edit2", "Locked"); }, [&] { view->UpdateRow(); }, "Locked",
       {{"1", "Locked"}, {"2", "Jones"}}},
      {"Insert", false, [&] { Fill(*view, "3", "Brown", "-", "-"); }, [&] { view->InsertRow(); }, "Brown",
       {{"1", "Smith"}, {"2", "Jones"}, {"3", "Brown"}}},
      {"Delete", false, [&] { find("2"); }, [&] { view->DeleteRow(); }, "Jones", {{"1", "Smith"}},
       "沒有符合搜尋準則的其餘列"},
      // A row the list does not show yet: the reload is seen to have read.
      {"Refresh", true,
       [&] {
         Exec("INSERT INTO " + T("STAFF") + " VALUES (3, 'Brown', NULL, NULL)");
         view->ClearControls(1);
         Type(*view, "Edit1", "2");
         Type(*view, "Edit2", "Jones");
       },
       [&] {
         CStringArray names;
         names.Add("StaffList");
         view->RefreshControls(names);
         view->ResetRefreshedControls();
       },
       "Jones", {{"1", "Smith"}, {"2", "Jones"}, {"3", "Brown"}}, nullptr, false, 3},
      {"Search", true, [&] { view->ClearControls(1); Type(*view, "Edit2", "Jones"); }, [&] { view->Search(-1, FALSE); },
       "Jones", {{"1", "Smith"}, {"2", "Jones"}}},
      // On the server the form's open cursor keeps out any lock that would
      // keep its reads out: only the embedded engine's next row waits.
      {"Next Row", true, [&] { view->ClearControls(1); view->Search(-1, FALSE); }, [&] { view->FetchRow(TRUE, 0); },
       "Smith", {{"1", "Smith"}, {"2", "Jones"}}, nullptr, true},
  };
  for (const auto& c : cases) {
    if (c.bEmbeddedOnly && pg()) continue;
    SCOPED_TRACE(c.what);
    c.before();
    const Table before = Rows("SELECT ID, NAME FROM " + T("STAFF") + " ORDER BY ID");
    std::optional<ExclusiveFileHolder> files;
    if (pg()) {
      // A change of the table's definition, uncommitted, keeps readers out.
      ChangeWithoutCommit(c.bReads ? "ALTER TABLE " + T("STAFF") + " ADD COLUMN HELD INTEGER"
                                   : "LOCK TABLE " + T("STAFF") + " IN EXCLUSIVE MODE");
    } else {
      files.emplace(m_config.Dir() + "/local");
      ASSERT_TRUE(files->Held());
    }
    const int nPending = view->GetPendingChangeCount(), nListed = pList->GetItemCount();
    std::string waitText;
    int nCancels = 0;
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
      const auto shown = kolt::CKoltBusyWnd::Shown();
      CWnd* cancel = shown.empty() ? nullptr : shown[0]->GetDlgItem(IDC_KOLT_BUSY_CANCEL);
      if (!cancel || !cancel->IsWindowVisible()) return;
      waitText = shown[0]->GetWaitText().GetString();
      shown[0]->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KOLT_BUSY_CANCEL, BN_CLICKED), LPARAM(cancel->m_hWnd));
      ++nCancels;
      // One Cancel: should another wait follow it, the command runs into
      // the lock timeout and says so instead.
      canceller.stop();
    });
    canceller.start(kolt::kWaitToldAfterMs);
    ResetMessageBoxes();
    ExpectMessageBox(IDOK, "陳述式已取消");
    c.command();
    canceller.stop();
    EXPECT_EQ(nCancels, 1);
    EXPECT_FALSE(waitText.empty());
    ExpectComponentMessage("陳述式已取消", "-952，SQLSTATE 57014");
    EXPECT_EQ(ShownMessageBoxes().size(), 1u) << "the cancel is told once";
    EXPECT_STREQ(Shown(*view, "Edit2"), c.shownName);
    EXPECT_EQ(view->GetPendingChangeCount(), nPending);
    EXPECT_EQ(pList->GetItemCount(), nListed) << "the list keeps the rows it showed";
    EXPECT_TRUE(kolt::CKoltBusyWnd::Shown().empty());
    files.reset();
    IAError(Other().Rollback());
    EXPECT_EQ(Rows("SELECT ID, NAME FROM " + T("STAFF") + " ORDER BY ID"), before) << "nothing was written";
    // The program's event loop runs between two commands of the user.
    AfxPumpMessages();
    if (c.toldAfter) ExpectMessageBox(IDOK, c.toldAfter);
    c.command();
    view->Commit();
    EXPECT_EQ(Rows("SELECT ID, NAME FROM " + T("STAFF") + " ORDER BY ID"), c.written);
    EXPECT_EQ(pList->GetItemCount(), c.nListed < 0 ? nListed : c.nListed);
    if (c.bReads) {
      EXPECT_STREQ(Shown(*view, "Edit1"), "2");
    }
    Exec("DELETE FROM " + T("STAFF"));
    Exec("INSERT INTO " + T("STAFF") + " VALUES (1, 'Smith', '1234', 'A01')");
    Exec("INSERT INTO " + T("STAFF") + " VALUES (2, 'Jones', NULL, NULL)");
  }
  KoltGetWindowHooks() = saved;
}

// The confirmations of Update, Insert and Delete are asked once the
// statement ran: the busy indicator ("正在更新列..." and the others) is not
// over the question. Any message shown inside a busy period, however deeply
// nested, hides the indicator while it is up, which then comes back.
TEST_P(MessageFormTest, NoQuestionStandsUnderTheBusyIndicator) {
  KoltWindowHooks saved = KoltGetWindowHooks();
  KoltInstallWindowHooks();
  for (const char* key : {"ConfirmOnUpdate", "ConfirmOnInsert", "ConfirmOnDelete"}) SetProfile(key, 1);
  m_app.LoadOptions();
  struct Asked {
    std::string text;
    bool busyShown;
  };
  std::vector<Asked> asked;
  SetMessageBoxPresenter([&](HWND, const MessageBoxCall& call) {
    asked.push_back({call.text, !kolt::CKoltBusyWnd::Shown().empty()});
    return IDOK;
  });
  COrlundView* view = OpenForm(kStaffForm, [](CVyrDoc& doc) { doc.GetPanelRecord().SetCommitScope(0); });
  ASSERT_NE(view, nullptr);
  Type(*view, "Edit1", "1");
  view->Search(-1, FALSE);
  Type(*view, "Edit2", "Smyth");
  view->UpdateRow();
  Fill(*view, "3", "Brown", "-", "-");
  view->InsertRow();
  view->DeleteRow();
  {
    CBusyIndicator outer(view->GetConnection(), "正在更新列...");
    CBusyIndicator inner(view->GetConnection(), "");
    EXPECT_FALSE(kolt::CKoltBusyWnd::Shown().empty());
    AfxMessageBox("inside");
    EXPECT_FALSE(kolt::CKoltBusyWnd::Shown().empty()) << "back once the message is gone";
  }
  SetMessageBoxPresenter(nullptr);
  ASSERT_EQ(asked.size(), 4u);
  const char* const texts[] = {"將更新資料庫中的 1 列", "將在資料庫中插入 1 列", "將刪除資料庫中的 1 列", "inside"};
  for (size_t i = 0; i < asked.size(); ++i) {
    EXPECT_NE(asked[i].text.find(texts[i]), std::string::npos) << asked[i].text;
    EXPECT_FALSE(asked[i].busyShown) << asked[i].text;
  }
  EXPECT_TRUE(kolt::CKoltBusyWnd::Shown().empty());
  view->Commit();
  EXPECT_EQ(Staff(), (Table{{"1", "Smyth", "1234", "A01"}, {"2", "Jones", "NULL", "NULL"}}));
  KoltGetWindowHooks() = saved;
}

// The embedded engine's commit waits for other users' readers: the busy
// state shows while it waits, and a commit that fails for a lock leaves the
// form without the unit of work it lost.
TEST_P(MessageFormTest, ACommitThatWaitsShowsTheBusyState) {
  if (pg()) GTEST_SKIP() << "the server's commit does not wait for readers";
  KoltWindowHooks saved = KoltGetWindowHooks();
  KoltInstallWindowHooks();
  auto probe = std::make_shared<BusyProbe>();
  KoltGetWindowHooks().busyChanged = [probe](const KoltBusyState& state) {
    kolt::CKoltBusyWnd::Update(state);
    std::lock_guard<std::mutex> lock(probe->mutex);
    probe->shown = !kolt::CKoltBusyWnd::Shown().empty();
    const QCursor* cursor = QGuiApplication::overrideCursor();
    probe->waitCursor = cursor && cursor->shape() == Qt::WaitCursor;
  };
  COrlundView* view = OpenForm(kStaffForm, [](CVyrDoc& doc) { doc.GetPanelRecord().SetCommitScope(0); });
  ASSERT_NE(view, nullptr);
  Type(*view, "Edit1", "2");
  view->Search(-1, FALSE);
  Type(*view, "Edit2", "Mine");
  view->UpdateRow();
  ASSERT_EQ(view->GetPendingChangeCount(), 1);
  // The second user reads, a row at a time, and keeps reading.
  IAStatements statements(Other().Statements(KoltMissingArg()));
  IAStatement reader(statements.Add());
  reader.SetSqlText(("SELECT ID FROM " + T("STAFF") + " ORDER BY ID").c_str());
  IAError(reader.Open());
  IASqlStatus(reader.Fetch(COleVariant(LONG(-1))));

  BusyProbe during;
  std::thread sampler([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::lock_guard<std::mutex> lock(probe->mutex);
    during.shown = probe->shown;
    during.waitCursor = probe->waitCursor;
  });
  ExpectMessageBox(IDOK, "-911");
  const auto start = std::chrono::steady_clock::now();
  view->Commit();
  const auto waited = std::chrono::steady_clock::now() - start;
  sampler.join();
  ASSERT_GE(waited, std::chrono::milliseconds(1500)) << "the commit did not wait";
  EXPECT_TRUE(during.shown);
  EXPECT_TRUE(during.waitCursor);
  EXPECT_EQ(view->GetPendingChangeCount(), 0);
  EXPECT_FALSE(view->IsCursorOpen());
  IASqlStatus(reader.Close());
  IAError(Other().Commit());
  EXPECT_EQ(Staff()[1], (std::vector<std::string>{"2", "Jones", "NULL", "NULL"}));
  KoltGetWindowHooks() = saved;
}

INSTANTIATE_TEST_SUITE_P(Engines, MessageFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

// ---- log-on ----

void Press(CDialog& d, int id) {
  d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(d.GetDlgItem(id)->m_hWnd));
}

// Every file under a folder holds no such text.
bool FolderHolds(const std::string& folder, const std::string& text) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find(text) != std::string::npos) return true;
  }
  return false;
}

// The test server checks the password of its role over TCP. A form whose
// program knows none: the component asks; Cancel opens nothing and says
// nothing, a wrong password is refused with the component's message and
// asked for again with the user ID kept, the right one opens the form and
// serves the form's other connections; the password is never written to
// the profile.
class LogOnFormTest : public FormFixture {
protected:
  void SetUp() override {
    m_saved = KoltGetWindowHooks();
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))");
    Exec("INSERT INTO " + T("STAFF") + " VALUES (1, 'Smith')");
    KoltInstallWindowHooks();
    // The program starts without the password the fixture's own user has.
    if (const char* given = std::getenv("PGPASSWORD")) m_given = given;
    unsetenv("PGPASSWORD");
    m_password = std::getenv("ORLUND_PG_PASSWORD") ? std::getenv("ORLUND_PG_PASSWORD") : "";
  }
  void TearDown() override {
    if (m_given) setenv("PGPASSWORD", m_given->c_str(), 1);
    KoltGetWindowHooks() = m_saved;
    FormFixture::TearDown();
  }
  void AnswerLogOn(const char* user, const char* password, int button) {
    CModalResponder::ExpectDialog(IDD_KOLT_USERINFO, [=](CDialog& d) {
      d.SetDlgItemText(IDC_KOLT_USERID, user);
      d.SetDlgItemText(IDC_KOLT_PASSWORD, password);
      Press(d, button);
    }, IDCANCEL);
  }
  // After a refusal: the dialog shows the user ID the server refused and
  // no password; the password given is typed.
  static void AnswerAgain(const std::string& user, const std::string& password) {
    koltlogon::AnswerAgain(user, password);
  }
  static constexpr const char* kStaffForm =
      "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)?\n"
      "edit 10 10 100 20 STAFF.ID\n"
      "edit 10 40 100 20 STAFF.NAME\n"
      "button 10 130 80 24 \"Find\" Search\n";
  // The form opens and reads its table.
  void ExpectFormReads() {
    COrlundView* view = OpenForm(kStaffForm);
    ASSERT_NE(view, nullptr);
    Type(*view, "Edit1", "1");
    view->Search(-1, FALSE);
    EXPECT_STREQ(Shown(*view, "Edit2"), "Smith");
  }
  KoltWindowHooks m_saved;
  std::string m_password;
  std::optional<std::string> m_given;
};

TEST_P(LogOnFormTest, AWrongPasswordIsAskedForAgainWithTheUserIdKept) {
  if (!pg()) GTEST_SKIP() << "the embedded engine has no log-on";
  ASSERT_FALSE(m_password.empty()) << "the test server checks a password";
  const char* user = std::getenv("ORLUND_PG_USER");
  // Cancelled: no message, and no connection; the program offers another
  // server, and the user declines.
  AnswerLogOn(user, "", IDCANCEL);
  CModalResponder::ExpectDialog(IDD_SELECT_SERVER, [](CDialog&) {}, IDCANCEL);
  EXPECT_EQ(OpenForm(kStaffForm), nullptr);
  EXPECT_EQ(CModalResponder::Pending(), 0);
  EXPECT_TRUE(ShownMessageBoxes().empty());
  // A wrong password: refused in the user's language and asked for again,
  // twice; then the right one opens the form, whose own connections log
  // on without asking.
  AnswerLogOn(user, "wrong", IDOK);
  ExpectMessageBox(IDOK, "伺服器 PG 不接受此使用者 ID 或密碼");
  AnswerAgain(user, "wrong again");
  ExpectMessageBox(IDOK, "伺服器 PG 不接受此使用者 ID 或密碼");
  AnswerAgain(user, m_password);
  ExpectFormReads();
  EXPECT_EQ(CModalResponder::Pending(), 0);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_FALSE(FolderHolds(m_config.Dir(), m_password));
}

INSTANTIATE_TEST_SUITE_P(Engines, LogOnFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

// A command line whose password the server refuses: the user is told and
// asked, the command line's user ID kept; every later connection of the
// run logs on with what was typed.
class CommandLineLogOnTest : public LogOnFormTest {
protected:
  std::string CommandLine() const override {
    return "/IUserID:" + EnvOr("ORLUND_PG_USER", "postgres") + " /IPassword:not-the-password";
  }
  static std::string EnvOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value ? value : fallback;
  }
};

TEST_P(CommandLineLogOnTest, ARefusedPasswordIsAskedForWithTheUserIdKept) {
  if (!pg()) GTEST_SKIP() << "the embedded engine has no log-on";
  ASSERT_FALSE(m_password.empty()) << "the test server checks a password";
  const std::string user = EnvOr("ORLUND_PG_USER", "postgres");
  ExpectMessageBox(IDOK, "伺服器 PG 不接受此使用者 ID 或密碼");
  AnswerAgain(user, m_password);
  ExpectFormReads();
  EXPECT_STREQ(m_app.GetCommandLineUserId(), user.c_str());
  ExpectFormReads();
  EXPECT_EQ(CModalResponder::Pending(), 0);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Engines, CommandLineLogOnTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace
}  // namespace message_form_test
}  // namespace enginetest
