// The database component reached the way the programs reach it: created by
// ProgID and called through the wrappers of KoltWrappers.h, over real
// engines. A fixture per engine (SQLite always, PostgreSQL when
// ORLUND_PG_HOST names the test server) with a fresh configuration folder,
// a definition file set through the root, a connected connection, an owner
// of its own, and a check that no component object outlives the test.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "com/DispatchObject.h"
#include "foundations/KoltErrors.h"
#include "foundations/KoltWrappers.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "tests/win32/TestSupport.h"

namespace koltcomponent {

enum class Engine { Sqlite, Postgres };

inline std::string EnvOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

inline bool PostgresAvailable() { return !EnvOr("ORLUND_PG_HOST", "").empty(); }

inline std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

// What a call returned: nothing, an error object (code and text) or another
// object (for a status its SQLCODE as code). Takes over the reference.
struct Outcome {
  bool nothing = false;
  bool error = false;
  long code = 0;
  std::string text;
};

inline Outcome Take(LPDISPATCH p) {
  Outcome o;
  if (!p) {
    o.nothing = true;
    return o;
  }
  IAError e(p, TRUE);
  o.error = e.GetIsError() != FALSE;
  if (o.error) {
    o.code = e.GetCode();
    o.text = e.GetDescription().GetString();
    return o;
  }
  // A status answers its SQLCODE and message; other objects neither.
  try {
    o.code = e.GetCode();
    o.text = IASqlStatus(p, FALSE).GetMessageText().GetString();
  } catch (CException* x) {
    x->Delete();
  }
  return o;
}

inline std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  if (o.nothing) return os << "no object";
  return os << (o.error ? "error " : "status ") << o.code << " \"" << o.text << "\"";
}

// The definition file every test uses: one server of each engine.
inline std::string WriteDefinitions(const std::string& dir) {
  std::string local = dir + "/local";
  std::system(("mkdir -p '" + local + "'").c_str());
  std::string path = dir + "/servers.def";
  std::ofstream out(path);
  out << "[server LOCAL]\ndriver = sqlite\nlocation = " << local << "\n\n"
      << "[server PG]\ndriver = postgres\nlocation = host=" << EnvOr("ORLUND_PG_HOST", "127.0.0.1")
      << " port=" << EnvOr("ORLUND_PG_PORT", "5432") << " dbname=" << EnvOr("ORLUND_PG_DB", "postgres") << "\n";
  return path;
}

class ComponentTest : public ::testing::TestWithParam<Engine> {
protected:
  void SetUp() override {
    if (GetParam() == Engine::Postgres && !PostgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    m_live = CDispatchObject::GetLiveCount();
    KoltRegisterFactories();
    m_config = std::make_unique<ScopedConfigDir>();
    static std::atomic<int> counter{0};
    m_owner = "KC" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    ASSERT_TRUE(m_root.CreateDispatch(KoltDispatch::kEnterpriseProgId));
    m_root.SetServerDefinitionFile(WriteDefinitions(m_config->Dir()).c_str());
    Outcome startup = Take(m_root.GetStartupError());
    ASSERT_TRUE(startup.nothing) << startup;
    m_server.AttachDispatch(m_root.Servers(COleVariant(pg() ? "PG" : "LOCAL")));
    ASSERT_FALSE(IAError(m_server, FALSE).GetIsError());
    ASSERT_TRUE(NewConnection(m_conn));
    if (pg()) {
      Exec("CREATE SCHEMA IF NOT EXISTS " + m_owner);
      Commit();
    }
  }

  void TearDown() override {
    if (m_conn.m_lpDispatch && pg()) {
      Take(m_conn.Rollback());
      if (m_conn.GetIsConnected()) {
        Exec("DROP SCHEMA IF EXISTS " + m_owner + " CASCADE");
        Commit();
      }
    }
    if (m_conn.m_lpDispatch) Take(m_conn.Close());
    m_conn.ReleaseDispatch();
    m_server.ReleaseDispatch();
    m_root.ReleaseDispatch();
    // Every object the test was handed has been released: none may be left.
    if (m_config) {
      EXPECT_EQ(CDispatchObject::GetLiveCount(), m_live) << "component objects leaked";
    }
    m_config.reset();
  }

  bool pg() const { return GetParam() == Engine::Postgres; }
  std::string q(const std::string& table) const { return m_owner + "." + table; }
  std::string User() const { return pg() ? EnvOr("ORLUND_PG_USER", "postgres") : "tester"; }
  std::string Password() const { return pg() ? EnvOr("ORLUND_PG_PASSWORD", "") : ""; }

  // A new connection of the test's server, connected.
  bool NewConnection(IAConnection& out, const std::string& password = "\x01") {
    IAConnections connections(m_server.Connections(KoltMissingArg()));
    out.AttachDispatch(connections.Add());
    out.SetUserId(User().c_str());
    out.SetPassword(password == "\x01" ? Password().c_str() : password.c_str());
    Outcome o = Take(out.Connect());
    EXPECT_TRUE(o.nothing) << o;
    return o.nothing;
  }

  std::unique_ptr<IAStatement> NewStatement(const std::string& sql, IAConnection* conn = nullptr) {
    std::unique_ptr<IAStatements> statements((conn ? conn : &m_conn)->GetStatementsChecked());
    std::unique_ptr<IAStatement> s(statements->AddChecked());
    if (!sql.empty()) s->SetSqlText(sql.c_str());
    return s;
  }

  // Runs a statement without a cursor; the outcome (status or error).
  Outcome Run(const std::string& sql, IAConnection* conn = nullptr) { return Take(NewStatement(sql, conn)->Execute()); }

  void Exec(const std::string& sql, IAConnection* conn = nullptr) {
    Outcome o = Run(sql, conn);
    EXPECT_FALSE(o.error) << sql << " -> " << o;
  }

  // Writes straight into the embedded engine's owner file, as another
  // program would: for values the component refuses but a file may hold.
  void ExecOutsideComponent(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((m_config->Dir() + "/local/" + m_owner + ".db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  void Commit(IAConnection* conn = nullptr) {
    Outcome o = Take((conn ? conn : &m_conn)->Commit());
    EXPECT_TRUE(!o.error && !o.nothing && o.code == 0) << o;
  }

  // Every value of every row of a query, as text ("NULL" for VT_EMPTY).
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    auto s = NewStatement(sql);
    Outcome o = Take(s->Open());
    EXPECT_FALSE(o.error) << sql << " -> " << o;
    if (o.error) return out;
    short n = std::unique_ptr<IAColumns>(s->GetColumnsChecked())->GetCount();
    for (;;) {
      Outcome f = Take(s->Fetch(COleVariant(LONG(-1))));
      EXPECT_FALSE(f.error) << f;
      if (f.error || f.code == 100) break;
      std::vector<std::string> row;
      for (short i = 0; i < n; ++i) {
        COleVariant v = s->GetValueChecked(i);
        if (v.vt == VT_EMPTY) {
          row.push_back("NULL");
        } else {
          v.ChangeType(VT_BSTR);
          row.push_back(std::string(v.bstrVal, SysStringLen(v.bstrVal)));
        }
      }
      out.push_back(row);
    }
    Take(s->Close());
    return out;
  }

  long m_live = 0;
  std::unique_ptr<ScopedConfigDir> m_config;
  std::string m_owner;
  IAEnterprise m_root;
  IAServer m_server;
  IAConnection m_conn;
};

}  // namespace koltcomponent
