// Test servers of both engines.
#include "KoltTestSupport.h"

#include <atomic>
#include <cctype>
#include <filesystem>
#include <unistd.h>

namespace kolt::test {

namespace {
std::atomic<int> counter{0};
}

TestServer::TestServer(Engine engine) : engine_(engine) {
  int n = ++counter;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string tag = info ? info->name() : "T";
  std::string clean;
  for (char c : tag)
    if (std::isalnum(static_cast<unsigned char>(c))) clean += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  owner_ = "K" + std::to_string(::getpid()) + "_" + std::to_string(n) + "_" + clean.substr(0, 24);
  def_.name = engine == Engine::Sqlite ? "LOCALDB" : "PGDB";
  if (engine == Engine::Sqlite) {
    def_.driver = DriverKind::Sqlite;
    folder_ = (std::filesystem::temp_directory_path() / ("kolt-test-" + owner_)).string();
    std::filesystem::create_directories(folder_);
    def_.location = folder_;
  } else {
    def_.driver = DriverKind::Postgres;
    def_.location = "host=" + envOr("ORLUND_PG_HOST", "127.0.0.1") + " port=" + envOr("ORLUND_PG_PORT", "5432") +
                    " dbname=" + envOr("ORLUND_PG_DB", "postgres");
  }
}

TestServer::~TestServer() {
  if (engine_ == Engine::Sqlite) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  } else if (postgresAvailable()) {
    Connection c(def_);
    if (c.connect(user(), password()).ok()) {
      auto s = c.newStatement();
      s->setSqlText("DROP SCHEMA IF EXISTS " + owner_ + " CASCADE");
      s->execute();
      c.commit();
    }
  }
}

std::string TestServer::user() const {
  return engine_ == Engine::Sqlite ? "tester" : envOr("ORLUND_PG_USER", "postgres");
}

std::string TestServer::password() const { return engine_ == Engine::Sqlite ? "" : envOr("ORLUND_PG_PASSWORD", ""); }

Status TestServer::connect(std::unique_ptr<Connection>& out) const {
  out = std::make_unique<Connection>(def_);
  Status st = out->connect(user(), password());
  if (!st.ok() || engine_ == Engine::Sqlite) return st;
  auto s = out->newStatement();
  s->setSqlText("CREATE SCHEMA IF NOT EXISTS " + owner_);
  st = s->execute();
  if (st.ok()) st = out->commit();
  return st;
}

void TestServer::run(Connection& c, const std::string& sql) {
  auto s = c.newStatement();
  s->setSqlText(sql);
  Status st = s->execute();
  EXPECT_TRUE(st.ok()) << sql << "\n  -> " << describe(st);
}

}  // namespace kolt::test
