// Demo forms migrated by the wizard from the embedded server to the test
// PostgreSQL server (and back), saved and run in the user program each
// time: the search shows the rows of the server the form was moved to, a
// button that launches a large object (and a launch among the steps of a
// multiple action) launches its column after the tables page and the
// migration moved it, and a form that uses one table twice has both uses
// migrated, its description naming the second use as the search does.
#include <QProcess>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "designer/VwObs.h"
#include "designerpages/PanelTablesPg.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/SortCondition.h"
#include "formmodel/Table.h"
#include "foundations/KoltWrappers.h"
#include "tests/designerpages/FormActionsRun.h"
#include "tests/designerpages/SearchInUserProgram.h"
#include "tests/designerwizards/MigrateFixture.h"
#include "tests/foundations/KoltComponentSupport.h"

namespace migratetest {

using designerpagestest::SearchInUserProgram;
using Actions = designerpagestest::Shown;

class MigrateWizRunTest : public MigrateFixture {
protected:
  static std::string Env(const char* name, const char* fallback) {
    const char* value = getenv(name);
    return value && *value ? value : fallback;
  }
  // Runs the statement (or with "-f" the file); what it printed, trimmed,
  // in pOut.
  bool Psql(const std::string& database, const std::string& sql, const char* option = "-c",
            std::string* pOut = nullptr) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGHOST", QString::fromStdString(Env("ORLUND_PG_HOST", "127.0.0.1")));
    env.insert("PGPORT", QString::fromStdString(Env("ORLUND_PG_PORT", "5432")));
    env.insert("PGUSER", QString::fromStdString(Env("ORLUND_PG_USER", "postgres")));
    env.insert("PGPASSWORD", QString::fromStdString(Env("ORLUND_PG_PASSWORD", "")));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("psql"), {"-XAtq", "-v", "ON_ERROR_STOP=1", "-d", QString::fromStdString(database), option,
                                     QString::fromStdString(sql)});
    p.waitForFinished(120000);
    const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    const std::string out = p.readAll().trimmed().toStdString();
    if (!ok) ADD_FAILURE() << sql << ": " << out;
    if (pOut) *pOut = out;
    return ok;
  }
  bool PsqlFile(const std::string& database, const std::string& sql) {
    const std::string path = m_config->Dir() + "/pg-demo.sql";
    std::ofstream(path) << sql;
    return Psql(database, path, "-f");
  }
  void SetUp() override {
    if (!koltcomponent::PostgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    MigrateFixture::SetUp();
    if (HasFatalFailure()) return;
    // The demo's tables in a database of the test's own, with its
    // departments and a few employees whose English names mark them.
    m_database = "orlund_migrate_" + std::to_string(::getpid());
    Psql("postgres", "DROP DATABASE IF EXISTS " + m_database);
    ASSERT_TRUE(Psql("postgres", "CREATE DATABASE " + m_database));
    ASSERT_TRUE(PsqlFile(m_database, designerpagestest::SmallPgDemoSql()));
    std::string location = "host=" + Env("ORLUND_PG_HOST", "127.0.0.1") + " port=" + Env("ORLUND_PG_PORT", "5432") +
                           " dbname=" + m_database + " user=" + Env("ORLUND_PG_USER", "postgres");
    if (!Env("ORLUND_PG_PASSWORD", "").empty()) location += " password=" + Env("ORLUND_PG_PASSWORD", "");
    WriteServers({{"DEMO", "sqlite", m_config->Dir() + "/src"}, {"PGDEMO", "postgres", location}});
  }
  void TearDown() override {
    if (IsSkipped()) return;
    MigrateFixture::TearDown();
    if (!m_database.empty()) Psql("postgres", "DROP DATABASE IF EXISTS " + m_database);
  }

  // The form of that row moved to the target with its employee table.
  void Migrate(int row, const char* target) {
    RunCommand([&](CMigrateWiz& w) {
      LinkForms(w, {row}, target);
      Pair(w, "HR.EMPLOYEE", "HR.EMPLOYEE");
      ASSERT_EQ(w.m_pTablesPg->m_listPairs.GetItemCount(), 1);
      ExpectMessageBox(IDOK, "已完成表單的移轉。");
      Finish(w);
    });
  }
  // The English names the search shows in the user program.
  static std::vector<std::string> Shown(const std::string& form) {
    std::vector<std::string> lines = SearchInUserProgram(form);
    if (!lines.empty() && lines.front().rfind("failed", 0) == 0) ADD_FAILURE() << lines.front();
    return lines;
  }
  static bool Mentions(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  // What a query prints on the PostgreSQL database.
  std::string PsqlValue(const std::string& sql) {
    std::string out;
    Psql(m_database, sql, "-c", &out);
    return out;
  }
  // The first line a query prints on the embedded server's copy.
  std::string SqliteValue(const std::string& sql) {
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sqlite3, sys\n"
                            "c = sqlite3.connect(':memory:')\n"
                            "c.execute('ATTACH DATABASE ? AS HR', (sys.argv[1],))\n"
                            "print(c.execute(sys.argv[2]).fetchone()[0])\n"),
             QString::fromStdString(m_config->Dir() + "/src/HR.db"), QString::fromStdString(sql)});
    p.waitForFinished(60000);
    return p.readAllStandardOutput().trimmed().toStdString();
  }
  // The form properties sheet on the form's tables page, act on it, then OK.
  static void OnTablesPage(CVyrView& view, const std::function<void(CPropertyPage&)>& act) {
    CModalResponder::ExpectDialog(0, [&](CDialog& first) {
      auto& sheet = *dynamic_cast<CPropertySheet*>(first.GetParent());
      act(*sheet.GetActivePage());
      sheet.PressButton(PSBTN_OK);
    }, IDCANCEL);
    view.EditFormProperties();
  }
  static void Click(CWnd& page, int id) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(page.GetDlgItem(id)->m_hWnd));
  }
  // The user program ran the form, pressed the LOB button and wrote the
  // column's value to a file of that many bytes; "none" when it opened
  // nothing.
  static std::string LaunchedSize(const Actions& shown) {
    const std::vector<std::string> sizes = LaunchedSizes(shown);
    return sizes.size() == 1 ? sizes[0] : "none";
  }
  // The same for each file the run opened, in order.
  static std::vector<std::string> LaunchedSizes(const Actions& shown) {
    std::vector<std::string> sizes;
    for (const std::string& opened : shown.Starting("opened|")) {
      EXPECT_EQ(opened.find(".txt|"), opened.find('|') - 4) << opened;
      sizes.push_back(opened.substr(opened.rfind("size:") + 5));
    }
    return sizes;
  }
  // The form description's element text in the XML form file.
  static std::string XmlElement(const std::string& qoj, const std::string& name) {
    std::ifstream in(qoj);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str(), open = "<" + name + ">";
    const size_t at = all.find(open);
    if (at == std::string::npos) return "<none>";
    const size_t end = all.find("</" + name + ">", at);
    return all.substr(at + open.size(), end - at - open.size());
  }
  static std::string Digits(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text;
  }

  std::string m_database;
};

TEST_F(MigrateWizRunTest, DemoFormRunsOnPostgresAndBackOnTheEmbeddedServer) {
  ASSERT_NE(Open("EMPFORM.vyr"), nullptr);
  CVyrDoc& doc = *Docs().front();
  Migrate(0, "PGDEMO");
  EXPECT_EQ(doc.GetPanelRecord().GetServer(), "PGDEMO");
  const std::string onPg = m_config->Dir() + "/EMPFORM-pg.vyr";
  ASSERT_TRUE(doc.OnSaveDocument(onPg.c_str()));
  const std::vector<std::string> pgLines = Shown(onPg);
  EXPECT_TRUE(Mentions(pgLines, "|PG ")) << "the search ran on PostgreSQL";

  CVyrDoc* back = OpenAlso(onPg);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetPanelRecord().GetServer(), "PGDEMO");
  Migrate(1, "DEMO");
  EXPECT_EQ(back->GetPanelRecord().GetServer(), "DEMO");
  const std::string onDemo = m_config->Dir() + "/EMPFORM-back.vyr";
  ASSERT_TRUE(back->OnSaveDocument(onDemo.c_str()));
  const std::vector<std::string> demoLines = Shown(onDemo);
  ASSERT_EQ(demoLines.size(), pgLines.size());
  EXPECT_FALSE(Mentions(demoLines, "|PG ")) << "the search ran on the embedded server";
  // The English name's box shows a name there too.
  for (size_t i = 0; i < pgLines.size(); ++i)
    if (pgLines[i].find("|PG ") != std::string::npos) {
      const size_t bar = demoLines[i].find('|');
      ASSERT_NE(bar, std::string::npos);
      EXPECT_GT(demoLines[i].size(), bar + 1) << demoLines[i];
    }
}

// The employee form given the department table before its own, and a
// button that launches the employee's resume: the tables page deletes the
// department table and refreshes the employee table (its PHONE column gone
// from the server), then the wizard moves the form to PostgreSQL (where
// PHONE is there). Run before and after the migration, the button writes
// the shown employee's resume each time, and so does a second button whose
// multiple action holds the same launch as a step of a step. A second form
// that uses the employee table twice, joined, sorted by its second use's
// NOTE, is run on both servers: its XML description and the user
// program's search name NOTE of the table's second use by that use's
// correlation name, and the search finds each employee joined to himself.
TEST_F(MigrateWizRunTest, ALobButtonAndASelfJoinFollowTheirColumnsIntoTheUserProgram) {
  ASSERT_TRUE(Psql(m_database, "UPDATE HR.EMPLOYEE SET RESUME = 'Resume of ' || NAME_EN || ', ' || JOB"));
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  Exec("DEMO", "ALTER TABLE HR.EMPLOYEE DROP COLUMN PHONE");
  CVyrDoc& lobForm = *view->GetDocument();
  CPanelAttributes& panel = lobForm.GetPanelRecord();
  CTable* dept = vyr::CPanelTablesPg::CreateTable("HR", "DEPARTMENT", &lobForm);
  ASSERT_NE(dept, nullptr);
  panel.GetTables().InsertAt(0, dept);
  panel.SetPrimaryTable(panel.GetPrimaryTable());
  for (INT_PTR i = 0; i < view->GetObCount(); ++i) {
    CFormCtrl* ctrl = GetObjectCtrl(view->GetOb(i));
    CCtrlAttributes* rec = ctrl ? ctrl->GetAttributes() : nullptr;
    const CColumnBinding* binding = rec ? rec->GetColumnBinding() : nullptr;
    if (binding && binding->IsBound()) rec->SetColumnBinding({binding->nTableIndex + 1, binding->nColumnIndex});
  }
  auto* button = new vyr::CVwBtn;
  button->SetCtrl(new CActionBtnCtrl);
  button->SetRect(CRect(576, 348, 636, 376));
  button->SetCode("ActLob", -1);
  button->GetCtrl()->SetControlID(view->TakeNextCtrlId());
  view->Add(button);
  CActionBtnAttributes& lob = static_cast<CActionBtnCtrl*>(button->GetCtrl())->GetRecord();
  lob.m_strAction = "LOB";
  for (const char* text : {"txt", "", "1", "10"}) lob.m_secondList.Add(text);
  lob.SetColumnBinding({1, 10});  // EMPLOYEE.RESUME
  auto lobColumn = [&] {
    return std::vector<std::string>{lob.m_secondList[2].GetString(), lob.m_secondList[3].GetString()};
  };
  // The same launch as the one step of a multiple action, inside another.
  auto* multiButton = new vyr::CVwBtn;
  multiButton->SetCtrl(new CActionBtnCtrl);
  multiButton->SetRect(CRect(576, 380, 636, 408));
  multiButton->SetCode("ActMulti", -1);
  multiButton->GetCtrl()->SetControlID(view->TakeNextCtrlId());
  view->Add(multiButton);
  CActionBtnAttributes& multi = static_cast<CActionBtnCtrl*>(multiButton->GetCtrl())->GetRecord();
  const CString strMultiple = FormModelHost().GetCaption(33223);
  multi.m_strAction = strMultiple;
  auto* inner = new CActionBtnAttributes;
  inner->m_strAction = strMultiple;
  auto* step = new CActionBtnAttributes;
  step->m_strAction = "LOB";
  for (const char* text : {"txt", "", "1", "10"}) step->m_secondList.Add(text);
  step->SetColumnBinding({1, 10});
  inner->AddSubAction(step);
  inner->m_params.Add(" LOB");
  multi.AddSubAction(inner);
  multi.m_params.Add(" " + strMultiple);
  auto stepColumn = [&] {
    return std::vector<std::string>{step->m_secondList[2].GetString(), step->m_secondList[3].GetString()};
  };

  OnTablesPage(*view, [&](CPropertyPage& tables) {
    tables.SendDlgItemMessage(IDC_VYR_TABLES_LIST, LB_SETCURSEL, 0);
    ExpectMessageBox(IDYES, "刪除此表格");
    Click(tables, IDC_VYR_TABLES_DELETE);
  });
  EXPECT_EQ(lobColumn(), (std::vector<std::string>{"0", "10"})) << "the button follows its table";
  EXPECT_EQ(stepColumn(), (std::vector<std::string>{"0", "10"})) << "the step follows its table";
  OnTablesPage(*view, [&](CPropertyPage& tables) {
    tables.SendDlgItemMessage(IDC_VYR_TABLES_LIST, LB_SETCURSEL, 0);
    CModalResponder::ExpectDialog(IDD_VYR_REFRESH_FORM, [](CDialog&) {}, IDOK);
    Click(tables, IDC_VYR_TABLES_REFRESH);
  });
  EXPECT_EQ(lobColumn(), (std::vector<std::string>{"0", "9"})) << "the button follows its column";
  EXPECT_EQ(stepColumn(), (std::vector<std::string>{"0", "9"})) << "the step follows its column";
  const std::string onDemo = m_config->Dir() + "/lob-demo.vyr";
  ASSERT_TRUE(lobForm.OnSaveDocument(onDemo.c_str()));
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  Actions shown = designerpagestest::RunFormActions(onDemo, {"press:ActLob", "press:ActMulti", "show"}, env);
  ASSERT_TRUE(shown.error.empty()) << shown;
  const std::string demoSize = SqliteValue("SELECT length(CAST(RESUME AS BLOB)) FROM HR.EMPLOYEE WHERE EMPNO = " +
                                           Digits(shown.Value("EMPNO", 0)));
  EXPECT_EQ(LaunchedSizes(shown), (std::vector<std::string>{demoSize, demoSize})) << shown;

  // The second form: EMPLOYEE twice, as the server has it now.
  const std::string copy = m_config->Dir() + "/SELFJOIN.vyr";
  fs::copy_file(Forms() / "EMPFORM.vyr", copy);
  CVyrDoc* selfJoin = OpenAlso(copy);
  ASSERT_NE(selfJoin, nullptr);
  CPanelAttributes& twice = selfJoin->GetPanelRecord();
  // The list hands its old table back to the caller.
  const std::unique_ptr<CTable> replaced(twice.GetTableAt(0));
  ASSERT_TRUE(twice.SetTableAt(0, vyr::CPanelTablesPg::CreateTable("HR", "EMPLOYEE", selfJoin)));
  CTable* second = vyr::CPanelTablesPg::CreateTable("HR", "EMPLOYEE", selfJoin);
  ASSERT_NE(second, nullptr);
  twice.AddTable(second);
  auto* join = new CJoinCondition;
  join->m_nLeftTable = 0, join->m_nLeftColumn = 0, join->m_nRightTable = 1, join->m_nRightColumn = 0;
  twice.GetJoinConditions().Add(join);
  auto* sort = new CSortCondition;
  sort->m_nTable = 1, sort->m_nColumn = 8;  // NOTE, without PHONE before it
  twice.GetSortConditions().Add(sort);

  // Run here first: the description names the second use by its
  // correlation name, as the search's SQL does.
  const std::string selfJoinDemo = m_config->Dir() + "/selfjoin-demo.vyr";
  ASSERT_TRUE(selfJoin->OnSaveDocument(selfJoinDemo.c_str()));
  auto checkSelfJoin = [&](const std::string& form) {
    const std::string qoj = fs::path(form).replace_extension(".qoj").string();
    EXPECT_EQ(XmlElement(qoj, "TABLES"), "HR.EMPLOYEE,HR.EMPLOYEE T2");
    EXPECT_EQ(XmlElement(qoj, "JOINS"), "HR.EMPLOYEE.EMPNO=T2.EMPNO");
    EXPECT_EQ(XmlElement(qoj, "ORDERS"), "T2.NOTE ASC");
    const Actions run = designerpagestest::RunFormActions(form, {"sql", "show"}, env);
    const std::vector<std::string> sql = run.Starting("sql|");
    ASSERT_EQ(sql.size(), 1u) << run;
    EXPECT_NE(sql[0].find("FROM HR.EMPLOYEE, HR.EMPLOYEE T2 "), std::string::npos) << sql[0];
    EXPECT_NE(sql[0].find("HR.EMPLOYEE.EMPNO=T2.EMPNO"), std::string::npos) << sql[0];
    EXPECT_NE(sql[0].find("ORDER BY T2.NOTE ASC"), std::string::npos) << sql[0];
    EXPECT_TRUE(run.Starting("box|").empty()) << run;
    EXPECT_EQ(Digits(run.Value("EMPNO", 0)).rfind("1000", 0), 0u) << run;
  };
  checkSelfJoin(selfJoinDemo);

  RunCommand([&](CMigrateWiz& w) {
    LinkForms(w, {0, 1}, "PGDEMO");
    Pair(w, "HR.EMPLOYEE", "HR.EMPLOYEE");
    ExpectMessageBox(IDOK, "已完成表單的移轉。");
    Finish(w);
  });
  EXPECT_EQ(lobColumn(), (std::vector<std::string>{"0", "10"})) << "PHONE is there on PostgreSQL";
  EXPECT_EQ(stepColumn(), (std::vector<std::string>{"0", "10"})) << "the step too";
  const std::string onPg = m_config->Dir() + "/lob-pg.vyr";
  ASSERT_TRUE(lobForm.OnSaveDocument(onPg.c_str()));
  shown = designerpagestest::RunFormActions(onPg, {"press:ActLob", "press:ActMulti", "show"}, env);
  ASSERT_TRUE(shown.error.empty()) << shown;
  const std::string pgSize =
      PsqlValue("SELECT octet_length(RESUME) FROM HR.EMPLOYEE WHERE EMPNO = " + Digits(shown.Value("EMPNO", 0)));
  EXPECT_EQ(LaunchedSizes(shown), (std::vector<std::string>{pgSize, pgSize})) << shown;

  const std::string selfJoinPg = m_config->Dir() + "/selfjoin-pg.vyr";
  ASSERT_TRUE(selfJoin->OnSaveDocument(selfJoinPg.c_str()));
  checkSelfJoin(selfJoinPg);
}

// A replacement typed in mixed case, HR.Employee, names the table SQL
// reads it as (hr.employee) on the tables page and at Finish alike: with a
// case-sensitive "Employee" beside it whose columns stand in the reverse
// order, every control stays on its own column. With hr.employee gone the
// typed name is refused, and the delimited HR."Employee" is taken, each
// control following its column into the reversed table.
TEST_F(MigrateWizRunTest, AReplacementTypedInMixedCaseIsTheTableFinishBinds) {
  std::string ddl;
  ASSERT_TRUE(Psql(m_database,
                   "SELECT 'CREATE TABLE hr.\"Employee\" (' || string_agg(quote_ident(a.attname) || ' ' || "
                   "format_type(a.atttypid, a.atttypmod) || CASE WHEN a.attnotnull THEN ' NOT NULL' ELSE '' END, "
                   "', ' ORDER BY a.attnum DESC) || ')' FROM pg_attribute a WHERE a.attrelid = 'hr.employee'::regclass "
                   "AND a.attnum > 0 AND NOT a.attisdropped",
                   "-c", &ddl));
  ASSERT_TRUE(Psql(m_database, ddl));
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  CVyrDoc& doc = *view->GetDocument();
  // Each bound place of each control, as the name of its column.
  auto boundColumns = [](CVyrDoc& d) {
    CCorvelView* v = CMigrateWiz::GetFormView(&d);
    std::vector<std::string> names;
    for (INT_PTR i = 0; v && i < v->GetObCount(); ++i) {
      CFormCtrl* ctrl = GetObjectCtrl(v->GetOb(i));
      CCtrlAttributes* rec = ctrl ? ctrl->GetAttributes() : nullptr;
      for (int n = 0; rec && n < rec->GetBindingPlaceCount(); ++n) {
        const CColumnBinding b = rec->GetBindingPlace(n);
        if (!b.IsBound()) continue;
        CTable* table = d.GetPanelRecord().GetTableAt(int(b.nTableIndex));
        std::unique_ptr<IAColumn> column(table ? table->GetColumns()->GetItemChecked(b.nColumnIndex) : nullptr);
        names.push_back(std::string(v->GetOb(i)->GetCode()) + "->" + (column ? column->GetName().GetString() : "?"));
      }
    }
    return names;
  };
  const std::vector<std::string> before = boundColumns(doc);
  ASSERT_GE(before.size(), 8u);
  RunCommand([&](CMigrateWiz& w) {
    LinkForms(w, {0}, "PGDEMO");
    Pair(w, "HR.EMPLOYEE", "HR.Employee");
    EXPECT_EQ(Rows(w.m_pTablesPg->m_listPairs), std::vector<std::string>{"HR.EMPLOYEE | HR.EMPLOYEE"});
    ExpectMessageBox(IDOK, "已完成表單的移轉。");
    Finish(w);
  });
  CString strName;
  doc.GetPanelRecord().GetTableAt(0)->GetQualifiedName(strName);
  EXPECT_EQ(strName, "HR.EMPLOYEE");
  EXPECT_EQ(boundColumns(doc), before);

  ASSERT_TRUE(Psql(m_database, "ALTER TABLE hr.employee RENAME TO employee_gone"));
  const std::string copy = m_config->Dir() + "/EMPFORM2.vyr";
  fs::copy_file(Forms() / "EMPFORM.vyr", copy);
  CVyrDoc* again = OpenAlso(copy);
  ASSERT_NE(again, nullptr);
  view = dynamic_cast<CVyrView*>(CMigrateWiz::GetFormView(again));
  ASSERT_NE(view, nullptr);
  RunCommand([&](CMigrateWiz& w) {
    LinkForms(w, {1}, "PGDEMO");
    ExpectMessageBox(IDOK, "employee");
    Pair(w, "HR.EMPLOYEE", "HR.Employee");
    EXPECT_EQ(w.m_pTablesPg->m_listPairs.GetItemCount(), 0) << "no table hr.employee to take its place";
    Pair(w, "HR.EMPLOYEE", "HR.\"Employee\"");
    EXPECT_EQ(Rows(w.m_pTablesPg->m_listPairs), std::vector<std::string>{"HR.EMPLOYEE | HR.\"Employee\""});
    ExpectMessageBox(IDOK, "已完成表單的移轉。");
    Finish(w);
  });
  again->GetPanelRecord().GetTableAt(0)->GetQualifiedName(strName);
  EXPECT_EQ(strName, "HR.\"Employee\"");
  EXPECT_EQ(boundColumns(*again), before);
  // The reversed table moved every column index.
  CColumnBinding first{};
  for (INT_PTR i = 0; i < view->GetObCount() && !first.IsBound(); ++i)
    if (CFormCtrl* ctrl = GetObjectCtrl(view->GetOb(i)))
      if (const CColumnBinding* b = ctrl->GetAttributes() ? ctrl->GetAttributes()->GetColumnBinding() : nullptr)
        if (b->IsBound()) first = *b;
  EXPECT_NE(first.nColumnIndex, 0);
}

}  // namespace migratetest
