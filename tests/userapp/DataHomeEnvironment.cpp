// The desktop files the user program writes at start-up go to a data folder
// of the test run's own, never to the user's; no installed copy is seen.
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class DataHomeEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    m_dir = new QTemporaryDir;
    qputenv("XDG_DATA_HOME", m_dir->path().toUtf8());
    qputenv("XDG_DATA_DIRS", (m_dir->path() + "/installed").toUtf8());
  }
  void TearDown() override {
    delete m_dir;
    m_dir = nullptr;
  }

private:
  QTemporaryDir* m_dir = nullptr;
};
const auto* const g_dataHomeEnv = ::testing::AddGlobalTestEnvironment(new DataHomeEnvironment);
}  // namespace
