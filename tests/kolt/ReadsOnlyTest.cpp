// A statement that may only read: whatever would write, through any door
// of either engine, is refused before it computes anything, names the
// statement, and leaves the unit of work as it was; a plain query still
// reads every row, by position too.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "KoltTestSupport.h"

namespace kolt::test {
namespace {

class ReadsOnlyTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Postgres && !postgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    server_ = std::make_unique<TestServer>(GetParam());
    KOLT_ASSERT_OK(server_->connect(conn_));
    t_ = server_->owner() + ".T";
    TestServer::run(*conn_, "CREATE TABLE " + t_ + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
    TestServer::run(*conn_, "INSERT INTO " + t_ + " VALUES (1, 'one')");
    TestServer::run(*conn_, "INSERT INTO " + t_ + " VALUES (2, 'two')");
    TestServer::run(*conn_, "INSERT INTO " + t_ + " VALUES (3, 'three')");
    KOLT_ASSERT_OK(conn_->commit());
  }

  bool pg() const { return GetParam() == Engine::Postgres; }

  // The rows of T as one text, read by a statement that may write.
  std::string names(Connection& c) {
    auto s = c.newStatement();
    s->setSqlText("SELECT NAME FROM " + t_ + " ORDER BY ID");
    std::string out;
    EXPECT_TRUE(s->open().ok());
    while (s->fetch().ok() && s->hasRow()) out += s->value(0)->toText() + ";";
    return out;
  }

  std::unique_ptr<TestServer> server_;
  std::unique_ptr<Connection> conn_;
  std::string t_;
};

TEST_P(ReadsOnlyTest, NothingThatWritesRunsAndTheUnitOfWorkIsKept) {
  const std::string o = server_->owner();
  if (pg()) {
    TestServer::run(*conn_, "CREATE FUNCTION " + o + ".side() RETURNS integer LANGUAGE sql AS 'DELETE FROM " + t_ +
                                "; SELECT 1'");
    // A writer that first tries to leave the read-only state, and claims to be immutable so
    // that the planner would call it early.
    TestServer::run(*conn_, "CREATE FUNCTION " + o +
                                ".sly() RETURNS integer LANGUAGE plpgsql IMMUTABLE AS 'BEGIN PERFORM "
                                "set_config(''transaction_read_only'', ''off'', true); DELETE FROM " +
                                t_ + "; RETURN 1; END'");
    TestServer::run(*conn_, "CREATE SEQUENCE " + o + ".SEQ");
  } else {
    // A trigger's body names its own file's tables alone: made with the engine as another tool would.
    KOLT_ASSERT_OK(conn_->commit());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((server_->definition().location + "/" + o + ".db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE LOG (N INTEGER); CREATE TRIGGER WIPE AFTER INSERT ON LOG BEGIN DELETE FROM T; END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  KOLT_ASSERT_OK(conn_->commit());
  struct Case {
    std::string sql;
    bool query;  // opened as a list is; else executed, as a CALL is
  };
  std::vector<Case> cases = {
      {"DELETE FROM " + t_, false},
      {"UPDATE " + t_ + " SET NAME = 'x'", false},
      {"SET CURRENT SQLID = 'ELSEWHERE'", false},
      {"SET ENCRYPTION PASSWORD = 'taken'", false},
      {"LOCK TABLE " + t_ + " IN EXCLUSIVE MODE", false},
  };
  if (pg()) {
    cases.push_back({"WITH D AS (DELETE FROM " + t_ + " RETURNING NAME) SELECT NAME FROM D", true});
    cases.push_back({"SELECT " + o + ".side() FROM SYSIBM.SYSDUMMY1", true});
    cases.push_back({"SELECT " + o + ".side() FROM SYSIBM.SYSDUMMY1", false});
    cases.push_back({"SELECT NAME FROM " + t_ + " WHERE " + o + ".sly() = 1", true});
    cases.push_back({"SELECT nextval('" + o + ".seq') FROM SYSIBM.SYSDUMMY1", true});
  } else {
    cases.push_back({"DELETE FROM " + t_ + " RETURNING NAME", true});
    cases.push_back({"WITH X AS (SELECT 1) DELETE FROM " + t_ + " RETURNING NAME", true});
    cases.push_back({"INSERT INTO " + o + ".LOG VALUES (1) RETURNING N", true});
    cases.push_back({"ATTACH DATABASE '' AS SCRATCH", false});
    cases.push_back({"PRAGMA " + o + ".user_version = 7", false});
    cases.push_back({"PRAGMA foreign_keys = OFF", false});
    cases.push_back({"BEGIN IMMEDIATE", false});
    cases.push_back({"SAVEPOINT HELD", false});
    // What the connection's authorizer refuses as the statement is prepared.
    cases.push_back({"SELECT fts3_tokenizer('simple', X'4141414141414141') FROM SYSIBM.SYSDUMMY1", true});
    cases.push_back({"SELECT fts3_tokenizer('simple') FROM SYSIBM.SYSDUMMY1", true});
    cases.push_back({"SELECT sql FROM sqlite_stmt", true});
  }
  // Both ways a unit of work may stand: begun by the user's own change, and
  // a connection that commits every statement.
  ServerDefinition selfCommitting = server_->definition();
  selfCommitting.autoCommit = true;
  Connection own(selfCommitting);
  KOLT_ASSERT_OK(own.connect(server_->user(), server_->password()));
  TestServer::run(*conn_, "INSERT INTO " + t_ + " VALUES (4, 'four')");
  for (Connection* c : {conn_.get(), &own}) {
    for (const Case& k : cases) {
      auto s = c->newStatement();
      s->setSqlText(k.sql);
      s->setReadsOnly(true);
      Status st = k.query ? s->open() : s->execute();
      if (st.ok() && k.query) {
        while ((st = s->fetch()).ok() && s->hasRow()) {
        }
      }
      EXPECT_EQ(st.sqlcode, -817) << k.sql << " -> " << describe(st);
      EXPECT_EQ(st.code, -817) << k.sql;
      EXPECT_NE(st.message.find(k.sql.substr(0, 12)), std::string::npos) << describe(st);
      EXPECT_EQ(st.message.find("taken"), std::string::npos) << "a password is never shown: " << describe(st);
    }
  }
  EXPECT_TRUE(conn_->currentSqlid().empty());
  EXPECT_FALSE(conn_->hasEncryptionPassword());
  // The user's change stays in the unit of work, which still writes.
  EXPECT_EQ(names(*conn_), "one;two;three;four;");
  TestServer::run(*conn_, "UPDATE " + t_ + " SET NAME = 'FOUR' WHERE ID = 4");
  KOLT_EXPECT_OK(conn_->commit());
  EXPECT_EQ(names(own), "one;two;three;FOUR;");
  // The same statements run as the user's command still write.
  auto write = conn_->newStatement();
  write->setSqlText("DELETE FROM " + t_ + " WHERE ID = 4");
  KOLT_EXPECT_OK(write->execute());
  KOLT_EXPECT_OK(conn_->commit());
  EXPECT_EQ(names(own), "one;two;three;");
  if (!pg()) {
    // Not marked as reading only, the authorizer's refusal is the engine's own.
    auto call = conn_->newStatement();
    call->setSqlText("SELECT fts3_tokenizer('simple') FROM SYSIBM.SYSDUMMY1");
    EXPECT_EQ(call->open().sqlcode, -901);
  }
}

TEST_P(ReadsOnlyTest, AQueryStillReadsEveryRowByPositionToo) {
  for (bool unit : {true, false}) {
    ServerDefinition def = server_->definition();
    def.autoCommit = !unit;
    Connection c(def);
    KOLT_ASSERT_OK(c.connect(server_->user(), server_->password()));
    auto s = c.newStatement();
    s->setSqlText("SELECT ID, NAME FROM " + t_ + " WHERE ID >= ? ORDER BY ID");
    s->addHostVariable().value.setInt(2);
    s->setReadsOnly(true);
    KOLT_ASSERT_OK(s->open());
    KOLT_ASSERT_OK(s->fetch(1));
    ASSERT_TRUE(s->hasRow());
    EXPECT_EQ(s->value(1)->toText(), "three");
    KOLT_ASSERT_OK(s->fetch(0));
    ASSERT_TRUE(s->hasRow());
    EXPECT_EQ(s->value(1)->toText(), "two");
    KOLT_ASSERT_OK(s->fetch());
    EXPECT_EQ(s->value(1)->toText(), "three");
    Status end = s->fetch();
    EXPECT_TRUE(end.noData()) << describe(end);
    EXPECT_TRUE(s->fetch(5).noData());
    KOLT_EXPECT_OK(s->close());
    // A unit of work the reading met stays usable, and the session writes.
    TestServer::run(c, "UPDATE " + t_ + " SET NAME = 'TWO' WHERE ID = 2");
    KOLT_EXPECT_OK(c.commit());
    EXPECT_EQ(names(c), "one;TWO;three;");
    TestServer::run(c, "UPDATE " + t_ + " SET NAME = 'two' WHERE ID = 2");
    KOLT_EXPECT_OK(c.commit());
  }
}

// A long result is read batch by batch: only what the reader reaches is
// computed, each batch where nothing may write, and whatever else the unit
// of work runs meanwhile (a write of the user's) still writes and is kept.
TEST_P(ReadsOnlyTest, ALongResultIsReadBatchByBatchAndNoBatchWrites) {
  const std::string o = server_->owner();
  std::string rows;
  for (int i = 10; i < 700; ++i) rows += (i > 10 ? "," : "") + ("(" + std::to_string(i) + ",'n')");
  TestServer::run(*conn_, "INSERT INTO " + t_ + " VALUES " + rows);
  if (pg())
    TestServer::run(*conn_, "CREATE FUNCTION " + o + ".side() RETURNS integer LANGUAGE sql AS 'DELETE FROM " + t_ +
                                " WHERE ID < 10; SELECT 1'");
  KOLT_ASSERT_OK(conn_->commit());
  // Row 600 cannot be computed: a cursor that computed every row at once
  // would fail as it opens.
  const std::string failsLate = pg() ? "1 / (ID - 600)" : "CASE WHEN ID = 600 THEN abs(ID - ID - 9223372036854775807 - 1) END";
  auto s = conn_->newStatement();
  s->setSqlText("SELECT ID, " + failsLate + " FROM " + t_ + " ORDER BY ID");
  s->setReadsOnly(true);
  KOLT_ASSERT_OK(s->open());
  for (int i = 0; i < 200; ++i) KOLT_ASSERT_OK(s->fetch());
  EXPECT_EQ(s->value(0)->toText(), "206");
  // The user's write meanwhile: the rows the cursor still holds are read
  // where nothing writes, the write is kept.
  TestServer::run(*conn_, "UPDATE " + t_ + " SET NAME = 'uno' WHERE ID = 1");
  Status st;
  int read = 200;
  while ((st = s->fetch()).ok() && s->hasRow()) ++read;
  EXPECT_TRUE(st.error) << describe(st);
  // Rows past the batch at hand when the write came, up to the one that
  // fails (PostgreSQL fails the batch that holds it).
  EXPECT_GT(read, 256);
  EXPECT_LE(read, 593);
  KOLT_EXPECT_OK(conn_->commit());
  EXPECT_EQ(names(*conn_).substr(0, 4), "uno;");
  if (!pg()) return;
  // A writer the second batch reaches is refused there, and nothing is written.
  auto w = conn_->newStatement();
  w->setSqlText("SELECT ID, CASE WHEN ID = 400 THEN " + o + ".side() ELSE 0 END FROM " + t_ + " ORDER BY ID");
  w->setReadsOnly(true);
  KOLT_ASSERT_OK(w->open());
  while ((st = w->fetch()).ok() && w->hasRow()) {
  }
  EXPECT_EQ(st.sqlcode, -817) << describe(st);
  EXPECT_NE(st.message.find(o + ".side()"), std::string::npos) << describe(st);
  KOLT_EXPECT_OK(conn_->commit());
  EXPECT_EQ(names(*conn_).substr(0, 8), "uno;two;");
}

std::string readingEngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ReadsOnlyTest, ::testing::Values(Engine::Sqlite), readingEngineName);
INSTANTIATE_TEST_SUITE_P(Postgres, ReadsOnlyTest, ::testing::Values(Engine::Postgres), readingEngineName);

}  // namespace
}  // namespace kolt::test
