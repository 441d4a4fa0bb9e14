// The designer application's connection registry: one connection per server
// name for the run, the CURRENT SQLID applied on every request (the run's
// before the stored one), the server types that quote it or take none, and
// a refused connect that leaves nothing behind.
#include "vyrapp/VyrApp.h"

#include <cctype>
#include <fstream>
#include <memory>
#include <string>

#include "commonui/CurrentSqlId.h"
#include "commonui/ServerDialogLogic.h"
#include "formmodel/VyrDoc.h"
#include "tests/serverops/ObjectLayerSupport.h"

namespace {

using objectlayer::ObjectLayerTest;
using koltcomponent::Engine;
using koltcomponent::EnvOr;

// Owners the tests move CURRENT SQLID to, each test's own (its owner name
// in front) so that tests running side by side do not drop each other's.
constexpr const char* kOwners[] = {"ELSEWHERE", "UNTOUCHED", "BEFORE", "SAVEDID", "RUNID"};

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class VyrAppTest : public ObjectLayerTest {
protected:
  void SetUp() override {
    ObjectLayerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The same server under the types that treat the SQLID differently;
    // the application logs on with what the location names.
    std::string path = m_config->Dir() + "/servers.def";
    std::string location;
    if (pg()) {
      location = "host=" + EnvOr("ORLUND_PG_HOST", "127.0.0.1") + " port=" + EnvOr("ORLUND_PG_PORT", "5432") +
                 " dbname=" + EnvOr("ORLUND_PG_DB", "postgres") + " user=" + User();
      if (!Password().empty()) location += " password=" + Password();
    } else {
      location = m_config->Dir() + "/local";
    }
    const char* driver = pg() ? "postgres" : "sqlite";
    std::ofstream out(path, std::ios::app);
    for (auto [name, extra] : {std::pair{"APP", ""}, {"QUOTED", "type = 2\n"},
                               {"SWAPPED", "type = 2\nquote-style = 1\n"}, {"NOSQLID", "type = 5\n"}})
      out << "\n[server " << name << "]\ndriver = " << driver << "\nlocation = " << location << "\n" << extra;
    out.close();
    // Loading the file again ends the fixture's connection: make it anew.
    m_conn.reset();
    m_server.reset();
    m_root->m_dispatch.SetServerDefinitionFile(path.c_str());
    ASSERT_TRUE(m_root->CheckStartupError()) << m_root->m_error.m_strError;
    m_server.reset(m_root->GetServer("LIVE"));
    ASSERT_TRUE(m_server) << m_root->m_error.m_strError;
    m_conn = Connected(*m_server);
    ASSERT_TRUE(m_conn);
    // On PostgreSQL CURRENT SQLID reads back only an owner that exists.
    if (pg()) {
      for (const char* owner : kOwners) Exec("CREATE SCHEMA IF NOT EXISTS " + Own(owner));
      ASSERT_TRUE(m_conn->Commit()) << m_conn->m_error.m_strError;
    }
    m_app = std::make_unique<CVyrApp>();
    m_app->m_pEnterprise = m_root.release();
  }

  void TearDown() override {
    if (m_app) {
      // The application closes its connections and drops the root.
      m_app->ExitInstance();
      m_app.reset();
    }
    if (pg() && m_conn) {
      for (const char* owner : kOwners) Exec("DROP SCHEMA IF EXISTS " + Own(owner) + " CASCADE");
      m_conn->Commit();
    }
    ObjectLayerTest::TearDown();
  }

  std::string Own(const char* owner) const { return m_owner + "_" + owner; }

  // CURRENT SQLID as the connection sees it, in capitals.
  static std::string CurrentSqlId(CKoltConnection& conn) { return Upper(RawSqlId(conn)); }
  // CURRENT SQLID as the connection sees it.
  static std::string RawSqlId(CKoltConnection& conn) {
    std::unique_ptr<CKoltStatement> s(conn.NewStatement());
    if (!s) return "<no statement>";
    s->m_dispatch.SetSqlText("VALUES CURRENT SQLID");
    if (!s->Open()) return "<" + std::string(s->m_error.m_strError.GetString()) + ">";
    std::string value = "<no row>";
    if (std::unique_ptr<CKoltDispatch> row{s->Fetch(-1)}) {
      COleVariant v = row->GetItem(0);
      v.ChangeType(VT_BSTR);
      value = AfxBstrToString(v.bstrVal).GetString();
    }
    s->Close();
    return value;
  }

  static void SetDirectly(CKoltConnection& conn, const std::string& sqlid) {
    std::unique_ptr<CKoltStatement> s(conn.NewStatement());
    ASSERT_TRUE(s);
    s->m_dispatch.SetSqlText((std::string("SET CURRENT SQLID='") + sqlid + "'").c_str());
    ASSERT_TRUE(s->Execute()) << s->m_error.m_strError;
  }

  int ServerConnections(const char* name) {
    std::unique_ptr<CKoltServer> server(m_app->m_pEnterprise->GetServer(name));
    return server ? ConnectionCount(*server) : -1;
  }

  std::unique_ptr<CVyrApp> m_app;
};

TEST_P(VyrAppTest, OneConnectionPerServerWithTheSqlIdAppliedOnEveryRequest) {
  m_app->SetServerSqlId("APP", m_owner.c_str());
  CKoltConnection* first = m_app->GetServerConnection("APP", TRUE);
  ASSERT_TRUE(first);
  EXPECT_EQ(CurrentSqlId(*first), Upper(m_owner));
  // Something else moved the SQLID: the next request sets it again.
  SetDirectly(*first, Own("ELSEWHERE"));
  ASSERT_EQ(CurrentSqlId(*first), Own("ELSEWHERE"));
  CKoltConnection* second = m_app->GetServerConnection("APP", TRUE);
  EXPECT_EQ(second, first);
  EXPECT_EQ(CurrentSqlId(*first), Upper(m_owner));
  EXPECT_EQ(ServerConnections("APP"), 1);
  // The registry keys on the exact text: another spelling, which the
  // component takes for the same server, gets a connection of its own.
  CKoltConnection* other = m_app->GetServerConnection("app", TRUE);
  ASSERT_TRUE(other);
  EXPECT_NE(other, first);
  EXPECT_EQ(ServerConnections("APP"), 2);
}

TEST_P(VyrAppTest, RunSqlIdBeforeStoredOneAndNoneForDotOrEmpty) {
  const std::string user = pg() ? EnvOr("ORLUND_PG_USER", "postgres") : "";
  ASSERT_TRUE(SaveStoredSqlId("APP", Own("SAVEDID").c_str()));
  CKoltConnection* conn = m_app->GetServerConnection("APP", TRUE);
  ASSERT_TRUE(conn);
  EXPECT_EQ(CurrentSqlId(*conn), Own("SAVEDID"));
  m_app->SetServerSqlId("APP", Own("RUNID").c_str());
  m_app->GetServerConnection("APP", TRUE);
  EXPECT_EQ(CurrentSqlId(*conn), Own("RUNID"));
  // The run's "." or empty means none, whatever is stored: nothing is set.
  for (const char* none : {".", ""}) {
    SetDirectly(*conn, Own("UNTOUCHED"));
    m_app->SetServerSqlId("APP", none);
    EXPECT_EQ(m_app->GetServerConnection("APP", TRUE), conn);
    EXPECT_EQ(CurrentSqlId(*conn), Own("UNTOUCHED")) << "run SQLID '" << none << "'";
  }
  // Stored "." with none for the run: nothing either.
  ASSERT_TRUE(SaveStoredSqlId("QUOTED", "."));
  CKoltConnection* quoted = m_app->GetServerConnection("QUOTED", TRUE);
  ASSERT_TRUE(quoted);
  SetDirectly(*quoted, Own("UNTOUCHED"));
  m_app->GetServerConnection("QUOTED", TRUE);
  EXPECT_EQ(CurrentSqlId(*quoted), Own("UNTOUCHED"));
  CString found;
  EXPECT_FALSE(m_app->FindServerSqlId("QUOTED", found));
  EXPECT_TRUE(m_app->FindServerSqlId("APP", found));
  EXPECT_FALSE(m_app->FindServerSqlId("Quoted", found));
}

TEST_P(VyrAppTest, TheSqlIdIsBoundAsTypedWhateverTheServerType) {
  // The user program's way on every type that takes an SQLID: the value is
  // one bound text, so case, blanks, a hyphen and either quote survive and
  // nothing is refused; an empty one gives the session its own owner back.
  const std::string cases[] = {Own("sales"), Own("DEPT-01"), Own("O'NEIL"), Own("A\"B"), Own("A B")};
  for (const char* name : {"APP", "QUOTED", "SWAPPED"}) {
    SCOPED_TRACE(name);
    CKoltConnection* conn = m_app->GetServerConnection(name, TRUE);
    ASSERT_TRUE(conn);
    const std::string own = RawSqlId(*conn);
    std::unique_ptr<CKoltServer> server(m_app->m_pEnterprise->GetServer(name));
    ASSERT_TRUE(server);
    for (const std::string& sqlid : cases) {
      SCOPED_TRACE(sqlid);
      EXPECT_TRUE(m_app->SetCurrentSqlId(sqlid.c_str(), server.get()));
      // PostgreSQL reads back only owners that exist.
      if (!pg()) {
        EXPECT_EQ(RawSqlId(*conn), sqlid);
      }
    }
    EXPECT_TRUE(m_app->SetCurrentSqlId("", server.get()));
    EXPECT_EQ(RawSqlId(*conn), own);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
  }
  // Type 5 takes no SQLID: nothing reaches the server.
  m_app->SetServerSqlId("NOSQLID", "A B");
  CKoltConnection* conn = m_app->GetServerConnection("NOSQLID", TRUE);
  ASSERT_TRUE(conn);
  SetDirectly(*conn, Own("BEFORE"));
  std::unique_ptr<CKoltServer> server(m_app->m_pEnterprise->GetServer("NOSQLID"));
  EXPECT_FALSE(m_app->SetCurrentSqlId("A B", server.get()));
  EXPECT_EQ(m_app->GetServerConnection("NOSQLID", TRUE), conn);
  EXPECT_EQ(CurrentSqlId(*conn), Own("BEFORE"));
  // The user program's view command and object list go through the same
  // section, and skip type 5 as its connect does.
  {
    std::unique_ptr<CKoltStatement> statement(conn->NewStatement());
    ASSERT_TRUE(statement);
    EXPECT_FALSE(ExecuteSetCurrentSqlId(server->m_dispatch, statement->m_dispatch, "X"));
  }
  EXPECT_EQ(CurrentSqlId(*conn), Own("BEFORE"));
  EXPECT_FALSE(m_app->SetCurrentSqlId("X", nullptr));
}

TEST_P(VyrAppTest, AskingAgainKeepsTheConnectionsPendingWork) {
  Exec("CREATE TABLE " + q("PENDING") + " (ID INTEGER)");
  ASSERT_TRUE(m_conn->Commit());
  CKoltConnection* conn = m_app->GetServerConnection("APP", TRUE);
  ASSERT_TRUE(conn);
  std::unique_ptr<CKoltStatement> s(conn->NewStatement());
  ASSERT_TRUE(s);
  s->m_dispatch.SetSqlText(("INSERT INTO " + q("PENDING") + " VALUES (1)").c_str());
  ASSERT_TRUE(s->Execute()) << s->m_error.m_strError;
  s.reset();
  // A form asks for its server again while the row is not committed.
  ASSERT_EQ(m_app->GetServerConnection("APP", TRUE), conn);
  ASSERT_TRUE(conn->Commit()) << conn->m_error.m_strError;
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + q("PENDING")), (std::vector<std::vector<std::string>>{{"1"}}));
}

TEST_P(VyrAppTest, RefusedConnectLeavesNothingBehind) {
  // A new server that cannot be reached: the component's text is shown,
  // nothing is cached and no connection stays with the server.
  ExpectMessageBox(IDOK);
  EXPECT_FALSE(m_app->GetServerConnection("LOST", TRUE));
  void* p = nullptr;
  EXPECT_FALSE(m_app->m_mapConnections.Lookup("LOST", p));
  EXPECT_EQ(ServerConnections("LOST"), 0);
  // Asked for without connecting it is cached unconnected; a refused
  // connect later keeps the entry.
  CKoltConnection* idle = m_app->GetServerConnection("LOST", FALSE);
  ASSERT_TRUE(idle);
  EXPECT_FALSE(idle->m_dispatch.GetIsConnected());
  ExpectMessageBox(IDOK);
  EXPECT_FALSE(m_app->GetServerConnection("LOST", TRUE));
  EXPECT_TRUE(m_app->m_mapConnections.Lookup("LOST", p));
  EXPECT_EQ(p, idle);
  // No name at all: the user is asked to choose a server.
  ExpectMessageBox(IDOK);
  EXPECT_FALSE(m_app->GetServerConnection(nullptr, TRUE));
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_STREQ(ShownMessageBoxes().back().text.c_str(), "選取要與此表單搭配使用的伺服器。");
}

TEST_P(VyrAppTest, ExitClosesEveryCachedConnection) {
  ASSERT_TRUE(m_app->GetServerConnection("APP", TRUE));
  ASSERT_TRUE(m_app->GetServerConnection("QUOTED", TRUE));
  EXPECT_EQ(ServerConnections("APP"), 1);
  std::unique_ptr<CKoltServer> app(m_app->m_pEnterprise->GetServer("APP"));
  std::unique_ptr<CKoltServer> quoted(m_app->m_pEnterprise->GetServer("QUOTED"));
  m_app->ExitInstance();
  EXPECT_EQ(m_app->m_pEnterprise, nullptr);
  EXPECT_EQ(ConnectionCount(*app), 0);
  EXPECT_EQ(ConnectionCount(*quoted), 0);
  m_app.reset();
}

TEST_P(VyrAppTest, NewRootWithoutDocumentsKeepsTheRegistry) {
  CKoltConnection* conn = m_app->GetServerConnection("APP", TRUE);
  ASSERT_TRUE(conn);
  ASSERT_TRUE(m_app->ReinitEnterprise());
  ASSERT_TRUE(m_app->GetEnterprise());
  EXPECT_TRUE(m_app->GetEnterprise()->m_dispatch.m_lpDispatch);
  EXPECT_EQ(m_app->GetServerConnection("APP", TRUE), conn);
  // No main window, so no active form.
  EXPECT_EQ(GetActiveDoc(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, VyrAppTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return info.param == Engine::Sqlite ? "Sqlite" : "Postgres"; });

struct ReplaceCase {
  const char* text;
  const char* find;
  const char* replacement;
  const char* result;
};

TEST(ReplaceStringTest, ReplacesLeftToRightWithoutRescanning) {
  const ReplaceCase cases[] = {
      {"a\"b\"", "\"", "&quot;", "a&quot;b&quot;"},
      {"aaa", "a", "aa", "aaaaaa"},
      {"aaaa", "aa", "a", "aa"},
      {"abcabc", "abc", "", ""},
      {"xyz", "q", "r", "xyz"},
      {"", "a", "b", ""},
      {"ababa", "aba", "X", "Xba"},
  };
  for (const auto& c : cases) {
    CString text = c.text;
    ReplaceString(text, c.find, c.replacement);
    EXPECT_STREQ(text, c.result) << c.text << " / " << c.find;
  }
}

}  // namespace
