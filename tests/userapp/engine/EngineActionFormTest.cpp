// Form actions on each engine: the action a form runs when it opens,
// command texts (a document or program started with the controls' values,
// this program's own keys, misuse), the SQL action with its references,
// its message and its unit of work, and groups of action buttons.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "EngineFormFixture.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/VyrDoc.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"
#include "win32/Shell.h"

namespace engine_action_form_test {
namespace {

using enginetest::Engine;
using enginetest::EngineName;
using Table = std::vector<std::vector<std::string>>;

const char* const kStaffForm =
    "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)? DEPT:CHAR(3)?\n"
    "edit 10 10 100 20 STAFF.ID\n"
    "name IdBox\n"
    "edit 10 40 100 20 STAFF.NAME\n"
    "name NameBox\n"
    "edit 10 70 100 20 STAFF.DEPT\n"
    "button 10 130 80 24 \"Find\" Search\n"
    "button 100 130 80 24 \"Next\" \"Next Row\"\n"
    "button 190 130 80 24 \"Save\" Update\n";

// What the desktop was asked to open.
struct Launch {
  std::string file, parameters;
};

class ActionFormTest : public enginetest::FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), DEPT CHAR(3))");
    for (const char* row : {"1, 'Smith', 'A01'", "2, 'Jones', 'B02'"})
      Exec("INSERT INTO " + T("STAFF") + " VALUES (" + row + ")");
    SetShellOpener([this](HWND, LPCSTR, LPCSTR file, LPCSTR parameters, LPCSTR, INT) -> INT_PTR {
      m_launches.push_back({file ? file : "", parameters ? parameters : ""});
      return std::string(file ? file : "").find("unknown") != std::string::npos ? SE_ERR_NOASSOC : 42;
    });
  }
  void TearDown() override {
    SetShellOpener(nullptr);
    FormFixture::TearDown();
  }
  COrlundView* OpenWithInitial(const char* action, const char* server = nullptr) {
    return OpenFormOn(server ? server : Server(), std::string("initial ") + action + "\n" + kStaffForm);
  }
  Table Staff() { return Rows("SELECT ID, NAME FROM " + T("STAFF") + " ORDER BY ID"); }

  std::vector<Launch> m_launches;
};

TEST_P(ActionFormTest, TheInitialActionRunsWhenTheFormOpens) {
  COrlundView* searched = OpenWithInitial("Search");
  ASSERT_NE(searched, nullptr);
  EXPECT_TRUE(searched->IsCursorOpen());
  EXPECT_STREQ(Shown(*searched, "NameBox"), "Smith");
  // A next row before any search is refused as the button refuses it.
  ExpectMessageBox(IDOK, "您只能在執行搜尋後擷取列");
  COrlundView* next = OpenWithInitial("\"Next Row\"");
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->IsCursorOpen());
  // Refresh without the names of controls to refresh does nothing.
  COrlundView* refresh = OpenWithInitial("Refresh");
  ASSERT_NE(refresh, nullptr);
  EXPECT_STREQ(Shown(*refresh, "NameBox"), "");
}

// The designer keeps a form's initial action in record form only: the
// action's parameters then come from the record.
TEST_P(ActionFormTest, AnInitialActionInRecordFormTakesTheRecordsParameters) {
  COrlundView* view = OpenForm(kStaffForm);
  ASSERT_NE(view, nullptr);
  Type(*view, "NameBox", "minutes.txt");
  CPanelAttributes* pPanel = view->GetPanelAttributes();
  ASSERT_NE(pPanel, nullptr);
  CString strLaunch;
  ASSERT_TRUE(FormModelHost().LookupLocal("Launch", strLaunch));
  pPanel->m_strInitialActionName.Empty();
  pPanel->GetInitialActionParams().RemoveAll();
  CActionBtnAttributes& action = pPanel->GetInitialAction();
  action.m_strAction = strLaunch;
  action.m_params.RemoveAll();
  action.m_params.Add("NameBox");
  ExpectMessageBox(IDYES, "minutes.txt");
  view->RunInitialAction();
  ASSERT_EQ(m_launches.size(), 1u);
  EXPECT_EQ(m_launches[0].file, "minutes.txt");
}

// A form file is anyone's to write: an initial action that would start a
// program or run a statement of its own asks first, naming it. The answer
// holds for the form as it was read; a form changed since asks again.
TEST_P(ActionFormTest, AnInitialActionThatStartsOrRunsAsksFirstAndKeepsTheAnswer) {
  const std::string path = m_formDir + "/opened.vyr";
  // Each form written differs from the one before (its name does).
  auto place = [&](const char* initial, const std::string& statement) {
    const std::string written = WriteForm(std::string("initial ") + initial + "\n" + kStaffForm, [&](CVyrDoc& doc) {
      CActionBtnAttributes& action = doc.GetPanelRecord().GetInitialAction();
      if (statement.empty()) {
        action.m_params.Add("NameBox");
        dynamic_cast<CTextBoxAttributes*>(GetObjectCtrl(doc.GetOb(1))->GetAttributes())->m_strDefaultValue =
            "minutes.txt";
      } else {
        action.m_params.Add(statement.c_str());
      }
    });
    ASSERT_FALSE(written.empty());
    for (const char* ext : {".vyr", ".qoj"})
      std::filesystem::copy_file(written.substr(0, written.size() - 4) + ext, path.substr(0, path.size() - 4) + ext,
                                 std::filesystem::copy_options::overwrite_existing);
  };
  auto open = [&] {
    auto* doc = dynamic_cast<COrlundDoc*>(m_app.OpenDocumentFile(path.c_str()));
    AfxPumpMessages();
    ASSERT_NE(doc, nullptr);
    if (COrlundView* view = doc->GetFormView()) view->Commit();
    m_app.CloseAllDocuments(FALSE);
    AfxPumpMessages();
  };
  const std::string statement = "UPDATE " + T("STAFF") + " SET NAME = 'Ran' WHERE ID = 1";
  const Table before = Staff();
  struct Step {
    const char* what;
    bool rewrite;    // the form is written anew before it opens
    int answer;      // the question's answer; 0: no question
    size_t launches;  // programs started so far
    bool ran;        // the statement has run
  };
  const Step launchSteps[] = {
      {"refused", true, IDNO, 0, false},
      {"refused, kept", false, 0, 0, false},
      {"changed, agreed", true, IDYES, 1, false},
      {"agreed, kept", false, 0, 2, false},
  };
  const Step sqlSteps[] = {
      {"refused", true, IDNO, 2, false},
      {"refused, kept", false, 0, 2, false},
      {"changed, agreed", true, IDYES, 2, true},
  };
  for (const bool sql : {false, true})
    for (const Step& step : sql ? std::vector<Step>(std::begin(sqlSteps), std::end(sqlSteps))
                                : std::vector<Step>(std::begin(launchSteps), std::end(launchSteps))) {
      SCOPED_TRACE(std::string(sql ? "SQL " : "Launch ") + step.what);
      if (step.rewrite) place(sql ? "SQL" : "Launch", sql ? statement : std::string());
      if (step.answer) ExpectMessageBox(step.answer, sql ? statement : "minutes.txt");
      open();
      EXPECT_EQ(PendingMessageBoxes(), 0u);
      EXPECT_EQ(m_launches.size(), step.launches);
      EXPECT_EQ(Staff()[0][1], step.ran ? "Ran" : before[0][1]);
    }
  ASSERT_EQ(m_launches.size(), 2u);
  EXPECT_EQ(m_launches[1].file, "minutes.txt");
}

TEST_P(ActionFormTest, CommandTextsStartWithTheControlsValues) {
  COrlundView* view = OpenForm(kStaffForm);
  ASSERT_NE(view, nullptr);
  Type(*view, "IdBox", "2");
  view->Search(-1, FALSE);
  ASSERT_STREQ(Shown(*view, "NameBox"), "Jones");

  view->ExecuteCommand("  \"notes file.txt\" [NameBox] and ['IdBox']");
  ASSERT_EQ(m_launches.size(), 1u);
  EXPECT_EQ(m_launches[0].file, "notes file.txt");
  EXPECT_EQ(m_launches[0].parameters, " Jones and 2");
  // A name no control has: said, nothing started.
  ExpectMessageBox(IDOK, "啟動字串含有 [Nowhere]");
  view->ExecuteCommand("report.txt [Nowhere]");
  EXPECT_EQ(m_launches.size(), 1u);
  // A document nothing opens: the system's reason.
  ExpectMessageBox(IDOK, "啟動控制項的內容時，發生錯誤");
  view->ExecuteCommand("unknown.xyz");

  // This very program: its keys, misused.
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  const std::string program = self;
  ExpectMessageBox(IDOK, "若要使用 /IFormName 參數");
  view->ExecuteCommand((program + " /IFormName:A.B").c_str());
  ExpectMessageBox(IDOK, "/IFormName 參數必須指定為 OWNER.FORMNAME");
  view->ExecuteCommand((program + " /IServer:LOCAL /IFormName:AB").c_str());
  EXPECT_EQ(m_launches.size(), 2u);
}

// A value is one argument of the program a command text starts, whatever
// blanks, quotes and backslashes it holds: as a word of its own, inside
// the text's own quotes and as part of a word. (The program here writes
// each argument it got on a line.)
TEST_P(ActionFormTest, AValueIsOneArgumentOfTheProgramStarted) {
  if (pg()) GTEST_SKIP() << "no engine is reached";
  const std::string script = m_formDir + "/args.sh", out = m_formDir + "/args.txt";
  {
    std::ofstream f(script);
    f << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out << ".tmp'\nmv '" << out << ".tmp' '"
      << out << "'\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  COrlundView* view = OpenForm(kStaffForm);
  ASSERT_NE(view, nullptr);
  const std::string value = "two  words \"quoted\" back\\slash \\\"x\\";
  Type(*view, "NameBox", value.c_str());
  view->ExecuteCommand((script + " [NameBox] \"in quotes [NameBox]\" tail[NameBox]").c_str());
  for (int i = 0; i < 1000 && !std::filesystem::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::vector<std::string> args;
  for (std::string line; std::getline(in, line);) args.push_back(line);
  EXPECT_EQ(args, (std::vector<std::string>{value, "in quotes " + value, "tail" + value}));
  EXPECT_TRUE(m_launches.empty()) << "a program is started, not opened";
}

// Edit > Launch runs the text of the field that has the focus.
TEST_P(ActionFormTest, LaunchRunsTheFocusedFieldsText) {
  COrlundView* view = OpenForm(kStaffForm);
  ASSERT_NE(view, nullptr);
  Type(*view, "NameBox", "minutes.txt [IdBox]");
  Type(*view, "IdBox", "7");
  CWnd* pField = static_cast<CCorvelCtrl*>(Ob(*view, "NameBox"))->GetCtrlWnd();
  pField->SetFocus();
  if (CWnd::GetFocus() != pField) GTEST_SKIP() << "the window system gives no focus here";
  view->DoMouseDown(Ob(*view, "NameBox"), 1, 0, CPoint());
  view->OnLaunch();
  ASSERT_EQ(m_launches.size(), 1u);
  EXPECT_EQ(m_launches[0].file, "minutes.txt");
  EXPECT_EQ(m_launches[0].parameters, " 7");
}

TEST_P(ActionFormTest, TheSqlActionBindsItsReferencesAndAsksOnItsMessage) {
  COrlundView* view = OpenForm(kStaffForm, [](CVyrDoc& doc) { doc.GetPanelRecord().SetCommitScope(0); });
  ASSERT_NE(view, nullptr);
  Type(*view, "IdBox", "1");
  Type(*view, "NameBox", "x', NAME = 'y");
  CObArray references;
  CString text = "UPDATE OWNER.STAFF SET NAME = [NameBox] WHERE ID = [IdBox]";
  text.Replace("OWNER", m_owner.c_str());
  // Cancel leaves the change waiting for the unit of work's end.
  ExpectMessageBox(IDCANCEL, "Renamed");
  EXPECT_EQ(view->ExecuteSql(references, text, "Renamed", TRUE, -1), 1);
  EXPECT_EQ(references.GetSize(), 2);
  for (INT_PTR i = 0; i < references.GetSize(); ++i) delete references[i];
  references.RemoveAll();
  EXPECT_EQ(view->GetPendingChangeCount(), 1);
  view->Commit();
  EXPECT_EQ(Staff()[0], (std::vector<std::string>{"1", "x', NAME = 'y"}));
  EXPECT_EQ(ShownMessageBoxes().back().type & MB_TYPEMASK, UINT(MB_OKCANCEL));

  // A SELECT counts as a change of the unit of work; its message offers OK.
  ExpectMessageBox(IDOK, "Read");
  CString select = "SELECT NAME FROM OWNER.STAFF WHERE ID = [IdBox]";
  select.Replace("OWNER", m_owner.c_str());
  EXPECT_EQ(view->ExecuteSql(references, select, "Read", TRUE, -1), 1);
  for (INT_PTR i = 0; i < references.GetSize(); ++i) delete references[i];
  references.RemoveAll();
  EXPECT_EQ(view->GetPendingChangeCount(), 1);
  EXPECT_EQ(ShownMessageBoxes().back().type & MB_TYPEMASK, UINT(MB_OK));

  // A statement the server refuses: its message, nothing counted.
  ExpectMessageBox(IDOK);
  CString wrong = "UPDATE OWNER.NOSUCH SET A = 1";
  wrong.Replace("OWNER", m_owner.c_str());
  EXPECT_EQ(view->ExecuteSql(references, wrong, "never", TRUE, -1), 0);
  EXPECT_EQ(view->GetPendingChangeCount(), 1);
  view->Commit();
}

// An SQL action says when it cannot run and when it changed nothing, and
// an empty value it assigns is NULL assigned.
TEST_P(ActionFormTest, AnSqlActionSaysWhenItCannotRunOrChangedNothing) {
  COrlundView* view = OpenForm(kStaffForm, [](CVyrDoc& doc) { doc.GetPanelRecord().SetCommitScope(0); });
  ASSERT_NE(view, nullptr);
  const Table before = Staff();
  auto run = [&](const char* sql, int nExpected) {
    CObArray references;
    CString text = sql;
    text.Replace("OWNER", m_owner.c_str());
    EXPECT_EQ(view->ExecuteSql(references, text, "Done", TRUE, -1), nExpected) << sql;
    for (INT_PTR i = 0; i < references.GetSize(); ++i) delete references[i];
  };
  // A value that is none of its column's type: nothing runs, and the user
  // is told which control holds it; a CALL's argument alike.
  // Its digits alone are no number either ("12x" would reach row 12).
  for (const char* bad : {"abc", "1x", "2 kg"}) {
    SCOPED_TRACE(bad);
    Type(*view, "IdBox", bad);
    ExpectMessageBox(IDOK, "IdBox");
    run("UPDATE OWNER.STAFF SET NAME = 'Z' WHERE ID = [IdBox]", 0);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
  }
  for (const char* bad : {"abc", "12x", "99999999999"}) {
    SCOPED_TRACE(bad);
    Type(*view, "IdBox", bad);
    ExpectMessageBox(IDOK, "IdBox");
    run("CALL OWNER.NOSUCH([IdBox])", 0);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
  }
  EXPECT_EQ(view->GetPendingChangeCount(), 0);
  EXPECT_EQ(Staff(), before);
  // An empty key reaches no row: no "done", but that nothing was changed.
  Type(*view, "IdBox", "");
  Type(*view, "NameBox", "Z");
  ExpectMessageBox(IDOK, "沒有變更任何列");
  run("UPDATE OWNER.STAFF SET NAME = [NameBox] WHERE ID = [IdBox]", 0);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Staff(), before);
  // A key that names no row is no failure: the statement did its work, and
  // a chain of actions goes on after it.
  Type(*view, "IdBox", "99");
  ExpectMessageBox(IDOK, "Done");
  run("DELETE FROM OWNER.STAFF WHERE ID = [IdBox]", 1);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Staff(), before);
  // An empty field assigned is NULL assigned, whatever follows it.
  Type(*view, "IdBox", "1");
  Type(*view, "NameBox", "");
  ExpectMessageBox(IDOK, "Done");
  run("UPDATE OWNER.STAFF SET NAME = [NameBox], DEPT = 'C03' WHERE ID = [IdBox]", 1);
  view->Commit();
  EXPECT_EQ(Rows("SELECT NAME, DEPT FROM " + T("STAFF") + " WHERE ID = 1"),
            (Table{{"NULL", "C03"}}));
  EXPECT_EQ(Staff()[1], before[1]);
}

TEST_P(ActionFormTest, UnderAutoCommitTheMessageOffersOkAlone) {
  if (pg()) GTEST_SKIP() << "the server that commits at once is an embedded one";
  COrlundView* view = OpenFormOn("SELFCOMMIT", kStaffForm);
  ASSERT_NE(view, nullptr);
  Type(*view, "IdBox", "2");
  CObArray references;
  CString text = "UPDATE OWNER.STAFF SET NAME = 'Auto' WHERE ID = [IdBox]";
  text.Replace("OWNER", m_owner.c_str());
  ExpectMessageBox(IDOK, "Done");
  EXPECT_EQ(view->ExecuteSql(references, text, "Done", TRUE, -1), 1);
  for (INT_PTR i = 0; i < references.GetSize(); ++i) delete references[i];
  EXPECT_EQ(ShownMessageBoxes().back().type & MB_TYPEMASK, UINT(MB_OK));
  EXPECT_EQ(Staff()[1][1], "Auto");
}

TEST_P(ActionFormTest, ActionButtonsAreEnabledByTheirActions) {
  COrlundView* view = OpenForm(kStaffForm);
  ASSERT_NE(view, nullptr);
  auto enabled = [&](const char* code) {
    return static_cast<CCorvelCtrl*>(Ob(*view, code))->GetCtrlWnd()->IsWindowEnabled() != FALSE;
  };
  // The form opens with the row buttons waiting for a search.
  EXPECT_FALSE(enabled("Button5"));
  EnableActionButtons(view, TRUE, 1, 32835U);
  EXPECT_TRUE(enabled("Button5"));
  EnableActionButtons(view, FALSE, 2, 32934U, 32949U);
  EXPECT_FALSE(enabled("Button4"));
  EXPECT_FALSE(enabled("Button6"));
  EnableActionButtons(view, TRUE, 0);
  EXPECT_FALSE(enabled("Button4"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ActionFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace engine_action_form_test
