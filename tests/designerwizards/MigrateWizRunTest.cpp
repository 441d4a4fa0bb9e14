// A demo form migrated by the wizard from the embedded server to the test
// PostgreSQL server and back, saved and run in the user program each time:
// its search shows the rows of the server it was moved to.
#include <QProcess>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/designerpages/SearchInUserProgram.h"
#include "tests/designerwizards/MigrateFixture.h"
#include "tests/foundations/KoltComponentSupport.h"

namespace migratetest {

using designerpagestest::SearchInUserProgram;

class MigrateWizRunTest : public MigrateFixture {
protected:
  static std::string Env(const char* name, const char* fallback) {
    const char* value = getenv(name);
    return value && *value ? value : fallback;
  }
  bool Psql(const std::string& database, const std::string& sql, const char* option = "-c") {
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
    if (!ok) ADD_FAILURE() << sql << ": " << p.readAll().toStdString();
    return ok;
  }
  bool PsqlFile(const std::string& database, const std::string& sql) {
    const std::string path = m_config->Dir() + "/pg-demo.sql";
    std::ofstream(path) << sql;
    return Psql(database, path, "-f");
  }
  static std::string ReadDemo(const char* name) {
    std::ifstream in(std::string(ORLUND_FIXTURES "/../../res/demo/") + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void Replace(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  }
  // The demo's schema as the PostgreSQL demo declares it, its departments,
  // and twenty employees.
  static std::string DemoTablesSql() {
    std::string schema = ReadDemo("schema.sql");
    Replace(schema, "CLOB_TYPE", "TEXT");
    Replace(schema, "BLOB_TYPE", "BYTEA");
    Replace(schema, "ACCOUNT_TYPE", "kolt.bit_data CHECK (octet_length(BANKACCT) <= 120)");
    std::string sql =
        "SET client_min_messages = warning;\n"
        "CREATE SCHEMA IF NOT EXISTS kolt;\n"
        "DO $$ BEGIN CREATE DOMAIN kolt.bit_data AS bytea; EXCEPTION WHEN duplicate_object THEN NULL; END $$;\n"
        "CREATE SCHEMA hr;\nSET search_path TO hr;\n" +
        schema + "\n";
    std::stringstream departments(ReadDemo("departments.csv"));
    std::string line;
    std::getline(departments, line);
    while (std::getline(departments, line)) {
      if (line.empty()) continue;
      std::string values = "'" + line + "'";
      Replace(values, ",", "','");
      sql += "INSERT INTO DEPARTMENT VALUES (" + values + ");\n";
    }
    sql += "INSERT INTO EMPLOYEE (EMPNO, LASTNAME, FIRSTNAME, NAME_EN, DEPTNO, JOB, HIREDATE, SALARY) "
           "SELECT 100000 + n, '林', '怡君', 'PG Employee ' || n, 'A00', 'Engineer', DATE '2020-01-01', 50000 "
           "FROM generate_series(1, 20) AS n;\n";
    return sql;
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
    ASSERT_TRUE(PsqlFile(m_database, DemoTablesSql()));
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

}  // namespace migratetest
