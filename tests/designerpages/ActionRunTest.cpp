// Button actions set in the designer run in the user program: buttons are
// added to the demo's employee form with their action records as the
// action pages leave them (short captions, parameters, second list,
// sub-actions), the form is saved by the designer, and the user program
// opens it, presses the buttons and shows what a user would see; actions
// that write are checked in the table afterwards, on the embedded server's
// copy of the demo and on the test PostgreSQL. A validation rule made in
// the rules wizard runs there the same way.
#include <QProcess>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "designer/VwObs.h"
#include "designerpages/AttribAdvBtnPg.h"
#include "designerpages/AttribBtnActionPg.h"
#include "designerpages/AttribBtnAdvRunSQLPg.h"
#include "designerpages/ControlSheets.h"
#include "designerwizards/RulesWizard.h"
#include "designerwizards/WizPgControls.h"
#include "designerwizards/WizPgRules.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleNoBlanksOb.h"
#include "formmodel/RuleOb.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxCtrl.h"
#include "foundations/KoltWrappers.h"
#include "res/vyr/resource.h"
#include "tests/designerpages/FormActionsRun.h"
#include "tests/vyrapp/DesignerFixture.h"
#include "ui/Dialog.h"
#include "ui/ListBox.h"
#include "ui/ModalResponder.h"
#include "ui/PropertySheet.h"

namespace actionruntest {

namespace fs = std::filesystem;
using designerpagestest::Engine;
using designerpagestest::PostgresAvailable;
using designerpagestest::Shown;

enum : UINT {
  kSearch = 32934, kNextRow = 32835, kPrevRow = 33076, kExecute = 33110, kOpen = 33188, kSql = 33190, kLob = 33249,
  kInsert = 32818, kUpdate = 32949, kDelete = 32792, kClear = 32779, kRevert = 32857, kCommit = 32845,
  kClose = 32780, kHelp = 32815, kExit = 32807, kRefresh = 33041, kLaunch = 33049, kMultiple = 33223,
  kCurrent = 33264,
};

CString Caption(UINT nId) { return FormModelHost().GetCaption(nId); }

using ActionRunTest = designerpagestest::FormRunFixture;

// The same on each engine: the embedded server's copy of the demo and the
// test PostgreSQL.
class ActionRunEngineTest : public ActionRunTest, public ::testing::WithParamInterface<Engine> {
protected:
  void SetUp() override {
    if (GetParam() == Engine::Postgres && !PostgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    ActionRunTest::SetUp();
  }
};

std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

// Moving through the rows and the values shown: search, next and previous
// row, clear, revert and the current row read again (after a statement
// changed it in the table), each its own button.
TEST_F(ActionRunTest, RowActionsMoveThroughTheRowsAndResetTheValues) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  const struct {
    const char* name;
    UINT action;
  } buttons[] = {{"ActSearch", kSearch}, {"ActNext", kNextRow}, {"ActPrev", kPrevRow}, {"ActClear", kClear},
                 {"ActRevert", kRevert}, {"ActCurrent", kCurrent}};
  for (const auto& b : buttons) AddButton(*view, b.name, b.action);
  // Changes the row behind the form's back (the form is not told).
  CActionBtnAttributes& rename = AddButton(*view, "ActRename", kSql);
  rename.m_params.Add("UPDATE HR.EMPLOYEE SET NAME_EN = 'Renamed Behind' WHERE EMPNO = 100002");
  const std::string form = Save(*view, "rows");

  const Shown shown = Run(form, {"show", "press:ActNext", "press:ActNext", "show", "press:ActPrev", "show",
                                 "type:NAME_EN=Typed over", "press:ActRevert", "show", "type:NAME_EN=Typed again",
                                 "press:ActCurrent", "show", "press:ActRename", "show", "press:ActCurrent", "show",
                                 "press:ActClear", "show", "type:EMPNO=100005", "press:ActSearch", "show"});
  ASSERT_TRUE(shown.error.empty()) << shown;
  EXPECT_TRUE(shown.Starting("box|").empty()) << shown;
  const std::string first = shown.Value("NAME_EN", 0);
  ASSERT_EQ(shown.Value("EMPNO", 0), "100001") << shown;
  EXPECT_EQ(first, "Wen-hsiung Lin");
  EXPECT_EQ(shown.Value("EMPNO", 1), "100003") << shown;
  EXPECT_EQ(shown.Value("EMPNO", 2), "100002") << shown;
  const std::string second = shown.Value("NAME_EN", 2);
  EXPECT_EQ(shown.Value("NAME_EN", 3), second) << "revert puts back the row's own value";
  EXPECT_EQ(shown.Value("NAME_EN", 4), second) << "the current row read again";
  EXPECT_EQ(shown.Value("EMPNO", 4), "100002");
  EXPECT_EQ(shown.Value("NAME_EN", 5), second) << "the form shows the row as it read it";
  EXPECT_EQ(shown.Value("NAME_EN", 6), "Renamed Behind") << "the current row read again from the table";
  EXPECT_EQ(shown.Value("EMPNO", 6), "100002");
  EXPECT_EQ(shown.Value("EMPNO", 7), "") << "clear empties every value";
  EXPECT_EQ(shown.Value("NAME_EN", 7), "");
  EXPECT_EQ(shown.Value("EMPNO", 8), "100005") << "search by the value typed";
}

// Insert, update, delete and commit change the table.
TEST_P(ActionRunEngineTest, TableActionsChangeTheTable) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  const struct {
    const char* name;
    UINT action;
  } buttons[] = {{"ActSearch", kSearch}, {"ActInsert", kInsert}, {"ActUpdate", kUpdate},
                 {"ActDelete", kDelete}, {"ActClear", kClear},   {"ActCommit", kCommit}};
  for (const auto& b : buttons) AddButton(*view, b.name, b.action);
  const std::string form = Save(*view, "table");

  {
    ASSERT_TRUE(PrepareEngine(GetParam()));
    Shown shown = Run(form, {"type:NAME_EN=Changed Name", "press:ActUpdate", "press:ActCommit"});
    ASSERT_TRUE(shown.error.empty()) << shown;
    EXPECT_EQ(Query("SELECT NAME_EN FROM HR.EMPLOYEE WHERE EMPNO = 100001"), "Changed Name") << shown;
    // The row shown, under a new number, inserted as a new row.
    shown = Run(form, {"type:EMPNO=900001", "type:NAME_EN=Inserted Copy", "press:ActInsert", "press:ActCommit"});
    ASSERT_TRUE(shown.error.empty()) << shown;
    EXPECT_EQ(Query("SELECT NAME_EN FROM HR.EMPLOYEE WHERE EMPNO = 900001"), "Inserted Copy") << shown;
    EXPECT_EQ(Query("SELECT COUNT(*) FROM HR.EMPLOYEE"), "10001");
    // Found by its number and deleted.
    shown = Run(form, {"press:ActClear", "type:EMPNO=900001", "press:ActSearch", "show", "press:ActDelete",
                       "press:ActCommit"});
    ASSERT_TRUE(shown.error.empty()) << shown;
    EXPECT_EQ(shown.Value("NAME_EN", 0), "Inserted Copy") << shown;
    EXPECT_EQ(Query("SELECT COUNT(*) FROM HR.EMPLOYEE WHERE EMPNO = 900001"), "0") << shown;
    EXPECT_EQ(Query("SELECT COUNT(*) FROM HR.EMPLOYEE"), "10000");
  }
}

// The SQL action runs its statement with the shown row's values and shows
// its message; a list refreshed afterwards offers the new row; the
// statement stored without a message shows none.
TEST_P(ActionRunEngineTest, RunSqlReachesTheTableAndRefreshReloadsTheList) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  CActionBtnAttributes& sql = AddButton(*view, "ActSql", kSql);
  sql.m_params.Add("INSERT INTO HR.DEPARTMENT (DEPTNO, DEPTNAME, DEPTNAME_EN) VALUES ('Z99', '新部門', 'New Department')");
  sql.m_params.Add("已新增部門");
  CActionBtnAttributes& quiet = AddButton(*view, "ActQuiet", kSql);
  quiet.m_params.Add("UPDATE HR.DEPARTMENT SET LOCATION = 'Moved' WHERE DEPTNO = 'Z99'");
  CActionBtnAttributes& refresh = AddButton(*view, "ActRefresh", kRefresh);
  refresh.m_params.Add("DEPTNO");
  AddButton(*view, "ActCommit", kCommit);
  const std::string form = Save(*view, "sql");

  {
    ASSERT_TRUE(PrepareEngine(GetParam()));
    const Shown shown = Run(form, {"show", "press:ActSql", "press:ActQuiet", "show", "press:ActRefresh", "show",
                                   "press:ActCommit"});
    ASSERT_TRUE(shown.error.empty()) << shown;
    EXPECT_EQ(shown.Starting("box|"), std::vector<std::string>{"已新增部門"}) << shown;
    EXPECT_EQ(Query("SELECT LOCATION FROM HR.DEPARTMENT WHERE DEPTNO = 'Z99'"), "Moved") << shown;
    EXPECT_EQ(shown.Line("DEPTNO", 1).find("New Department"), std::string::npos) << "not before the refresh";
    EXPECT_EQ(shown.Line("DEPTNO", 0).find("Z99"), std::string::npos);
    EXPECT_NE(shown.Line("DEPTNO", 2).find("Z99"), std::string::npos) << shown.Line("DEPTNO", 2);
  }
}

// Made in the designer as a developer makes them, on one form saved once:
// a button of several steps given one action in its sheet (the steps go
// with OK), and a rule made in the rules wizard (the extension must be one
// of a written list, checked before an update, with a message of the
// developer's). The user program runs the one action only, refuses an
// extension outside the list with that message and takes one inside it.
class DesignedFormRunTest : public ActionRunEngineTest {
protected:
  // The button's steps give way to an SQL action chosen in its sheet.
  void ChangeToOneAction(CVyrView& view, const char* name, const char* statement) {
    auto sheet = vyr::MakeControlSheet(*GetObjectCtrl(view.GetObByCode(name)), *view.GetDocument());
    CModalResponder::ExpectDialog(IDD_ATTRIB_NAME, [statement](CDialog& first) {
      auto& s = *dynamic_cast<vyr::CCtrlAttributesSheet*>(first.GetParent());
      ASSERT_TRUE(s.SetActivePage(1));
      auto& action = dynamic_cast<vyr::CAttribBtnActionPg&>(*s.GetPage(1));
      action.m_wndList.SetCurSel(action.m_wndList.FindStringExact(-1, " 執行 SQL 陳述式"));
      action.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ATTRIB_ACTION_LIST, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(action.m_wndList.m_hWnd));
      ASSERT_TRUE(s.SetActivePage(2));
      dynamic_cast<vyr::CAttribAdvBtnPg&>(*s.GetPage(2)).m_pRunSql->SetDlgItemText(IDC_ACTPG_SQL_STATEMENT, statement);
      s.PressButton(PSBTN_OK);
    }, IDCANCEL);
    ASSERT_TRUE(sheet->Run());
  }
  // A rule "must equal one of the values" for the control, through the
  // wizard's pages, checked before updates only, added to the form.
  void AddListRule(CVyrView& view, const char* control, std::vector<const char*> values, const char* message) {
    CFormCtrl* pCtrl = GetObjectCtrl(view.GetObByCode(control));
    ASSERT_NE(pCtrl, nullptr);
    vyr::CRulesWizard wiz(view.GetDocument(), &view);
    wiz.SetControlId(int(pCtrl->GetControlID()));
    wiz.AddPages(vyr::CRulesWizard::kModeNew);
    auto click = [](CWnd& page, int nId) {
      ::SendMessage(page.GetDlgItem(nId)->m_hWnd, BM_CLICK, 0, 0);
      AfxPumpMessages();
    };
    auto next = [](vyr::CRulesWizard& w, UINT nPage) {
      w.PressButton(PSBTN_NEXT);
      AfxPumpMessages();
      ASSERT_EQ(w.GetPageId(w.GetActivePage()), nPage);
    };
    CModalResponder::ExpectDialog(IDD_WIZ_CONTROLS, [&](CDialog& first) {
      auto& w = *dynamic_cast<vyr::CRulesWizard*>(first.GetParent());
      next(w, IDD_WIZ_RULES);
      vyr::CWizPgRules& types = *w.m_pRules;
      CWnd* pTypes = types.GetDlgItem(IDC_WIZV_RULE_TYPES);
      pTypes->SendMessage(LB_SETCURSEL, WPARAM(types.IndexOf(CRuleOb::kEqual)));
      types.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WIZV_RULE_TYPES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(pTypes->m_hWnd));
      next(w, IDD_WIZ_VALUE_OPTIONS);
      click(*w.GetActivePage(), IDC_WIZV_FROM_LIST);
      next(w, IDD_WIZ_VALUE_LIST);
      for (const char* value : values) {
        CModalResponder::ExpectDialog(IDD_WIZ_VALUE, [value](CDialog& dlg) {
          dlg.SetDlgItemText(IDC_WIZV_VALUE, value);
          dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDOK)->m_hWnd));
        }, IDCANCEL);
        click(*w.GetActivePage(), IDC_WIZV_ADD);
      }
      next(w, IDD_WIZ_ACTION);
      for (int nId : {IDC_WIZACT_INSERT, IDC_WIZACT_SELECT, IDC_WIZACT_DELETE}) click(*w.GetActivePage(), nId);
      next(w, IDD_WIZ_ERR_MESSAGE);
      w.GetActivePage()->SetDlgItemText(IDC_WIZMSG_TEXT, message);
      next(w, IDD_WIZ_SUMMARY);
      w.PressButton(PSBTN_FINISH);
    }, IDCANCEL);
    ASSERT_EQ(wiz.DoModal(), ID_WIZFINISH);
    ASSERT_NE(wiz.m_pRule, nullptr);
    view.GetDocument()->GetRuleGroup().AddItem(wiz.m_pRule);
    wiz.m_pRule = nullptr;
  }
};

TEST_P(DesignedFormRunTest, AChangedActionAndAWizardsRuleRunAsDesigned) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  CActionBtnAttributes& button = AddButton(*view, "ActChanged", kMultiple);
  auto* step = new CActionBtnAttributes;
  step->m_strAction = Caption(kSql);
  step->m_params.Add("UPDATE HR.DEPARTMENT SET LOCATION = 'Old step' WHERE DEPTNO = 'A00'");
  button.AddSubAction(step);
  button.m_params.Add(" 執行 SQL 陳述式");
  AddButton(*view, "ActUpdate", kUpdate);
  AddButton(*view, "ActCommit", kCommit);
  ChangeToOneAction(*view, "ActChanged", "UPDATE HR.DEPARTMENT SET LOCATION = 'One action' WHERE DEPTNO = 'B01'");
  EXPECT_EQ(button.GetSubActionCount(), 0) << "the steps went with OK";
  const char* const message = "分機必須是 1234 或 5678。";
  AddListRule(*view, "PHONE", {"1234", "5678"}, message);
  const std::string form = Save(*view, "designed");

  ASSERT_TRUE(PrepareEngine(GetParam()));
  const std::string location = Query("SELECT LOCATION FROM HR.DEPARTMENT WHERE DEPTNO = 'A00'");
  const std::string phone = Query("SELECT PHONE FROM HR.EMPLOYEE WHERE EMPNO = 100001");
  Shown shown = Run(form, {"press:ActChanged", "type:PHONE=9999", "press:ActUpdate", "press:ActCommit"});
  ASSERT_TRUE(shown.error.empty()) << shown;
  EXPECT_EQ(Query("SELECT LOCATION FROM HR.DEPARTMENT WHERE DEPTNO = 'B01'"), "One action") << shown;
  EXPECT_EQ(Query("SELECT LOCATION FROM HR.DEPARTMENT WHERE DEPTNO = 'A00'"), location) << "no old step ran";
  const std::vector<std::string> boxes = shown.Starting("box|");
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(), message), 1) << shown;
  EXPECT_EQ(Query("SELECT PHONE FROM HR.EMPLOYEE WHERE EMPNO = 100001"), phone) << "refused";
  shown = Run(form, {"type:PHONE=5678", "press:ActUpdate", "press:ActCommit"});
  ASSERT_TRUE(shown.error.empty()) << shown;
  for (const std::string& box : shown.Starting("box|")) EXPECT_NE(box, message) << shown;
  EXPECT_EQ(Query("SELECT PHONE FROM HR.EMPLOYEE WHERE EMPNO = 100001"), "5678") << shown;
}

INSTANTIATE_TEST_SUITE_P(Engines, DesignedFormRunTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

// The execute action starts the stored command line (a program path with a
// blank in double quotes, as the page stores it); the launch action runs
// the named control's text.
TEST_F(ActionRunTest, ExecuteStartsTheCommandAndLaunchRunsTheControlsText) {
  const fs::path dir = fs::path(m_config->Dir()) / "my commands";
  fs::create_directories(dir);
  const fs::path script = dir / "write.sh";
  {
    std::ofstream out(script);
    out << "#!/bin/sh\necho \"ran $1\" > \"$2\"\n";
  }
  fs::permissions(script, fs::perms::owner_all);
  const fs::path written = dir / "written.txt";

  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  CActionBtnAttributes& execute = AddButton(*view, "ActExecute", kExecute);
  execute.m_params.Add(("\"" + script.string() + "\" hello \"" + written.string() + "\"").c_str());
  CActionBtnAttributes& launch = AddButton(*view, "ActLaunch", kLaunch);
  launch.m_params.Add("NOTE");
  const std::string form = Save(*view, "execute");

  const Shown shown = Run(form, {"press:ActExecute", "type:NOTE=/nowhere/notes.txt", "press:ActLaunch"});
  ASSERT_TRUE(shown.error.empty()) << shown;
  EXPECT_TRUE(shown.Starting("box|").empty()) << shown;
  // The command runs beside the program: wait for what it writes.
  for (int i = 0; i < 100 && !fs::exists(written); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::string text;
  std::getline(std::ifstream(written), text);
  EXPECT_EQ(text, "ran hello");
  const std::vector<std::string> opened = shown.Starting("opened|");
  ASSERT_EQ(opened.size(), 1u) << shown;
  EXPECT_EQ(opened[0].rfind("/nowhere/notes.txt|", 0), 0u) << opened[0];
}

// The open-form action opens the employee form beside the department
// form, linked by the department: it shows an employee of the department
// shown and follows the department form to its next row.
TEST_F(ActionRunTest, OpenFormShowsTheRowLinkedToTheCallingForm) {
  CVyrView* view = Open("DEPTEMP.vyr");
  ASSERT_NE(view, nullptr);
  CActionBtnAttributes& open = AddButton(*view, "ActOpen", kOpen);
  open.m_strFormPath = (Forms() / "EMPFORM.vyr").string().c_str();
  open.m_bServerForm = FALSE;
  open.m_params.Add("DEPTNO");
  open.m_secondList.Add("DEPTNO");
  AddButton(*view, "ActNext", kNextRow);
  const std::string form = Save(*view, "open");

  const Shown shown = Run(form, {"show", "press:ActOpen", "show", "press:ActNext", "show"});
  ASSERT_TRUE(shown.error.empty()) << shown;
  EXPECT_TRUE(shown.Starting("box|").empty()) << shown;
  EXPECT_EQ(shown.Forms(0), 1) << shown;
  ASSERT_EQ(shown.Forms(1), 2) << shown;
  for (int nShow : {1, 2}) {
    SCOPED_TRACE(nShow);
    const std::string dept = shown.Value("DEPTNO", nShow, 0);
    ASSERT_EQ(dept.size(), 3u) << shown;
    EXPECT_EQ(shown.Value("DEPTNO", nShow, 1), dept) << shown;
    // The employee shown works there.
    std::string number = shown.Value("EMPNO", nShow, 1);
    number.erase(std::remove(number.begin(), number.end(), ','), number.end());
    ASSERT_FALSE(number.empty()) << shown;
    EXPECT_EQ(Query("SELECT DEPTNO FROM HR.EMPLOYEE WHERE EMPNO = " + number), dept);
  }
  EXPECT_NE(shown.Value("DEPTNO", 2, 0), shown.Value("DEPTNO", 1, 0)) << "the department form moved on";
}

// A multiple action runs its steps in their stored order: clear, search,
// next row, then an SQL step with its message.
TEST_F(ActionRunTest, MultipleActionRunsItsStepsInOrder) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  CActionBtnAttributes& multiple = AddButton(*view, "ActMulti", kMultiple);
  const struct {
    UINT action;
    const char* text;
  } steps[] = {{kClear, " 清除所有顯示的值"}, {kSearch, " 搜尋符合的列"}, {kNextRow, " 擷取下一列"},
               {kSql, " 執行 SQL 陳述式"}};
  for (const auto& s : steps) {
    auto* step = new CActionBtnAttributes;
    step->m_strAction = Caption(s.action);
    if (s.action == kSql) {
      step->m_params.Add("UPDATE HR.DEPARTMENT SET LOCATION = 'Step four' WHERE DEPTNO = 'A00'");
      step->m_params.Add("第四步");
    }
    multiple.AddSubAction(step);
    multiple.m_params.Add(s.text);
  }
  const std::string form = Save(*view, "multiple");

  const Shown shown = Run(form, {"press:ActNext", "type:EMPNO=100007", "press:ActMulti", "show"});
  ASSERT_TRUE(shown.error.empty()) << shown;
  // Cleared first, so the search finds the first row, then the second.
  EXPECT_EQ(shown.Value("EMPNO", 0), "100002") << shown;
  EXPECT_EQ(shown.Starting("box|"), std::vector<std::string>{"第四步"}) << shown;
}

// The LOB action writes the button's large-object column of the shown row
// to a temporary file named with the stored extension, or with the
// extension that a mapping control's value maps to, and asks the desktop
// to open it.
TEST_F(ActionRunTest, LobLaunchWritesTheColumnWithTheMappedExtension) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  CPanelAttributes* panel = view->GetDocument()->GetPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_GT(panel->GetTableCount(), 0);
  CTable* table = panel->GetTableAt(0);
  ASSERT_TRUE(table && table->GetColumns() && table->GetColumns()->m_lpDispatch);
  int resume = -1;
  for (int i = 0; i < table->GetColumns()->GetCount(); ++i) {
    std::unique_ptr<IAColumn> column(table->GetColumns()->GetItemChecked(i));
    if (column && column->GetName() == "RESUME") resume = i;
  }
  ASSERT_GE(resume, 0);
  const CString index = CString(std::to_string(resume).c_str());

  CActionBtnAttributes& fixed = AddButton(*view, "ActLobFixed", kLob);
  for (const char* s : {"rtf", "", "0", index.GetString()}) fixed.m_secondList.Add(s);
  // Mapped by the employee's job: the first employee's job maps to "doc".
  CActionBtnAttributes& mapped = AddButton(*view, "ActLobMapped", kLob);
  mapped.m_params.Add("JOB");
  for (const char* s : {"JOB", " ", "0", index.GetString()}) mapped.m_secondList.Add(s);
  const std::string form = Save(*view, "lob");
  const Shown first = Run(form, {"show"});
  ASSERT_TRUE(first.error.empty()) << first;
  const std::string firstJob = first.Value("JOB", 0);
  ASSERT_FALSE(firstJob.empty()) << first;
  for (const char* s : {"Nobody", "txt", firstJob.c_str(), "doc"}) mapped.m_secondList.Add(s);
  const std::string form2 = Save(*view, "lob2");

  const Shown shownFixed = Run(form2, {"press:ActLobFixed"});
  ASSERT_TRUE(shownFixed.error.empty()) << shownFixed;
  const Shown shownMapped = Run(form2, {"press:ActLobMapped"});
  ASSERT_TRUE(shownMapped.error.empty()) << shownMapped;
  std::vector<std::string> opened = shownFixed.Starting("opened|");
  for (const std::string& o : shownMapped.Starting("opened|")) opened.push_back(o);
  ASSERT_EQ(opened.size(), 2u) << shownFixed << shownMapped;
  const std::string fixedFile = opened[0].substr(0, opened[0].find('|'));
  const std::string mappedFile = opened[1].substr(0, opened[1].find('|'));
  EXPECT_EQ(fs::path(fixedFile).extension(), ".rtf") << opened[0];
  EXPECT_EQ(fs::path(mappedFile).extension(), ".doc") << opened[1];
  EXPECT_EQ(opened[0].find("|size:-1"), std::string::npos) << "the file was written: " << opened[0];
  EXPECT_EQ(opened[0].find("|size:0"), std::string::npos) << opened[0];
}

// Close ends the form, help asks the main window for help, exit closes the
// main window: all without ending the user program from outside.
TEST_F(ActionRunTest, CloseHelpAndExitReachTheFormAndTheMainWindow) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  AddButton(*view, "ActClose", kClose);
  AddButton(*view, "ActHelp", kHelp);
  AddButton(*view, "ActExit", kExit);
  const std::string form = Save(*view, "close");

  Shown shown = Run(form, {"show", "press:ActClose", "show", "main"});
  ASSERT_TRUE(shown.error.empty()) << shown;
  EXPECT_EQ(shown.Forms(0), 1);
  EXPECT_EQ(shown.Forms(1), 0) << "closed: the second show lists no form\n" << shown;
  EXPECT_EQ(shown.Starting("main|"), std::vector<std::string>{"open"});

  shown = Run(form, {"press:ActHelp", "main", "press:ActExit", "main"});
  ASSERT_TRUE(shown.error.empty()) << shown;
  EXPECT_EQ(shown.Starting("main|"), (std::vector<std::string>{"open", "closed"})) << shown;
}

// Rules keep their control through the designer's edits: a text box with a
// rule changed into a multi-line edit box takes the rule along, and a box
// drawn and given a rule in the rules wizard, then undone twice (the rule,
// then the box), leaves no rule behind. Saved and run, the rule refuses a
// value with blanks with its own message and lets a good one be written;
// no check asks for a control the form does not have.
TEST_P(ActionRunEngineTest, RulesFollowTheirControlThroughChangeOfKindAndUndo) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  CVyrDoc* doc = view->GetDocument();
  AddButton(*view, "ActUpdate", kUpdate);
  AddButton(*view, "ActCommit", kCommit);
  CCorvelOb* name = doc->GetObByCode("NAME_EN");
  ASSERT_NE(name, nullptr);
  auto* rule = new CRuleNoBlanksOb;
  rule->SetOwner(doc);
  rule->SetTargetId(int(GetObjectCtrlId(name)));
  rule->SetDefaultMessage();
  doc->GetRuleGroup().AddItem(rule);
  view->Select(name);
  view->SendMessage(WM_COMMAND, ID_VYR_TO_MULTIEDITBOX);
  ASSERT_EQ(doc->GetObByCode("NAME_EN")->GetRuntimeClass(), RUNTIME_CLASS(vyr::CVwMLEdit));

  auto* extra = new vyr::CVwEdit;
  extra->SetCtrl(new CTextBoxCtrl);
  extra->GetCtrl()->SetControlID(view->TakeNextCtrlId());
  extra->SetCode("Extra", -1);
  extra->SetRect(CRect(400, 380, 500, 404));
  view->Add(extra);
  CModalResponder::ExpectDialog(IDD_VALIDATION_RULES, [&](CDialog& dlg) {
    CModalResponder::ExpectDialog(IDD_WIZ_CONTROLS, [&](CDialog& page) {
      auto& wizard = *dynamic_cast<vyr::CRulesWizard*>(page.GetParent());
      CListBox& controls = wizard.m_pControls->m_wndControls;
      controls.SetCurSel(controls.FindStringExact(-1, "Extra"));
      wizard.PressButton(PSBTN_NEXT);
      CWnd* types = wizard.GetActivePage();
      types->SendDlgItemMessage(IDC_WIZV_RULE_TYPES, LB_SETCURSEL, WPARAM(wizard.m_pRules->IndexOf(CRuleOb::kNoBlanks)));
      types->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WIZV_RULE_TYPES, LBN_SELCHANGE),
                         LPARAM(types->GetDlgItem(IDC_WIZV_RULE_TYPES)->m_hWnd));
      wizard.PressButton(PSBTN_FINISH);
    }, IDCANCEL);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RULESDLG_NEW_RULE, BN_CLICKED),
                    LPARAM(dlg.GetDlgItem(IDC_RULESDLG_NEW_RULE)->m_hWnd));
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(dlg.GetDlgItem(IDOK)->m_hWnd));
  }, IDCANCEL);
  view->SendMessage(WM_COMMAND, ID_VYR_FORM_RULES);
  ASSERT_TRUE(view->HasRules(extra));
  view->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
  view->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
  EXPECT_EQ(doc->GetObByCode("Extra"), nullptr);
  EXPECT_TRUE(view->GetStrandedRuleTargets().empty());
  const std::string form = Save(*view, "rules");

  ASSERT_TRUE(PrepareEngine(GetParam()));
  const Shown shown = Run(form, {"type:NAME_EN=Has Blanks", "press:ActUpdate", "type:NAME_EN=NoBlanks",
                                 "press:ActUpdate", "press:ActCommit"});
  ASSERT_TRUE(shown.error.empty()) << shown;
  // The rule's own message about the right control, once; the good value's
  // update asks only to confirm it.
  const std::vector<std::string> boxes = shown.Starting("box|");
  ASSERT_EQ(boxes.size(), 2u) << shown;
  EXPECT_EQ(boxes[0], "NAME_EN 不得含有空格。") << shown;
  EXPECT_EQ(boxes[1], "將更新資料庫中的 1 列。") << shown;
  EXPECT_EQ(Query("SELECT NAME_EN FROM HR.EMPLOYEE WHERE EMPNO = 100001"), "NoBlanks") << shown;
}

INSTANTIATE_TEST_SUITE_P(Engines, ActionRunEngineTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace actionruntest
