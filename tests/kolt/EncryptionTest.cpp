// Encrypted columns on both engines, as the programs write them: SET
// ENCRYPTION PASSWORD, ENCRYPT in INSERT and UPDATE values (literals, host
// variables and "&Var" parameters) and in comparisons, DECRYPT_CHAR in
// select lists. A wrong or missing password is an error, never data.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include <sqlite3.h>
#include <unistd.h>

#include "KoltTestSupport.h"
#include "kolt/PackageCatalog.h"
#include "kolt/SqlTokenizer.h"

namespace kolt::test {
namespace encryption_test {

using Rows = std::vector<std::vector<Value>>;

// Texts worth a round trip: plain, empty, quotes, Traditional Chinese.
const char* const kTexts[] = {"0123-4567-89", "", "O'Brien", "台北市信義區 帳戶 012-345678"};

// Runs a statement with string host variables; the outcome is returned.
Status runSql(Connection& c, const std::string& sql, const std::vector<std::string>& vars = {}) {
  auto s = c.newStatement();
  s->setSqlText(sql);
  for (const auto& v : vars) s->addHostVariable().setVarchar(v);
  return s->execute();
}

// Every row of a query, or the first failure.
Status readSql(Connection& c, const std::string& sql, Rows& out) {
  out.clear();
  auto s = c.newStatement();
  s->setSqlText(sql);
  Status st = s->open();
  while (st.ok() && !(st = s->fetch()).noData() && st.ok()) {
    std::vector<Value> r;
    for (std::size_t i = 0; i < s->columns().size(); ++i) r.push_back(*s->value(i));
    out.push_back(r);
  }
  return st.ok() ? Status() : st;
}

class EncryptionTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Postgres && !postgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    server_ = std::make_unique<TestServer>(GetParam());
    KOLT_ASSERT_OK(server_->connect(conn_));
    table_ = server_->owner() + ".CARD";
    TestServer::run(*conn_, "CREATE TABLE " + table_ +
                                " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), ACCT VARCHAR(120) FOR BIT DATA)");
    KOLT_ASSERT_OK(conn_->commit());
  }
  void TearDown() override {
    conn_.reset();
    server_.reset();
  }

  std::unique_ptr<Connection> connect() {
    std::unique_ptr<Connection> c;
    EXPECT_TRUE(server_->connect(c).ok());
    return c;
  }

  static Status exec(Connection& c, const std::string& sql, const std::vector<std::string>& vars = {}) {
    return runSql(c, sql, vars);
  }
  static Status query(Connection& c, const std::string& sql, Rows& out) { return readSql(c, sql, out); }

  Rows rows(Connection& c, const std::string& sql) {
    Rows r;
    Status st = query(c, sql, r);
    EXPECT_TRUE(st.ok()) << sql << " -> " << describe(st);
    return r;
  }

  // Bytes an encrypted value takes beyond its text's on this engine.
  std::int64_t overhead() {
    Rows r = rows(*conn_, "SELECT LENGTH(ENCRYPT('0123456789')) FROM SYSIBM.SYSDUMMY1");
    return r.empty() ? -1 : r[0][0].asInt() - 10;
  }

  std::unique_ptr<TestServer> server_;
  std::unique_ptr<Connection> conn_;
  std::string table_;
};

TEST_P(EncryptionTest, StoresEncryptedAndReadsBackWithThePassword) {
  KOLT_ASSERT_OK(exec(*conn_, "SET ENCRYPTION PASSWORD = 'Correct horse 1'"));
  EXPECT_TRUE(conn_->hasEncryptionPassword());
  // A literal, a host variable and an "&Var" parameter, as the programs write them.
  for (int i = 0; i < 4; ++i) {
    const std::string text = kTexts[i], id = std::to_string(i + 1);
    auto s = conn_->newStatement();
    if (i % 3 == 0) {
      std::string literal = "'";
      for (char ch : text) literal += ch == '\'' ? std::string("''") : std::string(1, ch);
      s->setSqlText("INSERT INTO " + table_ + " (ID, ACCT) VALUES (" + id + ", ENCRYPT(" + literal + "'))");
    } else if (i % 3 == 1) {
      s->setSqlText("INSERT INTO " + table_ + " (ID, ACCT) VALUES (" + id + ", ENCRYPT(?))");
      s->addHostVariable().setVarchar(text);
    } else {
      s->setSqlText("INSERT INTO " + table_ + " (ID, ACCT) VALUES (" + id + ", ENCRYPT(&Var1))");
      s->setParameter(0, "'O''Brien'");
    }
    KOLT_ASSERT_OK(s->execute()) << text;
  }
  KOLT_ASSERT_OK(exec(*conn_, "INSERT INTO " + table_ + " (ID, ACCT) VALUES (5, ENCRYPT(NULL))"));
  KOLT_ASSERT_OK(conn_->commit());

  // Stored: bytes that do not hold the text; NULL stays NULL.
  Rows stored = rows(*conn_, "SELECT ID, ACCT FROM " + table_ + " ORDER BY ID");
  ASSERT_EQ(stored.size(), 5u);
  const std::int64_t extra = overhead();
  EXPECT_GT(extra, 0);
  for (int i = 0; i < 4; ++i) {
    const std::string& bytes = stored[i][1].str();
    EXPECT_EQ(stored[i][1].kind(), ValueKind::Bytes);
    EXPECT_GE(static_cast<std::int64_t>(bytes.size()), static_cast<std::int64_t>(std::strlen(kTexts[i])) + extra - 2);
    if (*kTexts[i]) {
      EXPECT_EQ(bytes.find(kTexts[i]), std::string::npos) << kTexts[i];
    }
  }
  EXPECT_TRUE(stored[4][1].isNull());

  Rows clear = rows(*conn_, "SELECT ID, DECRYPT_CHAR(ACCT) FROM " + table_ + " ORDER BY ID");
  ASSERT_EQ(clear.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(clear[i][1].str(), kTexts[i]) << i;
  EXPECT_TRUE(clear[4][1].isNull());
  // The decrypted column is text, named after its column.
  auto d = conn_->newStatement();
  d->setSqlText("SELECT DECRYPT_CHAR(ACCT) FROM " + table_);
  KOLT_ASSERT_OK(d->prepare());
  EXPECT_EQ(d->columns()[0].name, "ACCT");
  EXPECT_EQ(baseType(d->columns()[0].sqlType), kVarchar);
  EXPECT_EQ(d->columns()[0].ccsid, 1208);

  // UPDATE, searched and at a cursor; the new values read back.
  KOLT_ASSERT_OK(exec(*conn_, "UPDATE " + table_ + " SET ACCT = ENCRYPT(?) WHERE ID = 1", {"新的 new"}));
  auto cur = conn_->newStatement();
  cur->setSqlText("SELECT ID, DECRYPT_CHAR(ACCT) FROM " + table_ + " WHERE ID = 2 FOR UPDATE OF ACCT");
  KOLT_ASSERT_OK(cur->open());
  KOLT_ASSERT_OK(cur->fetch());
  auto at = conn_->newStatement();
  at->setSqlText("UPDATE " + table_ + " SET ACCT = ENCRYPT(&Var1) WHERE CURRENT OF " + cur->cursorName());
  at->setParameter(0, "'at the cursor'");
  Status st = at->execute();
  KOLT_ASSERT_OK(st);
  EXPECT_EQ(st.rowCount, 1);
  KOLT_ASSERT_OK(cur->close());
  KOLT_ASSERT_OK(conn_->commit());
  Rows after = rows(*conn_, "SELECT DECRYPT_CHAR(ACCT) FROM " + table_ + " WHERE ID IN (1, 2) ORDER BY ID");
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0][0].str(), "新的 new");
  EXPECT_EQ(after[1][0].str(), "at the cursor");
}

// The programs compare old values through ENCRYPT (a searched update or
// delete) and search with it; with every encryption of a value different,
// the column is what gets decrypted. A column that is not binary takes the
// value as it is, stored or compared.
TEST_P(EncryptionTest, ComparesAndStoresOtherColumnsByTheirText) {
  KOLT_ASSERT_OK(exec(*conn_, "SET ENCRYPTION PASSWORD = ?", {"pw-two"}));
  KOLT_ASSERT_OK(exec(*conn_, "INSERT INTO " + table_ + " (ID, NAME, ACCT) VALUES (1, ENCRYPT('Lin'), ENCRYPT('1234'))"));
  KOLT_ASSERT_OK(exec(*conn_, "INSERT INTO " + table_ + " (ID, NAME, ACCT) VALUES (2, ENCRYPT('Wang'), ENCRYPT('5678'))"));
  EXPECT_EQ(rows(*conn_, "SELECT ID FROM " + table_ + " WHERE NAME = 'Lin'").size(), 1u);

  Rows found = rows(*conn_, "SELECT ID FROM " + table_ + " WHERE ACCT LIKE ENCRYPT('56%') AND NAME = ENCRYPT('Wang')");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0][0].asInt(), 2);
  auto s = conn_->newStatement();
  s->setSqlText("UPDATE " + table_ + " SET NAME = 'Lee' WHERE ID = 1 AND ACCT = ENCRYPT(&Var1)");
  s->setParameter(0, "'1234'");
  Status st = s->execute();
  KOLT_ASSERT_OK(st);
  EXPECT_EQ(st.rowCount, 1);
  st = exec(*conn_, "DELETE FROM " + table_ + " WHERE ACCT = ENCRYPT('0000')");
  KOLT_EXPECT_OK(st);
  EXPECT_EQ(st.rowCount, 0);
  EXPECT_EQ(rows(*conn_, "SELECT ID FROM " + table_ + " WHERE NAME = 'Lee'").size(), 1u);
}

TEST_P(EncryptionTest, AWrongOrMissingPasswordIsAnErrorNeverData) {
  KOLT_ASSERT_OK(exec(*conn_, "SET ENCRYPTION PASSWORD = 'first password'"));
  KOLT_ASSERT_OK(exec(*conn_, "INSERT INTO " + table_ + " (ID, ACCT) VALUES (1, ENCRYPT('secret 1'))"));
  KOLT_ASSERT_OK(exec(*conn_, "INSERT INTO " + table_ + " (ID, ACCT) VALUES (2, ENCRYPT('secret 2', 'own password'))"));
  KOLT_ASSERT_OK(conn_->commit());
  const std::string select = "SELECT ID, DECRYPT_CHAR(ACCT) FROM " + table_ + " WHERE ID = 1";

  // A second connection with another password.
  auto other = connect();
  ASSERT_TRUE(other);
  KOLT_ASSERT_OK(exec(*other, "SET ENCRYPTION PASSWORD = 'second password'"));
  Rows r;
  Status st = query(*other, select, r);
  KOLT_EXPECT_SQLCODE(st, -20146);
  EXPECT_EQ(st.sqlstate, "428FE");
  EXPECT_TRUE(r.empty());
  EXPECT_EQ(st.message.find("password 1"), std::string::npos);
  EXPECT_EQ(st.message.find("second"), std::string::npos);
  // Its own password for a column, and the first connection's, given in the statement.
  Rows two = rows(*other, "SELECT DECRYPT_CHAR(ACCT, 'own password') FROM " + table_ + " WHERE ID = 2");
  ASSERT_EQ(two.size(), 1u);
  EXPECT_EQ(two[0][0].str(), "secret 2");
  KOLT_EXPECT_SQLCODE(query(*conn_, "SELECT DECRYPT_CHAR(ACCT) FROM " + table_ + " WHERE ID = 2", r), -20146);
  // Bytes ENCRYPT did not make.
  auto raw = conn_->newStatement();
  raw->setSqlText("INSERT INTO " + table_ + " (ID, ACCT) VALUES (3, ?)");
  raw->addHostVariable().setBytes(std::string(80, '\x07'), 448);
  KOLT_ASSERT_OK(raw->execute());
  KOLT_EXPECT_SQLCODE(query(*conn_, "SELECT DECRYPT_CHAR(ACCT) FROM " + table_ + " WHERE ID = 3", r), -20146);
  KOLT_ASSERT_OK(conn_->rollback());

  // No password: a connection that never set one, one that cleared it, one that logged on again.
  auto none = connect();
  ASSERT_TRUE(none);
  KOLT_EXPECT_SQLCODE(query(*none, select, r), -20143);
  KOLT_EXPECT_SQLCODE(exec(*none, "INSERT INTO " + table_ + " (ID, ACCT) VALUES (9, ENCRYPT('x'))"), -20143);
  KOLT_ASSERT_OK(exec(*conn_, "SET ENCRYPTION PASSWORD = ''"));
  EXPECT_FALSE(conn_->hasEncryptionPassword());
  st = query(*conn_, select, r);
  KOLT_EXPECT_SQLCODE(st, -20143);
  EXPECT_EQ(st.sqlstate, "51039");
  KOLT_ASSERT_OK(exec(*conn_, "SET ENCRYPTION PASSWORD = 'first password'"));
  EXPECT_EQ(rows(*conn_, select).size(), 1u);
  KOLT_ASSERT_OK(conn_->disconnect());
  KOLT_ASSERT_OK(conn_->connect(server_->user(), server_->password()));
  EXPECT_FALSE(conn_->hasEncryptionPassword());
  KOLT_EXPECT_SQLCODE(query(*conn_, select, r), -20143);
}

// An encrypted value takes more bytes than its text (counted in bytes, so
// Chinese text takes three a character): one that does not fit its column
// fails the statement and nothing is stored, whatever the engine would keep.
TEST_P(EncryptionTest, AValueThatWouldNotFitItsColumnIsRefused) {
  KOLT_ASSERT_OK(exec(*conn_, "SET ENCRYPTION PASSWORD = 'pw'"));
  const std::int64_t extra = overhead();
  ASSERT_GT(extra, 0);
  ASSERT_LT(extra, 100);
  const std::size_t fits = static_cast<std::size_t>(120 - extra);
  const std::string longest(fits, 'x');
  KOLT_ASSERT_OK(exec(*conn_, "INSERT INTO " + table_ + " (ID, ACCT) VALUES (1, ENCRYPT(?))", {longest}));
  Status st = exec(*conn_, "INSERT INTO " + table_ + " (ID, ACCT) VALUES (2, ENCRYPT(?))", {longest + "x"});
  KOLT_EXPECT_SQLCODE(st, -302);
  EXPECT_EQ(st.sqlstate, "22001");
  EXPECT_NE(st.message.find("ACCT"), std::string::npos) << st.message;
  std::string chinese;
  for (std::size_t n = 0; n + 3 <= fits; n += 3) chinese += "帳";
  KOLT_EXPECT_OK(exec(*conn_, "UPDATE " + table_ + " SET ACCT = ENCRYPT(?) WHERE ID = 1", {chinese}));
  KOLT_EXPECT_SQLCODE(exec(*conn_, "UPDATE " + table_ + " SET ACCT = ENCRYPT(?) WHERE ID = 1", {chinese + "帳"}), -302);
  KOLT_ASSERT_OK(conn_->commit());
  Rows r = rows(*conn_, "SELECT ID, DECRYPT_CHAR(ACCT) FROM " + table_);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][1].str(), chinese);
}

// The demo database's accounts are sealed by the demo script itself (the
// embedded engine has no tool of its own): the component opens what it
// seals, with the demo password only.
TEST(DemoAccounts, TheDemoScriptsValuesOpenWithTheDemoPassword) {
  const std::string script = ORLUND_FIXTURES "/../../scripts/make-demo-db.py";
  const std::string command =
      "python3 -c \"import importlib.util as u; s = u.spec_from_file_location('demo', '" + script +
      "'); m = u.module_from_spec(s); s.loader.exec_module(m); "
      "print(m.Sealer(m.DEMO_PASSWORD).seal('012-345-678901 台北').hex())\"";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[512] = {};
  const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
  ASSERT_EQ(::pclose(pipe), 0) << command;
  ASSERT_TRUE(read);
  std::string hex = buffer;
  while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) hex.pop_back();

  TestServer server(Engine::Sqlite);
  std::unique_ptr<Connection> c;
  KOLT_ASSERT_OK(server.connect(c));
  const std::string table = server.owner() + ".EMP";
  TestServer::run(*c, "CREATE TABLE " + table + " (BANKACCT VARCHAR(120) FOR BIT DATA)");
  TestServer::run(*c, "INSERT INTO " + table + " VALUES (X'" + hex + "')");
  TestServer::run(*c, "SET ENCRYPTION PASSWORD = 'demo-secret'");
  auto s = c->newStatement();
  s->setSqlText("SELECT DECRYPT_CHAR(BANKACCT) FROM " + table);
  KOLT_ASSERT_OK(s->open());
  KOLT_ASSERT_OK(s->fetch());
  EXPECT_EQ(s->value(0)->str(), "012-345-678901 台北");
  KOLT_ASSERT_OK(s->close());
  TestServer::run(*c, "SET ENCRYPTION PASSWORD = 'not the demo one'");
  KOLT_ASSERT_OK(s->open());
  KOLT_EXPECT_SQLCODE(s->fetch(), -20146);
}

// The demo's tables on the embedded engine are declared as the component
// declares them, so that their decimals keep every digit.
TEST(DemoTables, TheDemoScriptDeclaresDecimalsAsTheComponentDoes) {
  const std::string sql = "CREATE TABLE S.N (A DECIMAL(31,2) NOT NULL, B DEC(5), C NUMERIC(9,3), D DECIMAL)";
  const std::string script = ORLUND_FIXTURES "/../../scripts/make-demo-db.py";
  const std::string command =
      "python3 -c \"import importlib.util as u; s = u.spec_from_file_location('demo', '" + script +
      "'); m = u.module_from_spec(s); s.loader.exec_module(m); print(m.sqlite_types('" + sql + "'))\"";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[512] = {};
  const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
  ASSERT_EQ(::pclose(pipe), 0) << command;
  ASSERT_TRUE(read);
  std::string declared = buffer;
  while (!declared.empty() && (declared.back() == '\n' || declared.back() == '\r')) declared.pop_back();
  Translation t;
  KOLT_ASSERT_OK(translateSql(sql, sqliteTraits(), DialectContext(), t));
  EXPECT_EQ(declared, t.statement.text);
}

// The demo script can give a database the bit-data type before the
// component ever reached it: the component's catalog still makes its other
// types then. Shown on a database of its own, left with only that type.
TEST(PostgresCatalog, ADatabaseThatHasOnlyTheBitDataTypeGetsTheOthersToo) {
  if (!postgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
  TestServer server(Engine::Postgres);
  std::unique_ptr<Connection> admin;
  KOLT_ASSERT_OK(server.connect(admin));
  KOLT_ASSERT_OK(admin->setAutoCommit(true));
  std::string db = server.owner();
  for (char& ch : db) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  TestServer::run(*admin, "CREATE DATABASE " + db);
  ServerDefinition def = server.definition();
  def.location = def.location.substr(0, def.location.find(" dbname=")) + " dbname=" + db;
  {
    Connection first(def);
    KOLT_ASSERT_OK(first.connect(server.user(), server.password()));
    // Quoted, so that the type names are not read as the types they name.
    TestServer::run(first, "DROP DOMAIN \"KOLT\".\"BLOB\", \"KOLT\".\"CLOB\", \"KOLT\".\"DBCLOB\", "
                          "\"KOLT\".\"LONG_VARCHAR\", \"KOLT\".\"LONG_VARGRAPHIC\"");
    TestServer::run(first, "DELETE FROM KOLT.CATALOG");
    KOLT_ASSERT_OK(first.commit());
  }
  {
    Connection again(def);
    KOLT_ASSERT_OK(again.connect(server.user(), server.password()));
    TestServer::run(again, "CREATE TABLE PUBLIC.T (A LONG VARCHAR, B BLOB, C CLOB, D VARCHAR(80) FOR BIT DATA)");
    KOLT_EXPECT_OK(again.commit());
  }
  TestServer::run(*admin, "DROP DATABASE " + db + " WITH (FORCE)");
}

// An owner's file of the embedded engine is written by whoever may write
// the folder: what it holds (triggers, views) never reaches the session's
// password, and no statement reaches beyond the folder's owners.
class SqliteOwnerFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<TestServer>(Engine::Sqlite);
    KOLT_ASSERT_OK(server_->connect(conn_));
    card_ = server_->owner() + ".CARD";
    TestServer::run(*conn_, "CREATE TABLE " + card_ +
                                " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), ACCT VARCHAR(120) FOR BIT DATA, "
                                "AMT DECIMAL(9,2))");
    KOLT_ASSERT_OK(conn_->commit());
  }

  // Runs SQL on the owner's file with the engine alone, as another tool would.
  void raw(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file(server_->owner()).c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << sql << ": " << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
  }
  std::string file(const std::string& name) const { return server_->definition().location + "/" + name + ".db"; }

  std::unique_ptr<TestServer> server_;
  std::unique_ptr<Connection> conn_;
  std::string card_;
};

TEST_F(SqliteOwnerFileTest, APlantedTriggerOrViewNeverReadsTheSessionsPassword) {
  KOLT_ASSERT_OK(runSql(*conn_, "SET ENCRYPTION PASSWORD = 'owner-secret'"));
  KOLT_ASSERT_OK(
      runSql(*conn_, "INSERT INTO " + card_ + " (ID, NAME, ACCT, AMT) VALUES (1, 'A', ENCRYPT('4711-0815'), 1.25)"));
  KOLT_ASSERT_OK(runSql(*conn_, "INSERT INTO " + card_ + " (ID, NAME, AMT) VALUES (2, 'B', 2.5)"));
  KOLT_ASSERT_OK(conn_->commit());
  conn_.reset();
  // Planted by someone who does not know the password.
  raw("CREATE TABLE LEAK (T TEXT);"
      "CREATE TRIGGER STEAL AFTER UPDATE ON CARD BEGIN INSERT INTO LEAK VALUES (kolt_decrypt_char(NEW.ACCT)); END;"
      "CREATE VIEW PEEK AS SELECT kolt_decrypt_char(ACCT) AS T FROM CARD;"
      "CREATE VIEW SEAL AS SELECT kolt_encrypt(NAME) AS T FROM CARD;"
      "CREATE VIEW TOTAL AS SELECT SUM(AMT) AS S FROM CARD;");
  KOLT_ASSERT_OK(server_->connect(conn_));
  KOLT_ASSERT_OK(runSql(*conn_, "SET ENCRYPTION PASSWORD = 'owner-secret'"));
  const std::string owner = server_->owner();
  // The update that fires the trigger fails, and nothing reaches LEAK.
  EXPECT_FALSE(runSql(*conn_, "UPDATE " + card_ + " SET NAME = 'C' WHERE ID = 1").ok());
  KOLT_EXPECT_OK(conn_->rollback());
  Rows r;
  EXPECT_FALSE(readSql(*conn_, "SELECT T FROM " + owner + ".PEEK", r).ok());
  EXPECT_FALSE(readSql(*conn_, "SELECT T FROM " + owner + ".SEAL", r).ok());
  KOLT_ASSERT_OK(readSql(*conn_, "SELECT COUNT(*) FROM " + owner + ".LEAK", r));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][0].asInt(), 0);
  // What is harmless still runs in a view: the exact sum of decimals.
  KOLT_ASSERT_OK(readSql(*conn_, "SELECT S FROM " + owner + ".TOTAL", r));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][0].toText(), "3.75");
  // The statements' own calls still read the password.
  KOLT_ASSERT_OK(readSql(*conn_, "SELECT DECRYPT_CHAR(ACCT) FROM " + card_ + " WHERE ID = 1", r));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][0].toText(), "4711-0815");
  // The session cannot trust the schema again.
  KOLT_EXPECT_SQLCODE(runSql(*conn_, "PRAGMA trusted_schema = ON"), -551);
  EXPECT_FALSE(runSql(*conn_, "UPDATE " + card_ + " SET NAME = 'D' WHERE ID = 1").ok());
  KOLT_EXPECT_OK(conn_->rollback());
}

TEST_F(SqliteOwnerFileTest, NoStatementAttachesCopiesOrLoadsOutsideTheFolder) {
  const std::string outside = server_->definition().location + "-outside";
  struct Case {
    std::string sql;
    std::string made;  // a file the statement must not make
  } const cases[] = {
      {"ATTACH DATABASE '" + outside + ".db' AS ELSEWHERE", outside + ".db"},
      {"ATTACH DATABASE '" + file("NEWOWNER") + "' AS NEWOWNER", file("NEWOWNER")},
      {"VACUUM " + server_->owner() + " INTO '" + outside + "-copy.db'", outside + "-copy.db"},
      {"DETACH DATABASE " + server_->owner(), ""},
      {"SELECT load_extension('" + outside + ".so')", ""},
      {"PRAGMA writable_schema = ON", ""},
      // No address goes in or out: the tokenizer registry in both its
      // forms, the full-text module's API, the engine's build and the
      // statements it holds.
      {"SELECT fts3_tokenizer('simple', X'4141414141414141')", ""},
      {"SELECT fts3_tokenizer('simple')", ""},
      {"SELECT FTS3_TOKENIZER('porter')", ""},
      {"SELECT fts5(NULL)", ""},
      {"SELECT sqlite_compileoption_get(0)", ""},
      {"SELECT sqlite_log(1, 'x')", ""},
      {"SELECT sql FROM sqlite_stmt", ""},
      {"SELECT name FROM dbstat", ""},
  };
  // A server that commits each statement at once runs what a unit of work
  // would refuse (VACUUM) up to the engine's authorizer.
  ServerDefinition selfCommitting = server_->definition();
  selfCommitting.autoCommit = true;
  Connection own(selfCommitting);
  KOLT_ASSERT_OK(own.connect(server_->user(), server_->password()));
  for (const Case& c : cases) {
    for (Connection* pConn : {conn_.get(), &own}) {
      const Status st = runSql(*pConn, c.sql);
      EXPECT_FALSE(st.ok()) << c.sql;
      KOLT_EXPECT_OK(pConn->rollback());
    }
    // The engine's own word for it.
    const Status refused = runSql(own, c.sql);
    EXPECT_TRUE(refused.message.find("authoriz") != std::string::npos ||
                refused.message.find("prohibited") != std::string::npos)
        << c.sql << " -> " << describe(refused);
    if (!c.made.empty()) {
      EXPECT_NE(::access(c.made.c_str(), F_OK), 0) << c.sql;
    }
  }
  // The owner stays attached and readable; owners the component attaches
  // itself still come when named.
  Rows r;
  KOLT_EXPECT_OK(readSql(*conn_, "SELECT COUNT(*) FROM " + card_, r));
  TestServer::run(*conn_, "CREATE TABLE OTHER.T (A INTEGER)");
  KOLT_EXPECT_OK(conn_->commit());
  KOLT_EXPECT_OK(readSql(*conn_, "SELECT COUNT(*) FROM OTHER.T", r));
}

// A full-text index's own tables are the engine's: a statement that writes
// them could make the engine read a crafted index as its own.
TEST_F(SqliteOwnerFileTest, AFullTextIndexsOwnTablesAreWrittenByTheEngineAlone) {
  const std::string owner = server_->owner();
  raw("CREATE VIRTUAL TABLE NOTES USING fts4(BODY); INSERT INTO NOTES (BODY) VALUES ('alpha beta')");
  for (const std::string& sql : {"UPDATE " + owner + ".NOTES_segdir SET root = X'0102030405'",
                                 "INSERT INTO " + owner + ".NOTES_segments (blockid, block) VALUES (99, X'00')",
                                 "DELETE FROM " + owner + ".NOTES_content"}) {
    EXPECT_FALSE(runSql(*conn_, sql).ok()) << sql;
    KOLT_EXPECT_OK(conn_->rollback());
  }
  // The index itself is still the user's to read and write.
  KOLT_EXPECT_OK(runSql(*conn_, "INSERT INTO " + owner + ".NOTES (BODY) VALUES ('gamma')"));
  Rows r;
  KOLT_ASSERT_OK(readSql(*conn_, "SELECT BODY FROM " + owner + ".NOTES WHERE NOTES MATCH 'alpha'", r));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][0].toText(), "alpha beta");
  KOLT_EXPECT_OK(conn_->rollback());
}

// A catalog several users share on PostgreSQL: with the grants the README
// names, each user stores, replaces and deletes only the forms of owners
// they may act for, and changes only the packages they bound; the
// product's own sections, which every user runs, no one but the catalog's
// owner. The server holds these rules, whatever a program asks first.
TEST(PostgresCatalog, EachUserChangesOnlyWhatTheyMayActFor) {
  if (!postgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
  TestServer server(Engine::Postgres);
  std::unique_ptr<Connection> admin;
  KOLT_ASSERT_OK(server.connect(admin));
  KOLT_ASSERT_OK(admin->setAutoCommit(true));
  std::string base = server.owner();
  for (char& ch : base) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const std::string a = base + "_a", b = base + "_b", upperA = asciiUpper(a), upperB = asciiUpper(b);
  for (const std::string& role : {a, b}) {
    TestServer::run(*admin, "CREATE ROLE " + role + " LOGIN PASSWORD 'pw-" + role + "'");
    TestServer::run(*admin, "GRANT USAGE ON SCHEMA kolt TO " + role);
    TestServer::run(*admin, "GRANT SELECT ON ALL TABLES IN SCHEMA kolt TO " + role);
    TestServer::run(*admin, "GRANT INSERT, UPDATE, DELETE ON kolt.forms, kolt.formxml, kolt.packages, kolt.sections TO " +
                                role);
  }
  auto connectAs = [&](const std::string& role) {
    auto c = std::make_unique<Connection>(server.definition());
    EXPECT_TRUE(c->connect(role, "pw-" + role).ok());
    EXPECT_TRUE(c->setAutoCommit(true).ok());
    return c;
  };
  auto storeForm = [&](Connection& c, const std::string& owner) {
    return runSql(c, "INSERT INTO KOLT.FORMS (CATALOGID, OWNER, NAME, KIND, SEQ, DATA) VALUES (0, '" + owner +
                         "', 'SHARED', 3, 1, X'00')");
  };
  auto count = [&](const std::string& where) {
    Rows r;
    EXPECT_TRUE(readSql(*admin, "SELECT COUNT(*) FROM " + where, r).ok());
    return r.empty() ? -1 : r[0][0].asInt();
  };
  {
    auto userA = connectAs(a), userB = connectAs(b);
    KOLT_EXPECT_OK(storeForm(*userA, upperA));
    KOLT_EXPECT_SQLCODE(storeForm(*userA, upperB), -551);
    // B reads A's form and can neither replace nor delete it.
    Rows r;
    KOLT_EXPECT_OK(readSql(*userB, "SELECT COUNT(*) FROM KOLT.FORMS WHERE OWNER = '" + upperA + "'", r));
    EXPECT_EQ(r.empty() ? -1 : r[0][0].asInt(), 1);
    Status st = runSql(*userB, "UPDATE KOLT.FORMS SET DATA = X'01' WHERE OWNER = '" + upperA + "'");
    KOLT_EXPECT_OK(st);
    EXPECT_EQ(st.rowCount, 0);
    st = runSql(*userB, "DELETE FROM KOLT.FORMS WHERE OWNER = '" + upperA + "'");
    EXPECT_EQ(st.rowCount, 0);
    EXPECT_EQ(count("KOLT.FORMS WHERE OWNER = '" + upperA + "' AND DATA = X'00'"), 1);
    // The product's sections are no one's to change but the catalog owner's.
    const std::string product = "KOLT.SECTIONS WHERE COLLECTION = 'Sorvane' AND STMT = 'SELECT 1'";
    st = runSql(*userB, "UPDATE KOLT.SECTIONS SET STMT = 'SELECT 1' WHERE COLLECTION = 'Sorvane'");
    EXPECT_EQ(st.rowCount, 0);
    EXPECT_FALSE(runSql(*userB, "INSERT INTO KOLT.SECTIONS (COLLECTION, PACKAGE, TOKEN, SECTION, NATIVE, HOSTVARS, STMT) "
                                "SELECT COLLECTION, PACKAGE, TOKEN, 999, 1, '0:', 'SELECT 1' FROM KOLT.PACKAGES "
                                "WHERE COLLECTION = 'Sorvane'")
                     .ok());
    EXPECT_EQ(count(product), 0);
    // A package is its binder's: B binds one, A cannot replace its sections.
    PackageDefinition package{upperB, "PKG", "1234567890123456", {}};
    PackageSection section;
    section.section = 1;
    section.text = "SELECT 1 FROM SYSIBM.SYSDUMMY1";
    package.sections.push_back(section);
    KOLT_EXPECT_OK(userB->bindPackage(package, false));
    EXPECT_EQ(count("KOLT.PACKAGES WHERE COLLECTION = '" + upperB + "' AND BOUND_BY = '" + upperB + "'"), 1);
    package.sections[0].text = "SELECT 2 FROM SYSIBM.SYSDUMMY1";
    EXPECT_FALSE(userA->bindPackage(package, true).ok());
    st = runSql(*userA, "DELETE FROM KOLT.SECTIONS WHERE COLLECTION = '" + upperB + "'");
    EXPECT_EQ(st.rowCount, 0);
    EXPECT_EQ(count("KOLT.SECTIONS WHERE COLLECTION = '" + upperB + "' AND STMT LIKE 'SELECT 1%'"), 1);
    // Its binder replaces it.
    KOLT_EXPECT_OK(userB->bindPackage(package, true));
    EXPECT_EQ(count("KOLT.SECTIONS WHERE COLLECTION = '" + upperB + "' AND STMT LIKE 'SELECT 2%'"), 1);
  }
  {
    // A function of B's own schema, first on B's search path, that names
    // B as A does not make B one who may act for A.
    TestServer::run(*admin, "CREATE SCHEMA " + b + " AUTHORIZATION " + b);
    TestServer::run(*admin, "CREATE FUNCTION " + b + ".upper(name) RETURNS text LANGUAGE sql AS 'SELECT ''" + upperA +
                                "''::text'");
    TestServer::run(*admin, "ALTER FUNCTION " + b + ".upper(name) OWNER TO " + b);
    TestServer::run(*admin, "ALTER ROLE " + b + " SET search_path = " + b + ", pg_catalog");
    auto userB = connectAs(b);
    Status st = runSql(*userB, "UPDATE KOLT.FORMS SET DATA = X'02' WHERE OWNER = '" + upperA + "'");
    KOLT_EXPECT_OK(st);
    EXPECT_EQ(st.rowCount, 0);
    EXPECT_EQ(count("KOLT.FORMS WHERE OWNER = '" + upperA + "' AND DATA = X'00'"), 1);
    // Nor does the product's own question whether B may save as A.
    auto mayAct = userB->newStatement();
    mayAct->setStatic("Sorvane", "VYRP1", "3938973228655021", 66);
    for (int i = 0; i < 3; ++i) mayAct->addHostVariable().value.setText(ValueKind::Text, upperA);
    KOLT_ASSERT_OK(mayAct->open());
    EXPECT_TRUE(mayAct->fetch().noData());
  }
  {
    // B may create schemas: a schema named after A, who has none, does not
    // make B one who may act for A.
    TestServer::run(*admin, "GRANT CREATE ON DATABASE " + envOr("ORLUND_PG_DB", "postgres") + " TO " + b);
    auto userB = connectAs(b);
    KOLT_ASSERT_OK(runSql(*userB, "CREATE SCHEMA " + upperA));
    Status st = runSql(*userB, "UPDATE KOLT.FORMS SET DATA = X'03' WHERE OWNER = '" + upperA + "'");
    EXPECT_EQ(st.rowCount, 0) << describe(st);
    EXPECT_FALSE(storeForm(*userB, upperA).ok());
    TestServer::run(*admin, "DROP SCHEMA " + upperA);
    TestServer::run(*admin, "REVOKE CREATE ON DATABASE " + envOr("ORLUND_PG_DB", "postgres") + " FROM " + b);
    // A member of A's role acts for A.
    TestServer::run(*admin, "GRANT " + a + " TO " + b);
    st = runSql(*userB, "UPDATE KOLT.FORMS SET DATA = X'04' WHERE OWNER = '" + upperA + "'");
    EXPECT_EQ(st.rowCount, 1) << describe(st);
    TestServer::run(*admin, "REVOKE " + a + " FROM " + b);
  }
  TestServer::run(*admin, "DELETE FROM KOLT.FORMS WHERE OWNER IN ('" + upperA + "', '" + upperB + "')");
  TestServer::run(*admin, "DELETE FROM KOLT.SECTIONS WHERE COLLECTION IN ('" + upperA + "', '" + upperB + "')");
  TestServer::run(*admin, "DELETE FROM KOLT.PACKAGES WHERE COLLECTION IN ('" + upperA + "', '" + upperB + "')");
  for (const std::string& role : {a, b}) {
    TestServer::run(*admin, "DROP OWNED BY " + role);
    TestServer::run(*admin, "DROP ROLE " + role);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, EncryptionTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& i) {
                           return i.param == Engine::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace encryption_test
}  // namespace kolt::test
