// Button actions set in the designer run in the user program: buttons are
// added to the demo's employee form with their action records as the
// action pages leave them (short captions, parameters, second list,
// sub-actions), the form is saved by the designer, and the user program
// opens it, presses the buttons and shows what a user would see; actions
// that write are checked in the table afterwards, on the embedded server's
// copy of the demo and on the test PostgreSQL.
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
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "foundations/KoltWrappers.h"
#include "tests/vyrapp/DesignerFixture.h"

namespace actionruntest {

namespace fs = std::filesystem;
using vyrviewtest::DesignerFixture;

enum class Engine { Sqlite, Postgres };

enum : UINT {
  kSearch = 32934, kNextRow = 32835, kPrevRow = 33076, kExecute = 33110, kOpen = 33188, kSql = 33190, kLob = 33249,
  kInsert = 32818, kUpdate = 32949, kDelete = 32792, kClear = 32779, kRevert = 32857, kCommit = 32845,
  kClose = 32780, kHelp = 32815, kExit = 32807, kRefresh = 33041, kLaunch = 33049, kMultiple = 33223,
  kCurrent = 33264,
};

std::string EnvOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}
bool PostgresAvailable() { return !EnvOr("ORLUND_PG_HOST", "").empty(); }

CString Caption(UINT nId) { return FormModelHost().GetCaption(nId); }

// What the user program showed, a line each (see FormActionsMain.cpp).
struct Shown {
  std::vector<std::string> lines;
  std::string error;

  // The lines of the n-th form of the n-th "show" step, both from 0.
  std::vector<std::string> Form(int nShow, int nForm) const {
    std::vector<std::string> out;
    int show = -1, form = -1;
    bool bIn = false;
    for (const std::string& line : lines) {
      if (line == "show|") {
        bIn = true;
        ++show;
        form = -1;
      } else if (line == "end|") {
        bIn = false;
      } else if (bIn && line.rfind("form|", 0) == 0) {
        ++form;
      } else if (bIn && show == nShow && form == nForm) {
        out.push_back(line);
      }
    }
    return out;
  }
  // A control's whole line ("NAME|TEXT|..."), empty when not shown.
  std::string Line(const std::string& name, int nShow, int nForm = 0) const {
    for (const std::string& line : Form(nShow, nForm))
      if (line.rfind(name + "|", 0) == 0) return line;
    return std::string();
  }
  // A control's text; "<absent>" when not shown.
  std::string Value(const std::string& name, int nShow, int nForm = 0) const {
    const std::string line = Line(name, nShow, nForm);
    if (line.empty()) return "<absent>";
    const std::string rest = line.substr(name.size() + 1);
    return rest.substr(0, rest.find('|'));
  }
  // How many forms the n-th show listed.
  int Forms(int nShow) const {
    int show = -1, forms = 0;
    for (const std::string& line : lines) {
      if (line == "show|") ++show;
      else if (show == nShow && line.rfind("form|", 0) == 0) ++forms;
    }
    return forms;
  }
  // The rest of every line that starts with the prefix, in order.
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : lines)
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
  }
};

std::ostream& operator<<(std::ostream& os, const Shown& shown) {
  os << shown.error << "\n";
  for (const std::string& line : shown.lines) os << "  " << line << "\n";
  return os;
}

class ActionRunTest : public DesignerFixture {
protected:
  void TearDown() override {
    if (!m_pgDatabase.empty()) Psql("postgres", "DROP DATABASE IF EXISTS " + m_pgDatabase);
    DesignerFixture::TearDown();
  }

  // A button on the form with the action; its record for the rest.
  CActionBtnAttributes& AddButton(CVyrView& view, const char* name, UINT nAction) {
    auto* button = new vyr::CVwBtn;
    button->SetCtrl(new CActionBtnCtrl);
    button->SetRect(CRect(16 + 60 * (m_nButtons % 10), 380 + 30 * (m_nButtons / 10), 72 + 60 * (m_nButtons % 10),
                          404 + 30 * (m_nButtons / 10)));
    ++m_nButtons;
    button->SetCode(name, -1);
    button->GetCtrl()->SetControlID(view.TakeNextCtrlId());
    view.Add(button);
    CActionBtnAttributes& action = static_cast<CActionBtnCtrl*>(button->GetCtrl())->GetRecord();
    action.m_strAction = Caption(nAction);
    return action;
  }

  std::string Save(CVyrView& view, const std::string& name) {
    const std::string path = m_config->Dir() + "/" + name + ".vyr";
    EXPECT_TRUE(view.GetDocument()->OnSaveDocument(path.c_str()));
    return path;
  }

  // The folders the user program runs with: a configuration of its own and
  // the demo's data, copied for an engine the run may change (on
  // PostgreSQL a database of the test's own with the demo made in it).
  bool PrepareEngine(Engine engine) {
    m_engine = engine;
    m_runConfig = m_config->Dir() + "/run-" + std::to_string(++m_nRuns);
    fs::create_directories(m_runConfig);
    m_runData = m_runConfig + "/data";
    if (engine == Engine::Sqlite) {
      std::error_code ec;
      fs::create_directories(m_runData + "/demo");
      fs::copy(DataDir() + "/demo", m_runData + "/demo", fs::copy_options::recursive, ec);
      return !ec;
    }
    if (m_pgDatabase.empty()) {
      m_pgDatabase = "orlund_actions_" + std::to_string(::getpid());
      Psql("postgres", "DROP DATABASE IF EXISTS " + m_pgDatabase);
      if (!Psql("postgres", "CREATE DATABASE " + m_pgDatabase)) return false;
      QProcess p;
      p.setProcessChannelMode(QProcess::MergedChannels);
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("ORLUND_PG_DB", QString::fromStdString(m_pgDatabase));
      p.setProcessEnvironment(env);
      p.start(QStringLiteral("bash"), {QStringLiteral(ORLUND_FIXTURES "/../../scripts/make-demo-db.sh"),
                                       QStringLiteral("--postgres"), QStringLiteral("--force")});
      if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        ADD_FAILURE() << p.readAll().toStdString();
        return false;
      }
    }
    // The forms name the DEMO server: here it is the PostgreSQL database.
    std::ofstream out(m_runConfig + "/kolt-servers.def");
    out << "[server DEMO]\ndriver = postgres\nlocation = host=" << EnvOr("ORLUND_PG_HOST", "127.0.0.1")
        << " port=" << EnvOr("ORLUND_PG_PORT", "5432") << " dbname=" << m_pgDatabase << "\n";
    fs::create_directories(m_runData);
    return bool(out);
  }

  // The form in the user program, the steps taken in order.
  Shown Run(const std::string& form, const std::vector<std::string>& steps) {
    if (m_runConfig.empty()) PrepareEngine(Engine::Sqlite);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORLUND_CONFIG_DIR", QString::fromStdString(m_runConfig));
    env.insert("ORLUND_DATA_DIR", QString::fromStdString(m_runData));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (m_engine == Engine::Postgres) {
      env.insert("PGUSER", QString::fromStdString(EnvOr("ORLUND_PG_USER", "postgres")));
      env.insert("PGPASSWORD", QString::fromStdString(EnvOr("ORLUND_PG_PASSWORD", "")));
    }
    p.setProcessEnvironment(env);
    QStringList args{QString::fromStdString(form)};
    for (const std::string& step : steps) args << QString::fromStdString(step);
    p.start(QStringLiteral(ORLUND_BINARY_DIR "/tests/designerpages/orlund_form_actions"), args);
    Shown shown;
    if (!p.waitForFinished(90000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
      shown.error = "failed (" + std::to_string(p.exitCode()) + "): " + p.readAllStandardError().toStdString();
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
      if (!line.isEmpty()) shown.lines.push_back(line.toStdString());
    // A dialog waiting for a person is a fault of the run.
    for (const std::string& modal : shown.Starting("modal|")) ADD_FAILURE() << "a dialog opened: " << modal;
    return shown;
  }

  // The first column of every row the query gives on the run's engine,
  // one a line; the tables are named with their owner ("HR.EMPLOYEE").
  std::string Query(const std::string& sql) {
    if (m_engine == Engine::Postgres) {
      std::string out;
      Psql(m_pgDatabase, sql, &out);
      return out;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sqlite3, sys\n"
                            "c = sqlite3.connect(':memory:')\n"
                            "c.execute('ATTACH DATABASE ? AS HR', (sys.argv[1],))\n"
                            "for r in c.execute(sys.argv[2]): print(str(r[0]).rstrip())\n"),
             QString::fromStdString(m_runData + "/demo/HR.db"), QString::fromStdString(sql)});
    p.waitForFinished(60000);
    std::string out = p.readAll().toStdString();
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  bool Psql(const std::string& database, const std::string& sql, std::string* pOut = nullptr) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGHOST", QString::fromStdString(EnvOr("ORLUND_PG_HOST", "127.0.0.1")));
    env.insert("PGPORT", QString::fromStdString(EnvOr("ORLUND_PG_PORT", "5432")));
    env.insert("PGUSER", QString::fromStdString(EnvOr("ORLUND_PG_USER", "postgres")));
    env.insert("PGPASSWORD", QString::fromStdString(EnvOr("ORLUND_PG_PASSWORD", "")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("psql"), {"-XAtq", "-d", QString::fromStdString(database), "-c", QString::fromStdString(sql)});
    p.waitForFinished(120000);
    std::string out = p.readAllStandardOutput().toStdString();
    while (!out.empty() && out.back() == '\n') out.pop_back();
    // Rows of CHAR columns come filled with blanks.
    std::string trimmed;
    for (size_t at = 0; at <= out.size();) {
      size_t end = out.find('\n', at);
      if (end == std::string::npos) end = out.size();
      std::string line = out.substr(at, end - at);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      trimmed += (at ? "\n" : "") + line;
      at = end + 1;
    }
    if (pOut) *pOut = trimmed;
    return p.exitCode() == 0;
  }

  int m_nButtons = 0;
  int m_nRuns = 0;
  Engine m_engine = Engine::Sqlite;
  std::string m_runConfig, m_runData, m_pgDatabase;
};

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

INSTANTIATE_TEST_SUITE_P(Engines, ActionRunEngineTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace actionruntest
