// The embedded engine's checks of written values on tables the component
// did not make: a table made straight through the engine, rows it already
// holds that do not fit, and a table another connection changes while the
// component knows its columns.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "KoltTestSupport.h"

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

}  // namespace
}  // namespace kolt::test
