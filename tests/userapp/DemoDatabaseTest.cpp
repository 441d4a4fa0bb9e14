// The demo database script: the DEMO server's data made from the files in
// the repository, read back through the program's own server registry, and
// the same data loaded into PostgreSQL.
#include <QProcess>

#include "../ui/UiTest.h"
#include "../win32/TestSupport.h"
#include "AppTestSupport.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"

namespace {
const QString kScript = QStringLiteral(ORLUND_FIXTURES "/../../scripts/make-demo-db.sh");
const QString kFormbuild = QStringLiteral(ORLUND_BINARY_DIR "/tools/formbuild/formbuild");

QByteArray RunScript(const QStringList& args, int& exitCode) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("bash"), QStringList{kScript} + args);
  p.waitForFinished(300000);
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
// and the employee form finds the first employee.
TEST_F(UiTest, DemoFormsOpenBoundAndTheEmployeeFormFindsRows) {
  ScopedConfigDir config;
  int rc = -1;
  QByteArray out = RunScript({QStringLiteral("--forms"), kFormbuild}, rc);
  ASSERT_EQ(rc, 0) << out.constData();
  const FormClasses saved = FormClassesInUse();
  InstallFormDocument();
  for (const char* form : {"HR.EMPFORM", "HR.DEPTEMP", "HR.PROJLIST"}) {
    COrlundApp app;
    ASSERT_TRUE(StartWith(app, {"/IServer:DEMO", std::string("/IFormName:") + form})) << form;
    AfxPumpMessages();
    auto* view = dynamic_cast<COrlundView*>(app.GetActiveView());
    ASSERT_NE(view, nullptr) << form;
    if (std::string(form) == "HR.EMPFORM") {
      view->Search(-1, FALSE);
      // The form's second object, after its label.
      auto* number = dynamic_cast<CCorvelCtrl*>(view->GetObjectByCtrlId(2));
      ASSERT_NE(number, nullptr);
      // Named after its column, as the messages about its value name it.
      EXPECT_EQ(number->GetCode(), "EMPNO");
      CString text;
      number->GetCtrlWnd()->GetWindowText(text);
      EXPECT_EQ(text, "100,001");
    }
    Shutdown(app);
  }
  SetFormClasses(saved);
}

TEST_F(UiTest, DemoScriptPostgres) {
  if (qEnvironmentVariableIsEmpty("ORLUND_PG_HOST")) GTEST_SKIP() << "needs the test PostgreSQL server";
  int rc = -1;
  QByteArray out = RunScript({QStringLiteral("--postgres"), QStringLiteral("--force")}, rc);
  ASSERT_EQ(rc, 0) << out.constData();
  QProcess psql;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PGHOST", env.value("ORLUND_PG_HOST"));
  env.insert("PGPORT", env.value("ORLUND_PG_PORT"));
  env.insert("PGDATABASE", env.value("ORLUND_PG_DB"));
  env.insert("PGUSER", env.value("ORLUND_PG_USER"));
  env.insert("PGPASSWORD", env.value("ORLUND_PG_PASSWORD"));
  psql.setProcessEnvironment(env);
  psql.start("psql", {"-XAtq", "-c",
                      "SELECT (SELECT count(*) FROM hr.employee) || ' ' || (SELECT count(*) FROM hr.assignment) || ' ' || "
                      "(SELECT name_en FROM hr.employee WHERE empno = 100001) || ' ' || "
                      "(SELECT salary FROM hr.employee WHERE empno = 100001)"});
  ASSERT_TRUE(psql.waitForFinished(60000));
  EXPECT_EQ(psql.readAllStandardOutput().trimmed(), QByteArray("10000 640 Wen-hsiung Lin 73504.67"));
}
