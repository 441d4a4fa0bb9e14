// One QApplication on the offscreen platform; both form libraries are
// initialised as the designer does (design mode).
#include <gtest/gtest.h>

#include <QApplication>

#include "trimvel/Trimvel.h"
#include "velmora/Velmora.h"

namespace {
class FormDesignEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_formdesign";
    static char* argv[] = {name, nullptr};
    m_app = new QApplication(argc, argv);
    PlxInitModule(TRUE);
    WqnInitModule();
  }
  void TearDown() override { delete m_app; }

private:
  QApplication* m_app = nullptr;
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new FormDesignEnvironment);
}  // namespace
