// A section is read from the collection its statement names, and from no
// other: a package of the same name and token that someone bound in another
// collection never runs in its place.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KoltTestSupport.h"

namespace kolt::test {
namespace {

class PackageCollectionTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Postgres && !postgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    server_ = std::make_unique<TestServer>(GetParam());
    KOLT_ASSERT_OK(server_->connect(conn_));
    t_ = server_->owner() + ".T";
    TestServer::run(*conn_, "CREATE TABLE " + t_ + " (ID INTEGER NOT NULL PRIMARY KEY)");
    TestServer::run(*conn_, "INSERT INTO " + t_ + " VALUES (1)");
    KOLT_ASSERT_OK(conn_->commit());
  }
  void TearDown() override {
    if (!conn_) return;
    auto s = conn_->newStatement();
    s->setSqlText("DELETE FROM KOLT.SECTIONS WHERE COLLECTION = '" + planted_ + "'");
    static_cast<void>(s->execute());
    s->setSqlText("DELETE FROM KOLT.PACKAGES WHERE COLLECTION = '" + planted_ + "'");
    static_cast<void>(s->execute());
    static_cast<void>(conn_->commit());
  }

  std::unique_ptr<TestServer> server_;
  std::unique_ptr<Connection> conn_;
  std::string t_;
  std::string planted_ = "AAA" + std::to_string(::getpid());
};

TEST_P(PackageCollectionTest, ASectionComesOnlyFromTheCollectionAskedFor) {
  constexpr const char* kToken = "0000000000008244";
  // A package named as the component's own, in a collection that sorts first.
  PackageDefinition planted{planted_, "RAAKOLT2", kToken, {}};
  PackageSection s;
  s.section = 8;
  s.text = "DELETE FROM " + t_;
  planted.sections.push_back(s);
  KOLT_ASSERT_OK(conn_->bindPackage(planted, true));
  struct Case {
    std::string collection;
    int sqlcode;
  } const cases[] = {{"KOLT", 0}, {"Sorvane", -805}, {"NOSUCH", -805}};
  for (const Case& c : cases) {
    auto st = conn_->newStatement();
    st->setStatic(c.collection, "RAAKOLT2", kToken, 8);
    st->addHostVariable().value.setText(ValueKind::Text, "");
    Status run = st->execute();
    EXPECT_EQ(run.sqlcode, c.sqlcode) << c.collection << " -> " << describe(run);
    if (c.sqlcode == -805) {
      EXPECT_NE(run.message.find(c.collection + ".RAAKOLT2"), std::string::npos) << describe(run);
      EXPECT_NE(run.message.find("8"), std::string::npos) << describe(run);
    }
    KOLT_EXPECT_OK(conn_->commit());
  }
  auto count = conn_->newStatement();
  count->setSqlText("SELECT COUNT(*) FROM " + t_);
  KOLT_ASSERT_OK(count->open());
  KOLT_ASSERT_OK(count->fetch());
  EXPECT_EQ(count->value(0)->asInt(), 1);
}

std::string collectionEngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

INSTANTIATE_TEST_SUITE_P(Sqlite, PackageCollectionTest, ::testing::Values(Engine::Sqlite), collectionEngineName);
INSTANTIATE_TEST_SUITE_P(Postgres, PackageCollectionTest, ::testing::Values(Engine::Postgres), collectionEngineName);

}  // namespace
}  // namespace kolt::test
