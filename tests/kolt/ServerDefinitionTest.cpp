// The server definition file: what it sets, and errors that name file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "KoltTestSupport.h"
#include "kolt/ServerDefinition.h"

namespace kolt {
namespace {

TEST(ServerDefinitions, ReadsEverySetting) {
  const char* text =
      "# servers of the test\n"
      "[server LOCAL]\n"
      "driver = sqlite\n"
      "location = data/local\n"
      "\n"
      "[server Central]\n"
      "driver = postgres\n"
      "location = host=db.example port=5433 dbname=forms\n"
      "type = 2\n"
      "quote-style = 1\n"
      "decimal-comma = yes\n"
      "auto-commit = on\n"
      "catalog-server = LOCAL\n"
      "catalog-id = 7\n"
      "lock-timeout = 0\n"
      "rdb-name = FORMS\n"
      "host-name = db.example\n"
      "protocol = TCP/IP\n";
  std::vector<ServerDefinition> s;
  KOLT_ASSERT_OK(parseServerDefinitions(text, "servers.def", "/etc/kolt", s));
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].name, "LOCAL");
  EXPECT_EQ(s[0].driver, DriverKind::Sqlite);
  EXPECT_EQ(s[0].location, "/etc/kolt/data/local");
  EXPECT_EQ(s[0].serverType, kGeneralServerType);
  EXPECT_FALSE(s[0].autoCommit);
  EXPECT_EQ(s[0].catalogId, 0);
  EXPECT_EQ(s[1].driver, DriverKind::Postgres);
  EXPECT_EQ(s[1].location, "host=db.example port=5433 dbname=forms");
  EXPECT_EQ(s[1].serverType, 2);
  EXPECT_EQ(s[1].quoteStyle, 1);
  EXPECT_TRUE(s[1].decimalComma);
  EXPECT_TRUE(s[1].autoCommit);
  EXPECT_EQ(s[1].catalogServer, "LOCAL");
  EXPECT_EQ(s[1].catalogId, 7);
  EXPECT_EQ(s[1].lockTimeout, 0);
  EXPECT_EQ(s[0].lockTimeout, 30);
  EXPECT_EQ(s[1].rdbName, "FORMS");
  EXPECT_EQ(s[1].hostName, "db.example");
  EXPECT_EQ(s[1].protocol, "TCP/IP");
}

TEST(ServerDefinitions, ErrorsNameFileAndLine) {
  struct Row {
    const char* text;
    const char* message;
  } rows[] = {
      {"driver = sqlite\n", "s.def:1: 設定出現在第一個 \"[server NAME]\" 之前"},
      {"[server A]\ndriver = odbc3\n", "s.def:2: driver 必須是 \"sqlite\" 或 \"postgres\"，而不是 \"odbc3\""},
      {"[server A]\ndriver = sqlite\nlocation = x\ntype = many\n", "s.def:4: TYPE 的值 \"many\" 無效"},
      {"[server A]\ndriver = sqlite\n", "s.def:1: 伺服器 \"A\" 沒有指定 location"},
      {"[server A]\nlocation = x\n", "s.def:1: 伺服器 \"A\" 沒有指定 driver"},
      {"[server A]\ndriver=sqlite\nlocation=x\n[server a]\n", "s.def:4: 伺服器 \"a\" 定義了兩次"},
      {"[server A]\ncolour = red\n", "s.def:2: 不明的設定 \"colour\""},
      {"[server A\n", "s.def:1: 段落標題必須以 \"]\" 結束"},
      {"[server A]\njust words\n", "s.def:2: 必須是 \"key = value\" 的格式"},
      {"[server A]\ndriver=sqlite\nlocation=x\nauto-commit = maybe\n", "s.def:4: AUTO-COMMIT 的值 \"maybe\" 無效"},
  };
  for (const Row& r : rows) {
    std::vector<ServerDefinition> s;
    Status st = parseServerDefinitions(r.text, "s.def", "", s);
    EXPECT_TRUE(st.error) << r.text;
    EXPECT_EQ(st.message, r.message);
  }
}

// The example files the READMEs show, exactly as they stand there.
TEST(ServerDefinitions, TheReadmeExamplesLoadAsWritten) {
  for (const char* readme : {"/../../README.md", "/../../platform/kolt/README.md"}) {
    SCOPED_TRACE(readme);
    std::ifstream in(std::string(ORLUND_FIXTURES) + readme);
    ASSERT_TRUE(in);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string doc = ss.str();
    std::size_t section = doc.find("## Server definition");
    ASSERT_NE(section, std::string::npos);
    std::size_t open = doc.find("```\n", section);
    ASSERT_NE(open, std::string::npos);
    open += 4;
    std::size_t close = doc.find("```", open);
    ASSERT_NE(close, std::string::npos);
    std::vector<ServerDefinition> s;
    KOLT_ASSERT_OK(parseServerDefinitions(doc.substr(open, close - open), "servers.def", "/srv/kolt", s));
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].name, "LOCAL");
    EXPECT_EQ(s[0].driver, DriverKind::Sqlite);
    EXPECT_EQ(s[0].location, "/srv/kolt/data/local");
    EXPECT_EQ(s[1].name, "CENTRAL");
    EXPECT_EQ(s[1].driver, DriverKind::Postgres);
    EXPECT_EQ(s[1].location, "host=db.example port=5432 dbname=forms");
    EXPECT_EQ(s[1].catalogServer, "LOCAL");
  }
}

TEST(ServerDefinitions, TrailingCommentsAndAByteOrderMark) {
  const char* text =
      "\xEF\xBB\xBF[server A]\t# the first\n"
      "driver = sqlite # embedded\n"
      "location = run#2\t# a '#' inside a value stays\n"
      "auto-commit = yes   #\n"
      "rdb-name = # nothing but a comment\n";
  std::vector<ServerDefinition> s;
  KOLT_ASSERT_OK(parseServerDefinitions(text, "s.def", "", s));
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].name, "A");
  EXPECT_EQ(s[0].driver, DriverKind::Sqlite);
  EXPECT_EQ(s[0].location, "run#2");
  EXPECT_TRUE(s[0].autoCommit);
  EXPECT_EQ(s[0].rdbName, "");
}

TEST(ServerDefinitions, AFolderIsNoDefinitionFile) {
  std::string dir = std::filesystem::temp_directory_path().string();
  std::vector<ServerDefinition> s(1);
  Status st = loadServerDefinitions(dir, s);
  EXPECT_TRUE(st.error);
  EXPECT_EQ(st.message, dir + ": 這是資料夾，不是伺服器定義檔");
  EXPECT_TRUE(s.empty());
}

TEST(ServerDefinitions, MissingFileIsAnError) {
  std::vector<ServerDefinition> s;
  Status st = loadServerDefinitions("/nonexistent/kolt/servers.def", s);
  EXPECT_TRUE(st.error);
  EXPECT_NE(st.message.find("/nonexistent/kolt/servers.def"), std::string::npos);
}

}  // namespace
}  // namespace kolt
