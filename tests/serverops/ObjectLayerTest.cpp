// The designer's object layer over the real component, on SQLite and on
// PostgreSQL: servers by position and name, connecting and refused
// connections, the status-tested statement operations with their message
// boxes (or none), fetching to the end of the data, host variables,
// commit and rollback, binding a package, and the columns of a table. Each
// failure keeps the component's text; no failing call leaves a connection.
#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "serverops/KoltHostVariable.h"
#include "serverops/KoltPackage.h"
#include "serverops/KoltServers.h"
#include "tests/serverops/ObjectLayerSupport.h"

namespace objectlayer {
namespace {

TEST_P(ObjectLayerTest, ServersComeByPositionAndByName) {
  std::unique_ptr<CKoltServers> servers(m_root->GetServers());
  ASSERT_TRUE(servers) << m_root->m_error.m_strError;
  ASSERT_EQ(servers->m_dispatch.GetCount(), 2);
  std::vector<std::string> names;
  for (short i = 0; i < 2; ++i) {
    std::unique_ptr<CKoltServer> server(m_root->GetServerAt(i));
    ASSERT_TRUE(server) << m_root->m_error.m_strError;
    EXPECT_FALSE(server->IsError());
    names.push_back(server->m_dispatch.GetName().GetString());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"LIVE", "LOST"}));

  // What the component does not know: nothing, with its text on the root.
  struct Case {
    const char* what;
    std::function<CKoltServer*()> get;
  } cases[] = {
      {"unknown name", [&] { return m_root->GetServer("NOSUCH"); }},
      {"position past the end", [&] { return m_root->GetServerAt(2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_root->m_error.m_strError.Empty();
    std::unique_ptr<CKoltServer> server(c.get());
    EXPECT_FALSE(server);
    EXPECT_FALSE(m_root->m_error.m_strError.IsEmpty());
  }
}

TEST_P(ObjectLayerTest, StartupErrorKeepsTheComponentsTextUntilTheDefinitionsLoad) {
  CKoltEnterprise root;
  ASSERT_TRUE(root.m_dispatch.CreateDispatch(KoltDispatch::kEnterpriseProgId));
  root.m_dispatch.SetServerDefinitionFile((m_config->Dir() + "/missing.def").c_str());
  EXPECT_FALSE(root.CheckStartupError());
  EXPECT_FALSE(root.m_error.m_strError.IsEmpty());
  root.m_dispatch.SetServerDefinitionFile((m_config->Dir() + "/servers.def").c_str());
  EXPECT_TRUE(root.CheckStartupError());
  std::unique_ptr<CKoltServers> servers(root.GetServers());
  ASSERT_TRUE(servers);
  EXPECT_EQ(servers->m_dispatch.GetCount(), 2);
}

// A refused connect: the component's text is shown once with an OK button,
// the connection rolled back, and once the caller drops the wrapper nothing
// of it stays with the component or the server. A refused log-on is asked
// for again (here, without the window layer, the component's dialog
// answers "cancelled", which keeps its text without a box).
TEST_P(ObjectLayerTest, RefusedConnectShowsTheComponentsTextAndLeavesNoConnection) {
  std::unique_ptr<CKoltServer> lost(m_root->GetServer("LOST"));
  ASSERT_TRUE(lost);
  struct Case {
    const char* what;
    CKoltServer* server;
    std::string user, password;
    bool bLogOn;  // refused log-on, asked for again
  } cases[] = {
      {"server that cannot be reached", lost.get(), OwnUser(), Password(), false},
      {"wrong password", m_server.get(), OwnUser(), "wrong", true},
      {"unknown user", m_server.get(), "nosuchuser", Password(), true},
  };
  for (const Case& c : cases) {
    if (!pg() && c.server == m_server.get()) continue;  // the embedded engine has no log-on of its own
    SCOPED_TRACE(c.what);
    const int before = ConnectionCount(*c.server);
    std::unique_ptr<CKoltConnection> conn(c.server->NewConnection());
    ASSERT_TRUE(conn) << c.server->m_error.m_strError;
    conn->m_dispatch.SetUserId(c.user.c_str());
    conn->m_dispatch.SetPassword(c.password.c_str());
    ExpectMessageBox(IDOK);
    EXPECT_FALSE(conn->Connect());
    ASSERT_TRUE(LastBox());
    EXPECT_FALSE(conn->m_error.m_strError.IsEmpty());
    if (c.bLogOn) {
      EXPECT_NE(LastBox()->text.find("不接受此使用者 ID 或密碼"), std::string::npos) << LastBox()->text;
    } else {
      EXPECT_EQ(LastBox()->text, conn->m_error.m_strError.GetString());
    }
    EXPECT_EQ(LastBox()->type & MB_TYPEMASK, UINT(MB_OK));
    EXPECT_FALSE(conn->m_dispatch.GetIsConnected());
    conn.reset();
    EXPECT_EQ(ConnectionCount(*c.server), before);
  }

  // The connection test says the same, and keeps nothing either.
  ExpectMessageBox(IDOK);
  EXPECT_FALSE(lost->TestConnect());
  EXPECT_EQ(ConnectionCount(*lost), 0);
  // A new connection has no log-on of its own: the server that asks for a
  // password refuses it (the component knows none yet).
  if (pg()) ExpectMessageBox(IDOK);
  EXPECT_EQ(m_server->TestConnect() != FALSE, !pg());
  EXPECT_EQ(ConnectionCount(*m_server), 1);  // the fixture's own
}

TEST_P(ObjectLayerTest, ConnectDisconnectAndTheUserInformationDialog) {
  std::unique_ptr<CKoltConnection> conn(Connected(*m_server, OwnUser()));
  ASSERT_TRUE(conn);
  EXPECT_TRUE(conn->m_dispatch.GetIsConnected());
  EXPECT_TRUE(conn->Disconnect());
  EXPECT_FALSE(conn->m_dispatch.GetIsConnected());
  EXPECT_TRUE(conn->Connect());

  // Without the window layer the component's dialog answers "cancelled":
  // that answer is an error object, shown as it came.
  ExpectMessageBox(IDOK);
  EXPECT_FALSE(conn->SetUserInformation(nullptr));
  ASSERT_TRUE(LastBox());
  EXPECT_FALSE(conn->m_error.m_strError.IsEmpty());
  EXPECT_EQ(LastBox()->text, conn->m_error.m_strError.GetString());

  // A connection ended for good refuses what comes after, with a box each.
  LPDISPATCH lpClosed = conn->m_dispatch.Close();
  if (lpClosed) lpClosed->Release();
  for (auto call : {&CKoltConnection::Disconnect, &CKoltConnection::Commit}) {
    conn->m_error.m_strError.Empty();
    ExpectMessageBox(IDOK);
    EXPECT_FALSE((conn.get()->*call)());
    ASSERT_TRUE(LastBox());
    EXPECT_FALSE(conn->m_error.m_strError.IsEmpty());
    EXPECT_EQ(LastBox()->text, conn->m_error.m_strError.GetString());
  }
}

// Which failures show the component's text themselves and which leave it
// to the caller: prepare, execute and close show it; open and fetch keep it.
TEST_P(ObjectLayerTest, FailingStatementOperationsKeepTheTextAndShowItWhereTheyShould) {
  Exec("CREATE TABLE " + q("T") + " (A INTEGER)");
  struct Case {
    const char* what;
    std::string sql;
    std::function<bool(CKoltStatement&)> call;
    bool box;
  } cases[] = {
      {"prepare of malformed SQL", "SELEKT A FROM " + q("T"), [](CKoltStatement& s) { return s.Prepare() != FALSE; },
       true},
      {"execute on an unknown table", "INSERT INTO " + q("NOSUCH") + " VALUES (1)",
       [](CKoltStatement& s) { return s.Execute() != FALSE; }, true},
      {"open on an unknown table", "SELECT A FROM " + q("NOSUCH"), [](CKoltStatement& s) { return s.Open() != FALSE; },
       false},
      {"fetch before open", "SELECT A FROM " + q("T"),
       [](CKoltStatement& s) {
         std::unique_ptr<CKoltDispatch> row(s.Fetch(-1));
         EXPECT_FALSE(s.m_bEndOfData);
         return row != nullptr;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = Statement(c.sql);
    ASSERT_TRUE(s);
    const size_t shown = ShownMessageBoxes().size();
    if (c.box) ExpectMessageBox(IDOK);
    EXPECT_FALSE(c.call(*s));
    EXPECT_FALSE(s->m_error.m_strError.IsEmpty());
    ASSERT_EQ(ShownMessageBoxes().size(), shown + (c.box ? 1 : 0));
    if (c.box) {
      EXPECT_EQ(LastBox()->text, s->m_error.m_strError.GetString());
    }
    KoltReleaseRollback(*m_conn);
  }
}

TEST_P(ObjectLayerTest, FetchRunsToTheEndOfTheDataAndSaysSo) {
  Exec("CREATE TABLE " + q("F") + " (A INTEGER, B VARCHAR(10))");
  Exec("INSERT INTO " + q("F") + " VALUES (1, 'one')");
  Exec("INSERT INTO " + q("F") + " VALUES (2, NULL)");
  auto s = Statement("SELECT A, B FROM " + q("F") + " ORDER BY A");
  ASSERT_TRUE(s->Open()) << s->m_error.m_strError;
  std::unique_ptr<CKoltDispatch> first(s->Fetch(-1));
  ASSERT_TRUE(first) << s->m_error.m_strError;
  EXPECT_FALSE(s->m_bEndOfData);
  COleVariant b = first->GetItem(1);
  ASSERT_EQ(b.vt, VT_BSTR);
  EXPECT_EQ(AfxBstrToString(b.bstrVal), "one");
  // A column past the row's end: the component's error object is dropped and
  // the value says so by its type.
  COleVariant past = first->GetItem(2);
  EXPECT_EQ(past.vt, VT_ERROR);
  EXPECT_FALSE(first->m_error.m_strError.IsEmpty());
  std::unique_ptr<CKoltDispatch> second(s->Fetch(-1));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetItem(1).vt, VT_EMPTY);

  s->m_error.m_strError = "stale";
  std::unique_ptr<CKoltDispatch> none(s->Fetch(-1));
  EXPECT_FALSE(none);
  EXPECT_TRUE(s->m_bEndOfData);
  EXPECT_NE(s->m_error.m_strError, "stale");
  // A failing fetch after the end clears the flag again.
  EXPECT_TRUE(s->Close());
  std::unique_ptr<CKoltDispatch> closed(s->Fetch(-1));
  EXPECT_FALSE(closed);
  EXPECT_FALSE(s->m_bEndOfData);
  EXPECT_FALSE(s->m_error.m_strError.IsEmpty());
}

TEST_P(ObjectLayerTest, ExecuteWithHostVariablesCommitAndRollback) {
  Exec("CREATE TABLE " + q("C") + " (A INTEGER, B VARCHAR(10))");
  ASSERT_TRUE(m_conn->Commit());
  auto insert = [&](long a, const char* b) {
    auto s = Statement("INSERT INTO " + q("C") + " VALUES (?, ?)");
    std::unique_ptr<CKoltHostVariable> va(s->AddHostVariable());
    std::unique_ptr<CKoltHostVariable> vb(s->AddHostVariable());
    ASSERT_TRUE(va && vb) << s->m_error.m_strError;
    const COleVariant mode{LONG(KoltDispatch::kSetterMode)};
    koltcomponent::Take(va->m_dispatch.SetInteger(COleVariant(LONG(a)), mode));
    koltcomponent::Take(vb->m_dispatch.SetVarchar(COleVariant(b), mode));
    EXPECT_TRUE(s->Execute()) << s->m_error.m_strError;
  };
  insert(1, "kept");
  EXPECT_TRUE(m_conn->Commit()) << m_conn->m_error.m_strError;
  insert(2, "dropped");
  KoltReleaseRollback(*m_conn);
  EXPECT_EQ(Rows("SELECT A, B FROM " + q("C")), (std::vector<std::vector<std::string>>{{"1", "kept"}}));

  // Another connection sees only what was committed.
  insert(3, "pending");
  {
    std::unique_ptr<CKoltConnection> other(Connected(*m_server, OwnUser()));
    ASSERT_TRUE(other);
    std::unique_ptr<CKoltStatement> s(other->NewStatement());
    ASSERT_TRUE(s);
    s->m_dispatch.SetSqlText(("SELECT COUNT(*) FROM " + q("C")).c_str());
    if (s->Open()) {
      std::unique_ptr<CKoltDispatch> row(s->Fetch(-1));
      ASSERT_TRUE(row) << s->m_error.m_strError;
      COleVariant n = row->GetItem(0);
      n.ChangeType(VT_I4);
      EXPECT_EQ(n.lVal, 1);
      s->Close();
    } else {
      // The embedded engine may refuse to read past another's pending write.
      EXPECT_FALSE(pg()) << s->m_error.m_strError;
    }
  }
  EXPECT_TRUE(m_conn->Commit());
  EXPECT_EQ(Rows("SELECT A FROM " + q("C") + " ORDER BY A"), (std::vector<std::vector<std::string>>{{"1"}, {"3"}}));
}

// The result columns of a table, as the form model keeps them: names,
// types and lengths, and the archive that stores them in a form.
TEST_P(ObjectLayerTest, ColumnsOfATable) {
  Exec("CREATE TABLE " + q("COLS") + " (ID INTEGER NOT NULL, NAME VARCHAR(20), PRICE DECIMAL(7,2))");
  auto s = Statement("SELECT * FROM " + q("COLS"));
  ASSERT_TRUE(s->Prepare()) << s->m_error.m_strError;
  std::unique_ptr<IAColumns> columns(s->GetColumns());
  ASSERT_TRUE(columns) << s->m_error.m_strError;
  ASSERT_EQ(columns->GetCount(), 3);
  struct Expected {
    const char* name;
    short type;
    long length;
  } expected[] = {{"ID", 496, 4}, {"NAME", 449, 20}, {"PRICE", 485, 7}};
  for (short i = 0; i < 3; ++i) {
    std::unique_ptr<IAColumn> c(columns->GetItemChecked(i));
    EXPECT_EQ(c->GetName(), expected[i].name);
    EXPECT_EQ(c->GetSqlType(), expected[i].type);
    EXPECT_EQ(c->GetLength(), expected[i].length);
    EXPECT_EQ(c->GetTableName(), "COLS");
  }

  // The form keeps them in its archive and gets them back as they were,
  // into the collection of a statement that was never described.
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    columns->Store(ar);
  }
  file.SeekToBegin();
  auto copy = Statement("");
  std::unique_ptr<IAColumns> loaded(copy->GetColumns());
  ASSERT_TRUE(loaded) << copy->m_error.m_strError;
  {
    CArchive ar(&file, CArchive::load);
    loaded->Load(ar);
  }
  ASSERT_EQ(loaded->GetCount(), 3);
  for (short i = 0; i < 3; ++i) {
    std::unique_ptr<IAColumn> c(loaded->GetItemChecked(i));
    EXPECT_EQ(c->GetName(), expected[i].name);
    EXPECT_EQ(c->GetSqlType(), expected[i].type);
    EXPECT_EQ(c->GetLength(), expected[i].length);
    EXPECT_EQ(c->GetOwner(), m_owner.c_str());
  }
}

// A package bound through the layer is there afterwards (its section runs,
// the server finds its collection); a bind the component refuses keeps its
// text, shows nothing and rolls the connection back.
TEST_P(ObjectLayerTest, BindingAPackageCommitsAndARefusedBindRollsBack) {
  Exec("CREATE TABLE " + q("P") + " (A INTEGER)");
  ASSERT_TRUE(m_conn->Commit());
  const std::string collection = m_owner;
  const char* token = "1234567890ABCDEF";
  auto bind = [&](BOOL bReplace, CKoltErrorInfo& error) {
    std::unique_ptr<CKoltPackage> package(m_conn->NewPackage());
    EXPECT_TRUE(package) << m_conn->m_error.m_strError;
    if (!package) return false;
    package->m_dispatch.SetCollection(collection.c_str());
    package->m_dispatch.SetPackageName("LAYERPKG");
    package->m_dispatch.SetConsistencyToken(token);
    package->m_dispatch.SetOwner(m_owner.c_str());
    std::unique_ptr<CKoltStatement> section(package->NewStatement());
    EXPECT_TRUE(section) << package->m_error.m_strError;
    if (!section) return false;
    section->m_dispatch.SetSqlText(("SELECT COUNT(*) FROM " + q("P")).c_str());
    section->m_dispatch.SetSectionNumber(1);
    const bool bound = package->Bind(bReplace, FALSE) != FALSE;
    error.m_strError = package->m_error.m_strError;
    return bound;
  };
  Exec("INSERT INTO " + q("P") + " VALUES (1)");
  CKoltErrorInfo error;
  ASSERT_TRUE(bind(FALSE, error)) << error.m_strError;
  EXPECT_EQ(m_server->m_dispatch.GetPackageCollection(collection.c_str(), token), collection.c_str());
  // The bind committed what the connection had pending.
  KoltReleaseRollback(*m_conn);
  EXPECT_EQ(Rows("SELECT A FROM " + q("P")), (std::vector<std::vector<std::string>>{{"1"}}));

  // Bound again without replacing: refused, nothing shown, rolled back.
  Exec("INSERT INTO " + q("P") + " VALUES (2)");
  EXPECT_FALSE(bind(FALSE, error));
  EXPECT_FALSE(error.m_strError.IsEmpty());
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_EQ(Rows("SELECT A FROM " + q("P")), (std::vector<std::vector<std::string>>{{"1"}}));

  // The bound section runs as a static statement.
  auto s = Statement("");
  s->m_dispatch.SetPackageCollection(collection.c_str());
  s->m_dispatch.SetPackageName("LAYERPKG");
  s->m_dispatch.SetConsistencyToken(token);
  s->m_dispatch.SetSectionNumber(1);
  ASSERT_TRUE(s->Open()) << s->m_error.m_strError;
  std::unique_ptr<CKoltDispatch> row(s->Fetch(-1));
  ASSERT_TRUE(row) << s->m_error.m_strError;
  COleVariant n = row->GetItem(0);
  n.ChangeType(VT_I4);
  EXPECT_EQ(n.lVal, 1);
  EXPECT_TRUE(s->Close());
}

INSTANTIATE_TEST_SUITE_P(Engines, ObjectLayerTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace
}  // namespace objectlayer
