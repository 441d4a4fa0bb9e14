// Shared helpers of the component's tests: readable failures (SQLCODE,
// SQLSTATE and message), and a server of each engine with its own owner,
// so that every test stays independent of the others.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "kolt/Connection.h"
#include "kolt/ServerDefinition.h"
#include "kolt/Statement.h"
#include "kolt/Status.h"

namespace kolt::test {

inline ::testing::AssertionResult isOk(const char* expr, const Status& s) {
  if (s.ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << expr << " failed: " << describe(s);
}

inline ::testing::AssertionResult hasCode(const char*, const char*, const Status& s, int sqlcode) {
  if (s.sqlcode == sqlcode) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected SQLCODE " << sqlcode << ", got " << describe(s);
}

#define KOLT_ASSERT_OK(expr) ASSERT_PRED_FORMAT1(::kolt::test::isOk, expr)
#define KOLT_EXPECT_OK(expr) EXPECT_PRED_FORMAT1(::kolt::test::isOk, expr)
#define KOLT_EXPECT_SQLCODE(expr, code) EXPECT_PRED_FORMAT2(::kolt::test::hasCode, expr, code)

enum class Engine { Sqlite, Postgres };

inline std::string envOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

inline bool postgresAvailable() { return std::getenv("ORLUND_PG_HOST") && *std::getenv("ORLUND_PG_HOST"); }

// A server of one engine for one test: a fresh folder (SQLite) or the test
// database (PostgreSQL), and an owner name no other test uses.
class TestServer {
 public:
  explicit TestServer(Engine engine);
  ~TestServer();

  ServerDefinition definition() const { return def_; }
  const std::string& owner() const { return owner_; }
  std::string user() const;
  std::string password() const;
  // A connected connection; failures are reported through the Status.
  Status connect(std::unique_ptr<Connection>& out) const;
  // Runs one statement on the connection and fails the test on an error.
  static void run(Connection& c, const std::string& sql);

 private:
  Engine engine_;
  ServerDefinition def_;
  std::string owner_;
  std::string folder_;
};

}  // namespace kolt::test
