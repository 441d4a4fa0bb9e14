// The demo database script: the DEMO server's data made from the files in
// the repository, read back through the program's own server registry, and
// the same data loaded into PostgreSQL.
#include <QApplication>
#include <QProcess>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "../ui/UiTest.h"
#include "../win32/TestSupport.h"
#include "AppTestSupport.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "formmodel/ColumnLayout.h"
#include "grid/LCGrid.h"
#include "runtime/VwListExtCtrlOb.h"
#include "ui/ListCtrl.h"
#include "ui/ModalResponder.h"
#include "userdialogs/RowEditDlg.h"
#include "win32/MessageBoxResponder.h"
#include "foundations/ParseLocaleNumber.h"
#include "tests/fixtures/UserLocale.h"

namespace {
const QString kScript = QStringLiteral(ORLUND_FIXTURES "/../../scripts/make-demo-db.sh");
const QString kFormbuild = QStringLiteral(ORLUND_BINARY_DIR "/tools/formbuild/formbuild");

QByteArray RunScript(const QStringList& args, int& exitCode,
                     const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("bash"), QStringList{kScript} + args);
  // Until the script ends, however long a loaded machine takes: ctest's
  // own limit ends a script that hangs.
  p.waitForFinished(-1);
  exitCode = p.exitCode();
  return p.readAll();
}

CString FirstValue(IAConnection& conn, const char* sql) {
  IAStatements statements(conn.Statements(KoltMissingArg()));
  IAStatement st(statements.Add());
  st.SetSqlText(sql);
  std::unique_ptr<IASqlStatus>(st.OpenChecked());
  std::unique_ptr<IASqlStatus> status(st.FetchNextChecked());
  if (status->GetSqlCode() != 0) return CString("no row");
  COleVariant v = st.GetValueChecked(0);
  v.ChangeType(VT_BSTR);
  CString text(v.bstrVal);
  std::unique_ptr<IASqlStatus>(st.CloseChecked());
  return text;
}
}  // namespace

TEST_F(UiTest, DemoScriptMakesTheDemoServersDataOnce) {
  ScopedConfigDir config;
  int rc = -1;
  QByteArray out = RunScript({}, rc);
  ASSERT_EQ(rc, 0) << out.constData();
  EXPECT_TRUE(out.contains("made")) << out.constData();
  out = RunScript({}, rc);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(out.contains("present")) << out.constData();
  // The embedded server has no log-on: the demo's folder is the user's alone.
  EXPECT_EQ(std::filesystem::status(config.Dir() + "/data/demo").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);

  COrlundApp app;
  ASSERT_TRUE(app.CreateEnterprise());
  IAConnection* conn = app.GetServerConnection("DEMO", TRUE);
  ASSERT_NE(conn, nullptr);
  const struct {
    const char* sql;
    const char* value;
  } cases[] = {
      {"SELECT COUNT(*) FROM HR.EMPLOYEE", "10000"},
      {"SELECT COUNT(*) FROM HR.DEPARTMENT", "12"},
      {"SELECT COUNT(*) FROM HR.ASSIGNMENT", "640"},
      {"SELECT COUNT(*) FROM HR.NOTICE WHERE TITLE = '年終 Year end'", "2"},
      {"SELECT DEPTNAME FROM HR.DEPARTMENT WHERE DEPTNO = 'C01'", "資訊中心"},
      {"SELECT COUNT(*) FROM HR.EMPLOYEE WHERE PHOTO IS NULL OR RESUME NOT LIKE '{\\rtf1%'", "0"},
      // Generated from a fixed seed: the same first employee every time.
      {"SELECT NAME_EN FROM HR.EMPLOYEE WHERE EMPNO = 100001", "Wen-hsiung Lin"},
      {"SELECT COUNT(*) FROM HR.ASSIGNMENT A JOIN HR.PROJECT P ON A.DEPTNO = P.DEPTNO AND A.PROJNO = P.PROJNO", "640"},
  };
  for (const auto& c : cases) EXPECT_STREQ(FirstValue(*conn, c.sql), c.value) << c.sql;
  app.ExitInstance();
}

// The demo forms as a user opens them from the DEMO server's catalog: each
// binds to its live tables without a word (a message box fails the test),
// shows its numbers as the form's formats say, and inserts, updates and
// deletes rows as a user does, each change confirmed and found in the
// tables: the employee form through its buttons, the department form
// through its grid of employees (a new employee takes the department
// shown) and its own fields, the project list through its row dialog.
TEST_F(UiTest, DemoFormsOpenBoundAndChangeTheirRows) {
  ScopedConfigDir config;
  int rc = -1;
  QByteArray out = RunScript({QStringLiteral("--forms"), kFormbuild}, rc);
  ASSERT_EQ(rc, 0) << out.constData();
  const FormClasses saved = FormClassesInUse();
  InstallFormDocument();
  auto control = [](COrlundView& view, const char* code) {
    for (INT_PTR i = 0; i < view.GetObCount(); ++i)
      if (view.GetOb(i)->GetCode() == code) return dynamic_cast<CCorvelCtrl*>(view.GetOb(i));
    ADD_FAILURE() << "no control " << code;
    return static_cast<CCorvelCtrl*>(nullptr);
  };
  auto type = [&](COrlundView& view, const char* code, const char* text) {
    if (CCorvelCtrl* pCtrl = control(view, code)) pCtrl->GetCtrlWnd()->SetWindowText(text);
  };
  auto shown = [&](COrlundView& view, const char* code) {
    CString text;
    if (CCorvelCtrl* pCtrl = control(view, code)) pCtrl->GetCtrlWnd()->GetWindowText(text);
    return std::string(text.Trim().GetString());
  };
  auto keys = [](const char* text) {
    QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(text));
    AfxPumpMessages();
  };
  auto key = [](Qt::Key k) {
    QTest::keyClick(QApplication::focusWidget(), k);
    AfxPumpMessages();
  };
  for (const char* form : {"HR.EMPFORM", "HR.DEPTEMP", "HR.PROJLIST"}) {
    SCOPED_TRACE(form);
    COrlundApp app;
    ASSERT_TRUE(StartWith(app, {"/IServer:DEMO", std::string("/IFormName:") + form})) << form;
    AfxPumpMessages();
    auto* view = dynamic_cast<COrlundView*>(app.GetActiveView());
    ASSERT_NE(view, nullptr) << form;
    view->GetParentFrame()->ShowWindow(SW_SHOW);
    view->GetQWidget()->window()->show();
    AfxPumpMessages();
    IAConnection* conn = app.GetServerConnection("DEMO", TRUE);
    ASSERT_NE(conn, nullptr);
    const std::string name = form;
    if (name == "HR.EMPFORM") {
      view->Search(-1, FALSE);
      // The form's second object, after its label, named after its column
      // as the messages about its value name it; a key shows ungrouped.
      auto* number = dynamic_cast<CCorvelCtrl*>(view->GetObjectByCtrlId(2));
      ASSERT_NE(number, nullptr);
      EXPECT_EQ(number->GetCode(), "EMPNO");
      EXPECT_EQ(shown(*view, "EMPNO"), "100001");
      EXPECT_NE(shown(*view, "SALARY").find(','), std::string::npos) << "an amount is grouped";

      view->ClearControls(1);
      for (const auto& [code, text] : std::vector<std::pair<const char*, const char*>>{
               {"EMPNO", "199999"}, {"LASTNAME", "Test"}, {"FIRSTNAME", "Amy"}, {"NAME_EN", "Amy Test"},
               {"DEPTNO", "C01"}, {"HIREDATE", "2024-01-02"}, {"SALARY", "50000"}})
        type(*view, code, text);
      ExpectMessageBox(IDOK, "將在資料庫中插入 1 列");
      view->InsertRow();
      AfxPumpMessages();
      EXPECT_STREQ(FirstValue(*conn, "SELECT NAME_EN FROM HR.EMPLOYEE WHERE EMPNO = 199999"), "Amy Test");
      // Found again by its number, changed and deleted.
      view->ClearControls(1);
      type(*view, "EMPNO", "199999");
      view->Search(-1, FALSE);
      AfxPumpMessages();
      EXPECT_EQ(shown(*view, "NAME_EN"), "Amy Test");
      type(*view, "SALARY", "51000");
      ExpectMessageBox(IDOK, "將更新資料庫中的 1 列");
      view->UpdateRow();
      AfxPumpMessages();
      EXPECT_EQ(std::string(FirstValue(*conn, "SELECT SALARY FROM HR.EMPLOYEE WHERE EMPNO = 199999").GetString()).substr(0, 5),
                "51000");
      ExpectMessageBox(IDOK, "將刪除資料庫中的 1 列");
      ExpectMessageBox(IDOK, "沒有符合搜尋準則的其餘列");  // the search found no other row
      view->DeleteRow();
      AfxPumpMessages();
      EXPECT_STREQ(FirstValue(*conn, "SELECT COUNT(*) FROM HR.EMPLOYEE WHERE EMPNO = 199999"), "0");
    } else if (name == "HR.DEPTEMP") {
      const std::string dept = shown(*view, "DEPTNO");
      ASSERT_FALSE(dept.empty()) << "the form searched when it opened";
      CLCGrid* grid = nullptr;
      for (INT_PTR i = 0; i < view->GetObCount() && !grid; ++i)
        if (auto* pCtrl = dynamic_cast<CCorvelCtrl*>(view->GetOb(i))) grid = dynamic_cast<CLCGrid*>(pCtrl->GetCtrlWnd());
      ASSERT_NE(grid, nullptr);
      ASSERT_GT(grid->GetRowCount(), 0);
      // An amount in the column's format, right-aligned; a key as it is.
      CString cell;
      int nMatched = 0;
      grid->GetCellText(0, 6, cell, nMatched);
      EXPECT_NE(cell.Find(','), -1) << cell.GetString();
      ASSERT_NE(grid->GetLayout(6), nullptr);
      EXPECT_EQ(grid->GetLayout(6)->m_nAlignment, 2);
      grid->GetCellText(0, 0, cell, nMatched);
      EXPECT_EQ(cell.Find(','), -1) << cell.GetString();

      // A new employee, typed into the grid; the department comes from the form.
      grid->SetFocus();
      grid->SelectRow(0);
      grid->InsertRow(FALSE, FALSE);
      ASSERT_TRUE(grid->IsInserting());
      for (const char* text : {"199998", "Lee", "Amy", "Amy Lee", "Clerk", "2024-03-01"}) {
        keys(text);
        key(Qt::Key_Tab);
      }
      keys("42000");
      key(Qt::Key_Return);
      ExpectMessageBox(IDOK, "將在資料庫中插入 1 列");
      EXPECT_EQ(grid->EndInsert(TRUE), 1);
      AfxPumpMessages();
      EXPECT_STREQ(FirstValue(*conn, "SELECT DEPTNO FROM HR.EMPLOYEE WHERE EMPNO = 199998"), dept.c_str());
      long row = -1;
      for (long r = 0; r < grid->GetRowCount() && row < 0; ++r) {
        grid->GetCellText(r, 0, cell, nMatched);
        if (cell == "199998") row = r;
      }
      ASSERT_GE(row, 0) << "the new row is shown";
      // Its job changed in the grid.
      grid->SetCurrentCell(4, row);
      key(Qt::Key_F2);
      keys(" II");
      key(Qt::Key_Return);
      ExpectMessageBox(IDOK, "將更新資料庫中的 1 列");
      EXPECT_EQ(grid->EndRowEdit(TRUE), 1);
      EXPECT_STREQ(FirstValue(*conn, "SELECT JOB FROM HR.EMPLOYEE WHERE EMPNO = 199998"), "Clerk II");
      // And deleted again.
      grid->SelectRow(row);
      ExpectMessageBox(IDOK, "將刪除資料庫中的 1 列");
      grid->DeleteRows(row);
      AfxPumpMessages();
      EXPECT_STREQ(FirstValue(*conn, "SELECT COUNT(*) FROM HR.EMPLOYEE WHERE EMPNO = 199998"), "0");
      // The department's own fields.
      type(*view, "LOCATION", "Hsinchu");
      ExpectMessageBox(IDOK, "將更新資料庫中的 1 列");
      view->UpdateRow();
      AfxPumpMessages();
      EXPECT_STREQ(FirstValue(*conn, ("SELECT LOCATION FROM HR.DEPARTMENT WHERE DEPTNO = '" + dept + "'").c_str()),
                   "Hsinchu");
    } else {
      auto* list = dynamic_cast<orlund::CVwListExtCtrlOb*>(view->GetOb(0));
      for (INT_PTR i = 0; i < view->GetObCount() && !list; ++i)
        list = dynamic_cast<orlund::CVwListExtCtrlOb*>(view->GetOb(i));
      ASSERT_NE(list, nullptr);
      auto* listWnd = dynamic_cast<CListCtrl*>(list->GetCtrlWnd());
      ASSERT_TRUE(listWnd && listWnd->GetItemCount() > 0);
      auto edit = [&](int nRow, std::function<void(CRowEditDlg&)> act) {
        listWnd->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        listWnd->SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        bool ran = false;
        CModalResponder::ExpectDialog(IDD_ROW_EDIT, [&](CDialog& d) {
          ran = true;
          act(static_cast<CRowEditDlg&>(d));
        }, IDCANCEL);
        list->RerouteWndMsg(WM_KEYDOWN, VK_F2, 0);
        AfxPumpMessages();
        EXPECT_TRUE(ran) << "F2 opens the row dialog";
      };
      const std::string first = std::string(listWnd->GetItemText(0, 0).Trim().GetString());
      edit(0, [&](CRowEditDlg& d) {
        d.m_list.SetItemText(3, 2, "Renamed");
        ExpectMessageBox(IDOK, "將更新資料庫中的 1 列");
        d.SendMessage(WM_COMMAND, IDC_ROW_EDIT_UPDATE);
        d.m_list.SetItemText(1, 2, "99");
        d.m_list.SetItemText(3, 2, "New project");
        ExpectMessageBox(IDOK, "將在資料庫中插入 1 列");
        d.SendMessage(WM_COMMAND, IDC_ROW_EDIT_INSERT);
      });
      EXPECT_STREQ(FirstValue(*conn, ("SELECT COUNT(*) FROM HR.PROJECT WHERE PROJNAME_EN = 'Renamed' AND DEPTNO = '" +
                                      first + "'").c_str()),
                   "1");
      EXPECT_STREQ(FirstValue(*conn, ("SELECT PROJNAME_EN FROM HR.PROJECT WHERE PROJNO = 99 AND DEPTNO = '" + first + "'").c_str()),
                   "New project");
      int added = -1;
      for (int i = 0; i < listWnd->GetItemCount() && added < 0; ++i)
        if (listWnd->GetItemText(i, 1).Trim() == "99" && listWnd->GetItemText(i, 0).Trim() == first.c_str()) added = i;
      ASSERT_GE(added, 0) << "the list shows the new project";
      edit(added, [&](CRowEditDlg& d) {
        ExpectMessageBox(IDOK, "將刪除資料庫中的 1 列");
        d.SendMessage(WM_COMMAND, IDC_ROW_EDIT_DELETE);
      });
      EXPECT_STREQ(FirstValue(*conn, ("SELECT COUNT(*) FROM HR.PROJECT WHERE PROJNO = 99 AND DEPTNO = '" + first + "'").c_str()),
                   "0");
    }
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(CModalResponder::Pending(), 0);
    Shutdown(app);
  }
  SetFormClasses(saved);
}

// The demo form's salary typed in each regional style, host variables on
// and off, the process's C library locale set as the program sets it:
// written as the amount typed, read back, shown again in a text that
// types back as the same amount, and typed over and written by Update.
TEST_F(UiTest, AmountTypedInEachRegionalStyleIsWrittenAsTyped) {
  ScopedConfigDir config;
  int rc = -1;
  QByteArray out = RunScript({QStringLiteral("--forms"), kFormbuild}, rc);
  ASSERT_EQ(rc, 0) << out.constData();
  const FormClasses saved = FormClassesInUse();
  InstallFormDocument();
  const struct {
    const char* locale;
    const char* typed;
  } cases[] = {{"en_US", "1,234.50"},      {"zh_TW", "1,234.50"}, {"de_DE", "1.234,50"},
               {"fr_FR", "1\u202F234,50"}, {"fr_FR", "1 234,50"}, {"de_CH", "1’234.50"}};
  int nEmployee = 199900;
  for (const auto& c : cases)
    for (int nHostVariables : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.locale << " " << c.typed << " host variables " << nHostVariables);
      CUserLocaleScope scope(c.locale);
      ASSERT_TRUE(scope.Taken());
      const std::string empno = std::to_string(++nEmployee);
      {
        COrlundApp app;
        app.WriteProfileInt("Options", "UseHostVariables", nHostVariables);
        ASSERT_TRUE(StartWith(app, {"/IServer:DEMO", "/IFormName:HR.EMPFORM"}));
        AfxPumpMessages();
        auto* view = dynamic_cast<COrlundView*>(app.GetActiveView());
        ASSERT_NE(view, nullptr);
        auto control = [&](const char* code) {
          for (INT_PTR i = 0; i < view->GetObCount(); ++i)
            if (view->GetOb(i)->GetCode() == code) return dynamic_cast<CCorvelCtrl*>(view->GetOb(i));
          return static_cast<CCorvelCtrl*>(nullptr);
        };
        view->ClearControls(1);
        for (const auto& [code, text] : std::vector<std::pair<const char*, std::string>>{
                 {"EMPNO", empno}, {"LASTNAME", "Test"}, {"FIRSTNAME", "Amy"}, {"NAME_EN", "Amy Test"},
                 {"DEPTNO", "C01"}, {"HIREDATE", "2024-01-02"}, {"SALARY", c.typed}}) {
          CCorvelCtrl* pCtrl = control(code);
          ASSERT_NE(pCtrl, nullptr) << code;
          pCtrl->GetCtrlWnd()->SetWindowText(text.c_str());
        }
        ExpectMessageBox(IDOK);
        view->InsertRow();
        AfxPumpMessages();
        IAConnection* conn = app.GetServerConnection("DEMO", TRUE);
        ASSERT_NE(conn, nullptr);
        const CString written = FirstValue(*conn, ("SELECT SALARY FROM HR.EMPLOYEE WHERE EMPNO = " + empno).c_str());
        EXPECT_EQ(std::strtod(written, nullptr), 1234.5) << written.GetString();
        // Found again: the amount shown reads back as the amount.
        view->ClearControls(1);
        control("EMPNO")->GetCtrlWnd()->SetWindowText(empno.c_str());
        view->Search(-1, FALSE);
        AfxPumpMessages();
        CString shown;
        control("SALARY")->GetCtrlWnd()->GetWindowText(shown);
        double read = 0;
        EXPECT_TRUE(ParseLocaleNumber(shown.Trim(), CString(), nullptr, nullptr, &read, nullptr)) << shown.GetString();
        EXPECT_EQ(read, 1234.5) << shown.GetString();
        // Another amount typed over it in the same style, written by Update.
        std::string retyped(c.typed);
        retyped[0] = '2';
        control("SALARY")->GetCtrlWnd()->SetWindowText(retyped.c_str());
        ExpectMessageBox(IDOK);
        view->UpdateRow();
        AfxPumpMessages();
        const CString updated = FirstValue(*conn, ("SELECT SALARY FROM HR.EMPLOYEE WHERE EMPNO = " + empno).c_str());
        EXPECT_EQ(std::strtod(updated, nullptr), 2234.5) << updated.GetString();
        EXPECT_EQ(PendingMessageBoxes(), 0u);
        Shutdown(app);
      }
    }
  SetFormClasses(saved);
}

TEST_F(UiTest, DemoScriptPostgres) {
  if (qEnvironmentVariableIsEmpty("ORLUND_PG_HOST")) GTEST_SKIP() << "needs the test PostgreSQL server";
  // Made again (--force) in a database of its own: the README's walk below
  // reads the demo in the test database, and may run beside this case.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const QString db = QStringLiteral("orlund_demoscript_%1").arg(QCoreApplication::applicationPid());
  auto psql = [&](const QString& database, const QString& sql) {
    QProcess p;
    QProcessEnvironment pe = env;
    pe.insert("PGHOST", env.value("ORLUND_PG_HOST"));
    pe.insert("PGPORT", env.value("ORLUND_PG_PORT"));
    pe.insert("PGDATABASE", database);
    pe.insert("PGUSER", env.value("ORLUND_PG_USER"));
    pe.insert("PGPASSWORD", env.value("ORLUND_PG_PASSWORD"));
    p.setProcessEnvironment(pe);
    p.start("psql", {"-XAtq", "-c", sql});
    EXPECT_TRUE(p.waitForFinished(-1));
    return p.readAllStandardOutput().trimmed();
  };
  const QString admin = env.value("ORLUND_PG_DB");
  psql(admin, "DROP DATABASE IF EXISTS " + db);
  psql(admin, "CREATE DATABASE " + db);
  env.insert("ORLUND_PG_DB", db);
  int rc = -1;
  QByteArray out = RunScript({QStringLiteral("--postgres"), QStringLiteral("--force")}, rc, env);
  EXPECT_EQ(rc, 0) << out.constData();
  EXPECT_EQ(psql(db, "SELECT (SELECT count(*) FROM hr.employee) || ' ' || (SELECT count(*) FROM hr.assignment) || ' ' || "
                     "(SELECT name_en FROM hr.employee WHERE empno = 100001) || ' ' || "
                     "(SELECT salary FROM hr.employee WHERE empno = 100001)"),
            QByteArray("10000 640 Wen-hsiung Lin 73504.67"));
  psql(admin, "DROP DATABASE IF EXISTS " + db);
}

// The demo on PostgreSQL as the README walks a new user through it: the
// data made by the script, a server PGDEMO added to the server definitions,
// the demo's form description made for it by the form-building tool run as
// the user runs it (its modules found without being named), first as files
// only, then into the server's catalog; each opens in the program, bound to
// the server's live tables, and shows the first employee.
TEST_F(UiTest, DemoOnPostgresAsTheReadmeSays) {
  if (qEnvironmentVariableIsEmpty("ORLUND_PG_HOST")) GTEST_SKIP() << "needs the test PostgreSQL server";
  ScopedConfigDir config;
  int rc = -1;
  QByteArray out = RunScript({QStringLiteral("--postgres")}, rc);
  ASSERT_EQ(rc, 0) << out.constData();
  const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
  {
    std::ofstream servers(config.Dir() + "/kolt-servers.def");
    servers << "[server PGDEMO]\ndriver = postgres\nlocation = host=" << system.value("ORLUND_PG_HOST").toStdString()
            << " port=" << system.value("ORLUND_PG_PORT").toStdString()
            << " dbname=" << system.value("ORLUND_PG_DB").toStdString() << "\n";
  }
  const std::string user = system.value("ORLUND_PG_USER").toStdString();
  const std::string password = system.value("ORLUND_PG_PASSWORD").toStdString();
  std::string description;
  {
    std::ifstream in(ORLUND_FIXTURES "/../../res/demo/forms/EMPFORM.form");
    std::stringstream text;
    text << in.rdbuf();
    description = text.str();
    const size_t at = description.find("\nserver DEMO\n");
    ASSERT_NE(at, std::string::npos);
    description.replace(at, 13, "\nserver PGDEMO\n");
  }
  const std::string forms = config.Dir() + "/pgforms";
  std::filesystem::create_directories(forms);
  std::ofstream(forms + "/EMPFORM.form") << description;

  auto formbuild = [&](QStringList args) {
    QProcess tool;
    QProcessEnvironment env = system;
    env.remove(QStringLiteral("ORLUND_MODULE_DIR"));
    tool.setProcessEnvironment(env);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(kFormbuild, QStringList{QStringLiteral("--out"), QString::fromStdString(forms), QStringLiteral("--user"),
                                       QString::fromStdString(user), QStringLiteral("--password"),
                                       QString::fromStdString(password)} +
                               args + QStringList{QString::fromStdString(forms + "/EMPFORM.form")});
    EXPECT_TRUE(tool.waitForFinished(-1));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAll().constData();
  };
  const FormClasses saved = FormClassesInUse();
  InstallFormDocument();
  auto opens = [&](const std::vector<std::string>& words) {
    COrlundApp app;
    std::vector<std::string> all = words;
    all.push_back("/IUserID:" + user);
    all.push_back("/IPassword:" + password);
    ASSERT_TRUE(StartWith(app, all));
    AfxPumpMessages();
    auto* view = dynamic_cast<COrlundView*>(app.GetActiveView());
    ASSERT_NE(view, nullptr) << "the form opened";
    CString shown;
    for (INT_PTR i = 0; i < view->GetObCount(); ++i)
      if (view->GetOb(i)->GetCode() == "NAME_EN")
        if (auto* pCtrl = dynamic_cast<CCorvelCtrl*>(view->GetOb(i))) pCtrl->GetCtrlWnd()->GetWindowText(shown);
    EXPECT_STREQ(shown, "Wen-hsiung Lin");
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    Shutdown(app);
  };
  formbuild({});
  opens({"/IFormFile:" + forms + "/EMPFORM.vyr"});
  formbuild({QStringLiteral("--catalog")});
  opens({"/IServer:PGDEMO", "/IFormName:HR.EMPFORM"});
  SetFormClasses(saved);
}
