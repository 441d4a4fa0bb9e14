// The server driver lives in a module opened at a server's first connect:
// a program that only works with SQLite servers never maps it (nor the
// client library behind it), and a module that is missing or broken is that
// connect's error, never a crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "KoltTestSupport.h"

namespace kolt::test {

namespace {

bool ProcessMaps(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(name) != std::string::npos) return true;
  return false;
}

class ScopedModuleDir {
 public:
  explicit ScopedModuleDir(const std::string& dir) {
    if (const char* old = std::getenv("ORLUND_MODULE_DIR")) old_ = old;
    ::setenv("ORLUND_MODULE_DIR", dir.c_str(), 1);
  }
  ~ScopedModuleDir() {
    if (old_) ::setenv("ORLUND_MODULE_DIR", old_->c_str(), 1);
    else ::unsetenv("ORLUND_MODULE_DIR");
  }

 private:
  std::optional<std::string> old_;
};

}  // namespace

TEST(DriverModuleTest, ASqliteServerNeverLoadsTheServerDriver) {
  if (ProcessMaps("kolt_postgres.so")) GTEST_SKIP() << "an earlier case of this process connected a server";
  TestServer server(Engine::Sqlite);
  std::unique_ptr<Connection> c;
  KOLT_ASSERT_OK(server.connect(c));
  TestServer::run(*c, "CREATE TABLE " + server.owner() + ".T (A INTEGER)");
  TestServer::run(*c, "INSERT INTO " + server.owner() + ".T VALUES (1)");
  KOLT_EXPECT_OK(c->commit());
  EXPECT_FALSE(ProcessMaps("kolt_postgres.so"));
  EXPECT_FALSE(ProcessMaps("libpq.so"));
}

TEST(DriverModuleTest, AServerDriverThatCannotBeLoadedIsTheConnectsError) {
  if (ProcessMaps("kolt_postgres.so")) GTEST_SKIP() << "an earlier case of this process loaded the driver";
  struct Case {
    const char* what;
    const char* content;  // the module file's bytes; null: no file
    const char* says;
  } cases[] = {
      {"missing", nullptr, "找不到模組"},
      {"not a shared object", "not a shared object\n", "無法載入模組"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto dir = std::filesystem::temp_directory_path() / ("kolt-module-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    if (k.content) std::ofstream(dir / "kolt_postgres.so") << k.content;
    ScopedModuleDir env(dir.string());
    ServerDefinition def;
    def.name = "CENTRAL";
    def.driver = DriverKind::Postgres;
    def.location = "host=127.0.0.1 port=1 dbname=none";
    Connection c(def);
    Status st = c.connect("someone", "secret");
    EXPECT_TRUE(st.error);
    EXPECT_EQ(st.code, kServerUnreachable);
    EXPECT_NE(st.message.find("CENTRAL"), std::string::npos) << st.message;
    EXPECT_NE(st.message.find("kolt_postgres.so"), std::string::npos) << st.message;
    EXPECT_NE(st.message.find(k.says), std::string::npos) << st.message;
    if (k.content) {
      EXPECT_NE(st.message.find(dir.string()), std::string::npos) << "the loader's own text: " << st.message;
    }
    // The connection stays an unconnected one: its work fails as such.
    EXPECT_FALSE(c.isConnected());
    auto s = c.newStatement();
    s->setSqlText("SELECT 1 FROM SYSIBM.SYSDUMMY1");
    EXPECT_TRUE(s->execute().error);
    std::filesystem::remove_all(dir);
  }
  EXPECT_FALSE(ProcessMaps("libpq.so"));
}

}  // namespace kolt::test
