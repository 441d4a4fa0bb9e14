// A form run in the user program by the helper program orlund_form_actions
// (actions/FormActionsMain.cpp) with its steps, and the fixture of the
// tests that make a form in the designer and run it there, on a DEMO
// server of the run's own; what a run showed is the designer fixture's
// Shown.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QProcess>

#include "designer/VwObs.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/FormModelHost.h"
#include "tests/ui/RunUntil.h"
#include "tests/vyrapp/DesignerFixture.h"

namespace designerpagestest {

namespace fs = std::filesystem;

using vyrviewtest::Engine;
using vyrviewtest::EnvOr;
using vyrviewtest::PostgresAvailable;
using vyrviewtest::Shown;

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

// The form in the user program, the steps taken in order, in the
// environment given. A dialog left waiting for a person fails the test.
inline Shown RunFormActions(const std::string& form, const std::vector<std::string>& steps,
                            const QProcessEnvironment& env) {
  Shown shown = vyrviewtest::RunForm(env, form, steps);
  for (const std::string& modal : shown.Starting("modal|")) ADD_FAILURE() << "a dialog opened: " << modal;
  return shown;
}

// The designer over the demo, with the user program run on a form it saved,
// on a DEMO server of the run's own: a copy of the embedded server's demo or
// of the PostgreSQL demo.
class FormRunFixture : public vyrviewtest::DesignerFixture {
protected:
  void TearDown() override {
    vyrviewtest::DesignerFixture::TearDown();
    m_runServer.reset();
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

  // The folders the user program runs with from now on: a configuration of
  // its own and a fresh DEMO server on the engine that the runs may change.
  bool PrepareEngine(Engine engine) {
    m_runConfig = m_config->Dir() + "/run-" + std::to_string(++m_nRuns);
    m_runData = m_runConfig + "/data";
    fs::create_directories(m_runConfig);
    m_runServer = std::make_unique<vyrviewtest::DemoServer>();
    std::string error;
    if (m_runServer->Make(engine, DataDir(), m_runData, m_runConfig, error)) return true;
    ADD_FAILURE() << error;
    m_runServer.reset();
    return false;
  }

  // The form in the user program, the steps taken in order.
  Shown Run(const std::string& form, const std::vector<std::string>& steps) {
    if (!m_runServer && !PrepareEngine(Engine::Sqlite)) return Shown{{}, "no DEMO server"};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORLUND_CONFIG_DIR", QString::fromStdString(m_runConfig));
    env.insert("ORLUND_DATA_DIR", QString::fromStdString(m_runData));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return RunFormActions(form, steps, env);
  }

  // The rows the query gives on the run's DEMO server, one a line; the
  // tables are named with their owner ("HR.EMPLOYEE").
  std::string Query(const std::string& sql) { return m_runServer ? m_runServer->Query(sql) : "<no server>"; }

  int m_nButtons = 0;
  int m_nRuns = 0;
  std::string m_runConfig, m_runData;
  std::unique_ptr<vyrviewtest::DemoServer> m_runServer;
};

}  // namespace designerpagestest
