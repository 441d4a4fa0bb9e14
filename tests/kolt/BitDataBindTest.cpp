// Bit data bound as text (the user program decodes the hexadecimal digits it
// shows back into bytes, then binds them as a character value): the column
// stores those bytes exactly, on every engine, in statements and in cursors;
// a character column bound the same way keeps its text.
#include <gtest/gtest.h>

#include "KoltTestSupport.h"

namespace kolt::test {
namespace bit_data_bind_test {

// Bytes no text could carry: invalid UTF-8, bytes >= 0x80, a NUL, and a
// leading backslash-x that the engine's text form of bytes reads as hex.
const std::string kFirst("\\x41\x80\xff\xc3\x28\x00\x01 z\xe9", 11);
const std::string kSecond("\xfe\xed\xfa\xce\xc0\xaf", 6);

class BitDataBindTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Postgres && !postgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    server_ = std::make_unique<TestServer>(GetParam());
    KOLT_ASSERT_OK(server_->connect(conn_));
    table_ = server_->owner() + ".ACCOUNTS";
    TestServer::run(*conn_, "CREATE TABLE " + table_ +
                                " (K INTEGER NOT NULL, B VARCHAR(120) FOR BIT DATA, T VARCHAR(120))");
  }
  void TearDown() override {
    conn_.reset();
    server_.reset();
  }

  Status exec(const std::string& sql, const std::vector<std::string>& texts, int key) {
    auto s = conn_->newStatement();
    s->setSqlText(sql);
    for (const std::string& t : texts) EXPECT_TRUE(s->addHostVariable().setVarchar(t).ok());
    s->addHostVariable().setInteger(key);
    return s->execute();
  }

  // The row's two columns, as read back.
  std::pair<std::string, std::string> row(int key) {
    auto s = conn_->newStatement();
    s->setSqlText("SELECT B, T FROM " + table_ + " WHERE K = " + std::to_string(key));
    Status st = s->open();
    EXPECT_TRUE(st.ok()) << describe(st);
    st = s->fetch();
    EXPECT_TRUE(st.ok() && !st.noData()) << describe(st);
    if (!st.ok() || st.noData()) return {};
    return {s->value(0)->str(), s->value(1)->str()};
  }

  // Keys of the rows whose bit data equals the bytes, through a cursor.
  std::vector<std::int64_t> keysOf(const std::string& bytes) {
    auto s = conn_->newStatement();
    s->setSqlText("SELECT K FROM " + table_ + " WHERE B = ? ORDER BY K");
    EXPECT_TRUE(s->addHostVariable().setVarchar(bytes).ok());
    std::vector<std::int64_t> out;
    Status st = s->open();
    EXPECT_TRUE(st.ok()) << describe(st);
    while (st.ok() && (st = s->fetch()).ok() && !st.noData()) out.push_back(s->value(0)->asInt());
    EXPECT_TRUE(st.ok()) << describe(st);
    return out;
  }

  std::unique_ptr<TestServer> server_;
  std::unique_ptr<Connection> conn_;
  std::string table_;
};

TEST_P(BitDataBindTest, TextHoldingBytesIsStoredAsThoseBytes) {
  const std::string text = "\\x41 héllo";  // valid text that looks like the engine's bytes
  KOLT_ASSERT_OK(exec("INSERT INTO " + table_ + " (B, T, K) VALUES (?, ?, ?)", {kFirst, text}, 1));
  KOLT_ASSERT_OK(exec("INSERT INTO " + table_ + " (B, T, K) VALUES (?, ?, ?)", {kFirst, text}, 2));
  EXPECT_EQ(row(1), std::make_pair(kFirst, text));
  KOLT_ASSERT_OK(exec("UPDATE " + table_ + " SET B = ?, T = ? WHERE K = ?", {kSecond, "plain"}, 2));
  EXPECT_EQ(row(2), std::make_pair(kSecond, std::string("plain")));
  EXPECT_EQ(row(1), std::make_pair(kFirst, text));
  // A cursor's marker compares bytes with bytes.
  EXPECT_EQ(keysOf(kFirst), std::vector<std::int64_t>{1});
  EXPECT_EQ(keysOf(kSecond), std::vector<std::int64_t>{2});
  KOLT_ASSERT_OK(conn_->commit());
  // Inside a unit of work, and after a statement that failed there.
  if (GetParam() == Engine::Postgres) {
    EXPECT_FALSE(exec("UPDATE " + table_ + " SET T = ? WHERE K = ?", {kSecond}, 1).ok());  // not UTF-8 text
  }
  KOLT_ASSERT_OK(exec("UPDATE " + table_ + " SET B = ? WHERE K = ?", {kSecond}, 1));
  KOLT_ASSERT_OK(conn_->commit());
  EXPECT_EQ(keysOf(kSecond), (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(row(1), std::make_pair(kSecond, text));
}

INSTANTIATE_TEST_SUITE_P(Engines, BitDataBindTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& i) {
                           return std::string(i.param == Engine::Sqlite ? "Sqlite" : "Postgres");
                         });

}  // namespace bit_data_bind_test
}  // namespace kolt::test
