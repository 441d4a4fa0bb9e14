// Forms generated from a table in the designer, as the form wizard asks
// for them: the layout of title, captions, bound edits and buttons, the
// progress in the status bar and Escape, tables of every column type and
// of 200 columns; and every demo table's generated form saved and run in
// the user program (search, update, insert), on the embedded server's own
// copy of the demo and on the test PostgreSQL.
#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "commonui/FormActionRows.h"
#include "commonui/ListHelpers.h"
#include "designer/VwObs.h"
#include "designerwizards/FormWizard.h"
#include "designerwizards/WizActionsPg.h"
#include "designerwizards/WizColumnsPg.h"
#include "designerwizards/WizServerPg.h"
#include "designerwizards/WizTablePg.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxCtrl.h"
#include "foundations/KoltWrappers.h"
#include "res/vyr/resource.h"
#include "tests/vyrapp/DesignerFixture.h"
#include "ui/MDIFrameWnd.h"
#include "ui/ModalResponder.h"
#include "ui/ProgressCtrl.h"
#include "velmora/CorvelFormObs.h"
#include "vyrapp/MainFrame.h"
#include "win32/Win32.h"

namespace formgentest {

namespace fs = std::filesystem;
using vyrviewtest::DesignerFixture;

enum class Engine { Sqlite, Postgres };

enum : UINT { kSearch = 32934, kInsert = 32818, kUpdate = 32949, kCommit = 32845, kClear = 32779 };

std::string EnvOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}
bool PostgresAvailable() { return !EnvOr("ORLUND_PG_HOST", "").empty(); }

std::string Caption(UINT nId) { return FormModelHost().GetCaption(nId).GetString(); }

// What the user program showed, a line each (the helper program
// orlund_form_actions: "show|", "form|TITLE", "NAME|TEXT...", "end|").
struct Shown {
  std::vector<std::string> lines;
  std::string error;

  // A control's text in the n-th "show"; "<absent>" when not shown.
  std::string Value(const std::string& name, int nShow) const {
    int show = -1;
    for (const std::string& line : lines) {
      if (line == "show|") ++show;
      else if (show == nShow && line.rfind(name + "|", 0) == 0) {
        const std::string rest = line.substr(name.size() + 1);
        return rest.substr(0, rest.find('|'));
      }
    }
    return "<absent>";
  }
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

class GenerateTest : public DesignerFixture {
protected:
  void TearDown() override {
    m_tables.clear();
    DesignerFixture::TearDown();
    if (m_setPgUser) {
      unsetenv("PGUSER");
      unsetenv("PGPASSWORD");
    }
    if (!m_pgDatabase.empty()) Psql("postgres", "DROP DATABASE IF EXISTS " + m_pgDatabase);
  }

  // The designer on a demo form, its DEMO server a copy of the demo the
  // test may change: the embedded server's files in the test's own data
  // folder, or a PostgreSQL database of the test's own.
  CVyrView* Start(Engine engine) {
    m_engine = engine;
    m_data = m_config->Dir() + "/data";
    fs::create_directories(m_data + "/demo");
    if (engine == Engine::Sqlite) {
      std::error_code ec;
      fs::copy(DataDir() + "/demo", m_data + "/demo", fs::copy_options::recursive, ec);
      if (ec) return nullptr;
    } else {
      m_pgDatabase = "orlund_formgen_" + std::to_string(::getpid());
      Psql("postgres", "DROP DATABASE IF EXISTS " + m_pgDatabase);
      if (!Psql("postgres", "CREATE DATABASE " + m_pgDatabase)) return nullptr;
      QProcess p;
      p.setProcessChannelMode(QProcess::MergedChannels);
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("ORLUND_PG_DB", QString::fromStdString(m_pgDatabase));
      p.setProcessEnvironment(env);
      p.start(QStringLiteral("bash"), {QStringLiteral(ORLUND_FIXTURES "/../../scripts/make-demo-db.sh"),
                                       QStringLiteral("--postgres"), QStringLiteral("--force")});
      if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        ADD_FAILURE() << p.readAll().toStdString();
        return nullptr;
      }
      // The designer's connection logs on as the test server's user.
      if (!std::getenv("PGUSER")) {
        m_setPgUser = true;
        setenv("PGUSER", EnvOr("ORLUND_PG_USER", "postgres").c_str(), 1);
        setenv("PGPASSWORD", EnvOr("ORLUND_PG_PASSWORD", "").c_str(), 1);
      }
      std::ofstream out(m_config->Dir() + "/kolt-servers.def");
      out << "[server DEMO]\ndriver = postgres\nlocation = host=" << EnvOr("ORLUND_PG_HOST", "127.0.0.1")
          << " port=" << EnvOr("ORLUND_PG_PORT", "5432") << " dbname=" << m_pgDatabase << "\n";
    }
    setenv("ORLUND_DATA_DIR", m_data.c_str(), 1);
    return Open("EMPFORM.vyr");
  }

  IAConnection* Connection() { return FormModelHost().GetServerConnection("DEMO", TRUE); }

  // A statement of the designer's own connection to DEMO, committed.
  void Exec(const std::string& sql) {
    IAConnection* conn = Connection();
    ASSERT_NE(conn, nullptr);
    std::unique_ptr<IAStatements> statements(conn->GetStatementsChecked());
    std::unique_ptr<IAStatement> s(statements->AddChecked());
    s->SetSqlText(sql.c_str());
    IAError status(s->Execute(), TRUE);
    ASSERT_FALSE(status.m_lpDispatch && status.GetIsError()) << sql << ": " << status.GetDescription().GetString();
    IAError committed(conn->Commit(), TRUE);
  }

  // A demo table as the wizard hands it over: owner, name and the columns
  // the server describes.
  const CTable* Table(const std::string& name) {
    IAConnection* conn = Connection();
    if (!conn) return nullptr;
    std::unique_ptr<IAStatements> statements(conn->GetStatementsChecked());
    std::unique_ptr<IAStatement> s(statements->AddChecked());
    s->SetSqlText(("SELECT * FROM HR." + name).c_str());
    IAError prepared(s->Prepare(), TRUE);
    if (prepared.m_lpDispatch && prepared.GetIsError()) {
      ADD_FAILURE() << name << ": " << prepared.GetDescription().GetString();
      return nullptr;
    }
    auto table = std::make_unique<CTable>();
    table->SetOwner("HR");
    table->SetName(name.c_str());
    table->SetColumns(s->GetColumnsChecked());
    m_tables.push_back(std::move(table));
    return m_tables.back().get();
  }

  // The form generated from the columns (all of the table's when none are
  // named) with buttons for the actions; null when none was made.
  CVyrDoc* Generate(CVyrView& anyView, const CTable* pTable, std::vector<LONG> columns, std::vector<UINT> actions,
                    const char* server = "DEMO") {
    CGeneratedFormRequest request;
    request.strServer = server;
    request.pTable = pTable;
    if (columns.empty() && pTable)
      for (LONG i = 0; i < pTable->GetColumns()->GetCount(); ++i) columns.push_back(i);
    for (LONG c : columns) request.columns.push_back(CColumnBinding{0, c});
    for (UINT a : actions) request.actions.Add(Caption(a).c_str());
    auto* tmpl = dynamic_cast<CVyrDocTemplate*>(anyView.GetDocument()->GetDocTemplate());
    if (!tmpl) return nullptr;
    return dynamic_cast<CVyrDoc*>(tmpl->NewGeneratedForm(request));
  }

  static CVyrView* ViewOf(CVyrDoc* pDoc) {
    POSITION pos = pDoc ? pDoc->GetFirstViewPosition() : nullptr;
    return pos ? dynamic_cast<CVyrView*>(pDoc->GetNextView(pos)) : nullptr;
  }
  static CCorvelOb* Named(CVyrView& view, const std::string& code) { return view.GetObByCode(code.c_str()); }
  static CTextBoxAttributes* EditRecord(CVyrView& view, const std::string& code) {
    auto* pCtrl = dynamic_cast<CTextBoxCtrl*>(GetObjectCtrl(Named(view, code)));
    return pCtrl ? &pCtrl->GetRecord() : nullptr;
  }
  vyr::CMainFrame* MainFrame() { return dynamic_cast<vyr::CMainFrame*>(m_app->m_pMainWnd); }
  int FormWindows() {
    int n = 0;
    for (POSITION pos = m_app->GetFirstDocTemplatePosition(); pos;) {
      CDocTemplate* t = m_app->GetNextDocTemplate(pos);
      for (POSITION d = t->GetFirstDocPosition(); d; t->GetNextDoc(d)) ++n;
    }
    return n;
  }

  std::string Save(CVyrDoc* pDoc, const std::string& name) {
    const std::string path = m_config->Dir() + "/" + name + ".vyr";
    EXPECT_TRUE(pDoc->OnSaveDocument(path.c_str()));
    return path;
  }

  // The saved form in the user program, the steps taken in order, on the
  // same DEMO server as the designer's.
  Shown Run(const std::string& form, const std::vector<std::string>& steps) {
    const std::string runConfig = m_config->Dir() + "/run";
    fs::create_directories(runConfig);
    if (m_engine == Engine::Postgres) fs::copy_file(m_config->Dir() + "/kolt-servers.def",
                                                   runConfig + "/kolt-servers.def",
                                                   fs::copy_options::overwrite_existing);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORLUND_CONFIG_DIR", QString::fromStdString(runConfig));
    env.insert("ORLUND_DATA_DIR", QString::fromStdString(m_data));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    QStringList args{QString::fromStdString(form)};
    for (const std::string& step : steps) args << QString::fromStdString(step);
    p.start(QStringLiteral(ORLUND_BINARY_DIR "/tests/designerpages/orlund_form_actions"), args);
    Shown shown;
    if (!p.waitForFinished(90000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
      shown.error = "failed (" + std::to_string(p.exitCode()) + "): " + p.readAllStandardError().toStdString();
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
      if (!line.isEmpty()) shown.lines.push_back(line.toStdString());
    for (const std::string& modal : shown.Starting("modal|")) ADD_FAILURE() << "a dialog opened: " << modal;
    return shown;
  }

  // The first column of every row of a query on the engine, one a line.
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
             QString::fromStdString(m_data + "/demo/HR.db"), QString::fromStdString(sql)});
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
    if (pOut) *pOut = out;
    return p.exitCode() == 0;
  }

  // Saves a grab of the form window for a person to look at.
  static void Shot(CVyrView& view, const char* name) {
    AfxPumpMessages();
    if (CFrameWnd* frame = view.GetParentFrame())
      frame->GetQWidget()->grab().save(QString::fromUtf8((std::string("/tmp/formgen-") + name + ".png").c_str()));
  }

  Engine m_engine = Engine::Sqlite;
  bool m_setPgUser = false;
  std::string m_data, m_pgDatabase;
  std::vector<std::unique_ptr<CTable>> m_tables;
};

class GenerateEngineTest : public GenerateTest, public ::testing::WithParamInterface<Engine> {
protected:
  void SetUp() override {
    if (GetParam() == Engine::Postgres && !PostgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    GenerateTest::SetUp();
  }
};

std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}


// Three columns and two actions on the grid: the title across the top,
// captions and edits a row each from the third row on, the buttons beside
// them as wide as the wider caption needs, the form 10 pixels beyond the
// objects; every edit bound to its column with the decimals of a decimal
// column only; the form is where editing starts.
TEST_F(GenerateTest, LaysOutTitleCaptionsEditsAndButtonsAndBindsTheEdits) {
  CVyrView* first = Start(Engine::Sqlite);
  ASSERT_NE(first, nullptr);
  const CTable* dept = Table("DEPARTMENT");
  ASSERT_NE(dept, nullptr);
  m_app->WriteProfileString("Options", "DefaultServer", "ELSEWHERE");
  const int nWindows = FormWindows();
  CVyrDoc* doc = Generate(*first, dept, {4, 1, 0}, {kSearch, kUpdate});
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(FormWindows(), nWindows + 1);
  CVyrView* view = ViewOf(doc);
  ASSERT_NE(view, nullptr);

  // Rows 2, 3 and 4: tops 64, 96 and 128.
  const char* names[] = {"BUDGET", "DEPTNAME", "DEPTNO"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    const int top = 64 + 32 * i;
    CCorvelOb* label = Named(*view, std::string("lbl") + names[i]);
    CCorvelOb* edit = Named(*view, std::string("edt") + names[i]);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(label->GetRect(), CRect(8, top, 108, top + 20));
    EXPECT_EQ(std::string(label->GetText()), std::string(names[i]) + ":");
    EXPECT_NE(dynamic_cast<vyr::CVwTextOb*>(label), nullptr);
    EXPECT_EQ(edit->GetRect(), CRect(120, top, 245, top + 24));
    ASSERT_NE(dynamic_cast<vyr::CVwEdit*>(edit), nullptr);
    LONG horz = -1, vert = -1;
    GetObjectAnchors(edit, horz, vert);
    EXPECT_EQ(horz, 2);
    EXPECT_GE(GetObjectCtrlId(edit), 0);
  }
  const LONG budgetColumn = 4, nameColumn = 1, noColumn = 0;
  EXPECT_EQ(EditRecord(*view, "edtBUDGET")->m_binding, (CColumnBinding{0, budgetColumn}));
  EXPECT_EQ(EditRecord(*view, "edtDEPTNAME")->m_binding, (CColumnBinding{0, nameColumn}));
  EXPECT_EQ(EditRecord(*view, "edtDEPTNO")->m_binding, (CColumnBinding{0, noColumn}));
  EXPECT_EQ(EditRecord(*view, "edtBUDGET")->m_nDecimals, 2) << "the decimal column's scale";
  EXPECT_EQ(EditRecord(*view, "edtDEPTNAME")->m_nDecimals, -1) << "a character column after it sets none";
  EXPECT_NE(GetObjectCtrlId(Named(*view, "edtBUDGET")), GetObjectCtrlId(Named(*view, "edtDEPTNO")));

  // The buttons: rows 2 and 3, column 35, one width, anchored right, the
  // caption their action.
  CCorvelOb* search = Named(*view, "btn" + Caption(kSearch));
  CCorvelOb* update = Named(*view, "btn" + Caption(kUpdate));
  ASSERT_NE(search, nullptr);
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(search->GetRect().TopLeft(), CPoint(280, 64));
  EXPECT_EQ(update->GetRect().TopLeft(), CPoint(280, 96));
  EXPECT_EQ(search->GetRect().Height(), 27);
  EXPECT_EQ(search->GetRect().Width(), update->GetRect().Width());
  EXPECT_GT(search->GetRect().Width(), 30);
  for (CCorvelOb* button : {search, update}) {
    LONG horz = -1, vert = -1;
    GetObjectAnchors(button, horz, vert);
    EXPECT_EQ(horz, 1);
  }
  auto* action = dynamic_cast<CActionBtnCtrl*>(GetObjectCtrl(update));
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(std::string(action->GetRecord().m_strAction), Caption(kUpdate));
  EXPECT_EQ(std::string(update->GetText()), Caption(kUpdate));

  // The title: the table's name, stretched to the right-most edge and
  // centred; the form 10 beyond the right-most and bottom-most edges.
  CCorvelOb* title = Named(*view, "lblTableName");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(std::string(title->GetText()), "表格 HR.DEPARTMENT");
  const LONG right = std::max<LONG>(search->GetRect().right, 245);
  EXPECT_EQ(title->GetRect(), CRect(8, 9, right, 50));
  EXPECT_EQ(title->GetAlign(), 6);
  LOGFONT lf{};
  title->GetFont(&lf);
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(doc->GetPlacedRight(), right);
  EXPECT_EQ(doc->GetPlacedBottom(), 128 + 24);
  ASSERT_NE(doc->GetFrameOb(), nullptr);
  EXPECT_EQ(doc->GetFrameOb()->m_nWidth, right + 10);
  EXPECT_EQ(doc->GetFrameOb()->m_nHeight, 128 + 24 + 10);
  EXPECT_EQ(view->GetObCount(), 1 + 3 * 2 + 2);

  // The form's table and server; the server is remembered for new forms.
  CPanelAttributes& panel = doc->GetPanelRecord();
  ASSERT_EQ(panel.GetTableCount(), 1);
  ASSERT_NE(panel.GetPrimaryTable(), nullptr);
  EXPECT_NE(panel.GetPrimaryTable(), dept) << "the form holds its own copy";
  EXPECT_EQ(panel.GetPrimaryTableIndex(), 0);
  EXPECT_TRUE(panel.GetPrimaryTable()->IsPrimary());
  ASSERT_NE(panel.GetServerObject(), nullptr);
  EXPECT_EQ(std::string(panel.GetServer()), "DEMO");
  EXPECT_EQ(std::string(m_app->GetProfileString("Options", "DefaultServer", "")), "DEMO");
  EXPECT_EQ(MainFrame()->GetProgressCtrl(), nullptr) << "the progress bar is gone";
  EXPECT_TRUE(doc->IsModified());

  // Nothing to undo: the generated form is the starting point.
  AfxPumpMessages();
  EXPECT_EQ(view->GetSelCount(), 0);
  view->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
  EXPECT_EQ(view->GetObCount(), 9);
  Shot(*view, "department");
}

// A server the component does not know: the form is made all the same,
// without a server and without remembering the name; a column the
// component cannot describe gets controls of its own name; no columns and
// no actions leave only the title.
TEST_F(GenerateTest, UnknownServerAndColumnsAndEmptyChoicesStillMakeAForm) {
  CVyrView* first = Start(Engine::Sqlite);
  ASSERT_NE(first, nullptr);
  const CTable* dept = Table("DEPARTMENT");
  ASSERT_NE(dept, nullptr);
  m_app->WriteProfileString("Options", "DefaultServer", "DEMO");
  CVyrDoc* doc = Generate(*first, dept, {0, 40, 1}, {kSearch, kSearch}, "NOSUCH");
  ASSERT_NE(doc, nullptr);
  CVyrView* view = ViewOf(doc);
  EXPECT_EQ(doc->GetPanelRecord().GetServerObject(), nullptr);
  EXPECT_EQ(std::string(m_app->GetProfileString("Options", "DefaultServer", "")), "DEMO");
  ASSERT_NE(Named(*view, "edtDEPTNO"), nullptr);
  ASSERT_NE(Named(*view, "edtCOL41"), nullptr) << "the column the table does not have";
  EXPECT_EQ(EditRecord(*view, "edtCOL41")->m_binding, (CColumnBinding{0, 40}));
  ASSERT_NE(Named(*view, "edtDEPTNAME"), nullptr) << "the columns after it are read again";
  EXPECT_EQ(Named(*view, "edtDEPTNAME")->GetRect().top, 128);
  // Two buttons of one caption: both are made, the second is left as
  // placed.
  int buttons = 0;
  for (INT_PTR i = 0; i < view->GetObCount(); ++i) buttons += dynamic_cast<vyr::CVwBtn*>(view->GetOb(i)) ? 1 : 0;
  EXPECT_EQ(buttons, 2);

  // No column and no action chosen.
  CGeneratedFormRequest request;
  request.strServer = "DEMO";
  request.pTable = dept;
  auto* tmpl = dynamic_cast<CVyrDocTemplate*>(first->GetDocument()->GetDocTemplate());
  auto* titleOnly = dynamic_cast<CVyrDoc*>(tmpl->NewGeneratedForm(request));
  ASSERT_NE(titleOnly, nullptr);
  CVyrView* titleView = ViewOf(titleOnly);
  ASSERT_EQ(titleView->GetObCount(), 1);
  CCorvelOb* title = titleView->GetOb(0);
  EXPECT_EQ(std::string(title->GetCode()), "lblTableName");
  // Two bytes a character for the two characters of "表格".
  EXPECT_EQ(title->GetRect(), CRect(8, 9, 8 + 8 * int(std::string("表格 HR.DEPARTMENT").size() - 2), 50));
  EXPECT_EQ(titleOnly->GetFrameOb()->m_nWidth, title->GetRect().right + 10);
}

// Escape pressed while the controls are made ends the generation: no form
// window is left, the progress bar is gone, and the next generation runs
// whole, also with Escape left down from before it (a release the program
// never saw). Nothing to make a form from is said, and leaves no window.
TEST_F(GenerateTest, EscapeCancelsAndLeavesNoForm) {
  CVyrView* first = Start(Engine::Sqlite);
  ASSERT_NE(first, nullptr);
  const CTable* emp = Table("EMPLOYEE");
  ASSERT_NE(emp, nullptr);
  const int nWindows = FormWindows();
  int nSteps = -1;
  QTimer::singleShot(0, [&] {
    if (CProgressCtrl* progress = MainFrame()->GetProgressCtrl()) nSteps = progress->GetPos();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : m_app->m_pMainWnd->GetQWidget();
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  });
  EXPECT_EQ(Generate(*first, emp, {}, {kSearch}), nullptr);
  EXPECT_GE(nSteps, 0) << "the bar showed while the columns were made";
  EXPECT_EQ(FormWindows(), nWindows);
  EXPECT_EQ(MainFrame()->GetProgressCtrl(), nullptr);
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : m_app->m_pMainWnd->GetQWidget();
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
  AfxPumpMessages();
  ASSERT_EQ(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0);

  CVyrDoc* doc = Generate(*first, emp, {}, {kSearch});
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(FormWindows(), nWindows + 1);

  QKeyEvent stale(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &stale);
  ASSERT_NE(GetKeyState(VK_ESCAPE) & 0x8000, 0);
  EXPECT_NE(Generate(*first, emp, {}, {kSearch}), nullptr);
  EXPECT_EQ(FormWindows(), nWindows + 2);
  QKeyEvent released(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &released);

  ExpectMessageBox(IDOK);
  EXPECT_EQ(Generate(*first, nullptr, {}, {kSearch}), nullptr);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(FormWindows(), nWindows + 2);
}

// Every demo table, the one without a primary key included: its form
// generated with all its columns, saved, and run in the user program,
// where a search shows a row, an update changes it and an insert adds the
// row shown under new key values.
TEST_P(GenerateEngineTest, EveryDemoTableRunsSearchUpdateAndInsertInTheUserProgram) {
  CVyrView* first = Start(GetParam());
  ASSERT_NE(first, nullptr);
  const std::string unassigned =
      Query("SELECT MIN(EMPNO) FROM HR.EMPLOYEE WHERE EMPNO NOT IN (SELECT EMPNO FROM HR.ASSIGNMENT)");
  ASSERT_FALSE(unassigned.empty());
  const struct {
    const char* table;
    const char* changed;
    std::vector<std::string> keys;  // typed before the insert
  } cases[] = {
      {"DEPARTMENT", "LOCATION", {"type:edtDEPTNO=Z98"}},
      {"EMPLOYEE", "NOTE", {"type:edtEMPNO=900002"}},
      {"PROJECT", "PROJNAME_EN", {"type:edtPROJNO=999"}},
      {"ASSIGNMENT", "ROLE", {"type:edtEMPNO=" + unassigned}},
      {"NOTICE", "TITLE", {}},
  };
  const std::string search = "press:btn" + Caption(kSearch), update = "press:btn" + Caption(kUpdate),
                    insert = "press:btn" + Caption(kInsert), commit = "press:btn" + Caption(kCommit);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const CTable* table = Table(c.table);
    ASSERT_NE(table, nullptr);
    CVyrDoc* doc = Generate(*first, table, {}, {kSearch, kUpdate, kInsert, kCommit});
    ASSERT_NE(doc, nullptr);
    const std::string form = Save(doc, std::string("gen-") + c.table);
    const std::string edit = std::string("edt") + c.changed;
    std::vector<std::string> steps = {search, "show", "type:" + edit + "=Gen Updated", update};
    steps.insert(steps.end(), c.keys.begin(), c.keys.end());
    steps.insert(steps.end(), {"type:" + edit + "=Gen Inserted", insert, commit, "show"});
    const Shown shown = Run(form, steps);
    ASSERT_TRUE(shown.error.empty()) << shown;
    // The user program's own notes of the one row updated and inserted.
    EXPECT_EQ(shown.Starting("box|").size(), 2u) << shown;
    EXPECT_NE(shown.Value(edit, 0), "<absent>") << shown;
    const std::string where = std::string("SELECT COUNT(*) FROM HR.") + c.table + " WHERE " + c.changed;
    EXPECT_EQ(Query(where + " = 'Gen Updated'"), "1") << shown;
    EXPECT_EQ(Query(where + " = 'Gen Inserted'"), "1") << shown;
    if (std::string(c.table) == "EMPLOYEE") {
      // The encrypted account, bit data shown as hexadecimal digits, is
      // written back as the bytes it was: the copy reads as the original.
      const std::string hex = GetParam() == Engine::Sqlite ? "upper(hex(BANKACCT))" : "upper(encode(BANKACCT, 'hex'))";
      const std::string accounts = Query("SELECT " + hex + " FROM HR.EMPLOYEE WHERE EMPNO IN (100001, 900002)");
      const std::string original = accounts.substr(0, accounts.find('\n'));
      EXPECT_EQ(accounts, original + "\n" + original);
      EXPECT_EQ(original, shown.Value("edtBANKACCT", 0));
    }
  }
}

// The form the wizard itself makes, as a user makes it: server, table, the
// columns as listed and the actions with Commit ticked besides; its window
// drawn, saved and run in the user program, where a search shows a row, an
// update changes it and an insert adds one.
TEST_P(GenerateEngineTest, TheFormWizardsFormRunsSearchUpdateAndInsertInTheUserProgram) {
  ASSERT_NE(Start(GetParam()), nullptr);
  std::vector<CVyrDoc*> before;
  for (POSITION pos = m_app->m_pDocTemplate->GetFirstDocPosition(); pos;)
    before.push_back(dynamic_cast<CVyrDoc*>(m_app->m_pDocTemplate->GetNextDoc(pos)));
  const auto press = [](vyr::CFormWizard& w, int nButton) {
    w.PressButton(nButton);
    AfxPumpMessages();
  };
  bool bFinished = false;
  CModalResponder::ExpectDialog(IDD_FORMWIZ_SERVER, [&](CDialog& page) {
    auto* pSheet = dynamic_cast<vyr::CFormWizard*>(page.GetParent());
    ASSERT_NE(pSheet, nullptr);
    vyr::CFormWizard& w = *pSheet;
    ASSERT_GE(w.m_pServerPg->m_list.SelectString(-1, "DEMO"), 0);
    press(w, PSBTN_NEXT);
    ASSERT_EQ(w.GetActiveIndex(), 1);
    vyr::CWizTablePg& table = *w.m_pTablePg;
    table.SetDlgItemText(IDC_FORMWIZ_OWNER, "HR");
    table.SetDlgItemText(IDC_FORMWIZ_NAME, "DEPARTMENT");
    table.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FORMWIZ_SEARCH, BN_CLICKED),
                      LPARAM(table.GetDlgItem(IDC_FORMWIZ_SEARCH)->m_hWnd));
    ASSERT_EQ(table.m_list.GetItemCount(), 1);
    press(w, PSBTN_NEXT);
    ASSERT_EQ(w.GetActiveIndex(), 2);
    press(w, PSBTN_NEXT);
    ASSERT_EQ(w.GetActiveIndex(), 3);
    CListCtrl& actions = w.m_pActionsPg->m_list;
    for (int a = 0; a < actions.GetItemCount(); ++a)
      if (kFormActionRows[a].nAction == kCommit) SetListItemCheck(actions, a, 1);
    press(w, PSBTN_FINISH);
    bFinished = true;
  }, IDCANCEL);
  m_app->OnFileFormWizard();
  AfxPumpMessages();
  ASSERT_TRUE(bFinished);
  CVyrDoc* doc = nullptr;
  for (POSITION pos = m_app->m_pDocTemplate->GetFirstDocPosition(); pos;) {
    auto* d = dynamic_cast<CVyrDoc*>(m_app->m_pDocTemplate->GetNextDoc(pos));
    if (std::find(before.begin(), before.end(), d) == before.end()) doc = d;
  }
  ASSERT_NE(doc, nullptr) << "Finish made no form";
  CVyrView* view = ViewOf(doc);
  ASSERT_NE(view, nullptr);
  view->UpdateWindow();
  AfxPumpMessages();
  const std::string form = Save(doc, "wizard-department");
  const std::string search = "press:btn" + Caption(kSearch), update = "press:btn" + Caption(kUpdate),
                    insert = "press:btn" + Caption(kInsert), commit = "press:btn" + Caption(kCommit);
  const Shown shown = Run(form, {search, "show", "type:edtLOCATION=Wizard Updated", update, "type:edtDEPTNO=Z97",
                                 "type:edtLOCATION=Wizard Inserted", insert, commit, "show"});
  ASSERT_TRUE(shown.error.empty()) << shown;
  EXPECT_EQ(shown.Starting("box|").size(), 2u) << shown;
  EXPECT_NE(shown.Value("edtDEPTNO", 0), "<absent>") << shown;
  EXPECT_EQ(Query("SELECT COUNT(*) FROM HR.DEPARTMENT WHERE LOCATION = 'Wizard Updated'"), "1") << shown;
  EXPECT_EQ(Query("SELECT LOCATION FROM HR.DEPARTMENT WHERE DEPTNO = 'Z97'"), "Wizard Inserted") << shown;
}

INSTANTIATE_TEST_SUITE_P(Engines, GenerateEngineTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

// A table of every kind of column: what the component writes without
// quotes takes the decimals of its kind (the scale of decimal and numeric
// columns, the locale's digits for floating point, none for the others),
// character columns none at all; the user program shows the row in the
// locale's format; large objects and bit data get their edits too.
TEST_P(GenerateEngineTest, EveryColumnTypeGetsItsEditAndRunsInTheUserProgram) {
  CVyrView* first = Start(GetParam());
  ASSERT_NE(first, nullptr);
  Exec("CREATE TABLE HR.ALLTYPES (N_INT INTEGER NOT NULL PRIMARY KEY, N_SMALL SMALLINT, N_BIG BIGINT, "
       "N_DEC DECIMAL(9,2), N_NUM NUMERIC(7,3), N_DBL DOUBLE, C_CHAR CHAR(5), C_VAR VARCHAR(20), D_DATE DATE, "
       "D_TIME TIME, D_STAMP TIMESTAMP, L_CLOB CLOB(1M), L_BLOB BLOB(1M), B_BITS VARCHAR(8) FOR BIT DATA)");
  Exec("INSERT INTO HR.ALLTYPES (N_INT, N_SMALL, N_BIG, N_DEC, N_NUM, N_DBL, C_CHAR, C_VAR, D_DATE, L_CLOB) "
       "VALUES (12345, -7, 1234567890123, 1234.5, 12.345, 3.25, 'abc', 'text', '2024-02-29', 'long text')");
  const CTable* table = Table("ALLTYPES");
  ASSERT_NE(table, nullptr);
  CVyrDoc* doc = Generate(*first, table, {}, {kSearch});
  ASSERT_NE(doc, nullptr);
  CVyrView* view = ViewOf(doc);
  char digits[8] = {};
  ASSERT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDIGITS, digits, sizeof(digits)), 0);
  const struct {
    const char* name;
    int decimals;
  } expected[] = {{"N_INT", 0},   {"N_SMALL", 0}, {"N_BIG", 0},  {"N_DEC", 2},  {"N_NUM", 3},
                  {"N_DBL", std::atoi(digits)},  {"C_CHAR", -1}, {"C_VAR", -1}, {"D_DATE", 0}, {"D_TIME", 0},
                  {"D_STAMP", 0}, {"L_CLOB", 0},  {"L_BLOB", 0}, {"B_BITS", -1}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    CTextBoxAttributes* record = EditRecord(*view, std::string("edt") + expected[i].name);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_binding, (CColumnBinding{0, LONG(i)}));
    EXPECT_EQ(record->m_nDecimals, expected[i].decimals);
    EXPECT_EQ(Named(*view, std::string("edt") + expected[i].name)->GetRect().top, 32 * (int(i) + 2));
  }
  Shot(*view, GetParam() == Engine::Sqlite ? "alltypes-sqlite" : "alltypes-postgres");
  const std::string form = Save(doc, "alltypes");
  const Shown shown = Run(form, {"press:btn" + Caption(kSearch), "show"});
  ASSERT_TRUE(shown.error.empty()) << shown;
  EXPECT_TRUE(shown.Starting("box|").empty()) << shown;
  EXPECT_EQ(shown.Value("edtN_INT", 0), "12,345") << shown;
  EXPECT_EQ(shown.Value("edtN_BIG", 0), "1,234,567,890,123") << shown;
  EXPECT_EQ(shown.Value("edtN_DEC", 0), "1,234.50") << shown;
  EXPECT_EQ(shown.Value("edtN_NUM", 0), "12.345") << shown;
  EXPECT_EQ(shown.Value("edtC_VAR", 0), "text") << shown;
  EXPECT_NE(shown.Value("edtD_DATE", 0).find("2024"), std::string::npos) << shown;
}

// A table of 200 columns: one row a column down the form, the progress bar
// counting them, every edit bound to its own column with its own id.
TEST_F(GenerateTest, TwoHundredColumnsFillTheFormAndCountInTheProgressBar) {
  CVyrView* first = Start(Engine::Sqlite);
  ASSERT_NE(first, nullptr);
  std::string ddl = "CREATE TABLE HR.WIDE (";
  for (int i = 1; i <= 200; ++i) {
    char name[8];
    std::snprintf(name, sizeof(name), "C%03d", i);
    ddl += std::string(i > 1 ? ", " : "") + name + (i % 2 ? " INTEGER" : " VARCHAR(10)");
  }
  Exec(ddl + ")");
  const CTable* table = Table("WIDE");
  ASSERT_NE(table, nullptr);

  std::vector<int> positions;
  int upper = -1;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (CProgressCtrl* progress = MainFrame()->GetProgressCtrl()) {
      int lower = 0;
      progress->GetRange(lower, upper);
      positions.push_back(progress->GetPos());
    }
  });
  poll.start(0);
  CVyrDoc* doc = Generate(*first, table, {}, {kSearch, kUpdate});
  poll.stop();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(upper, 200);
  ASSERT_FALSE(positions.empty());
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_GT(positions.back(), positions.front()) << "the bar moved while the columns were made";
  EXPECT_EQ(MainFrame()->GetProgressCtrl(), nullptr);

  CVyrView* view = ViewOf(doc);
  ASSERT_EQ(view->GetObCount(), 1 + 200 * 2 + 2);
  std::set<LONG> ids;
  for (int i = 1; i <= 200; ++i) {
    char name[8];
    std::snprintf(name, sizeof(name), "C%03d", i);
    CCorvelOb* edit = Named(*view, std::string("edt") + name);
    ASSERT_NE(edit, nullptr) << name;
    EXPECT_EQ(edit->GetRect().top, 32 * (i + 1)) << name;
    EXPECT_EQ(EditRecord(*view, std::string("edt") + name)->m_binding, (CColumnBinding{0, LONG(i - 1)})) << name;
    ids.insert(GetObjectCtrlId(edit));
  }
  EXPECT_EQ(ids.size(), 200u);
  EXPECT_EQ(doc->GetFrameOb()->m_nHeight, 32 * 201 + 24 + 10);
  EXPECT_TRUE(doc->CheckUniqueNames());
  Shot(*view, "wide");
}

}  // namespace formgentest
