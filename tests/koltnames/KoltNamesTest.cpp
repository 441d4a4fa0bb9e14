// The designer's object layer wraps the component's objects in global
// classes named CKoltEnterprise, CKoltServer, CKoltConnection,
// CKoltStatement and CKoltPackage. The component's own classes of those
// names live in namespace kolt, so both sets can be seen in one translation
// unit and linked into one program. The global classes here have their
// constructors, destructors and vtables out of line, under the signatures
// the component's classes use: were those still global, this file would not
// compile next to the component's headers, and the program would not link.
#include <memory>
#include <string>
#include <type_traits>

#include "kolt/dispatch/KoltConnection.h"
#include "kolt/dispatch/KoltEnterprise.h"
#include "kolt/dispatch/KoltPackage.h"
#include "kolt/dispatch/KoltServer.h"
#include "kolt/dispatch/KoltStatement.h"
#include "tests/foundations/KoltComponentSupport.h"

// Each wrapper is built from the one above it: the enterprise yields a server, the server a
// connection, the connection statements and packages. The link upwards is a plain pointer that
// owns nothing, so a parent has to outlive the construction of its children, which reads the
// parent's dispatch member. GetServer names this class before its definition, hence the
// declaration.
class CKoltServer;
class CKoltConnection;

// The root object, created by ProgID.
class CKoltEnterprise {
public:
  CKoltEnterprise();
  virtual ~CKoltEnterprise();
  virtual const char* Layer() const;
  BOOL Create(const std::string& definitionFile);
  std::unique_ptr<CKoltServer> GetServer(const char* name);

  // Holds no object until Create has succeeded, so Create comes before GetServer. Public, like the
  // other wrappers' members, because the test inspects the dispatch pointer inside.
  IAEnterprise m_root;
};

class CKoltServer {
public:
  CKoltServer(CKoltEnterprise* enterprise, LPDISPATCH server);
  virtual ~CKoltServer();
  virtual const char* Layer() const;

  // Borrowed, not owned: the server neither deletes the enterprise nor keeps it alive.
  CKoltEnterprise* m_enterprise;
  IAServer m_server;
};

// A connection of a server, connected on creation when it can be.
class CKoltConnection {
public:
  explicit CKoltConnection(CKoltServer* server);
  virtual ~CKoltConnection();
  virtual const char* Layer() const;
  koltcomponent::Outcome Connect(const std::string& user, const std::string& password);
  koltcomponent::Outcome Execute(const std::string& sql);

  CKoltServer* m_server;
  IAConnection m_connection;
};

class CKoltStatement {
public:
  explicit CKoltStatement(CKoltConnection* connection);
  virtual ~CKoltStatement();
  virtual const char* Layer() const;

  CKoltConnection* m_connection;
  IAStatement m_statement;
};

class CKoltPackage {
public:
  explicit CKoltPackage(CKoltConnection* connection);
  virtual ~CKoltPackage();
  virtual const char* Layer() const;

  CKoltConnection* m_connection;
  IAPackage m_package;
};

// Unqualified names mean the global classes here. Each pair must be two distinct types, which is
// checked when compiling, before any object exists.
static_assert(!std::is_same_v<CKoltEnterprise, kolt::CKoltEnterprise>);
static_assert(!std::is_same_v<CKoltServer, kolt::CKoltServer>);
static_assert(!std::is_same_v<CKoltConnection, kolt::CKoltConnection>);
static_assert(!std::is_same_v<CKoltStatement, kolt::CKoltStatement>);
static_assert(!std::is_same_v<CKoltPackage, kolt::CKoltPackage>);

CKoltEnterprise::CKoltEnterprise() = default;
CKoltEnterprise::~CKoltEnterprise() = default;
const char* CKoltEnterprise::Layer() const { return "program"; }

// TRUE needs two things: the root could be created by its ProgID, and the startup error, read
// after the definition file was set, came back as nothing. A caller can't tell from FALSE which of
// the two failed.
BOOL CKoltEnterprise::Create(const std::string& definitionFile) {
  if (!m_root.CreateDispatch(KoltDispatch::kEnterpriseProgId)) return FALSE;
  m_root.SetServerDefinitionFile(definitionFile.c_str());
  return koltcomponent::Take(m_root.GetStartupError()).nothing;
}

// Returns a wrapper whatever the lookup gave. A caller has to ask the wrapped object whether it is
// an error, as the test does, before connecting through it.
std::unique_ptr<CKoltServer> CKoltEnterprise::GetServer(const char* name) {
  return std::make_unique<CKoltServer>(this, m_root.Servers(COleVariant(name)));
}

CKoltServer::CKoltServer(CKoltEnterprise* enterprise, LPDISPATCH server) : m_enterprise(enterprise), m_server(server) {}
CKoltServer::~CKoltServer() = default;
const char* CKoltServer::Layer() const { return "program"; }

// Leaving out the argument asks for the collection, not one item of it, and Add makes the new
// connection there. The temporary collection wrapper lives until the member has been initialized,
// then goes.
CKoltConnection::CKoltConnection(CKoltServer* server)
    : m_server(server), m_connection(IAConnections(server->m_server.Connections(KoltMissingArg())).Add()) {}
// Close runs while m_connection still holds its object, since members are destroyed after this
// body. The outcome is dropped because a destructor has nobody to report it to.
CKoltConnection::~CKoltConnection() {
  if (m_connection.m_lpDispatch) koltcomponent::Take(m_connection.Close());
}
const char* CKoltConnection::Layer() const { return "program"; }

// User and password are properties of the connection object, so both are set before the Connect
// call that takes no arguments.
koltcomponent::Outcome CKoltConnection::Connect(const std::string& user, const std::string& password) {
  m_connection.SetUserId(user.c_str());
  m_connection.SetPassword(password.c_str());
  return koltcomponent::Take(m_connection.Connect());
}

// The statement lives for this one call. Its outcome is taken before the statement is destroyed on
// return, and nothing is committed here: that is left to the caller.
koltcomponent::Outcome CKoltConnection::Execute(const std::string& sql) {
  CKoltStatement statement(this);
  statement.m_statement.SetSqlText(sql.c_str());
  return koltcomponent::Take(statement.m_statement.Execute());
}

CKoltStatement::CKoltStatement(CKoltConnection* connection)
    : m_connection(connection),
      m_statement(IAStatements(connection->m_connection.Statements(KoltMissingArg())).Add()) {}
CKoltStatement::~CKoltStatement() = default;
const char* CKoltStatement::Layer() const { return "program"; }

CKoltPackage::CKoltPackage(CKoltConnection* connection)
    : m_connection(connection), m_package(IAPackages(connection->m_connection.Packages(KoltMissingArg())).Add()) {}
CKoltPackage::~CKoltPackage() = default;
const char* CKoltPackage::Layer() const { return "program"; }

namespace {

using koltcomponent::Engine;
using koltcomponent::Outcome;
using koltcomponent::Take;

class KoltNamesTest : public ::testing::TestWithParam<Engine> {
protected:
  void SetUp() override {
    // Skipping comes before m_config is made. TearDown still runs after a skip, and the null
    // m_config tells it that no object count was taken.
    if (pg() && !koltcomponent::PostgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    // The baseline is read before the test makes objects, so TearDown can demand exactly this
    // number again.
    m_live = CDispatchObject::GetLiveCount();
    KoltRegisterFactories();
    m_config = std::make_unique<ScopedConfigDir>();
    // The process id keeps runs in different processes apart: process 1234 works in KN1234 and its
    // table is KN1234.T.
    m_owner = "KN" + std::to_string(::getpid());
  }
  void TearDown() override {
    if (m_config) {
      EXPECT_EQ(CDispatchObject::GetLiveCount(), m_live) << "component objects leaked";
    }
  }
  bool pg() const { return GetParam() == Engine::Postgres; }
  std::string User() const { return pg() ? koltcomponent::EnvOr("ORLUND_PG_USER", "postgres") : "tester"; }
  std::string Password() const { return pg() ? koltcomponent::EnvOr("ORLUND_PG_PASSWORD", "") : ""; }

  long m_live = 0;
  std::unique_ptr<ScopedConfigDir> m_config;
  std::string m_owner;
};

// The program's layer reaches the component by ProgID, binds a package and
// runs its sections, while its own classes of the same names stay its own.
TEST_P(KoltNamesTest, ProgramClassesOfTheComponentsNamesReachTheComponent) {
  {
    // The enclosing block destroys every wrapper before TearDown counts the live objects.
    // Destruction runs backwards, so the connection closes first, then the server goes, then the
    // enterprise, also when an ASSERT leaves early.
    CKoltEnterprise enterprise;
    ASSERT_TRUE(enterprise.Create(koltcomponent::WriteDefinitions(m_config->Dir())));
    // The factory made the component's root, not the program's class.
    EXPECT_NE(dynamic_cast<kolt::CKoltEnterprise*>(enterprise.m_root.m_lpDispatch), nullptr);
    // Comparing addresses shows that the interface name leads to the very table of the component's
    // class, not to an equal copy.
    EXPECT_EQ(KoltDispatchTableOf("IAEnterprise"), &kolt::CKoltEnterprise::Table());
    EXPECT_EQ(KoltDispatchTableOf("IAStatement"), &kolt::CKoltStatement::Table());

    std::unique_ptr<CKoltServer> server = enterprise.GetServer(pg() ? "PG" : "LOCAL");
    // FALSE keeps this temporary error view from releasing the object, which server->m_server
    // still owns and the next lines use.
    ASSERT_FALSE(IAError(server->m_server, FALSE).GetIsError());
    EXPECT_NE(dynamic_cast<kolt::CKoltServer*>(server->m_server.m_lpDispatch), nullptr);
    CKoltConnection connection(server.get());
    EXPECT_NE(dynamic_cast<kolt::CKoltConnection*>(connection.m_connection.m_lpDispatch), nullptr);
    Outcome connected = connection.Connect(User(), Password());
    ASSERT_TRUE(connected.nothing) << connected;

    const std::string table = m_owner + ".T";
    if (pg()) {
      // Clears a schema left under the same name, since the CREATE that follows would fail on it.
      // IF EXISTS lets the usual case, no such schema, pass.
      EXPECT_FALSE(connection.Execute("DROP SCHEMA IF EXISTS " + m_owner + " CASCADE").error);
      EXPECT_FALSE(connection.Execute("CREATE SCHEMA " + m_owner).error);
    }
    Outcome created = connection.Execute("CREATE TABLE " + table + " (A INTEGER, B VARCHAR(10))");
    ASSERT_FALSE(created.error) << created;

    // Used for the bind and again for running the section, so both name the same package.
    const char* token = "4B4F4C544E414D45";
    {
      CKoltPackage package(&connection);
      EXPECT_NE(dynamic_cast<kolt::CKoltPackage*>(package.m_package.m_lpDispatch), nullptr);
      package.m_package.SetCollection(m_owner.c_str());
      package.m_package.SetPackageName("NAMES");
      package.m_package.SetConsistencyToken(token);
      package.m_package.SetOwner(m_owner.c_str());
      IAStatements statements(package.m_package.Statements(KoltMissingArg()));
      IAStatement insert(statements.Add());
      // Both markers carry the name H, so the order of the host variables added below, not their
      // names, pairs them with A and B.
      insert.SetSqlText(("INSERT INTO " + table + " (A, B) VALUES (:H, :H)").c_str());
      insert.SetSectionNumber(1);
      IAHostVariables vars(insert.HostVariables(KoltMissingArg()));
      // The first pass describes the value for A, the second the one for B.
      for (short type : {short(497), short(449)}) {
        IAHostVariable v(vars.Add());
        v.SetName("H");
        v.SetSqlType(type);
      }
      Outcome bound = Take(package.m_package.Bind(TRUE, FALSE));
      ASSERT_FALSE(bound.error) << bound;
      EXPECT_STREQ(package.Layer(), "program");
    }

    const COleVariant mode{LONG(KoltDispatch::kSetterMode)};
    {
      // The package wrapper is already gone here. This statement gets no SQL text: collection,
      // name, token and section number 1 lead it to the INSERT bound above.
      CKoltStatement section(&connection);
      EXPECT_NE(dynamic_cast<kolt::CKoltStatement*>(section.m_statement.m_lpDispatch), nullptr);
      section.m_statement.SetPackageCollection(m_owner.c_str());
      section.m_statement.SetPackageName("NAMES");
      section.m_statement.SetConsistencyToken(token);
      section.m_statement.SetSectionNumber(1);
      IAHostVariables vars(section.m_statement.HostVariables(KoltMissingArg()));
      // Added in the order of the bound markers: 7 goes to A, then "seven" to B.
      Take(IAHostVariable(vars.Add()).SetInteger(COleVariant(LONG(7)), mode));
      Take(IAHostVariable(vars.Add()).SetVarchar(COleVariant("seven"), mode));
      Outcome inserted = Take(section.m_statement.Execute());
      ASSERT_FALSE(inserted.error) << inserted;
    }
    {
      CKoltStatement select(&connection);
      // Filtering on A = 7 and reading B checks both values at once: swapped or lost host
      // variables would give no row or another text.
      select.m_statement.SetSqlText(("SELECT B FROM " + table + " WHERE A = 7").c_str());
      ASSERT_FALSE(Take(select.m_statement.Open()).error);
      ASSERT_EQ(Take(select.m_statement.Fetch(COleVariant(LONG(-1)))).code, 0);
      // Column positions count from 0, and B is the only column selected.
      EXPECT_EQ(CString(select.m_statement.GetValueChecked(0).bstrVal), "seven");
      Take(select.m_statement.Close());
      EXPECT_STREQ(select.Layer(), "program");
    }
    if (pg()) {
      EXPECT_FALSE(connection.Execute("DROP SCHEMA " + m_owner + " CASCADE").error);
    }
    // Comes after the drop, so that the commit covers it, and before the connection's destructor
    // closes the connection.
    Take(connection.m_connection.Commit());

    // These calls must still reach the global classes' own functions after the component's classes
    // of the same names have done the work.
    EXPECT_STREQ(enterprise.Layer(), "program");
    EXPECT_STREQ(server->Layer(), "program");
    EXPECT_STREQ(connection.Layer(), "program");
  }
}

// The whole test runs once per engine. The Postgres run skips itself in SetUp when no server is
// available.
INSTANTIATE_TEST_SUITE_P(Engines, KoltNamesTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace
