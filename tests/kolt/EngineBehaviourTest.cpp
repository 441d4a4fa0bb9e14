// The component's behaviour, written once and run on every engine: the
// Sqlite instances always, the Postgres instances when ORLUND_PG_HOST names
// the test server. Each test works under an owner of its own.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "../ExclusiveFileHolder.h"
#include "KoltTestSupport.h"
#include "kolt/HostVariable.h"
#include "kolt/ProductPackage.h"
#include "kolt/SectionTables.h"

namespace kolt::test {
namespace {

using Rows = std::vector<std::vector<Value>>;

class EngineTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Postgres && !postgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    server_ = std::make_unique<TestServer>(GetParam());
    KOLT_ASSERT_OK(server_->connect(conn_));
    owner_ = server_->owner();
  }
  void TearDown() override {
    conn_.reset();
    server_.reset();
  }

  bool pg() const { return GetParam() == Engine::Postgres; }
  std::string q(const std::string& table) const { return owner_ + "." + table; }
  void run(const std::string& sql) { TestServer::run(*conn_, sql); }

  // All rows of a query, or a test failure.
  Rows rows(const std::string& sql) {
    auto s = conn_->newStatement();
    s->setSqlText(sql);
    Rows out;
    Status st = s->open();
    EXPECT_TRUE(st.ok()) << sql << " -> " << describe(st);
    if (!st.ok()) return out;
    while ((st = s->fetch()).ok() && !st.noData()) {
      std::vector<Value> r;
      for (std::size_t i = 0; i < s->columns().size(); ++i) r.push_back(*s->value(i));
      out.push_back(r);
    }
    EXPECT_TRUE(st.ok()) << describe(st);
    return out;
  }

  std::int64_t count(const std::string& table) {
    Rows r = rows("SELECT COUNT(*) FROM " + q(table));
    return r.empty() ? -1 : r[0][0].asInt();
  }

  std::unique_ptr<TestServer> server_;
  std::unique_ptr<Connection> conn_;
  std::string owner_;
};

TEST_P(EngineTest, DescribesEveryTypeCode) {
  run("CREATE TABLE " + q("ALLTYPES") +
      " (C_DATE DATE NOT NULL, C_TIME TIME, C_TS TIMESTAMP, C_BLOB BLOB(1M), C_CLOB CLOB(1M), C_DBCLOB DBCLOB(1M), "
      "C_VARCHAR VARCHAR(20) NOT NULL, C_CHAR CHAR(10), C_LONGVARCHAR LONG VARCHAR, C_VARGRAPHIC VARGRAPHIC(12), "
      "C_GRAPHIC GRAPHIC(3), C_LONGVARGRAPHIC LONG VARGRAPHIC, C_FLOAT FLOAT, C_DECIMAL DECIMAL(7,2), C_BIGINT BIGINT, "
      "C_INTEGER INTEGER NOT NULL, C_SMALLINT SMALLINT, C_NUMERIC NUMERIC(9,3), C_BIT CHAR(8) FOR BIT DATA)");
  constexpr int kLob = 1073741823;
  struct Row {
    const char* name;
    int sqlite, postgres;  // an engine without a type of its own reports the nearest
    int sqliteLength, postgresLength, precision, scale, sqliteCcsid, postgresCcsid;
  } expected[] = {
      {"C_DATE", 384, 384, 10, 10, 0, 0, 0, 0},
      {"C_TIME", 389, 389, 8, 8, 0, 0, 0, 0},
      {"C_TS", 393, 393, 26, 26, 0, 0, 0, 0},
      {"C_BLOB", 405, 405, 1048576, kLob, 0, 0, -1, -1},
      {"C_CLOB", 409, 409, 1048576, kLob, 0, 0, 1208, 1208},
      {"C_DBCLOB", 413, 413, 1048576, kLob, 0, 0, 1208, 1208},
      {"C_VARCHAR", 448, 448, 20, 20, 0, 0, 1208, 1208},
      {"C_CHAR", 453, 453, 10, 10, 0, 0, 1208, 1208},
      {"C_LONGVARCHAR", 457, 457, 32700, 32700, 0, 0, 1208, 1208},
      {"C_VARGRAPHIC", 465, 449, 12, 12, 0, 0, 1208, 1208},
      {"C_GRAPHIC", 469, 453, 3, 3, 0, 0, 1208, 1208},
      {"C_LONGVARGRAPHIC", 473, 473, 16350, 16350, 0, 0, 1208, 1208},
      {"C_FLOAT", 481, 481, 8, 8, 53, 0, 0, 0},
      {"C_DECIMAL", 485, 485, 7, 7, 7, 2, 0, 0},
      {"C_BIGINT", 493, 493, 8, 8, 19, 0, 0, 0},
      {"C_INTEGER", 496, 496, 4, 4, 10, 0, 0, 0},
      {"C_SMALLINT", 501, 501, 2, 2, 5, 0, 0, 0},
      {"C_NUMERIC", 505, 485, 9, 9, 9, 3, 0, 0},
      {"C_BIT", 453, 449, 8, 8, 0, 0, -1, -1},
  };
  auto s = conn_->newStatement();
  s->setSqlText("SELECT A.*, C_INTEGER + 1 AS EXPR FROM " + q("ALLTYPES") + " A");
  KOLT_ASSERT_OK(s->prepare());
  const auto& cols = s->columns();
  ASSERT_EQ(cols.size(), std::size(expected) + 1);
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Row& e = expected[i];
    const ColumnInfo& c = cols[i];
    EXPECT_EQ(c.name, e.name);
    EXPECT_EQ(c.sqlType, pg() ? e.postgres : e.sqlite) << e.name;
    EXPECT_EQ(c.length, pg() ? e.postgresLength : e.sqliteLength) << e.name;
    EXPECT_EQ(c.precision, e.precision) << e.name;
    EXPECT_EQ(c.scale, e.scale) << e.name;
    EXPECT_EQ(c.ccsid, pg() ? e.postgresCcsid : e.sqliteCcsid) << e.name;
    EXPECT_EQ(c.owner, owner_) << e.name;
    EXPECT_EQ(c.table, "ALLTYPES") << e.name;
    int b = baseType(c.sqlType);
    EXPECT_EQ(c.blob, b == kBlob) << e.name;
    EXPECT_EQ(c.clob, b == kClob) << e.name;
    EXPECT_EQ(c.dbclob, b == kDbclob) << e.name;
    EXPECT_FALSE(c.typeName.empty()) << e.name;
    EXPECT_EQ(c.isCharacter(), b == kVarchar || b == kChar || b == kLongVarchar || b == kVargraphic ||
                                   b == kGraphic || b == kLongVargraphic)
        << e.name;
  }
  // Types read back as they were made, not the way the embedded engine
  // stores them.
  if (!pg()) {
    const std::map<std::string, std::string> made = {
        {"C_DECIMAL", "DECIMAL(7,2)"},          {"C_NUMERIC", "NUMERIC(9,3)"},
        {"C_VARGRAPHIC", "VARGRAPHIC(12)"},     {"C_GRAPHIC", "GRAPHIC(3)"},
        {"C_LONGVARGRAPHIC", "LONG VARGRAPHIC"}, {"C_BIT", "CHAR(8) FOR BIT DATA"},
    };
    for (const ColumnInfo& c : cols) {
      if (made.count(c.name)) {
        EXPECT_EQ(c.typeName, made.at(c.name)) << c.name;
      }
    }
  }
  // An expression has no table and accepts NULL.
  EXPECT_EQ(cols.back().name, "EXPR");
  EXPECT_TRUE(cols.back().table.empty());
  EXPECT_TRUE(isNullableType(cols.back().sqlType));
  if (pg()) {
    // The server's own row identifier.
    auto id = conn_->newStatement();
    id->setSqlText("SELECT ctid FROM " + q("ALLTYPES"));
    KOLT_ASSERT_OK(id->prepare());
    EXPECT_EQ(id->columns()[0].sqlType, kRowid);
    EXPECT_EQ(id->columns()[0].ccsid, -1);
  }
}

TEST_P(EngineTest, UpdatableCursorUpdatesAndDeletesWhereCurrentOf) {
  run("CREATE TABLE " + q("EMP") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), PAY DECIMAL(7,2))");
  for (int i = 1; i <= 4; ++i)
    run("INSERT INTO " + q("EMP") + " VALUES (" + std::to_string(i) + ", 'N" + std::to_string(i) + "', 100.50)");
  KOLT_ASSERT_OK(conn_->commit());

  auto cur = conn_->newStatement();
  cur->setSqlText("SELECT ID, NAME FROM " + q("EMP") + " WHERE ID > ? ORDER BY ID FOR UPDATE OF NAME, PAY");
  cur->addHostVariable().setInteger(0);
  KOLT_ASSERT_OK(cur->open());
  ASSERT_EQ(cur->columns().size(), 2u);  // the row identity stays hidden
  KOLT_ASSERT_OK(cur->fetch());
  EXPECT_EQ(cur->value(0)->asInt(), 1);

  auto upd = conn_->newStatement();
  upd->setSqlText("UPDATE " + q("EMP") + " SET NAME = ?, PAY = PAY + 1 WHERE CURRENT OF " + cur->cursorName());
  upd->addHostVariable().setVarchar("first");
  Status st = upd->execute();
  KOLT_ASSERT_OK(st);
  EXPECT_EQ(st.rowCount, 1);
  // A second change of the same row finds it although its identity moved.
  upd->hostVariables()[0].setVarchar("again");
  st = upd->execute();
  KOLT_ASSERT_OK(st);
  EXPECT_EQ(st.rowCount, 1);

  KOLT_ASSERT_OK(cur->fetch());
  EXPECT_EQ(cur->value(0)->asInt(), 2);
  auto del = conn_->newStatement();
  del->setSqlText("DELETE FROM " + q("EMP") + " WHERE CURRENT OF " + cur->cursorName());
  KOLT_EXPECT_OK(del->execute());
  KOLT_EXPECT_SQLCODE(del->execute(), -508);  // the cursor no longer stands on a row
  KOLT_ASSERT_OK(cur->close());
  KOLT_EXPECT_SQLCODE(upd->execute(), -504);  // the cursor is closed
  KOLT_ASSERT_OK(conn_->commit());

  Rows r = rows("SELECT ID, NAME, PAY FROM " + q("EMP") + " ORDER BY ID");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0][1].str(), "again");
  EXPECT_EQ(r[0][2].str(), "102.50");
  EXPECT_EQ(r[1][0].asInt(), 3);

  // A view has no row identity: its cursor reads, but cannot change rows.
  run("CREATE VIEW " + q("EMPV") + " AS SELECT ID, NAME FROM " + q("EMP"));
  auto view = conn_->newStatement();
  view->setSqlText("SELECT ID, NAME FROM " + q("EMPV") + " FOR UPDATE OF NAME");
  KOLT_ASSERT_OK(view->open());
  KOLT_ASSERT_OK(view->fetch());
  auto updView = conn_->newStatement();
  updView->setSqlText("UPDATE " + q("EMPV") + " SET NAME = 'v' WHERE CURRENT OF " + view->cursorName());
  KOLT_EXPECT_SQLCODE(updView->execute(), -510);
  KOLT_ASSERT_OK(view->close());

  // A read-only cursor refuses positioned changes.
  auto ro = conn_->newStatement();
  ro->setSqlText("SELECT ID FROM " + q("EMP") + " FOR UPDATE OF NAME");
  ro->setReadOnly(true);
  KOLT_ASSERT_OK(ro->open());
  KOLT_ASSERT_OK(ro->fetch());
  auto upd2 = conn_->newStatement();
  upd2->setSqlText("UPDATE " + q("EMP") + " SET NAME = 'x' WHERE CURRENT OF " + ro->cursorName());
  KOLT_EXPECT_SQLCODE(upd2->execute(), -510);
}

// A fetched row's values are those it had at the fetch, whatever another
// statement of the connection does to it before they are asked for, and
// the cursor goes on from where it stood.
TEST_P(EngineTest, AFetchedRowKeepsItsValuesWhileOtherStatementsChangeIt) {
  run("CREATE TABLE " + q("KEEP") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), D DATE)");
  for (int i = 1; i <= 3; ++i)
    run("INSERT INTO " + q("KEEP") + " VALUES (" + std::to_string(i) + ", 'N" + std::to_string(i) + "', '2024-02-2" +
        std::to_string(i) + "')");
  KOLT_ASSERT_OK(conn_->commit());
  auto cur = conn_->newStatement();
  cur->setSqlText("SELECT ID, NAME, D FROM " + q("KEEP") + " ORDER BY ID");
  KOLT_ASSERT_OK(cur->open());
  const std::string changes[] = {
      "UPDATE " + q("KEEP") + " SET NAME = 'changed', D = '2000-01-01' WHERE ID = 1",
      "DELETE FROM " + q("KEEP") + " WHERE ID = 2",
  };
  for (int i = 1; i <= 2; ++i) {
    KOLT_ASSERT_OK(cur->fetch());
    run(changes[i - 1]);
    EXPECT_EQ(cur->value(0)->asInt(), i);
    EXPECT_EQ(cur->value(1)->str(), "N" + std::to_string(i));
    EXPECT_EQ(cur->value(2)->str(), "2024-02-2" + std::to_string(i));
  }
  KOLT_ASSERT_OK(cur->fetch());
  EXPECT_EQ(cur->value(0)->asInt(), 3);
  KOLT_ASSERT_OK(cur->close());
  KOLT_ASSERT_OK(conn_->rollback());
}

TEST_P(EngineTest, APositionedChangeNeverReachesARowThatTookTheSlotOfTheCursorsRow) {
  // No key: the cursor remembers the row's physical identity.
  run("CREATE TABLE " + q("SLOT") + " (ID INTEGER NOT NULL, NAME VARCHAR(20))");
  for (int i = 1; i <= 3; ++i) run("INSERT INTO " + q("SLOT") + " VALUES (" + std::to_string(i) + ", 'old')");
  KOLT_ASSERT_OK(conn_->commit());
  ServerDefinition d = server_->definition();
  d.autoCommit = true;  // the engine vacuums only outside a unit of work
  Connection other(d);
  KOLT_ASSERT_OK(other.connect(server_->user(), server_->password()));

  for (const char* change : {"UPDATE " "%T SET NAME = 'changed'", "DELETE FROM %T"}) {
    std::string text = change;
    text.replace(text.find("%T"), 2, q("SLOT"));
    SCOPED_TRACE(text);
    auto cur = conn_->newStatement();
    cur->setSqlText("SELECT ID, NAME FROM " + q("SLOT") + " ORDER BY ID DESC FOR UPDATE OF NAME");
    cur->setWithHold(true);
    KOLT_ASSERT_OK(cur->open());
    KOLT_ASSERT_OK(cur->fetch());
    const std::int64_t fetched = cur->value(0)->asInt();
    KOLT_ASSERT_OK(conn_->commit());  // a held cursor keeps no row lock

    // Another user deletes the row; a new row takes its place in the table.
    TestServer::run(other, "DELETE FROM " + q("SLOT") + " WHERE ID = " + std::to_string(fetched));
    if (pg()) TestServer::run(other, "VACUUM " + q("SLOT"));
    TestServer::run(other, "INSERT INTO " + q("SLOT") + " VALUES (" + std::to_string(fetched + 10) + ", 'new')");

    auto positioned = conn_->newStatement();
    positioned->setSqlText(text + " WHERE CURRENT OF " + cur->cursorName());
    Status st = positioned->execute();
    if (pg()) {
      KOLT_EXPECT_SQLCODE(st, 100);
      EXPECT_FALSE(st.error);
      EXPECT_EQ(st.rowCount, 0);
      KOLT_ASSERT_OK(cur->close());
    } else {
      // The embedded engine's cursor read its rows at open: once another user
      // has written, a rowid may name a newcomer, so no change goes through it.
      KOLT_EXPECT_SQLCODE(st, -911);
    }
    KOLT_ASSERT_OK(conn_->commit());
    Rows r = rows("SELECT NAME FROM " + q("SLOT") + " WHERE ID = " + std::to_string(fetched + 10));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0].str(), "new");
  }
}

TEST_P(EngineTest, QuotedColumnNamesAreReadBackByTheEngine) {
  run("CREATE TABLE " + q("QN") + " (\"ORDER\" INTEGER, \"SELECT\" INTEGER, \"user\" INTEGER, NAME INTEGER, "
      "\"ORDER NO\" INTEGER, \"Mixed\" INTEGER, \"A\"\"B\" INTEGER)");
  run("INSERT INTO " + q("QN") + " VALUES (1, 2, 3, 4, 5, 6, 7)");
  const char* expected[] = {"\"ORDER\"", "\"SELECT\"", "\"user\"", "NAME", "\"ORDER NO\"", "\"Mixed\"", "\"A\"\"B\""};
  auto s = conn_->newStatement();
  s->setSqlText("SELECT * FROM " + q("QN"));
  KOLT_ASSERT_OK(s->prepare());
  ASSERT_EQ(s->columns().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    std::string quoted = s->columns()[i].quotedName('"');
    EXPECT_EQ(quoted, expected[i]);
    // What the system writes with the quoted name finds the column.
    Rows r = rows("SELECT T." + quoted + " FROM " + q("QN") + " T WHERE " + quoted + " = " + std::to_string(i + 1));
    EXPECT_EQ(r.size(), 1u) << quoted;
  }
  // The engine's own keyword list is used, not a fixed one.
  ASSERT_NE(s->reservedWords(), nullptr);
  EXPECT_TRUE(s->reservedWords()->count("FROM"));
  EXPECT_FALSE(s->reservedWords()->count("EMPNO"));
}

TEST_P(EngineTest, NamesAreReachedAsTheSystemFoldsThemWhateverTheEngineMisreads) {
  // "UPT" and UPT are one name to the system, and EMP# and @CODE plain names.
  run("CREATE TABLE " + owner_ + ".\"UPT\" (\"COL\" INTEGER NOT NULL PRIMARY KEY, EMP# INTEGER, @CODE INTEGER, "
      "\"low\" INTEGER)");
  run("INSERT INTO " + q("UPT") + " (COL, EMP#, @CODE, \"low\") VALUES (1, 2, 7, 4)");
  run("INSERT INTO " + q("upt") + " (\"COL\", emp#, @code, \"low\") VALUES (2, 3, 8, 5)");
  KOLT_ASSERT_OK(conn_->commit());
  Rows n = rows("SELECT COUNT(*) FROM " + q("UPT") + " WHERE @CODE = 7");
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0][0].asInt(), 1);

  auto s = conn_->newStatement();
  s->setSqlText("SELECT * FROM " + owner_ + ".\"UPT\"");
  KOLT_ASSERT_OK(s->prepare());
  const char* expected[] = {"COL", "\"EMP#\"", "\"@CODE\"", "\"low\""};
  ASSERT_EQ(s->columns().size(), std::size(expected));
  EXPECT_EQ(s->columns()[0].table, "UPT");
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const std::string quoted = s->columns()[i].quotedName('"');
    EXPECT_EQ(quoted, expected[i]);
    EXPECT_EQ(rows("SELECT " + quoted + " FROM " + q("UPT") + " WHERE " + quoted + " IS NOT NULL").size(), 2u) << quoted;
  }

  // The catalog answers the same names.
  auto keys = conn_->newStatement();
  keys->setStatic("Sorvane", kProductPackage, kProductToken, 95);
  keys->addHostVariable().setVarchar(owner_);
  keys->addHostVariable().setVarchar("UPT");
  KOLT_ASSERT_OK(keys->open());
  KOLT_ASSERT_OK(keys->fetch());
  EXPECT_EQ(keys->value(0)->toText(), "COL");
  KOLT_EXPECT_SQLCODE(keys->fetch(), 100);
  Rows tables = rows("SELECT TABLE_NAME FROM " + owner_ + ".SYSCST WHERE CONSTRAINT_TYPE = 'PRIMARY KEY'");
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0][0].toText(), "UPT");
}

TEST_P(EngineTest, FetchesRowsByPosition) {
  run("CREATE TABLE " + q("SEQ") + " (N INTEGER NOT NULL)");
  auto ins = conn_->newStatement();
  ins->setSqlText("INSERT INTO " + q("SEQ") + " (N) VALUES (?)");
  ins->addHostVariable();
  for (int i = 0; i < 600; ++i) {  // more than one engine batch
    ins->hostVariables()[0].setInteger(i);
    KOLT_ASSERT_OK(ins->execute());
  }
  KOLT_ASSERT_OK(conn_->commit());
  for (bool scrollable : {true, false}) {
    SCOPED_TRACE(scrollable ? "scrollable" : "forward only");
    auto s = conn_->newStatement();
    s->setSqlText("SELECT N FROM " + q("SEQ") + " ORDER BY N");
    s->setScrollable(scrollable);
    KOLT_ASSERT_OK(s->open());
    struct Step {
      std::int64_t position;
      int sqlcode;
    } steps[] = {{5, 0}, {2, 0}, {2, 0}, {300, 0}, {-1, 0}, {10, 0}, {599, 0}, {600, 100}, {0, 0}, {-1, 0}};
    std::int64_t expect = -1;
    for (const Step& step : steps) {
      Status st = s->fetch(step.position);
      KOLT_EXPECT_SQLCODE(st, step.sqlcode) << "position " << step.position;
      expect = step.position == -1 ? expect + 1 : step.position;
      if (step.sqlcode == 0) {
        ASSERT_NE(s->value(0), nullptr);
        EXPECT_EQ(s->value(0)->asInt(), expect) << "position " << step.position;
      } else {
        EXPECT_EQ(s->value(0), nullptr);
      }
    }
    KOLT_ASSERT_OK(s->close());
  }
}

TEST_P(EngineTest, CursorWithHoldSurvivesCommit) {
  run("CREATE TABLE " + q("H") + " (N INTEGER)");
  for (int i = 0; i < 3; ++i) run("INSERT INTO " + q("H") + " VALUES (" + std::to_string(i) + ")");
  KOLT_ASSERT_OK(conn_->commit());
  auto held = conn_->newStatement();
  held->setSqlText("SELECT N FROM " + q("H") + " ORDER BY N");
  held->setWithHold(true);
  auto plain = conn_->newStatement();
  plain->setSqlText("SELECT N FROM " + q("H") + " ORDER BY N");
  KOLT_ASSERT_OK(held->open());
  KOLT_ASSERT_OK(plain->open());
  KOLT_ASSERT_OK(held->fetch());
  KOLT_ASSERT_OK(plain->fetch());
  run("INSERT INTO " + q("H") + " VALUES (99)");
  KOLT_ASSERT_OK(conn_->commit());
  KOLT_ASSERT_OK(held->fetch());
  EXPECT_EQ(held->value(0)->asInt(), 1);
  KOLT_EXPECT_SQLCODE(plain->fetch(), -501);
  EXPECT_EQ(count("H"), 4);
}

// A locator stands for its value until the unit of work ends, and its
// number is never given again.
TEST_P(EngineTest, LocatorsHoldTheirValuesUntilTheUnitOfWorkEnds) {
  std::vector<std::int64_t> first;
  for (int i = 0; i < 300; ++i) first.push_back(conn_->makeLocator(Value::text("v" + std::to_string(i))));
  Value out;
  for (int i : {0, 150, 299}) {
    KOLT_ASSERT_OK(conn_->locatorValue(first[static_cast<std::size_t>(i)], out));
    EXPECT_EQ(out.str(), "v" + std::to_string(i));
  }
  KOLT_ASSERT_OK(conn_->commit());
  const std::int64_t later = conn_->makeLocator(Value::text("later"));
  for (std::int64_t gone : {first.front(), first.back(), std::int64_t(0), std::int64_t(-1), later + 1})
    KOLT_EXPECT_SQLCODE(conn_->locatorValue(gone, out), -423);
  KOLT_ASSERT_OK(conn_->locatorValue(later, out));
  EXPECT_EQ(out.str(), "later");
  KOLT_ASSERT_OK(conn_->rollback());
  KOLT_EXPECT_SQLCODE(conn_->locatorValue(later, out), -423);
}

// A held cursor keeps its rows packed in blocks, the first few in memory
// and the rest in a file of its own: rows that straddle a block's end, rows
// larger than a block, rows that outgrow one twice, and thousands of small
// rows after them, come back as the cursor without hold reads them, forward
// and scrolled back and forth.
TEST_P(EngineTest, AHeldCursorGivesBackEveryRowAsReadWhateverItsSize) {
  run("CREATE TABLE " + q("HB") +
      " (ID INTEGER NOT NULL, A VARCHAR(100000), B VARCHAR(100000), N INTEGER, F FLOAT, DE DECIMAL(7,2), DT DATE)");
  // Text lengths per row: small, near and past the 64 KB block, and two
  // columns each past it.
  const std::vector<std::pair<int, int>> sizes = {{0, 0},       {10, 3},      {30000, 0},  {30000, 5000},
                                                  {70000, 0},   {5, 1},       {70000, 70000}, {65530, 1},
                                                  {40000, 40000}, {1, 1}};
  for (std::size_t i = 0; i < 30; ++i) {
    const auto [a, b] = sizes[i % sizes.size()];
    auto text = [&](int n, char from) {
      std::string t(static_cast<std::size_t>(n), ' ');
      for (int k = 0; k < n; ++k) t[static_cast<std::size_t>(k)] = static_cast<char>(from + (k + int(i)) % 26);
      return "'" + t + "'";
    };
    const std::string id = std::to_string(i);
    run("INSERT INTO " + q("HB") + " VALUES (" + id + ", " + (i % 7 == 3 ? "NULL" : text(a, 'a')) + ", " +
        text(b, 'A') + ", " + (i % 4 ? id : "NULL") + ", " + id + ".25, " + id + ".5, " +
        (i % 5 ? "'2026-12-" + std::to_string(10 + i % 18) + "'" : "NULL") + ")");
  }
  for (int i = 30; i < 3030; i += 500) {
    std::string values;
    for (int k = i; k < i + 500; ++k)
      values += (k > i ? ", (" : "(") + std::to_string(k) + ", 'row " + std::to_string(k) + "', NULL, " +
                std::to_string(k) + ", 0.5, 1.25, NULL)";
    run("INSERT INTO " + q("HB") + " VALUES " + values);
  }
  KOLT_ASSERT_OK(conn_->commit());
  const std::string sql = "SELECT ID, A, B, N, F, DE, DT FROM " + q("HB") + " ORDER BY ID";
  const Rows expected = rows(sql);
  ASSERT_EQ(expected.size(), 3030u);
  auto held = conn_->newStatement();
  held->setSqlText(sql);
  held->setWithHold(true);
  held->setScrollable(true);
  KOLT_ASSERT_OK(held->open());
  auto same = [&](std::size_t at) {
    for (std::size_t c = 0; c < expected[at].size(); ++c)
      ASSERT_TRUE(*held->value(c) == expected[at][c]) << "row " << at << " column " << c;
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    KOLT_ASSERT_OK(held->fetch());
    same(i);
  }
  EXPECT_TRUE(held->fetch().noData());
  for (std::int64_t at : {6, 0, 29, 7, 4, 3029, 1500, 1501, 31, 30, 2999, 3000, 12}) {
    KOLT_ASSERT_OK(held->fetch(at));
    same(static_cast<std::size_t>(at));
  }
  KOLT_EXPECT_OK(held->close());
}

TEST_P(EngineTest, AHeldCursorWhoseLaterRowFailsDoesNotFailTheCommit) {
  // N = 0..999 in the order the rows are read; the server computes what a
  // held cursor has not delivered yet (past its first batch) at the commit.
  run("CREATE TABLE " + q("D") + " (N INTEGER NOT NULL)");
  for (int i = 0; i < 10; ++i) run("INSERT INTO " + q("D") + " VALUES (" + std::to_string(i) + ")");
  run("CREATE TABLE " + q("HF") + " (N INTEGER NOT NULL)");
  run("INSERT INTO " + q("HF") + " (N) SELECT A.N * 100 + B.N * 10 + C.N FROM " + q("D") + " A, " + q("D") +
      " B, " + q("D") + " C ORDER BY 1");
  run("CREATE TABLE " + q("HW") + " (N INTEGER)");
  KOLT_ASSERT_OK(conn_->commit());
  for (bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "row 400 fails" : "every row computes");
    auto held = conn_->newStatement();
    held->setSqlText("SELECT N, 1 / (N - " + std::string(failing ? "400" : "5000") + ") FROM " + q("HF"));
    held->setWithHold(true);
    KOLT_ASSERT_OK(held->open());
    KOLT_ASSERT_OK(held->fetch());
    run("INSERT INTO " + q("HW") + " VALUES (1)");
    KOLT_ASSERT_OK(conn_->commit());
    // The cursor goes on from where it stood, up to the rows that failed.
    int n = 1;
    Status st;
    while ((st = held->fetch()).ok() && !st.noData()) {
      ASSERT_EQ(held->value(0)->asInt(), n);
      ++n;
    }
    if (failing && pg()) {
      KOLT_EXPECT_SQLCODE(st, -802);
      EXPECT_GE(n, 256);
      EXPECT_LE(n, 400);
    } else {
      EXPECT_TRUE(st.noData()) << describe(st);
      EXPECT_EQ(n, 1000);
    }
    KOLT_EXPECT_OK(held->close());
    run("INSERT INTO " + q("HW") + " VALUES (2)");
    KOLT_ASSERT_OK(conn_->commit());
  }
  EXPECT_EQ(count("HW"), 4);
}

TEST_P(EngineTest, HostVariablesOfEveryTypeRoundTrip) {
  run("CREATE TABLE " + q("HV") +
      " (K INTEGER, C CHAR(5), V VARCHAR(20), NU NUMERIC(9,3), DE DECIMAL(7,2), I INTEGER, B BIGINT, S SMALLINT, "
      "F FLOAT, D DATE, T TIME, TS TIMESTAMP, BY BLOB(1K))");
  auto ins = conn_->newStatement();
  ins->setSqlText("INSERT INTO " + q("HV") + " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  auto& v = ins->hostVariables();
  v.resize(13);
  KOLT_ASSERT_OK(v[0].setInteger(1));
  KOLT_ASSERT_OK(v[1].setChar("ab"));
  KOLT_ASSERT_OK(v[2].setVarchar("héllo wörld"));
  KOLT_ASSERT_OK(v[3].setNumeric("123456.789", 9, 3));
  KOLT_ASSERT_OK(v[4].setDecimal("-12.5", 7, 2));
  KOLT_ASSERT_OK(v[5].setInteger(-7));
  KOLT_ASSERT_OK(v[6].setBigint(9000000000LL));
  KOLT_ASSERT_OK(v[7].setSmallint(32000));
  KOLT_ASSERT_OK(v[8].setFloat(2.5));
  KOLT_ASSERT_OK(v[9].setDate("2024-02-29"));
  KOLT_ASSERT_OK(v[10].setTime("13.05.09"));
  KOLT_ASSERT_OK(v[11].setTimestamp("2024-02-29-13.05.09.123456"));
  std::string bytes("\x00\x01\xfe\xff", 4);
  KOLT_ASSERT_OK(v[12].setBytes(bytes, 404));
  KOLT_ASSERT_OK(ins->execute());
  // The same row with every value NULL, and a locator standing for the bytes.
  KOLT_ASSERT_OK(v[0].setInteger(2));
  for (std::size_t i = 1; i < 12; ++i) v[i].setNull(v[i].sqlType);
  KOLT_ASSERT_OK(v[12].setLocator(960, conn_->makeLocator(Value::bytes(bytes))));
  KOLT_ASSERT_OK(ins->execute());

  Rows r = rows("SELECT C, V, NU, DE, I, B, S, F, D, T, TS, BY FROM " + q("HV") + " ORDER BY K");
  ASSERT_EQ(r.size(), 2u);
  const auto& a = r[0];
  EXPECT_EQ(a[0].str().substr(0, 2), "ab");
  EXPECT_EQ(a[1].str(), "héllo wörld");
  EXPECT_EQ(a[2].kind(), ValueKind::Decimal);
  EXPECT_EQ(a[2].str(), "123456.789");
  EXPECT_EQ(a[3].str(), "-12.50");
  EXPECT_EQ(a[4].asInt(), -7);
  EXPECT_EQ(a[5].asInt(), 9000000000LL);
  EXPECT_EQ(a[6].asInt(), 32000);
  EXPECT_EQ(a[7].asDouble(), 2.5);
  EXPECT_EQ(a[8].kind(), ValueKind::Date);
  EXPECT_EQ(a[8].str(), "2024-02-29");
  EXPECT_EQ(a[9].kind(), ValueKind::Time);
  EXPECT_EQ(a[9].str(), "13.05.09");
  EXPECT_EQ(a[10].kind(), ValueKind::Timestamp);
  EXPECT_EQ(a[10].str(), "2024-02-29-13.05.09.123456");
  EXPECT_EQ(a[11].kind(), ValueKind::Bytes);
  EXPECT_EQ(a[11].str(), bytes);
  for (std::size_t i = 0; i < 11; ++i) EXPECT_TRUE(r[1][i].isNull()) << i;
  EXPECT_EQ(r[1][11].str(), bytes);

  // A marker whose type only its host variable tells.
  auto q2 = conn_->newStatement();
  q2->setSqlText("SELECT K FROM " + q("HV") + " WHERE ? IS NULL OR K = ? ORDER BY K");
  q2->addHostVariable().setInteger(1);
  q2->addHostVariable().setInteger(2);
  KOLT_ASSERT_OK(q2->open());
  KOLT_ASSERT_OK(q2->fetch());
  EXPECT_EQ(q2->value(0)->asInt(), 2);

  // Too few host variables, and an unknown locator.
  v.resize(12);
  KOLT_EXPECT_SQLCODE(ins->execute(), -313);
  v.resize(13);
  KOLT_ASSERT_OK(v[12].setLocator(960, 12345));
  KOLT_EXPECT_SQLCODE(ins->execute(), -423);
}

// Decimals of 31 digits keep every digit, compare and order by value, and add
// up exactly; two values that differ only in their last digit stay apart.
// Doubles come back as the very doubles written, whether their text is
// short enough to read by the quick way or not.
TEST_P(EngineTest, DoublesComeBackExactly) {
  const double values[] = {0.0, -0.0, 2.5, 1234.25, -1234.25, 0.1, -0.3, 0.30000000000000004, 1e15, 123456789012345.0,
                           999999999999999.9, 1234567890123456.0, 9007199254740993.0, 1e-7, 0.000123, 1e22, 1e23,
                           5e-324, 1.7976931348623157e308, 2.2250738585072014e-308, 100.0 / 3};
  run("CREATE TABLE " + q("DBL") + " (K INTEGER NOT NULL, F FLOAT)");
  auto ins = conn_->newStatement();
  ins->setSqlText("INSERT INTO " + q("DBL") + " VALUES (?, ?)");
  auto& v = ins->hostVariables();
  v.resize(2);
  int k = 0;
  for (double d : values) {
    KOLT_ASSERT_OK(v[0].setInteger(k++));
    KOLT_ASSERT_OK(v[1].setFloat(d));
    KOLT_ASSERT_OK(ins->execute());
  }
  Rows r = rows("SELECT F FROM " + q("DBL") + " ORDER BY K");
  ASSERT_EQ(r.size(), std::size(values));
  for (std::size_t i = 0; i < r.size(); ++i) {
    EXPECT_EQ(r[i][0].asDouble(), values[i]) << i;
    // The embedded engine keeps whole REAL values as integers, -0 as 0.
    EXPECT_EQ(std::signbit(r[i][0].asDouble()), std::signbit(values[i]) && (pg() || values[i] != 0)) << i;
  }
}

TEST_P(EngineTest, DecimalsKeepEveryDigit) {
  run("CREATE TABLE " + q("DX") + " (K INTEGER, A DECIMAL(31,2))");
  auto ins = conn_->newStatement();
  ins->setSqlText("INSERT INTO " + q("DX") + " VALUES (?, ?)");
  auto& v = ins->hostVariables();
  v.resize(2);
  const struct {
    int key;
    const char* value;
  } values[] = {{1, "12345678901234567890123456789.01"}, {2, "-0.05"}, {3, "9.1"}, {4, "100"},
                {6, "12345678901234567890123456789.00"}};
  for (const auto& r : values) {
    KOLT_ASSERT_OK(v[0].setInteger(r.key));
    KOLT_ASSERT_OK(v[1].setDecimal(r.value, 31, 2));
    KOLT_ASSERT_OK(ins->execute());
  }
  run("INSERT INTO " + q("DX") + " VALUES (5, 0.5)");

  Rows r = rows("SELECT K, A FROM " + q("DX") + " ORDER BY A");
  const std::pair<int, const char*> ordered[] = {{2, "-0.05"},
                                                 {5, "0.50"},
                                                 {3, "9.10"},
                                                 {4, "100.00"},
                                                 {6, "12345678901234567890123456789.00"},
                                                 {1, "12345678901234567890123456789.01"}};
  ASSERT_EQ(r.size(), std::size(ordered));
  for (std::size_t i = 0; i < r.size(); ++i) {
    EXPECT_EQ(r[i][0].asInt(), ordered[i].first) << i;
    EXPECT_EQ(r[i][1].kind(), ValueKind::Decimal) << i;
    EXPECT_EQ(r[i][1].str(), ordered[i].second) << i;
  }

  EXPECT_EQ(rows("SELECT K FROM " + q("DX") + " WHERE A > 9.5 ORDER BY K").size(), 3u);
  r = rows("SELECT K FROM " + q("DX") + " WHERE A = 9.1");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][0].asInt(), 3);
  auto eq = conn_->newStatement();
  eq->setSqlText("SELECT K FROM " + q("DX") + " WHERE A = ?");
  KOLT_ASSERT_OK(eq->addHostVariable().setDecimal("12345678901234567890123456789.01", 31, 2));
  KOLT_ASSERT_OK(eq->open());
  KOLT_ASSERT_OK(eq->fetch());
  EXPECT_EQ(eq->value(0)->asInt(), 1);
  KOLT_EXPECT_SQLCODE(eq->fetch(), 100);

  r = rows("SELECT SUM(A), MIN(A), MAX(A) FROM " + q("DX"));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][0].str(), "24691357802469135780246913687.56");
  EXPECT_EQ(r[0][1].str(), "-0.05");
  EXPECT_EQ(r[0][2].str(), "12345678901234567890123456789.01");
  // SUM of whole numbers stays a whole number, exact past the BIGINT range.
  r = rows("SELECT SUM(K) FROM " + q("DX"));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][0].asInt(), 21);
  run("CREATE TABLE " + q("BG") + " (B BIGINT)");
  run("INSERT INTO " + q("BG") + " VALUES (9000000000000000000)");
  run("INSERT INTO " + q("BG") + " VALUES (9000000000000000001)");
  r = rows("SELECT SUM(B) FROM " + q("BG"));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][0].toText(), "18000000000000000001");
}

// The shape of a value text: 'd' a digit, any other character itself.
bool hasShape(const std::string& text, std::string_view shape) {
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) return false;
  return true;
}

constexpr std::string_view kTimestampShape = "dddd-dd-dd-dd.dd.dd.dddddd";
constexpr std::string_view kTimeShape = "dd.dd.dd";
constexpr std::string_view kDateShape = "dddd-dd-dd";

TEST_P(EngineTest, DatesTimesAndTimestampsRoundTripInTheSystemsForms) {
  run("CREATE TABLE " + q("DT") + " (K INTEGER, D DATE, T TIME, TS TIMESTAMP)");
  struct Row {
    const char* date;
    const char* time;
    const char* timestamp;  // as written in the literal and as fetched
  } written[] = {
      {"2024-02-29", "00.00.00", "2024-02-29-00.00.00.000000"},  // leap day, midnight, zero fraction
      {"1999-12-31", "23.59.59", "1999-12-31-23.59.59.999999"},
      {"2001-01-01", "13.05.09", "2001-01-01-13.05.09.000123"},
      {"0001-01-01", "24.00.00", "9999-12-31-23.59.59.000001"},
  };
  int k = 0;
  for (const Row& r : written)
    run("INSERT INTO " + q("DT") + " VALUES (" + std::to_string(++k) + ", '" + r.date + "', '" + r.time + "', '" +
        r.timestamp + "')");
  // The same values through host variables, in the engines' forms and the system's.
  auto ins = conn_->newStatement();
  ins->setSqlText("INSERT INTO " + q("DT") + " VALUES (?, ?, ?, ?)");
  auto& v = ins->hostVariables();
  v.resize(4);
  KOLT_ASSERT_OK(v[0].setInteger(10));
  KOLT_ASSERT_OK(v[1].setDate("2024-02-29"));
  KOLT_ASSERT_OK(v[2].setTime("00:00:00"));
  KOLT_ASSERT_OK(v[3].setTimestamp("2024-02-29 00:00:00"));
  KOLT_ASSERT_OK(ins->execute());
  KOLT_ASSERT_OK(v[0].setInteger(11));
  KOLT_ASSERT_OK(v[2].setTime("23.59.59"));
  KOLT_ASSERT_OK(v[3].setTimestamp("1999-12-31-23.59.59.999999"));
  KOLT_ASSERT_OK(ins->execute());

  Rows got = rows("SELECT D, T, TS FROM " + q("DT") + " ORDER BY K");
  ASSERT_EQ(got.size(), std::size(written) + 2);
  for (std::size_t i = 0; i < std::size(written); ++i) {
    EXPECT_EQ(got[i][0].str(), written[i].date) << i;
    EXPECT_EQ(got[i][1].str(), written[i].time) << i;
    EXPECT_EQ(got[i][2].str(), written[i].timestamp) << i;
  }
  const Row fromHost[] = {{"2024-02-29", "00.00.00", "2024-02-29-00.00.00.000000"},
                          {"2024-02-29", "23.59.59", "1999-12-31-23.59.59.999999"}};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(got[4 + i][0].str(), fromHost[i].date) << i;
    EXPECT_EQ(got[4 + i][1].str(), fromHost[i].time) << i;
    EXPECT_EQ(got[4 + i][2].str(), fromHost[i].timestamp) << i;
  }
  // A literal finds the values a host variable stored, and the other way round.
  EXPECT_EQ(rows("SELECT K FROM " + q("DT") + " WHERE TS = '2024-02-29-00.00.00.000000' AND T = '00.00.00' "
                 "AND D = '2024-02-29' ORDER BY K").size(), 2u);
  auto sel = conn_->newStatement();
  sel->setSqlText("SELECT K FROM " + q("DT") + " WHERE TS = ? AND T = ? ORDER BY K");
  KOLT_ASSERT_OK(sel->addHostVariable().setTimestamp("1999-12-31-23.59.59.999999"));
  KOLT_ASSERT_OK(sel->addHostVariable().setTime("23.59.59"));
  KOLT_ASSERT_OK(sel->open());
  std::vector<std::int64_t> keys;
  for (Status st; (st = sel->fetch()).ok() && !st.noData();) keys.push_back(sel->value(0)->asInt());
  EXPECT_EQ(keys, (std::vector<std::int64_t>{2, 11}));
}

// A graphic pattern's wildcards are the full-width percent sign and low
// line; one after the escape character is the character itself, and a
// backslash escapes the same way on both engines.
TEST_P(EngineTest, GraphicPatternsMatchAlikeOnEveryEngine) {
  run("CREATE TABLE " + q("GP") + " (K INTEGER, G VARGRAPHIC(10))");
  const char* values[] = {("a\xEF\xBC\x85" "b"), "axb", "a_b", "ab", "a\\b"};
  for (int i = 0; i < int(std::size(values)); ++i)
    run("INSERT INTO " + q("GP") + " VALUES (" + std::to_string(i) + ", G'" + values[i] + "')");
  const struct {
    const char* pattern;
    std::vector<std::int64_t> keys;
  } cases[] = {
      {"G'a\xEF\xBC\xBF" "b'", {0, 1, 2, 4}},
      {"G'a\xEF\xBC\x85' ", {0, 1, 2, 3, 4}},
      {"G'a\\\xEF\xBC\x85" "b' ESCAPE '\\'", {0}},
      {"G'a\\_b' ESCAPE '\\'", {2}},
      {"G'a\\\\b' ESCAPE '\\'", {4}},
  };
  for (const auto& c : cases) {
    Rows r = rows("SELECT K FROM " + q("GP") + " WHERE G LIKE " + c.pattern + " ORDER BY K");
    std::vector<std::int64_t> keys;
    for (const auto& row : r) keys.push_back(row[0].asInt());
    EXPECT_EQ(keys, c.keys) << c.pattern;
  }
}

TEST_P(EngineTest, LiteralsHostVariablesAndCurrentTimestampCompare) {
  run("CREATE TABLE " + q("CMP") + " (K INTEGER, T TIME, TS TIMESTAMP)");
  run("INSERT INTO " + q("CMP") + " VALUES (1, '00.00.00', '2024-02-29-13.05.09.000010')");
  run("INSERT INTO " + q("CMP") + " VALUES (2, CURRENT TIME, CURRENT TIMESTAMP)");
  auto ins = conn_->newStatement();
  ins->setSqlText("INSERT INTO " + q("CMP") + " VALUES (3, ?, ?)");
  KOLT_ASSERT_OK(ins->addHostVariable().setTime("13.05.09"));
  KOLT_ASSERT_OK(ins->addHostVariable().setTimestamp("2024-02-29-13.05.09.000001"));
  KOLT_ASSERT_OK(ins->execute());
  run("INSERT INTO " + q("CMP") + " VALUES (4, '13.05.10', '2024-02-29-13.05.10.000000')");

  // Microseconds and seconds order the same whichever way the value came in.
  auto keys = [&](const std::string& where, bool hostVariable = false) {
    auto s = conn_->newStatement();
    s->setSqlText("SELECT K FROM " + q("CMP") + " WHERE " + where + " ORDER BY TS, K");
    if (hostVariable) {
      EXPECT_TRUE(s->addHostVariable().setTimestamp("2024-02-29-13.05.09.000005").ok());
    }
    std::vector<std::int64_t> out;
    Status st = s->open();
    EXPECT_TRUE(st.ok()) << where << " -> " << describe(st);
    while (st.ok() && (st = s->fetch()).ok() && !st.noData()) out.push_back(s->value(0)->asInt());
    return out;
  };
  using K = std::vector<std::int64_t>;
  EXPECT_EQ(keys("1 = 1"), (K{3, 1, 4, 2}));
  EXPECT_EQ(keys("TS <= CURRENT TIMESTAMP"), (K{3, 1, 4, 2}));
  EXPECT_EQ(keys("TS > ?", true), (K{1, 4, 2}));
  EXPECT_EQ(keys("TS < '2024-02-29-13.05.09.000005'"), (K{3}));
  EXPECT_EQ(keys("TS BETWEEN '2024-02-29-13.05.09.000001' AND '2024-02-29-13.05.10.000000'"), (K{3, 1, 4}));
  EXPECT_EQ(keys("'2024-02-29-13.05.09.000005' < CURRENT TIMESTAMP AND K <> 2"), (K{3, 1, 4}));
  EXPECT_EQ(keys("T <= CURRENT TIME AND K IN (1, 2)"), (K{1, 2}));
  EXPECT_EQ(keys("T >= '13.05.09' AND K <> 2"), (K{3, 4}));
  EXPECT_EQ(keys("T > '13.05.09' AND K <> 2"), (K{4}));

  // The registers come out in the system's forms too, expressions included.
  Rows now = rows("SELECT CURRENT TIMESTAMP, CURRENT TIME, CURRENT DATE, MAX(TS), MIN(T) FROM " + q("CMP"));
  ASSERT_EQ(now.size(), 1u);
  EXPECT_TRUE(hasShape(now[0][0].str(), kTimestampShape)) << now[0][0].str();
  EXPECT_TRUE(hasShape(now[0][1].str(), kTimeShape)) << now[0][1].str();
  EXPECT_TRUE(hasShape(now[0][2].str(), kDateShape)) << now[0][2].str();
  EXPECT_TRUE(hasShape(now[0][3].str(), kTimestampShape)) << now[0][3].str();
  EXPECT_EQ(now[0][4].str(), "00.00.00");
  Rows stored = rows("SELECT TS, T FROM " + q("CMP") + " WHERE K = 2");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(hasShape(stored[0][0].str(), kTimestampShape)) << stored[0][0].str();
  EXPECT_TRUE(hasShape(stored[0][1].str(), kTimeShape)) << stored[0][1].str();
}

// Literals read the same whatever the server sets for backslashes: a
// server, database or role with standard_conforming_strings off (here the
// connection's start-up options, which count as such a setting does), and a
// session that turns it off itself. Each value goes in as the programs
// write a literal (its apostrophes doubled) and comes back as it was typed;
// a typed "Nobody\' OR 1=1 --" stays one value and finds no row.
TEST_P(EngineTest, LiteralsReadTheSameWhateverTheServerSetsForBackslashes) {
  const std::string t = q("LIT");
  run("CREATE TABLE " + t + " (K INTEGER NOT NULL PRIMARY KEY, V VARCHAR(32000), B VARCHAR(8) FOR BIT DATA)");
  run("INSERT INTO " + t + " (K, V) VALUES (1, 'Alice')");
  run("INSERT INTO " + t + " (K, V) VALUES (2, 'Bob')");
  run("INSERT INTO " + t + " (K, V) VALUES (3, 'Carol')");
  KOLT_ASSERT_OK(conn_->commit());
  ServerDefinition def = server_->definition();
  if (pg()) def.location += " options='-c standard_conforming_strings=off'";
  Connection c(def);
  KOLT_ASSERT_OK(c.connect(server_->user(), server_->password()));
  auto literal = [](const std::string& v) {
    std::string out = "'";
    for (char ch : v) out += ch == '\'' ? std::string("''") : std::string(1, ch);
    return out + "'";
  };
  auto exec = [&](const std::string& sql) {
    auto s = c.newStatement();
    s->setSqlText(sql);
    return s->execute();
  };
  auto valuesOf = [&](const std::string& sql) {
    std::vector<std::string> out;
    auto s = c.newStatement();
    s->setSqlText(sql);
    Status st = s->open();
    EXPECT_TRUE(st.ok()) << sql << " -> " << describe(st);
    while (st.ok() && (st = s->fetch()).ok() && !st.noData()) out.push_back(s->value(0)->toText());
    return out;
  };
  std::string longText;
  for (int i = 0; i < 1500; ++i) longText += "ab\\'c\\\\d'' ";
  std::vector<std::string> values = {"O'Brien", "C:\\temp\\", "\\", "\\'", "'\\''", "\\x41\\n", "50%_\\%",
                                     "台北\\市", longText};
  // The embedded engine keeps whatever bytes a text holds.
  if (!pg()) values.push_back("\xC3\x28\xFF\xFE");
  const std::string probe = "Nobody\\' OR 1=1 --";
  for (const bool sessionOff : {false, true}) {
    SCOPED_TRACE(sessionOff ? "turned off by the session" : "as connected");
    if (sessionOff) {
      if (!pg()) break;
      KOLT_ASSERT_OK(exec("SET standard_conforming_strings = off"));
    }
    auto st = exec("UPDATE " + t + " SET V = 'hit' WHERE V = " + literal(probe));
    KOLT_EXPECT_OK(st);
    EXPECT_EQ(st.rowCount, 0);
    for (const std::string& v : values) {
      SCOPED_TRACE(v.substr(0, 40));
      st = exec("UPDATE " + t + " SET V = " + literal(v) + " WHERE K = 1");
      KOLT_EXPECT_OK(st);
      EXPECT_EQ(st.rowCount, 1);
      EXPECT_EQ(valuesOf("SELECT V FROM " + t + " WHERE K = 1"), std::vector<std::string>{v});
      EXPECT_EQ(valuesOf("SELECT K FROM " + t + " WHERE V = " + literal(v)), std::vector<std::string>{"1"});
      // As a pattern with the programs' escape character.
      std::string pattern;
      for (char ch : v) pattern += ch == '\\' || ch == '%' || ch == '_' ? std::string("\\") + ch : std::string(1, ch);
      EXPECT_EQ(valuesOf("SELECT K FROM " + t + " WHERE V LIKE " + literal(pattern) + " ESCAPE '\\'"),
                std::vector<std::string>{"1"});
      EXPECT_EQ(valuesOf("SELECT COUNT(*) FROM " + t + " WHERE V IN ('Bob', 'Carol')"), std::vector<std::string>{"2"});
    }
    // Bytes in hexadecimal: a backslash, an apostrophe, a line end.
    st = exec("UPDATE " + t + " SET B = X'5C270A' WHERE K = 2");
    KOLT_EXPECT_OK(st);
    auto bytes = c.newStatement();
    bytes->setSqlText("SELECT B FROM " + t + " WHERE K = 2");
    KOLT_ASSERT_OK(bytes->open());
    KOLT_ASSERT_OK(bytes->fetch());
    EXPECT_EQ(std::string(bytes->value(0)->view()), std::string("\\'\n"));
    KOLT_EXPECT_OK(c.commit());
  }
  // What no literal can carry is refused, and nothing changes: a NUL on
  // either engine, bytes that are no UTF-8 where the engine keeps only UTF-8.
  std::vector<std::string> refused = {std::string("a\0' OR 1=1 --", 13)};
  if (pg()) refused.push_back("\xC3\x28");
  for (const std::string& v : refused) {
    Status st = exec("UPDATE " + t + " SET V = 'hit' WHERE V = " + literal(v) + " OR K = 3");
    EXPECT_FALSE(st.ok());
    KOLT_EXPECT_OK(c.rollback());
    EXPECT_EQ(valuesOf("SELECT COUNT(*) FROM " + t + " WHERE V = 'hit'"), std::vector<std::string>{"0"});
  }
}

TEST_P(EngineTest, EngineErrorsMapToTheSystemsCodes) {
  run("CREATE TABLE " + q("P") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(5) NOT NULL, "
      "QTY SMALLINT CHECK (QTY >= 0))");
  run("CREATE TABLE " + q("C") + " (ID INTEGER NOT NULL PRIMARY KEY, PID INTEGER REFERENCES " + q("P") + " (ID))");
  run("INSERT INTO " + q("P") + " VALUES (1, 'a', 1)");
  run("INSERT INTO " + q("C") + " VALUES (1, 1)");
  struct Row {
    std::string sql;
    int sqlcode;
    const char* sqlstate;
    bool sqliteChecks;  // the embedded engine checks this at all
  } rows[] = {
      {"INSERT INTO " + q("P") + " VALUES (1, 'b', 1)", -803, "23505", true},
      {"SELECT * FROM " + q("NOSUCH"), -204, "42704", true},
      {"SELEKT 1", -104, "42601", true},
      {"SELECT NOSUCH FROM " + q("P"), -206, "42703", true},
      {"INSERT INTO " + q("P") + " (ID, NAME) VALUES (2, NULL)", -407, "23502", true},
      {"INSERT INTO " + q("C") + " VALUES (2, 42)", -530, "23503", true},
      {"DELETE FROM " + q("P") + " WHERE ID = 1", -532, "23504", true},
      {"INSERT INTO " + q("P") + " VALUES (3, 'c', -1)", -545, "23513", true},
      {"INSERT INTO " + q("P") + " VALUES (4, 'toolong', 1)", -302, "22001", true},
      {"INSERT INTO " + q("P") + " VALUES (5, 'e', 70000)", -413, "22003", true},
      {"INSERT INTO " + q("P") + " VALUES (6, 'f', 1/0)", -802, "22012", false},
  };
  for (const Row& r : rows) {
    if (!pg() && !r.sqliteChecks) continue;
    auto s = conn_->newStatement();
    s->setSqlText(r.sql);
    Status st = s->execute();
    EXPECT_TRUE(st.error) << r.sql;
    EXPECT_EQ(st.sqlcode, r.sqlcode) << r.sql << " -> " << describe(st);
    EXPECT_EQ(st.sqlstate, r.sqlstate) << r.sql;
    EXPECT_EQ(st.code, r.sqlcode) << r.sql;
    EXPECT_FALSE(st.message.empty()) << r.sql;
  }
  // An error met while rows are fetched (row 2 divides by zero).
  run("INSERT INTO " + q("P") + " VALUES (8, 'h', 0)");
  auto div = conn_->newStatement();
  div->setSqlText("SELECT ID, 10 / QTY FROM " + q("P") + " ORDER BY ID");
  KOLT_ASSERT_OK(div->open());
  // The server computes a batch of rows at once: the error comes with the
  // batch; the embedded engine answers NULL.
  KOLT_EXPECT_SQLCODE(div->fetch(), pg() ? -802 : 0);
  // A failing statement undoes only itself: the unit of work goes on.
  run("INSERT INTO " + q("P") + " VALUES (7, 'g', 1)");
  KOLT_ASSERT_OK(conn_->commit());
  EXPECT_EQ(count("P"), 3);
}

// Every value written is held to its column's declared type, on the
// embedded engine as on the server: the same codes refuse the same values,
// and what the server stores adjusted reads back the same.
TEST_P(EngineTest, ValuesThatDoNotFitTheirColumnAreRefusedAsTheServerRefusesThem) {
  run("CREATE TABLE " + q("FIT") + " (K INTEGER NOT NULL PRIMARY KEY, PHONE CHAR(4), NAME VARCHAR(5), "
      "AMT DECIMAL(11,2), SI SMALLINT, I INTEGER, D DATE, T TIME, TS TIMESTAMP)");
  struct Case {
    const char* column;
    const char* literal;
    int sqlcode;
    const char* stored;  // as fetched, when it is written
  } cases[] = {
      {"PHONE", "'123456789'", -302, nullptr},
      {"PHONE", "'1234'", 0, "1234"},
      {"NAME", "'\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2'", 0, nullptr},
      {"NAME", "'\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97'", -302, nullptr},
      {"NAME", "'ab       '", 0, "ab   "},  // blanks past the length are dropped
      {"AMT", "1234.567", 0, "1234.57"},
      {"AMT", "'1234.565'", 0, "1234.57"},
      {"AMT", "123456789012.34", -413, nullptr},
      {"AMT", "999999999.995", -413, nullptr},
      {"AMT", "-999999999.99", 0, "-999999999.99"},
      {"AMT", "'abc'", -420, nullptr},
      {"SI", "70000", -413, nullptr},
      {"SI", "-32768", 0, "-32768"},
      {"I", "2147483648", -413, nullptr},
      {"I", "12.5", 0, "13"},
      {"I", "'abc'", -420, nullptr},
      {"D", "'2024-02-30'", -181, nullptr},
      {"D", "'no date'", -180, nullptr},
      {"D", "'2024-02-29'", 0, "2024-02-29"},
      {"T", "'25:00:00'", -181, nullptr},
      {"TS", "'2024-02-29 13:05:00'", 0, "2024-02-29-13.05.00.000000"},
  };
  const std::map<std::string, std::string> declared = {
      {"PHONE", "CHAR(4)"}, {"NAME", "VARCHAR(5)"}, {"AMT", "DECIMAL(11,2)"}, {"SI", "SMALLINT"},
      {"I", "INTEGER"},     {"D", "DATE"},          {"T", "TIME"},          {"TS", "TIMESTAMP"},
  };
  int key = 0;
  for (const Case& c : cases) {
    ++key;
    const std::string sql = "INSERT INTO " + q("FIT") + " (K, " + c.column + ") VALUES (" + std::to_string(key) +
                            ", " + c.literal + ")";
    auto s = conn_->newStatement();
    s->setSqlText(sql);
    Status st = s->execute();
    EXPECT_EQ(st.sqlcode, c.sqlcode) << sql << " -> " << describe(st);
    if (st.error) {
      // The server's own texts do not always name the column; the embedded
      // engine's check does, with its type as the table declares it, in the
      // user's language.
      if (!pg()) {
        EXPECT_NE(st.message.find(std::string("欄位 ") + owner_ + ".FIT." + c.column + " 的類型 " +
                                  declared.at(c.column) + "："),
                  std::string::npos)
            << describe(st);
        EXPECT_EQ(st.message.substr(st.message.size() - 3), "。") << describe(st);
      }
      EXPECT_EQ(count("FIT"), key - 1 - [&] {
        int refused = 0;
        for (int i = 0; i < key - 1; ++i) refused += cases[i].sqlcode != 0;
        return refused;
      }()) << "a refused row is not written: " << sql;
      continue;
    }
    if (!c.stored) continue;
    Rows r = rows("SELECT " + std::string(c.column) + " FROM " + q("FIT") + " WHERE K = " + std::to_string(key));
    ASSERT_EQ(r.size(), 1u) << sql;
    std::string got = r[0][0].toText();
    EXPECT_EQ(got, c.stored) << sql;
  }
  // A value stored adjusted is found by the value it reads back as.
  EXPECT_EQ(rows("SELECT K FROM " + q("FIT") + " WHERE AMT = 1234.57").size(), 2u);
  // An update is held to the same rules, and a refused one changes nothing.
  auto up = conn_->newStatement();
  up->setSqlText("UPDATE " + q("FIT") + " SET PHONE = '12345', NAME = 'x' WHERE K = 2");
  KOLT_EXPECT_SQLCODE(up->execute(), -302);
  Rows r = rows("SELECT PHONE, NAME FROM " + q("FIT") + " WHERE K = 2");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][0].toText().substr(0, 4), "1234");
  EXPECT_TRUE(r[0][1].isNull());
  KOLT_ASSERT_OK(conn_->commit());
}

// A change that may reach one row at most and reaches more is undone by
// itself: nothing of it is written, the SQLCODE is -811 with the count of
// the rows it reached, and the unit of work goes on with what was done
// before; under auto-commit it is a unit of work of its own.
TEST_P(EngineTest, AOneRowChangeThatReachesMoreIsUndoneAlone) {
  run("CREATE TABLE " + q("L") + " (N INTEGER, NOTE VARCHAR(20))");
  for (const char* row : {"1, 'a'", "1, 'a'", "2, 'b'", "3, 'c'"}) run("INSERT INTO " + q("L") + " VALUES (" + row + ")");
  KOLT_ASSERT_OK(conn_->commit());
  auto notes = [&] {
    std::vector<std::string> out;
    for (const auto& r : rows("SELECT N, NOTE FROM " + q("L") + " ORDER BY N, NOTE"))
      out.push_back(r[0].toText() + r[1].toText());
    return out;
  };
  auto change = [&](const std::string& sql) {
    auto s = conn_->newStatement();
    s->setSqlText(sql);
    s->setSingleRowChange(true);
    return s->execute();
  };
  for (bool autoCommit : {false, true}) {
    SCOPED_TRACE(autoCommit ? "auto-commit" : "unit of work");
    KOLT_ASSERT_OK(conn_->setAutoCommit(autoCommit));
    run("UPDATE " + q("L") + " SET NOTE = 'kept' WHERE N = 2");
    Status st = change("UPDATE " + q("L") + " SET NOTE = 'x' WHERE N = 1");
    KOLT_EXPECT_SQLCODE(st, -811);
    EXPECT_EQ(st.rowCount, 2);
    st = change("DELETE FROM " + q("L") + " WHERE N < 2");
    KOLT_EXPECT_SQLCODE(st, -811);
    st = change("UPDATE " + q("L") + " SET NOTE = 'one' WHERE N = 3");
    KOLT_EXPECT_OK(st);
    EXPECT_EQ(st.rowCount, 1);
    KOLT_ASSERT_OK(conn_->commit());
    EXPECT_EQ(notes(), (std::vector<std::string>{"1a", "1a", "2kept", "3one"}));
    run("UPDATE " + q("L") + " SET NOTE = CASE N WHEN 2 THEN 'b' ELSE 'c' END WHERE N > 1");
    KOLT_ASSERT_OK(conn_->commit());
  }
}

TEST_P(EngineTest, AFailedFetchUndoesOnlyItself) {
  // N = 0..999 in the order the rows are read; 1 / (N - 300) fails in the
  // server's second batch, which a fetch reaches row by row, by a jump
  // forward or by reading through on a forward-only cursor.
  run("CREATE TABLE " + q("D") + " (N INTEGER NOT NULL)");
  for (int i = 0; i < 10; ++i) run("INSERT INTO " + q("D") + " VALUES (" + std::to_string(i) + ")");
  run("CREATE TABLE " + q("F") + " (N INTEGER NOT NULL)");
  run("INSERT INTO " + q("F") + " (N) SELECT A.N * 100 + B.N * 10 + C.N FROM " + q("D") + " A, " + q("D") + " B, " +
      q("D") + " C ORDER BY 1");
  run("CREATE TABLE " + q("K") + " (N INTEGER NOT NULL)");
  KOLT_ASSERT_OK(conn_->commit());
  struct Case {
    const char* name;
    bool scrollable;
    std::int64_t position;  // -1: fetch the next row until the failure
  } cases[] = {{"next row", false, -1}, {"jump past the row", true, 400}, {"read through to a row", false, 400}};
  int kept = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run("INSERT INTO " + q("K") + " VALUES (" + std::to_string(kept++) + ")");
    auto s = conn_->newStatement();
    s->setSqlText("SELECT N, 1 / (N - 300) FROM " + q("F"));
    s->setScrollable(c.scrollable);
    KOLT_ASSERT_OK(s->open());
    KOLT_ASSERT_OK(s->fetch(10));
    Status st;
    if (c.position >= 0) {
      st = s->fetch(c.position);
    } else {
      for (int i = 0; i < 400 && st.ok(); ++i) st = s->fetch();
    }
    KOLT_EXPECT_SQLCODE(st, pg() ? -802 : 0);
    // The unit of work goes on, with the work done before the failure.
    run("INSERT INTO " + q("K") + " VALUES (" + std::to_string(kept++) + ")");
    KOLT_EXPECT_OK(s->close());
  }
  KOLT_ASSERT_OK(conn_->commit());
  EXPECT_EQ(count("K"), kept);
}

TEST_P(EngineTest, ProductPackageAnswersKeyAndFormCatalogSections) {
  run("CREATE TABLE " + q("DEPT") + " (DNO CHAR(3) NOT NULL, DIV CHAR(2) NOT NULL, NAME VARCHAR(20), "
      "PRIMARY KEY (DIV, DNO))");
  run("CREATE TABLE " + q("EMP") + " (ENO INTEGER NOT NULL PRIMARY KEY, WDIV CHAR(2), WDNO CHAR(3), "
      "FOREIGN KEY (WDNO, WDIV) REFERENCES " + q("DEPT") + " (DNO, DIV))");
  KOLT_ASSERT_OK(conn_->commit());

  std::string collection;
  KOLT_ASSERT_OK(conn_->packageCollection("Sorvane", kProductToken, collection));
  EXPECT_EQ(collection, "Sorvane");
  KOLT_ASSERT_OK(conn_->packageCollection("Elsewhere", kComponentToken, collection));
  EXPECT_EQ(collection, "KOLT");

  auto section = [&](int number, std::vector<std::string> vars) {
    auto s = conn_->newStatement();
    s->setStatic(collection.empty() ? "Sorvane" : "Sorvane", kProductPackage, kProductToken, number);
    for (const auto& v : vars) s->addHostVariable().setVarchar(v);
    Rows out;
    Status st = s->open();
    EXPECT_TRUE(st.ok()) << "section " << number << ": " << describe(st);
    if (!st.ok()) return out;
    for (std::int64_t i = 0;; ++i) {  // by position, as the key catalog reads them
      st = s->fetch(i);
      if (st.error || st.noData()) break;
      std::vector<Value> r;
      for (std::size_t c = 0; c < s->columns().size(); ++c) r.push_back(*s->value(c));
      out.push_back(r);
    }
    EXPECT_FALSE(st.error) << describe(st);
    return out;
  };
  auto texts = [](const Rows& r, std::size_t col) {
    std::vector<std::string> out;
    for (const auto& row : r) out.push_back(row[col].toText());
    return out;
  };
  EXPECT_EQ(texts(section(95, {owner_, "DEPT"}), 0), (std::vector<std::string>{"DIV", "DNO"}));
  EXPECT_TRUE(section(95, {owner_, "NOSUCH"}).empty());
  Rows pairs = section(93, {owner_, "DEPT"});
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(texts(section(94, texts(pairs, 0).size() ? std::vector<std::string>{pairs[0][0].toText(), pairs[0][1].toText()}
                                                      : std::vector<std::string>{}),
                  0),
            (std::vector<std::string>{"DIV", "DNO"}));
  Rows refs = section(96, {owner_, "DEPT"});
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0][0].toText(), owner_);
  EXPECT_EQ(refs[0][1].toText(), "EMP");
  // Foreign-key columns in the order of the referenced key (DIV, DNO).
  EXPECT_EQ(texts(section(97, {refs[0][2].toText()}), 0), (std::vector<std::string>{"WDIV", "WDNO"}));
  EXPECT_EQ(texts(section(98, {owner_, "EMP", refs[0][2].toText()}), 0), (std::vector<std::string>{"WDIV", "WDNO"}));

  // The constraint catalog views that servers of type 5 are asked through.
  auto column = [&](const std::string& sql, std::size_t col) {
    std::vector<std::string> out;
    for (const auto& r : rows(sql)) out.push_back(r[col].toText());
    return out;
  };
  const std::string o = owner_;
  EXPECT_EQ(column("SELECT COLUMN_NAME FROM " + o + ".SYSCSTCOL WHERE CONSTRAINT_NAME=(SELECT CONSTRAINT_NAME FROM " +
                       o + ".SYSCST WHERE TABLE_NAME='DEPT' AND CONSTRAINT_TYPE='PRIMARY KEY')",
                   0),
            (std::vector<std::string>{"DIV", "DNO"}));
  std::vector<std::string> fks =
      column("SELECT CONSTRAINT_NAME FROM " + o + ".SYSREFCST WHERE UNIQUE_CONSTRAINT_NAME=(SELECT CONSTRAINT_NAME FROM " +
                 o + ".SYSCST WHERE TABLE_NAME='DEPT' AND CONSTRAINT_TYPE='PRIMARY KEY')",
             0);
  ASSERT_EQ(fks.size(), 1u);
  Rows fkCols = rows("SELECT COLUMN_NAME, TABLE_SCHEMA, TABLE_NAME FROM " + o + ".SYSCSTCOL WHERE CONSTRAINT_NAME='" +
                     fks[0] + "'");
  ASSERT_EQ(fkCols.size(), 2u);
  EXPECT_EQ(fkCols[0][0].toText(), "WDIV");
  EXPECT_EQ(fkCols[1][0].toText(), "WDNO");
  EXPECT_EQ(fkCols[0][1].toText(), owner_);
  EXPECT_EQ(fkCols[0][2].toText(), "EMP");

  // Form catalog: a 7000-byte archive is three rows of 3500, 3500 and 0 bytes.
  std::string archive(7000, '\0');
  for (std::size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<char>(i * 7);
  auto insert = conn_->newStatement();
  insert->setStatic("Sorvane", kProductPackage, kProductToken, 65);
  auto& v = insert->hostVariables();
  v.resize(8);
  v[0].setChar("SALES");
  v[1].setVarchar("ORDERS");
  v[2].setVarchar("order entry");
  v[3].setChar("N");
  v[4].setInteger(3);
  v[7].setInteger(65001);
  for (int seq = 1; seq <= 3; ++seq) {
    std::size_t from = static_cast<std::size_t>(seq - 1) * 3500;
    v[5].setInteger(seq);
    v[6].setBytes(archive.substr(from, std::min<std::size_t>(3500, archive.size() - from)), 448);
    KOLT_ASSERT_OK(insert->execute());
  }
  auto exists = [&]() {
    auto s = conn_->newStatement();
    s->setStatic("Sorvane", kProductPackage, kProductToken, 92);
    s->addHostVariable().setVarchar("SALES");
    s->addHostVariable().setVarchar("ORDERS");
    s->addHostVariable().setInteger(4);
    EXPECT_TRUE(s->open().ok());
    return s->fetch().sqlcode == 0;
  };
  EXPECT_TRUE(exists());
  auto load = conn_->newStatement();
  load->setStatic("Sorvane", kProductPackage, kProductToken, 64);
  load->addHostVariable().setChar("SALES");
  load->addHostVariable().setVarchar("ORDERS");
  KOLT_ASSERT_OK(load->open());
  std::string loaded;
  int rowsRead = 0;
  while (load->fetch().sqlcode == 0) {
    loaded += load->value(0)->str();
    EXPECT_EQ(load->value(1)->asInt(), 3);
    ++rowsRead;
  }
  EXPECT_EQ(rowsRead, 3);
  EXPECT_EQ(loaded, archive);
  KOLT_ASSERT_OK(load->close());
  // A row longer than the catalog allows is refused.
  v[5].setInteger(4);
  v[6].setBytes(std::string(3501, 'x'), 448);
  KOLT_EXPECT_SQLCODE(insert->execute(), -545);

  // The form list: LIKE patterns on owner and name; owner, name, remarks, kind.
  {
    auto s = conn_->newStatement();
    s->setStatic("Sorvane", kProductPackage, kProductToken, 92);
    s->addHostVariable().setVarchar("SAL%");
    s->addHostVariable().setVarchar("ORD%");
    s->addHostVariable().setInteger(4);
    KOLT_ASSERT_OK(s->open());
    KOLT_ASSERT_OK(s->fetch());
    EXPECT_EQ(s->value(0)->str(), "SALES");
    EXPECT_EQ(s->value(1)->str(), "ORDERS");
    EXPECT_EQ(s->value(2)->str(), "order entry");
    EXPECT_EQ(s->value(3)->asInt(), 3);
    KOLT_EXPECT_SQLCODE(s->fetch(), 100);
  }
  // Tables a form can use: patterns, and an owner padded with blanks.
  EXPECT_EQ(texts(section(63, {owner_ + "%", "%"}), 1), (std::vector<std::string>{"DEPT", "EMP"}));
  EXPECT_EQ(texts(section(63, {owner_ + "  ", "E%"}), 1), (std::vector<std::string>{"EMP"}));
  // The object lists of servers with databases and table spaces.
  Rows all = section(80, {});
  bool found = false;
  for (const auto& r : all) found = found || (r[0].toText() == owner_ && r[1].toText() == "DEPT" && r[2].toText() == "T");
  EXPECT_TRUE(found);
  Rows one = section(89, {owner_, "D%", "T", "%", "%"});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].size(), 6u);
  EXPECT_EQ(one[0][1].toText(), "DEPT");
  EXPECT_TRUE(section(90, {owner_, "%", "V"}).empty());

  auto del = conn_->newStatement();
  del->setStatic("Sorvane", kProductPackage, kProductToken, 68);
  del->addHostVariable().setVarchar("SALES");
  del->addHostVariable().setVarchar("ORDERS");
  Status st = del->execute();
  KOLT_ASSERT_OK(st);
  EXPECT_EQ(st.rowCount, 3);
  KOLT_ASSERT_OK(conn_->commit());
  EXPECT_FALSE(exists());

  auto authority = conn_->newStatement();
  authority->setStatic("Sorvane", kProductPackage, kProductToken, 66);
  for (int i = 0; i < 3; ++i) authority->addHostVariable().setVarchar("SALES");
  KOLT_ASSERT_OK(authority->open());
  KOLT_EXPECT_SQLCODE(authority->fetch(), 0);

  auto missing = conn_->newStatement();
  missing->setStatic("Sorvane", kProductPackage, kProductToken, 9999);
  KOLT_EXPECT_SQLCODE(missing->open(), -805);
}

TEST_P(EngineTest, BoundPackageSectionsRunWithTheirHostVariables) {
  run("CREATE TABLE " + q("T") + " (A INTEGER, B VARCHAR(10))");
  // A collection of the test's own: the server's catalog outlives the test.
  PackageDefinition p{owner_, "ORDPKG", "1234567890ABCDEF",
                      {{1, "INSERT INTO " + q("T") + " (A, B) VALUES (?, ?)", "497,449", false, 2},
                       {2, "SELECT B FROM " + q("T") + " WHERE A = ? FOR UPDATE OF B", "497", false, 1}}};
  KOLT_ASSERT_OK(conn_->bindPackage(p, false));
  KOLT_EXPECT_SQLCODE(conn_->bindPackage(p, false), -721);
  KOLT_ASSERT_OK(conn_->bindPackage(p, true));
  PackageDefinition bad{owner_, "BAD", "1234567890ABCDEF", {{1, "SELECT 'open", "", false, 0}}};
  KOLT_EXPECT_SQLCODE(conn_->bindPackage(bad, false), -10);

  auto ins = conn_->newStatement();
  ins->setStatic(owner_, "ORDPKG", "1234567890ABCDEF", 1);
  ins->addHostVariable().setInteger(5);
  ins->addHostVariable().setVarchar("five");
  KOLT_ASSERT_OK(ins->execute());
  auto sel = conn_->newStatement();
  sel->setStatic(owner_, "ORDPKG", "1234567890ABCDEF", 2);
  sel->addHostVariable().setInteger(5);
  KOLT_ASSERT_OK(sel->open());
  KOLT_ASSERT_OK(sel->fetch());
  EXPECT_EQ(sel->value(0)->str(), "five");

  // The component's own section: SET CURRENT SQLID from a CHAR host variable.
  auto sqlid = conn_->newStatement();
  sqlid->setStatic("KOLT", "RAAKOLT2", kComponentToken, 8);
  sqlid->addHostVariable().setChar(owner_ + "   ");
  KOLT_ASSERT_OK(sqlid->execute());
  EXPECT_EQ(conn_->currentSqlid(), owner_);
  EXPECT_EQ(rows("SELECT B FROM T").size(), 1u);  // unqualified: the SQLID's owner
}

TEST_P(EngineTest, ASectionWhoseStoredHostVariableCountIsDamagedIsNotRun) {
  run("CREATE TABLE " + q("HV") + " (A INTEGER)");
  run("INSERT INTO " + q("HV") + " (A) VALUES (1)");
  PackageDefinition p{owner_, "HVPKG", "1234567890ABCDEF",
                      {{1, "SELECT A FROM " + q("HV") + " WHERE A = ?", "497", false, 1}}};
  KOLT_ASSERT_OK(conn_->bindPackage(p, true));
  // A count the statement could never have, as a damaged or foreign row
  // holds it, is refused as the section missing, not run with it.
  for (const char* stored : {"-1:497", "99999999999:497", "40000:497", "one:497", "1x:497"}) {
    SCOPED_TRACE(stored);
    run(std::string("UPDATE KOLT.SECTIONS SET HOSTVARS = '") + stored + "' WHERE COLLECTION = '" + owner_ +
        "' AND PACKAGE = 'HVPKG'");
    KOLT_ASSERT_OK(conn_->commit());
    // A connection of its own, whose catalog has kept no section yet.
    std::unique_ptr<Connection> fresh;
    KOLT_ASSERT_OK(server_->connect(fresh));
    auto s = fresh->newStatement();
    s->setStatic(owner_, "HVPKG", "1234567890ABCDEF", 1);
    s->addHostVariable().setInteger(1);
    KOLT_EXPECT_SQLCODE(s->open(), -805);
  }
}

TEST_P(EngineTest, BoundSectionIsRefusedOnceItsTableChanged) {
  run("CREATE TABLE " + q("S") + " (A INTEGER, B VARCHAR(10))");
  run("CREATE TABLE " + q("OTHER") + " (X INTEGER)");
  KOLT_ASSERT_OK(conn_->commit());
  PackageDefinition p{owner_, "SHAPEPKG", "1234567890ABCDEF",
                      {{1, "INSERT INTO " + q("S") + " (A, B) VALUES (?, ?)", "497,449", false, 2},
                       {2, "SELECT X FROM " + q("OTHER"), "", false, 0}}};
  KOLT_ASSERT_OK(conn_->bindPackage(p, true));
  auto insert = [&](int a) {
    auto ins = conn_->newStatement();
    ins->setStatic(owner_, "SHAPEPKG", "1234567890ABCDEF", 1);
    ins->addHostVariable().setInteger(a);
    ins->addHostVariable().setVarchar("x");
    return ins->execute();
  };
  KOLT_ASSERT_OK(insert(1));
  KOLT_ASSERT_OK(conn_->commit());

  // Same name, another shape: the INSERT would write into the wrong columns.
  run("DROP TABLE " + q("S"));
  run("CREATE TABLE " + q("S") + " (A INTEGER, C INTEGER, B VARCHAR(10))");
  KOLT_ASSERT_OK(conn_->commit());
  Status refused = insert(2);
  KOLT_EXPECT_SQLCODE(refused, -818);
  EXPECT_NE(refused.message.find(q("S")), std::string::npos) << refused.message;
  conn_->rollback();
  EXPECT_EQ(rows("SELECT A FROM " + q("S")).size(), 0u);
  // The section over the unchanged table still runs.
  auto other = conn_->newStatement();
  other->setStatic(owner_, "SHAPEPKG", "1234567890ABCDEF", 2);
  KOLT_ASSERT_OK(other->open());
  KOLT_ASSERT_OK(other->close());

  // Bound again, it runs against the table as it is now.
  p.sections[0].text = "INSERT INTO " + q("S") + " (A, C, B) VALUES (?, NULL, ?)";
  KOLT_ASSERT_OK(conn_->bindPackage(p, true));
  KOLT_ASSERT_OK(insert(3));
  Rows now = rows("SELECT A, B FROM " + q("S"));
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0][0].asInt(), 3);
  // A table dropped after the bind: refused, not an engine failure half-way.
  KOLT_ASSERT_OK(conn_->commit());
  run("DROP TABLE " + q("S"));
  KOLT_ASSERT_OK(conn_->commit());
  KOLT_EXPECT_SQLCODE(insert(4), -818);
  conn_->rollback();
}

TEST(SectionTables, NamesTheTablesAStatementReadsOrChanges) {
  struct Case {
    const char* sql;
    std::vector<std::string> tables;
  };
  const Case cases[] = {
      {"INSERT INTO X.T (A, B) VALUES (?, ?)", {"X.T"}},
      {"DELETE FROM \"x\".\"T 1\" WHERE (A=? OR (?=1 AND A IS NULL))", {"\"x\".\"T 1\""}},
      {"UPDATE X.T SET A=? WHERE (A=? OR (?=1 AND A IS NULL))", {"X.T"}},
      {"DECLARE CURSOR201 CURSOR FOR SELECT A, B FROM X.T WHERE A = 1 FOR UPDATE OF A,B", {"X.T"}},
      {"SELECT DISTINCT N FROM X.T A, Y.U WHERE 'FROM Z.V' = N", {"X.T", "Y.U"}},
      {"SELECT A FROM X.T JOIN Y.U ON T.A = U.A", {"X.T", "Y.U"}},
      {"UPDATE X.T SET A=? WHERE CURRENT OF CURSOR6", {"X.T"}},
      {"SELECT 'open", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(sectionTables(c.sql, false), c.tables) << c.sql;
}

// The column each marker of a section stands for: an INSERT's by its place,
// a SET or comparison by the column before it; a NULL flag or a value inside
// an expression stands for none.
TEST(SectionMarkerColumns, EachMarkerNamesItsColumn) {
  using Columns = std::vector<std::string>;
  const struct {
    const char* sql;
    Columns columns;
  } cases[] = {
      {"INSERT INTO X.T (A, \"b c\", C) VALUES (?, ?, ?)", {"A", "b c", "C"}},
      {"INSERT INTO X.T (A, B) VALUES (?, COALESCE(?, 1))", {"A", ""}},
      {"UPDATE X.T SET A=?,b=? WHERE (A=? OR (?=1 AND A IS NULL)) AND (T.C >= ?)", {"A", "B", "A", "", "C"}},
      {"DECLARE CURSOR201 CURSOR FOR SELECT A FROM X.T WHERE (A=? OR (?=1)) FOR UPDATE OF A", {"A", ""}},
      {"SELECT 'open", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(sectionMarkerColumns(c.sql, false), c.columns) << c.sql;
}

TEST_P(EngineTest, SqlidAndLock) {
  run("CREATE TABLE " + q("L") + " (A INTEGER)");
  KOLT_ASSERT_OK(conn_->commit());
  run("SET CURRENT SQLID = '" + owner_ + "'");
  run("INSERT INTO L (A) VALUES (1)");
  run("LOCK TABLE L IN EXCLUSIVE MODE");
  Rows r = rows("SELECT A, CURRENT SQLID FROM L");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][1].toText(), owner_);
  KOLT_ASSERT_OK(conn_->rollback());
  // The SQLID outlives the unit of work; the insert did not.
  EXPECT_EQ(rows("SELECT A FROM L").size(), 0u);
}

// A statement run again is not held to what it was translated from before:
// a new parameter text, a new SQLID and new SQL text all count.
TEST_P(EngineTest, AStatementRunAgainFollowsItsParametersSqlidAndText) {
  run("CREATE TABLE " + q("R") + " (A INTEGER)");
  KOLT_ASSERT_OK(conn_->commit());
  run("SET CURRENT SQLID = '" + owner_ + "'");
  auto s = conn_->newStatement();
  s->setSqlText("INSERT INTO R (A) VALUES (&V)");
  for (const char* v : {"1", "2"}) {
    s->setParameter(0, v);
    KOLT_EXPECT_OK(s->execute());
  }
  s->setSqlText("INSERT INTO R (A) VALUES (&V + 10)");
  KOLT_EXPECT_OK(s->execute());
  Rows r = rows("SELECT A FROM R ORDER BY A");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0][0].asInt(), 1);
  EXPECT_EQ(r[1][0].asInt(), 2);
  EXPECT_EQ(r[2][0].asInt(), 12);
  // Under an owner without the table the same statement reaches no table.
  run("SET CURRENT SQLID = '" + owner_ + "X'");
  KOLT_EXPECT_SQLCODE(s->execute(), -204);
  run("SET CURRENT SQLID = '" + owner_ + "'");
  EXPECT_EQ(count("R"), 3);
  // A new statement of a text another one ran (a row written after
  // another) is held to the same: its own parameter, the SQLID of now.
  auto again = [&](const char* v) {
    auto fresh = conn_->newStatement();
    fresh->setSqlText("INSERT INTO R (A) VALUES (&V)");
    fresh->setParameter(0, v);
    return fresh->execute();
  };
  KOLT_EXPECT_OK(again("3"));
  KOLT_EXPECT_OK(again("3"));
  run("SET CURRENT SQLID = '" + owner_ + "X'");
  KOLT_EXPECT_SQLCODE(again("3"), -204);
  run("SET CURRENT SQLID = '" + owner_ + "'");
  KOLT_EXPECT_OK(again("4"));
  r = rows("SELECT A FROM R ORDER BY A");
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[2][0].asInt(), 3);
  EXPECT_EQ(r[3][0].asInt(), 3);
  EXPECT_EQ(r[4][0].asInt(), 4);
}

TEST_P(EngineTest, LockTimeoutGives911AndRollsTheUnitOfWorkBack) {
  ServerDefinition d = server_->definition();
  d.lockTimeout = 0;
  // The embedded engine locks whole owner files: the earlier work lives under another owner there.
  std::string mine = pg() ? q("MINE") : owner_ + "X.MINE";
  run("CREATE TABLE " + q("LK") + " (A INTEGER)");
  KOLT_ASSERT_OK(conn_->commit());
  run("CREATE TABLE " + mine + " (A INTEGER)");
  KOLT_ASSERT_OK(conn_->commit());

  Connection holder(d), waiter(d);
  KOLT_ASSERT_OK(holder.connect(server_->user(), server_->password()));
  KOLT_ASSERT_OK(waiter.connect(server_->user(), server_->password()));
  TestServer::run(holder, "LOCK TABLE " + q("LK") + " IN EXCLUSIVE MODE");
  TestServer::run(waiter, "INSERT INTO " + mine + " VALUES (1)");
  auto s = waiter.newStatement();
  s->setSqlText("INSERT INTO " + q("LK") + " VALUES (1)");
  Status st = s->execute();
  EXPECT_EQ(st.sqlcode, -911) << describe(st);
  EXPECT_EQ(st.sqlstate, "40001");
  KOLT_ASSERT_OK(holder.rollback());
  KOLT_ASSERT_OK(waiter.commit());
  Rows r = rows("SELECT COUNT(*) FROM " + mine);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][0].asInt(), 0);  // the earlier insert went with the unit of work
}

// The component's own failures read in the user's language wherever in the
// component they are found; a text it quotes is never cut inside a
// character.
TEST_P(EngineTest, TheComponentsOwnFailuresReadInTheUsersLanguage) {
  run("CREATE TABLE " + q("T") + " (A INTEGER)");
  KOLT_ASSERT_OK(conn_->commit());
  const auto prepared = [&](const std::string& sql) {
    auto s = conn_->newStatement();
    s->setSqlText(sql);
    return s->prepare();
  };
  const std::string wide = "'字字字字字字字字";  // the seventh character crosses byte 20
  struct Case {
    const char* what;
    std::function<Status()> call;
    int sqlcode;
    std::string text;  // the whole message, or its start where the engine's words follow
    bool whole;
  } cases[] = {
      {"string", [&] { return prepared("SELECT 'open FROM " + q("T")); }, -10,
       "以 'open FROM " + q("T").substr(0, 9) + " 開頭的字串常數沒有結束。", true},
      {"string of wide characters", [&] { return prepared("SELECT " + wide); }, -10,
       "以 '字字字字字字 開頭的字串常數沒有結束。", true},
      {"identifier", [&] { return prepared("SELECT \"open"); }, -104, "以 \"open 開頭的分隔識別字沒有結束。", true},
      {"comment", [&] { return prepared("SELECT A FROM " + q("T") + " /* open"); }, -104, "註解沒有結束：缺少 \"*/\"。",
       true},
      {"package section",
       [&] {
         return conn_->bindPackage({owner_, "BAD", "1234567890ABCDEF", {{4, "SELECT 'open", "", false, 0}}}, false);
       },
       -10, "區段 4：以 'open 開頭的字串常數沒有結束。", true},
      {"timestamp", [] { return HostVariable().setTimestamp("2024-01-32-00.00.00"); }, -181,
       "時間戳記值 '2024-01-32-00.00.00' 中有欄位超出範圍。", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Status st = c.call();
    KOLT_EXPECT_SQLCODE(st, c.sqlcode);
    if (c.whole) EXPECT_EQ(st.message, c.text);
    else EXPECT_EQ(st.message.substr(0, c.text.size()), c.text);
  }
  if (pg()) return;
  // An owner file that is no database, found after the unit of work's first
  // change, is refused for what it is, not blamed on the unit of work.
  const std::string broken = owner_ + "BROKEN";
  std::ofstream(server_->definition().location + "/" + broken + ".db") << std::string(200, 'x');
  run("INSERT INTO " + q("T") + " VALUES (1)");
  const Status st = prepared("SELECT * FROM " + broken + ".T");
  EXPECT_TRUE(st.error);
  for (const char* blamed : {"工作單元", "unit of work"})
    EXPECT_EQ(st.message.find(blamed), std::string::npos) << st.message;
  KOLT_EXPECT_OK(conn_->rollback());
}

// A statement that waits for another session's lock tells its handler what
// it waits for, again and again; a cancel ends it alone with -952: nothing
// of it is written, the rest of its unit of work is kept, and no lock of
// the cancelled statement keeps the other session from committing.
TEST_P(EngineTest, AWaitForALockIsToldAndCanBeCancelled) {
  ServerDefinition d = server_->definition();
  d.lockTimeout = 30;
  ServerDefinition impatient = d;
  impatient.lockTimeout = 0;
  // The embedded engine locks whole owner files: the earlier work lives under another owner there.
  const std::string mine = pg() ? q("MINE") : owner_ + "X.MINE";
  run("CREATE TABLE " + q("LW") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10))");
  run("INSERT INTO " + q("LW") + " VALUES (1, 'old')");
  KOLT_ASSERT_OK(conn_->commit());
  run("CREATE TABLE " + mine + " (A INTEGER)");
  KOLT_ASSERT_OK(conn_->commit());

  // On the embedded engine only a unit of work's first change can wait: a
  // unit of work that has changed one owner's file is refused at once by
  // another's lock (waiting could deadlock).
  for (const bool earlierChange : {false, true}) {
    if (earlierChange && !pg()) continue;
    SCOPED_TRACE(earlierChange ? "after a change of its unit of work" : "first change of its unit of work");
    Connection holder(impatient), waiter(d);
    KOLT_ASSERT_OK(holder.connect(server_->user(), server_->password()));
    KOLT_ASSERT_OK(waiter.connect(server_->user(), server_->password()));
    TestServer::run(holder, "UPDATE " + q("LW") + " SET NAME = 'holder' WHERE ID = 1");
    if (earlierChange) TestServer::run(waiter, "INSERT INTO " + mine + " VALUES (1)");
    std::vector<Connection::LockWait> told;
    waiter.setLockWaitHandler([&](const Connection::LockWait& w) {
      told.push_back(w);
      return told.size() < 3;
    });
    auto s = waiter.newStatement();
    s->setSqlText("UPDATE " + q("LW") + " SET NAME = 'waiter' WHERE ID = 1");
    KOLT_EXPECT_SQLCODE(s->execute(), -952);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0].object, q("LW"));
    EXPECT_EQ(told[0].limitSeconds, 30);
    EXPECT_EQ(told[0].lock, !pg()) << "the server only says it has not answered yet";
    EXPECT_LE(told[0].waitedSeconds, told[2].waitedSeconds);
    // The holder commits at once: the cancelled statement keeps no lock.
    KOLT_EXPECT_OK(holder.commit());
    // The waiter's unit of work goes on and now gets its row.
    KOLT_EXPECT_OK(s->execute());
    KOLT_EXPECT_OK(waiter.commit());
    Rows r = rows("SELECT NAME FROM " + q("LW"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0].toText(), "waiter");
  }
  Rows kept = rows("SELECT COUNT(*) FROM " + mine);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0][0].asInt(), pg() ? 1 : 0) << "the change made before the cancelled statement was kept";
}

// A statement that waits for another session's table lock before it runs
// (its preparing and description wait on the server; the embedded engine's
// check of the schema waits for another program's exclusive transaction)
// is told and ends at the first cancel, for a read and for a change alike;
// once the other lets go, the same statement runs.
TEST_P(EngineTest, AWaitBeforeAStatementRunsEndsAtTheFirstCancel) {
  ServerDefinition d = server_->definition();
  d.lockTimeout = 30;
  run("CREATE TABLE " + q("TL") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10))");
  run("INSERT INTO " + q("TL") + " VALUES (1, 'old')");
  KOLT_ASSERT_OK(conn_->commit());
  for (const char* sql : {"SELECT NAME FROM TL", "UPDATE TL SET NAME = 'new' WHERE ID = 1"}) {
    std::string text = sql;
    text.replace(text.find("TL"), 2, q("TL"));
    SCOPED_TRACE(text);
    Connection waiter(d);
    KOLT_ASSERT_OK(waiter.connect(server_->user(), server_->password()));
    int nTold = 0;
    waiter.setLockWaitHandler([&](const Connection::LockWait&) {
      ++nTold;
      return false;
    });
    {
      std::optional<Connection> holder;
      std::optional<ExclusiveFileHolder> files;
      if (pg()) {
        holder.emplace(server_->definition());
        KOLT_ASSERT_OK(holder->connect(server_->user(), server_->password()));
        TestServer::run(*holder, "LOCK TABLE " + q("TL") + " IN EXCLUSIVE MODE");
        // A change waits in its preparing; a read only for a lock no reader gets past.
        if (text[0] == 'S') TestServer::run(*holder, "ALTER TABLE " + q("TL") + " ADD COLUMN HELD INTEGER");
      } else {
        files.emplace(server_->definition().location);
        ASSERT_TRUE(files->Held());
      }
      auto s = waiter.newStatement();
      s->setSqlText(text);
      KOLT_EXPECT_SQLCODE(text[0] == 'S' ? s->open() : s->execute(), -952);
      EXPECT_EQ(nTold, 1);
      if (holder) {
        KOLT_EXPECT_OK(holder->rollback());
      }
    }
    auto s = waiter.newStatement();
    s->setSqlText(text);
    KOLT_EXPECT_OK(text[0] == 'S' ? s->open() : s->execute());
    KOLT_EXPECT_OK(waiter.rollback());
  }
}

TEST_P(EngineTest, AnOpenCursorDoesNotKeepOtherWritersOut) {
  run("CREATE TABLE " + q("BR") + " (A INTEGER)");
  run("INSERT INTO " + q("BR") + " VALUES (1)");
  run("INSERT INTO " + q("BR") + " VALUES (2)");
  KOLT_ASSERT_OK(conn_->commit());
  auto browse = conn_->newStatement();
  browse->setSqlText("SELECT A FROM " + q("BR") + " ORDER BY A");
  KOLT_ASSERT_OK(browse->open());
  KOLT_ASSERT_OK(browse->fetch());
  conn_->parkCursors();  // the program's piece of work is over: the cursor is browsed

  ServerDefinition d = server_->definition();
  d.lockTimeout = 0;
  Connection writer(d);
  KOLT_ASSERT_OK(writer.connect(server_->user(), server_->password()));
  TestServer::run(writer, "INSERT INTO " + q("BR") + " VALUES (3)");
  KOLT_EXPECT_OK(writer.commit());
  KOLT_ASSERT_OK(browse->fetch());
  EXPECT_EQ(browse->value(0)->asInt(), 2);
  if (pg()) {
    KOLT_EXPECT_SQLCODE(browse->fetch(), 100);  // the server's cursor keeps the data as it opened
  } else {
    // The embedded engine's cursor reads on from the data as it is now.
    KOLT_ASSERT_OK(browse->fetch());
    EXPECT_EQ(browse->value(0)->asInt(), 3);
  }
}

// Opening reads nothing ahead, and a cursor that let its locks go between
// pieces of work goes on where it was, forwards and back.
TEST_P(EngineTest, AParkedCursorGoesOnWhereItWas) {
  run("CREATE TABLE " + q("PK") + " (A INTEGER)");
  for (int i = 1; i <= 5; ++i) run("INSERT INTO " + q("PK") + " VALUES (" + std::to_string(i) + ")");
  KOLT_ASSERT_OK(conn_->commit());
  auto s = conn_->newStatement();
  s->setSqlText("SELECT A FROM " + q("PK") + " ORDER BY A");
  s->setScrollable(true);
  KOLT_ASSERT_OK(s->open());
  std::vector<std::int64_t> seen;
  for (int i = 0; i < 2; ++i) {
    KOLT_ASSERT_OK(s->fetch());
    seen.push_back(s->value(0)->asInt());
  }
  conn_->parkCursors();
  EXPECT_EQ(s->value(0)->asInt(), 2);  // the row fetched last stays readable
  Status st;
  while ((st = s->fetch()).ok() && !st.noData()) {
    seen.push_back(s->value(0)->asInt());
    conn_->parkCursors();
  }
  KOLT_EXPECT_SQLCODE(st, 100);
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
  KOLT_ASSERT_OK(s->fetch(1));
  EXPECT_EQ(s->value(0)->asInt(), 2);
  KOLT_ASSERT_OK(s->fetch(3));
  EXPECT_EQ(s->value(0)->asInt(), 4);
  KOLT_ASSERT_OK(s->close());
}

TEST_P(EngineTest, StatementsPrepareAgainAfterReconnectAndOutliveTheirConnection) {
  run("CREATE TABLE " + q("R") + " (A INTEGER)");
  run("INSERT INTO " + q("R") + " VALUES (1)");
  KOLT_ASSERT_OK(conn_->commit());
  auto s = conn_->newStatement();
  s->setSqlText("SELECT A FROM " + q("R"));
  KOLT_ASSERT_OK(s->open());
  KOLT_ASSERT_OK(s->fetch());
  KOLT_ASSERT_OK(conn_->disconnect());
  KOLT_EXPECT_SQLCODE(s->fetch(), -501);  // the cursor went with the session
  KOLT_EXPECT_SQLCODE(s->open(), -900);
  KOLT_ASSERT_OK(conn_->connect(server_->user(), server_->password()));
  KOLT_ASSERT_OK(s->open());
  KOLT_ASSERT_OK(s->fetch());
  EXPECT_EQ(s->value(0)->asInt(), 1);
  conn_.reset();  // the connection ends first
  EXPECT_TRUE(s->isDetached());
  KOLT_EXPECT_SQLCODE(s->fetch(), -501);
  KOLT_EXPECT_SQLCODE(s->execute(), -900);
}

TEST_P(EngineTest, AutoCommitKeepsEveryStatementAndCursorsStillWork) {
  ServerDefinition d = server_->definition();
  d.autoCommit = true;
  {
    Connection c(d);
    KOLT_ASSERT_OK(c.connect(server_->user(), server_->password()));
    TestServer::run(c, "CREATE TABLE " + q("AC") + " (A INTEGER)");
    TestServer::run(c, "INSERT INTO " + q("AC") + " VALUES (1)");
    TestServer::run(c, "LOCK TABLE " + q("AC") + " IN SHARE MODE");
    auto s = c.newStatement();
    s->setSqlText("SELECT A FROM " + q("AC"));
    KOLT_ASSERT_OK(s->open());
    KOLT_ASSERT_OK(s->fetch());
    EXPECT_EQ(s->value(0)->asInt(), 1);
    TestServer::run(c, "INSERT INTO " + q("AC") + " VALUES (2)");
    KOLT_ASSERT_OK(s->close());
  }  // no commit: the connection ends
  EXPECT_EQ(count("AC"), 2);
}

TEST_P(EngineTest, BadPasswordIsRefusedWith33403) {
  if (!pg()) GTEST_SKIP() << "the embedded engine has no log-on: its folder's permissions guard it";
  Connection c(server_->definition());
  Status st = c.connect(server_->user(), "not-the-password");
  EXPECT_EQ(st.code, kBadCredentials) << describe(st);
  EXPECT_FALSE(c.isConnected());
}

TEST_P(EngineTest, UnreachableServerGives33051) {
  ServerDefinition d = server_->definition();
  d.location = pg() ? "host=127.0.0.1 port=1 dbname=x connect_timeout=2" : "/nonexistent/kolt/server";
  Connection c(d);
  Status st = c.connect(server_->user(), server_->password());
  EXPECT_EQ(st.code, kServerUnreachable) << describe(st);
  auto s = c.newStatement();
  s->setSqlText("SELECT 1 FROM " + q("X"));
  KOLT_EXPECT_SQLCODE(s->execute(), -900);
}

TEST_P(EngineTest, LostConnectionGives33057AndKeepsNoPartialWrite) {
  if (!pg()) GTEST_SKIP() << "an embedded engine cannot lose its server";
  run("CREATE TABLE " + q("W") + " (A INTEGER)");
  KOLT_ASSERT_OK(conn_->commit());
  run("INSERT INTO " + q("W") + " VALUES (1)");
  Rows pid = rows("SELECT pg_backend_pid()");
  ASSERT_EQ(pid.size(), 1u);

  std::unique_ptr<Connection> killer;
  KOLT_ASSERT_OK(server_->connect(killer));
  TestServer::run(*killer, "SELECT pg_terminate_backend(" + pid[0][0].toText() + ")");
  killer->commit();

  auto s = conn_->newStatement();
  s->setSqlText("INSERT INTO " + q("W") + " VALUES (2)");
  Status st = s->execute();
  EXPECT_EQ(st.code, kConnectionLost) << describe(st);
  EXPECT_FALSE(conn_->isConnected());

  KOLT_ASSERT_OK(server_->connect(conn_));
  EXPECT_EQ(count("W"), 0);
}

std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

// A step of a unit of work is taken back alone, the unit's earlier change
// staying; a step that only read holds nothing of the engine's (another
// user writes meanwhile). A unit the engine ends by itself (SQLite, when
// its files may not grow) or the server ends (a terminated session) is
// counted as ended, and the next statement begins a new one; a commit whose
// wait for a reader was cancelled leaves the embedded engine's unit as it
// was, uncounted, to be committed later.
TEST_P(EngineTest, StepsAndUnitsTheEngineEnded) {
  // Rows of a page each: a change of the second needs room the first's did not.
  run("CREATE TABLE " + q("ST") + " (ID INTEGER NOT NULL PRIMARY KEY, N VARCHAR(10), PAD VARCHAR(3100))");
  const std::string pad = "'" + std::string(3000, '.') + "'";
  run("INSERT INTO " + q("ST") + " VALUES (1, 'a', " + pad + "), (2, 'b', " + pad + ")");
  KOLT_ASSERT_OK(conn_->commit());
  auto name = [&](int id) {
    Rows r = rows("SELECT N FROM " + q("ST") + " WHERE ID = " + std::to_string(id));
    return r.empty() ? std::string("(none)") : r[0][0].toText();
  };

  run("UPDATE " + q("ST") + " SET N = 'kept' WHERE ID = 1");
  const auto units = conn_->unitsEnded();
  KOLT_ASSERT_OK(conn_->beginStep());
  run("UPDATE " + q("ST") + " SET N = 'outer' WHERE ID = 2");
  KOLT_ASSERT_OK(conn_->beginStep());
  run("UPDATE " + q("ST") + " SET N = 'inner' WHERE ID = 1");
  KOLT_EXPECT_OK(conn_->endStep(true));
  EXPECT_EQ(name(1), "kept");
  EXPECT_EQ(name(2), "outer");
  KOLT_EXPECT_OK(conn_->endStep(true));
  EXPECT_EQ(name(2), "b");
  EXPECT_EQ(conn_->unitsEnded(), units) << "taking back a step ends no unit";
  KOLT_ASSERT_OK(conn_->commit());
  EXPECT_EQ(name(1), "kept");

  std::unique_ptr<Connection> other;
  KOLT_ASSERT_OK(server_->connect(other));
  {
    SCOPED_TRACE("a step that only reads");
    KOLT_ASSERT_OK(conn_->beginStep());
    EXPECT_EQ(name(2), "b");
    TestServer::run(*other, "UPDATE " + q("ST") + " SET N = 'theirs' WHERE ID = 2");
    KOLT_EXPECT_OK(other->commit());
    KOLT_EXPECT_OK(conn_->endStep(false));
    KOLT_EXPECT_OK(conn_->commit());
  }

  {
    SCOPED_TRACE("a unit the engine or the server ended");
    run("UPDATE " + q("ST") + " SET N = 'lost' WHERE ID = 1");
    KOLT_ASSERT_OK(conn_->beginStep());
    const auto before = conn_->unitsEnded();
    Status st;
    if (pg()) {
      Rows pid = rows("SELECT pg_backend_pid()");
      ASSERT_EQ(pid.size(), 1u);
      TestServer::run(*other, "SELECT pg_terminate_backend(" + pid[0][0].toText() + ", 5000)");
      auto s = conn_->newStatement();
      s->setSqlText("UPDATE " + q("ST") + " SET N = 'x' WHERE ID = 2");
      st = s->execute();
    } else {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit saved{};
      getrlimit(RLIMIT_FSIZE, &saved);
      rlimit limit = saved;
      limit.rlim_cur = 0;
      for (const auto& entry : std::filesystem::directory_iterator(server_->definition().location))
        if (entry.path().string().find("-journal") != std::string::npos)
          limit.rlim_cur = std::max<rlim_t>(limit.rlim_cur, rlim_t(entry.file_size()));
      setrlimit(RLIMIT_FSIZE, &limit);
      auto s = conn_->newStatement();
      s->setSqlText("UPDATE " + q("ST") + " SET N = 'x' WHERE ID = 2");
      st = s->execute();
      setrlimit(RLIMIT_FSIZE, &saved);
    }
    EXPECT_TRUE(st.error) << "the change fails";
    EXPECT_GT(conn_->unitsEnded(), before) << "the unit is counted as ended";
    KOLT_EXPECT_OK(conn_->endStep(true));  // gone with its unit
    if (pg()) {
      KOLT_ASSERT_OK(server_->connect(conn_));
    }
    EXPECT_EQ(name(1), "kept") << "the unit's earlier change went with it";
    run("UPDATE " + q("ST") + " SET N = 'after' WHERE ID = 1");
    KOLT_EXPECT_OK(conn_->commit());
    EXPECT_EQ(name(1), "after") << "the next statement began a new unit";
  }

  if (!pg()) {
    SCOPED_TRACE("a commit waiting for a reader, cancelled");
    run("UPDATE " + q("ST") + " SET N = 'waits' WHERE ID = 1");
    auto reader = other->newStatement();
    reader->setSqlText("SELECT N FROM " + q("ST"));
    KOLT_ASSERT_OK(reader->open());
    KOLT_ASSERT_OK(reader->fetch());
    conn_->setLockWaitHandler([](const Connection::LockWait&) { return false; });
    const auto before = conn_->unitsEnded();
    KOLT_EXPECT_SQLCODE(conn_->commit(), -952);
    conn_->setLockWaitHandler(nullptr);
    EXPECT_EQ(conn_->unitsEnded(), before) << "the engine kept the unit";
    KOLT_EXPECT_OK(reader->close());
    KOLT_EXPECT_OK(other->commit());
    KOLT_EXPECT_OK(conn_->commit());
    EXPECT_EQ(name(1), "waits");
  }
}

INSTANTIATE_TEST_SUITE_P(Sqlite, EngineTest, ::testing::Values(Engine::Sqlite), engineName);
INSTANTIATE_TEST_SUITE_P(Postgres, EngineTest, ::testing::Values(Engine::Postgres), engineName);

}  // namespace
}  // namespace kolt::test
