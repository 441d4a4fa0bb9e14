// A fixture for the designer's object layer over the real component: a root
// created by ProgID, a definition file with the test's server and two that
// cannot be reached, a connected CKoltConnection with an owner of its own,
// scripted message boxes, and checks at the end that no component object and
// (on PostgreSQL) no server session outlives the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "com/DispatchObject.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltDispatch.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltServer.h"
#include "serverops/KoltStatement.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "win32/MessageBoxResponder.h"

namespace objectlayer {

using koltcomponent::Engine;
using koltcomponent::EnvOr;
using koltcomponent::PostgresAvailable;

// One server of the test's engine ("LIVE"), and one of the same engine
// that cannot be reached ("LOST": a folder that does not exist, a port
// nobody listens on).
inline std::string WriteLayerDefinitions(const std::string& dir, Engine engine) {
  std::string local = dir + "/local";
  std::filesystem::create_directories(local);
  std::string path = dir + "/servers.def";
  std::ofstream out(path);
  if (engine == Engine::Sqlite) {
    out << "[server LIVE]\ndriver = sqlite\nlocation = " << local << "\n\n"
        << "[server LOST]\ndriver = sqlite\nlocation = " << dir << "/no-such-folder\n";
  } else {
    std::string db = " dbname=" + EnvOr("ORLUND_PG_DB", "postgres");
    out << "[server LIVE]\ndriver = postgres\nlocation = host=" << EnvOr("ORLUND_PG_HOST", "127.0.0.1")
        << " port=" << EnvOr("ORLUND_PG_PORT", "5432") << db << "\n\n"
        << "[server LOST]\ndriver = postgres\nlocation = host=127.0.0.1 port=1" << db << " connect_timeout=5\n";
  }
  return path;
}

class ObjectLayerTest : public ::testing::TestWithParam<Engine> {
protected:
  void SetUp() override {
    if (pg() && !PostgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& problem) { ADD_FAILURE() << problem; });
    m_live = CDispatchObject::GetLiveCount();
    KoltRegisterFactories();
    m_config = std::make_unique<ScopedConfigDir>();
    static std::atomic<int> counter{0};
    m_owner = "OL" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    m_root = std::make_unique<CKoltEnterprise>();
    ASSERT_TRUE(m_root->m_dispatch.CreateDispatch(KoltDispatch::kEnterpriseProgId));
    m_root->m_dispatch.SetServerDefinitionFile(WriteLayerDefinitions(m_config->Dir(), GetParam()).c_str());
    ASSERT_TRUE(m_root->CheckStartupError()) << m_root->m_error.m_strError;
    m_server.reset(m_root->GetServer("LIVE"));
    ASSERT_TRUE(m_server) << m_root->m_error.m_strError;
    m_conn = Connected(*m_server);
    ASSERT_TRUE(m_conn);
    if (pg()) {
      // A log-on of the test's own, so that its sessions can be counted while
      // other tests run on the same server.
      Exec("CREATE SCHEMA IF NOT EXISTS " + m_owner);
      Exec("CREATE ROLE " + Role() + " LOGIN SUPERUSER PASSWORD '" + Password() + "'");
      ASSERT_TRUE(m_conn->Commit()) << m_conn->m_error.m_strError;
    }
  }

  void TearDown() override {
    if (m_conn && pg()) {
      KoltReleaseRollback(*m_conn);
      // Every connection a test made and dropped is gone from the server. A
      // server process ends a moment after its client left: give it that.
      int sessions = Sessions();
      for (int i = 0; i < 100 && sessions > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sessions = Sessions();
      }
      EXPECT_EQ(sessions, 0) << "server sessions left open";
      Exec("DROP SCHEMA IF EXISTS " + m_owner + " CASCADE");
      Exec("DROP ROLE IF EXISTS " + Role());
      m_conn->Commit();
    }
    m_conn.reset();
    if (m_server) {
      EXPECT_EQ(ConnectionCount(*m_server), 0) << "connections left with the server";
    }
    m_server.reset();
    m_root.reset();
    if (m_config) {
      EXPECT_EQ(CDispatchObject::GetLiveCount(), m_live) << "component objects leaked";
    }
    m_config.reset();
    EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
  }

  bool pg() const { return GetParam() == Engine::Postgres; }
  std::string q(const std::string& table) const { return m_owner + "." + table; }
  std::string User() const { return pg() ? EnvOr("ORLUND_PG_USER", "postgres") : "tester"; }
  std::string Password() const { return pg() ? EnvOr("ORLUND_PG_PASSWORD", "") : ""; }
  // The test's own log-on (PostgreSQL) for the connections it makes and drops.
  std::string Role() const {
    std::string r = m_owner;
    for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
    return r;
  }
  std::string OwnUser() const { return pg() ? Role() : "tester"; }

  // A new connection of the server with a log-on (the fixture's own by
  // default), connected.
  std::unique_ptr<CKoltConnection> Connected(CKoltServer& server, std::string user = "", std::string password = "\x01") {
    std::unique_ptr<CKoltConnection> conn(server.NewConnection());
    EXPECT_TRUE(conn) << server.m_error.m_strError;
    if (!conn) return nullptr;
    conn->m_dispatch.SetUserId((user.empty() ? User() : user).c_str());
    conn->m_dispatch.SetPassword((password == "\x01" ? Password() : password).c_str());
    EXPECT_TRUE(conn->Connect()) << conn->m_error.m_strError;
    return conn;
  }

  // The connections the component keeps for the server.
  static int ConnectionCount(CKoltServer& server) {
    IAConnections connections(server.m_dispatch.Connections(COleVariant()));
    return connections.GetCount();
  }

  static void KoltReleaseRollback(CKoltConnection& conn) {
    LPDISPATCH lpResult = conn.m_dispatch.Rollback();
    if (lpResult) lpResult->Release();
  }

  std::unique_ptr<CKoltStatement> Statement(const std::string& sql) {
    std::unique_ptr<CKoltStatement> s(m_conn->NewStatement());
    EXPECT_TRUE(s) << m_conn->m_error.m_strError;
    if (s && !sql.empty()) s->m_dispatch.SetSqlText(sql.c_str());
    return s;
  }

  void Exec(const std::string& sql) {
    auto s = Statement(sql);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->Execute()) << sql << " -> " << s->m_error.m_strError;
  }

  // Every row of a query through the layer, values as text ("NULL").
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    auto s = Statement(sql);
    if (!s) return rows;
    EXPECT_TRUE(s->Open()) << sql << " -> " << s->m_error.m_strError;
    std::unique_ptr<IAColumns> columns(s->GetColumns());
    const short n = columns ? columns->GetCount() : 0;
    while (std::unique_ptr<CKoltDispatch> row{s->Fetch(-1)}) {
      std::vector<std::string> values;
      for (short i = 0; i < n; ++i) {
        COleVariant v = row->GetItem(i);
        if (v.vt == VT_EMPTY || v.vt == VT_NULL) {
          values.push_back("NULL");
        } else {
          v.ChangeType(VT_BSTR);
          values.push_back(AfxBstrToString(v.bstrVal).GetString());
        }
      }
      rows.push_back(values);
    }
    EXPECT_TRUE(s->m_bEndOfData) << s->m_error.m_strError;
    s->Close();
    return rows;
  }

  // Sessions of the test's own log-on on the server (PostgreSQL).
  int Sessions() {
    auto s = Statement("SELECT COUNT(*) FROM pg_stat_activity WHERE usename = '" + Role() + "'");
    if (!s || !s->Open()) {
      ADD_FAILURE() << (s ? s->m_error.m_strError.GetString() : "no statement");
      return -1;
    }
    std::unique_ptr<CKoltDispatch> row(s->Fetch(-1));
    int n = -1;
    if (row) {
      COleVariant v = row->GetItem(0);
      v.ChangeType(VT_I4);
      n = v.lVal;
    }
    s->Close();
    KoltReleaseRollback(*m_conn);
    return n;
  }

  // The last message box shown, for checking its text and buttons.
  static const MessageBoxCall* LastBox() {
    const auto& shown = ShownMessageBoxes();
    return shown.empty() ? nullptr : &shown.back();
  }

  long m_live = 0;
  std::unique_ptr<ScopedConfigDir> m_config;
  std::string m_owner;
  std::unique_ptr<CKoltEnterprise> m_root;
  std::unique_ptr<CKoltServer> m_server;
  std::unique_ptr<CKoltConnection> m_conn;
};

}  // namespace objectlayer
