// A form run in the user program by the helper program orlund_form_actions
// (actions/FormActionsMain.cpp) with its steps, and what it showed: a line
// each, read back by control, by "show" step and by prefix; and the
// fixture of the tests that make a form in the designer and run it there.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <QProcess>

#include "designer/VwObs.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/FormModelHost.h"
#include "tests/ui/RunUntil.h"
#include "tests/vyrapp/DesignerFixture.h"

namespace designerpagestest {

namespace fs = std::filesystem;

enum class Engine { Sqlite, Postgres };

inline std::string EnvOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}
inline bool PostgresAvailable() { return !EnvOr("ORLUND_PG_HOST", "").empty(); }

// The demo's schema as the PostgreSQL demo declares it, its departments and
// twenty employees (EMPNO 100001 on, "PG Employee n"): a PostgreSQL demo
// made in a moment, for runs that read.
inline std::string SmallPgDemoSql() {
  auto read = [](const char* name) {
    std::ifstream in(std::string(ORLUND_FIXTURES "/../../res/demo/") + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  auto replace = [](std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  };
  std::string schema = read("schema.sql");
  replace(schema, "CLOB_TYPE", "TEXT");
  replace(schema, "BLOB_TYPE", "BYTEA");
  replace(schema, "ACCOUNT_TYPE", "kolt.bit_data CHECK (octet_length(BANKACCT) <= 120)");
  std::string sql =
      "SET client_min_messages = warning;\n"
      "CREATE SCHEMA IF NOT EXISTS kolt;\n"
      "DO $$ BEGIN CREATE DOMAIN kolt.bit_data AS bytea; EXCEPTION WHEN duplicate_object THEN NULL; END $$;\n"
      "CREATE SCHEMA hr;\nSET search_path TO hr;\n" +
      schema + "\n";
  std::stringstream departments(read("departments.csv"));
  std::string line;
  std::getline(departments, line);
  while (std::getline(departments, line)) {
    if (line.empty()) continue;
    std::string values = "'" + line + "'";
    replace(values, ",", "','");
    sql += "INSERT INTO DEPARTMENT VALUES (" + values + ");\n";
  }
  sql += "INSERT INTO EMPLOYEE (EMPNO, LASTNAME, FIRSTNAME, NAME_EN, DEPTNO, JOB, HIREDATE, SALARY) "
         "SELECT 100000 + n, '林', '怡君', 'PG Employee ' || n, 'A00', 'Engineer', DATE '2020-01-01', 50000 "
         "FROM generate_series(1, 20) AS n;\n";
  return sql;
}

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

inline std::ostream& operator<<(std::ostream& os, const Shown& shown) {
  os << shown.error << "\n";
  for (const std::string& line : shown.lines) os << "  " << line << "\n";
  return os;
}

// The form in the user program, the steps taken in order, in the
// environment given. A dialog left waiting for a person fails the test.
inline Shown RunFormActions(const std::string& form, const std::vector<std::string>& steps,
                            const QProcessEnvironment& env) {
  QProcess p;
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

// The designer over the demo, with the user program run on a form it saved:
// on a copy of the embedded server's demo, or on a database of the test's
// own made with the demo on the test PostgreSQL.
class FormRunFixture : public vyrviewtest::DesignerFixture {
protected:
  void TearDown() override {
    if (!m_pgDatabase.empty()) Psql("postgres", "DROP DATABASE IF EXISTS " + m_pgDatabase);
    vyrviewtest::DesignerFixture::TearDown();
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
    action.m_strAction = FormModelHost().GetCaption(nAction);
    return action;
  }

  // Saved as a person saves a form: with its window drawn first.
  std::string Save(CVyrView& view, const std::string& name) {
    const std::string path = m_config->Dir() + "/" + name + ".vyr";
    EXPECT_TRUE(ShownAndPainted(view));
    EXPECT_TRUE(view.GetDocument()->OnSaveDocument(path.c_str()));
    return path;
  }

  // The folders the user program runs with: a configuration of its own and
  // the demo's data, copied for an engine the run may change (on
  // PostgreSQL a database of the test's own with the demo made in it, or
  // with the small demo for a run that only reads).
  bool PrepareEngine(Engine engine, bool bSmallDemo = false) {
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
      if (bSmallDemo) {
        const std::string path = m_config->Dir() + "/pg-demo.sql";
        std::ofstream(path) << SmallPgDemoSql();
        if (!Psql(m_pgDatabase, path, nullptr, "-f")) return false;
      }
    }
    if (!bSmallDemo && !m_bFullPgDemo) {
      m_bFullPgDemo = true;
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORLUND_CONFIG_DIR", QString::fromStdString(m_runConfig));
    env.insert("ORLUND_DATA_DIR", QString::fromStdString(m_runData));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (m_engine == Engine::Postgres) {
      env.insert("PGUSER", QString::fromStdString(EnvOr("ORLUND_PG_USER", "postgres")));
      env.insert("PGPASSWORD", QString::fromStdString(EnvOr("ORLUND_PG_PASSWORD", "")));
    }
    return designerpagestest::RunFormActions(form, steps, env);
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

  bool Psql(const std::string& database, const std::string& sql, std::string* pOut = nullptr,
            const char* option = "-c") {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGHOST", QString::fromStdString(EnvOr("ORLUND_PG_HOST", "127.0.0.1")));
    env.insert("PGPORT", QString::fromStdString(EnvOr("ORLUND_PG_PORT", "5432")));
    env.insert("PGUSER", QString::fromStdString(EnvOr("ORLUND_PG_USER", "postgres")));
    env.insert("PGPASSWORD", QString::fromStdString(EnvOr("ORLUND_PG_PASSWORD", "")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("psql"), {"-XAtq", "-v", "ON_ERROR_STOP=1", "-d", QString::fromStdString(database), option,
                                     QString::fromStdString(sql)});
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
  bool m_bFullPgDemo = false;
  std::string m_runConfig, m_runData, m_pgDatabase;
};

}  // namespace designerpagestest
