// The embedded engine's checks of written values on tables the component
// did not make: a table made straight through the engine, rows it already
// holds that do not fit, and a table another connection changes while the
// component knows its columns.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "KoltTestSupport.h"
#include "kolt/drivers/Drivers.h"
#include "kolt/drivers/SqliteConnection.h"

namespace kolt::test {
namespace {

class SqliteWriteCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<TestServer>(Engine::Sqlite);
    // The owner's file, made and filled by the engine alone, as a tool would.
    raw("CREATE TABLE STAFF (K INTEGER PRIMARY KEY, PHONE CHAR(4), AMT DECIMAL(11,2), NOTE VARCHAR(10), "
        "EXACT DECIMAL_TEXT(5,2))");
    raw("INSERT INTO STAFF VALUES (1, '123456789', 1234.567, 'a', '99.999')");
    KOLT_ASSERT_OK(server_->connect(conn_));
  }

  void raw(const std::string& sql) {
    sqlite3* db = nullptr;
    const std::string file = server_->definition().location + "/" + server_->owner() + ".db";
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
  }

  // The text the owner's file holds, read past the component.
  std::string raw1(const std::string& sql) {
    sqlite3* db = nullptr;
    const std::string file = server_->definition().location + "/" + server_->owner() + ".db";
    std::string out = "(none)";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        out = std::string(sqlite3_column_type(s, 0) == SQLITE_TEXT ? "" : "(not text) ") +
              reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
  }

  Status exec(const std::string& sql) {
    auto s = conn_->newStatement();
    s->setSqlText(sql);
    return s->execute();
  }

  std::string value(const std::string& sql) {
    auto s = conn_->newStatement();
    s->setSqlText(sql);
    EXPECT_TRUE(s->open().ok());
    Status st = s->fetch();
    EXPECT_TRUE(st.ok() && !st.noData()) << sql << " -> " << describe(st);
    return s->hasRow() ? s->value(0)->toText() : std::string("(none)");
  }

  std::string t() const { return server_->owner() + ".STAFF"; }

  std::unique_ptr<TestServer> server_;
  std::unique_ptr<Connection> conn_;
};

TEST_F(SqliteWriteCheckTest, ATableTheEngineMadeIsCheckedAndItsOldValuesNeverBlockAChange) {
  KOLT_EXPECT_SQLCODE(exec("INSERT INTO " + t() + " (K, PHONE, AMT) VALUES (2, '12345', 1)"), -302);
  KOLT_EXPECT_SQLCODE(exec("INSERT INTO " + t() + " (K, PHONE, AMT) VALUES (2, '1234', 123456789012.34)"), -413);
  // The row holding values that do not fit changes in its other columns.
  KOLT_EXPECT_OK(exec("UPDATE " + t() + " SET NOTE = 'changed' WHERE K = 1"));
  EXPECT_EQ(value("SELECT NOTE FROM " + t() + " WHERE K = 1"), "changed");
  EXPECT_EQ(value("SELECT PHONE FROM " + t() + " WHERE K = 1"), "123456789");
  // A new value of such a column is held to the type, and stored as the server stores it.
  KOLT_EXPECT_SQLCODE(exec("UPDATE " + t() + " SET PHONE = '98765' WHERE K = 1"), -302);
  KOLT_EXPECT_OK(exec("UPDATE " + t() + " SET PHONE = '9876', AMT = 1234.565 WHERE K = 1"));
  EXPECT_EQ(value("SELECT PHONE FROM " + t() + " WHERE K = 1"), "9876");
  EXPECT_EQ(value("SELECT K FROM " + t() + " WHERE AMT = 1234.57"), "1");
  KOLT_EXPECT_OK(conn_->commit());
}

// A change by old values compares with what was fetched: a value held with
// more digits than its column's scale comes back with all of them.
TEST_F(SqliteWriteCheckTest, AValueWithMoreDigitsThanItsScaleFindsItsRowAgain) {
  const std::string amount = value("SELECT AMT FROM " + t() + " WHERE K = 1");
  const std::string exact = value("SELECT EXACT FROM " + t() + " WHERE K = 1");
  EXPECT_EQ(amount, "1234.567");
  EXPECT_EQ(exact, "99.999");
  auto s = conn_->newStatement();
  s->setSqlText("UPDATE " + t() + " SET NOTE = 'b' WHERE K = 1 AND AMT = " + amount + " AND EXACT = " + exact);
  Status st = s->execute();
  KOLT_EXPECT_OK(st);
  EXPECT_EQ(st.rowCount, 1);
}

// A table without rowids is checked as any other; a value the server would
// store adjusted is kept as written there (no rowid to write it by).
TEST_F(SqliteWriteCheckTest, ATableWithoutRowidsIsCheckedToo) {
  raw("CREATE TABLE KEYED (K INTEGER PRIMARY KEY, CODE VARCHAR(2), AMT DECIMAL(5,2)) WITHOUT ROWID");
  const std::string keyed = server_->owner() + ".KEYED";
  KOLT_EXPECT_SQLCODE(exec("INSERT INTO " + keyed + " VALUES (1, 'abc', 1)"), -302);
  KOLT_EXPECT_OK(exec("INSERT INTO " + keyed + " VALUES (1, 'ab', 1.255)"));
  EXPECT_EQ(value("SELECT CODE FROM " + keyed + " WHERE K = 1"), "ab");
  KOLT_EXPECT_OK(conn_->commit());
}

// A decimal column holds one text per value: however a value is written
// (a host variable's text or integer, a literal number or text, an update),
// it is stored with exactly its column's scale of digits, as the rows
// beside it, in a table the component made as in one a tool made.
TEST_F(SqliteWriteCheckTest, ADecimalIsStoredWithItsColumnsScale) {
  KOLT_ASSERT_OK(exec("CREATE TABLE " + server_->owner() + ".PAY (K INTEGER NOT NULL PRIMARY KEY, SAL DECIMAL(11,2))"));
  KOLT_ASSERT_OK(conn_->commit());
  const std::string pay = server_->owner() + ".PAY", staff = t();
  using Set = std::function<Status(HostVariable&)>;
  struct Case {
    const char* what;
    std::string sql;  // ?1 the key, ?2 the value when set is given
    Set set;
    const char* stored;
  };
  const Case cases[] = {
      {"decimal host variable", "INSERT INTO " + pay + " (K, SAL) VALUES (?, ?)",
       [](HostVariable& h) { return h.setDecimal("74000.5", 11, 1); }, "74000.50"},
      {"integer host variable", "INSERT INTO " + pay + " (K, SAL) VALUES (?, ?)",
       [](HostVariable& h) { return h.setInteger(74000); }, "74000.00"},
      {"text host variable", "INSERT INTO " + pay + " (K, SAL) VALUES (?, ?)",
       [](HostVariable& h) { return h.setVarchar("074000.5"); }, "74000.50"},
      {"literal number", "INSERT INTO " + pay + " (K, SAL) VALUES (?, 74000.5)", nullptr, "74000.50"},
      {"literal text", "INSERT INTO " + pay + " (K, SAL) VALUES (?, '-0.5')", nullptr, "-0.50"},
      {"already at its scale", "INSERT INTO " + pay + " (K, SAL) VALUES (?, '73504.67')", nullptr, "73504.67"},
      {"more digits, rounded", "INSERT INTO " + pay + " (K, SAL) VALUES (?, '1.005')", nullptr, "1.01"},
      {"a tool's table", "INSERT INTO " + staff + " (K, EXACT) VALUES (?, ?)",
       [](HostVariable& h) { return h.setDecimal("12.5", 5, 1); }, "12.50"},
  };
  int key = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool toolTable = c.sql.find(staff) != std::string::npos;
    const std::string column = toolTable ? "EXACT" : "SAL", table = toolTable ? "STAFF" : "PAY";
    // Three runs: the first learns the table, the others run within a unit
    // of work that already writes the file.
    auto s = conn_->newStatement();
    s->setSqlText(c.sql);
    auto& h = s->hostVariables();
    h.resize(c.set ? 2 : 1);
    const int first = key + 1;
    for (int run = 0; run < 3; ++run) {
      KOLT_ASSERT_OK(h[0].setInteger(++key));
      if (c.set) {
        KOLT_ASSERT_OK(c.set(h[1]));
      }
      KOLT_ASSERT_OK(s->execute());
      if (run != 1) {
        KOLT_ASSERT_OK(conn_->commit());
      }
    }
    for (int k = first; k <= key; ++k)
      EXPECT_EQ(raw1("SELECT " + column + " FROM " + table + " WHERE K = " + std::to_string(k)), c.stored) << k;
  }
  // An update is held to it too.
  KOLT_ASSERT_OK(exec("UPDATE " + pay + " SET SAL = 5 WHERE K = 11"));
  KOLT_ASSERT_OK(conn_->commit());
  EXPECT_EQ(raw1("SELECT SAL FROM PAY WHERE K = 11"), "5.00");
}

// A DECIMAL keeps every digit its type holds: a literal with more digits
// than the engine's REAL holds is stored whole, negative too; in a table a
// tool made, whose DECIMAL the engine turns into a REAL, a value the REAL
// holds is written out whole and one it would round is refused naming the
// column.
TEST_F(SqliteWriteCheckTest, ADecimalWithMoreDigitsThanARealHoldsIsStoredWholeOrRefused) {
  const std::string big = server_->owner() + ".BIG", wide = server_->owner() + ".WIDE";
  KOLT_ASSERT_OK(exec("CREATE TABLE " + big + " (K INTEGER NOT NULL PRIMARY KEY, D DECIMAL(31,10))"));
  KOLT_ASSERT_OK(conn_->commit());
  raw("CREATE TABLE WIDE (K INTEGER PRIMARY KEY, D DECIMAL(31,10))");
  const struct {
    const std::string* table;
    const char* literal;
    const char* stored;  // null: refused
  } cases[] = {
      {&big, "123456789012345678901.0123456789", "123456789012345678901.0123456789"},
      {&big, "-123456789012345678901.0123456789", "-123456789012345678901.0123456789"},
      {&big, "1234567890123456.7890123", "1234567890123456.7890123000"},
      {&big, "0.1", "0.1000000000"},
      {&wide, "123456789012345678901.0123456789", nullptr},
      {&wide, "-1234567890123456.5", "-1234567890123456.5000000000"},
  };
  int key = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.table + " " + c.literal);
    const std::string k = std::to_string(++key);
    const Status st = exec("INSERT INTO " + *c.table + " (K, D) VALUES (" + k + ", " + c.literal + ")");
    if (!c.stored) {
      KOLT_EXPECT_SQLCODE(st, -413);
      EXPECT_NE(st.message.find("WIDE.D"), std::string::npos) << st.message;
      continue;
    }
    KOLT_EXPECT_OK(st);
    KOLT_ASSERT_OK(conn_->commit());
    // The file's text where it keeps one; a REAL as the component reads it.
    EXPECT_EQ(c.table == &big ? raw1("SELECT D FROM BIG WHERE K = " + k) : value("SELECT D FROM " + wide + " WHERE K = " + k),
              c.stored);
  }
  auto real = conn_->newStatement();
  real->setSqlText("INSERT INTO " + wide + " (K, D) VALUES (98, ?)");
  KOLT_ASSERT_OK(real->addHostVariable().setFloat(123456789012345678901.0123456789));
  const Status refused = real->execute();
  KOLT_EXPECT_SQLCODE(refused, -413);
  EXPECT_NE(refused.message.find("WIDE.D"), std::string::npos) << refused.message;
  auto s = conn_->newStatement();
  s->setSqlText("INSERT INTO " + big + " (K, D) VALUES (99, ?)");
  KOLT_ASSERT_OK(s->addHostVariable().setDecimal("123456789012345678901.0123456789", 31, 10));
  KOLT_ASSERT_OK(s->execute());
  KOLT_ASSERT_OK(conn_->commit());
  EXPECT_EQ(raw1("SELECT D FROM BIG WHERE K = 99"), "123456789012345678901.0123456789");
}

TEST_F(SqliteWriteCheckTest, AColumnAnotherConnectionAddsIsCheckedToo) {
  KOLT_EXPECT_OK(exec("INSERT INTO " + t() + " (K, PHONE) VALUES (2, '1')"));  // the columns are known now
  KOLT_ASSERT_OK(conn_->commit());
  raw("ALTER TABLE STAFF ADD COLUMN CODE VARCHAR(2)");
  KOLT_EXPECT_SQLCODE(exec("INSERT INTO " + t() + " (K, CODE) VALUES (3, 'abc')"), -302);
  KOLT_EXPECT_OK(exec("INSERT INTO " + t() + " (K, CODE) VALUES (3, 'ab')"));
  KOLT_EXPECT_OK(conn_->commit());
  EXPECT_EQ(value("SELECT COUNT(*) FROM " + t()), "3");
}

TEST_F(SqliteWriteCheckTest, ARefusedRowUndoesItsWholeStatementAndNothingBefore) {
  KOLT_EXPECT_OK(exec("INSERT INTO " + t() + " (K, PHONE) VALUES (2, '1')"));
  // Under auto-commit as within a unit of work.
  for (const bool autoCommit : {false, true}) {
    KOLT_ASSERT_OK(conn_->setAutoCommit(autoCommit));
    KOLT_EXPECT_SQLCODE(exec("INSERT INTO " + t() + " (K, PHONE) SELECT K + 10, CASE K WHEN 2 THEN 'too long' "
                             "ELSE 'ok' END FROM " + t()),
                        -302);
    EXPECT_EQ(value("SELECT COUNT(*) FROM " + t()), "2");
  }
}

// A statement whose every value is a host variable, run again within a unit
// of work that already writes the owner's file, is checked before it runs
// (and runs as the engine's own statement when nothing it writes can be
// refused): each value is held to its column as the engine would store it,
// and what else the write does (a trigger, a default, a key that other rows
// follow) is checked as for any statement, even where another connection
// added it after the statement was prepared.
TEST_F(SqliteWriteCheckTest, HostVariablesAreHeldToTheirColumnsHoweverTheStatementRuns) {
  raw("CREATE TABLE LOG (MSG VARCHAR(3))");
  raw("CREATE TABLE PARENT (K VARCHAR(5) PRIMARY KEY)");
  raw("CREATE TABLE FILLED (K INTEGER, NOTE VARCHAR(2) NOT NULL ON CONFLICT REPLACE DEFAULT 'abcd')");
  const std::string staff = t(), owner = server_->owner();
  using Set = std::function<Status(std::vector<HostVariable>&)>;
  struct Case {
    const char* what;
    std::string sql;
    Set values;
    int sqlcode;
    std::string check, expected;  // a query after it, and its answer
    std::function<void()> meanwhile;  // after the statement was prepared and run once
  };
  const auto text = [](std::string v) {
    return Set([v](std::vector<HostVariable>& h) { return h[1].setVarchar(v); });
  };
  int key = 100;
  const Case cases[] = {
      {"too long", "INSERT INTO " + staff + " (K, PHONE) VALUES (?, ?)", text("12345"), -302,
       "SELECT COUNT(*) FROM " + staff + " WHERE PHONE = '12345'", "0", nullptr},
      {"blanks past the length", "INSERT INTO " + staff + " (K, PHONE) VALUES (?, ?)", text("1234  "), 0,
       "SELECT COUNT(*) FROM " + staff + " WHERE PHONE = '1234'", "1", nullptr},
      {"a number into text", "INSERT INTO " + staff + " (K, NOTE) VALUES (?, ?)",
       [](std::vector<HostVariable>& h) { return h[1].setInteger(12345678901); }, -302,
       "SELECT COUNT(*) FROM " + staff + " WHERE K > 1", "2", nullptr},
      {"text the column reads as a number", "INSERT INTO " + staff + " (K, AMT) VALUES (?, ?)", text("1234.565"), 0,
       "SELECT COUNT(*) FROM " + staff + " WHERE AMT = 1234.57", "1", nullptr},
      {"decimal text too wide", "INSERT INTO " + staff + " (K, EXACT) VALUES (?, ?)", text("1234.5"), -413,
       "SELECT COUNT(*) FROM " + staff + " WHERE K > 1", "2", nullptr},
      {"a trigger another connection adds", "INSERT INTO " + staff + " (K, NOTE) VALUES (?, ?)", text("abcdef"), -302,
       "SELECT COUNT(*) FROM " + owner + ".LOG", "1",
       [this] { raw("CREATE TRIGGER TOLOG AFTER INSERT ON STAFF BEGIN INSERT INTO LOG VALUES (NEW.NOTE); END"); }},
      {"a default taken in place of NULL", "INSERT INTO " + owner + ".FILLED (K, NOTE) VALUES (?, ?)",
       [](std::vector<HostVariable>& h) { return h[1].setVarchar("ab"), h[1].setNull(448), Status(); }, -302,
       "SELECT COUNT(*) FROM " + owner + ".FILLED", "2", nullptr},
      {"a key other rows follow", "UPDATE " + owner + ".PARENT SET K = ? WHERE K = ?",
       [](std::vector<HostVariable>& h) { return h[0].setVarchar("abc"), h[1].setVarchar("a"); }, -302,
       "SELECT COUNT(*) FROM " + owner + ".CHILD WHERE P = 'a'", "1", [this] {
         raw("CREATE TABLE CHILD (P CHAR(2) REFERENCES PARENT (K) ON UPDATE CASCADE)");
         raw("INSERT INTO CHILD VALUES ('a')");
       }},
  };
  raw("INSERT INTO PARENT VALUES ('a')");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    raw("DELETE FROM STAFF WHERE K > 1");
    raw("DELETE FROM LOG");
    raw("DELETE FROM FILLED");
    raw("DROP TRIGGER IF EXISTS TOLOG");
    const bool update = c.sql.rfind("UPDATE", 0) == 0;
    auto s = conn_->newStatement();
    s->setSqlText(c.sql);
    auto& h = s->hostVariables();
    h.resize(2);
    // A first run, which fits, learns the table; the unit of work then
    // writes the file when the statement runs again.
    const auto fits = [&] {
      if (update) return h[0].setVarchar("b"), h[1].setVarchar("b"), Status();
      return h[0].setInteger(++key), h[1].setVarchar("1"), Status();
    };
    fits();
    KOLT_EXPECT_OK(s->execute());
    KOLT_ASSERT_OK(conn_->commit());
    if (c.meanwhile) c.meanwhile();
    fits();
    KOLT_EXPECT_OK(s->execute());
    if (!update) h[0].setInteger(++key);
    KOLT_ASSERT_OK(c.values(h));
    // A refusal stands however often the statement runs.
    if (c.sqlcode) {
      KOLT_EXPECT_SQLCODE(s->execute(), c.sqlcode);
      KOLT_EXPECT_SQLCODE(s->execute(), c.sqlcode);
    } else {
      KOLT_EXPECT_OK(s->execute());
    }
    // Refused alone: the unit of work goes on with the rows before it.
    KOLT_EXPECT_OK(conn_->commit());
    EXPECT_EQ(value(c.check), c.expected);
  }
}

}  // namespace
// A statement prepared leaves those prepared before it as they are, and
// each keeps the tables it writes checked: a form of thousands of value
// lists prepares as many statements, and each prepare had every earlier
// one compiled again when it next ran.
TEST_F(SqliteWriteCheckTest, APrepareLeavesTheStatementsBeforeItPreparedAndChecked) {
  auto driver = drivers::makeSqliteConnection(server_->definition());
  KOLT_ASSERT_OK(driver->connect(server_->user(), server_->password()));
  auto prepared = [&](const std::string& text, SqlVerb verb) {
    EngineStatement statement;
    statement.text = text;
    statement.verb = verb;
    std::unique_ptr<DriverStatement> out;
    EXPECT_PRED_FORMAT1(isOk, driver->prepare(statement, out)) << text;
    return out;
  };
  auto note = prepared("UPDATE " + t() + " SET NOTE = 'b' WHERE K = 1", SqlVerb::Update);
  auto phone = prepared("UPDATE " + t() + " SET PHONE = '98765' WHERE K = 1", SqlVerb::Update);
  ASSERT_TRUE(note && phone);
  KOLT_EXPECT_OK(note->execute({}, nullptr));
  for (int i = 0; i < 3; ++i) {
    auto other = prepared("SELECT COUNT(*) FROM " + t(), SqlVerb::Select);
    KOLT_EXPECT_OK(note->execute({}, nullptr));
    KOLT_EXPECT_SQLCODE(phone->execute({}, nullptr), -302);
  }
  // The component's own statements (its savepoints) are made again as the
  // write checks change the schema; those prepared here never are.
  sqlite3* db = static_cast<drivers::SqliteConnection&>(*driver).db();
  int nMine = 0;
  for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) {
    if (std::string(sqlite3_sql(s)).find(t()) == std::string::npos) continue;
    ++nMine;
    EXPECT_EQ(sqlite3_stmt_status(s, SQLITE_STMTSTATUS_REPREPARE, 0), 0) << sqlite3_sql(s);
  }
  EXPECT_EQ(nMine, 2);
}

}  // namespace kolt::test
