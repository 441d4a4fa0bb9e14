// One QApplication on the offscreen platform for the whole run; both form
// libraries are initialised as the user program does (run mode).
#include <QApplication>

#include "FormLibSupport.h"

namespace {
class FormLibEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_formlib";
    static char* argv[] = {name, nullptr};
    m_app = new QApplication(argc, argv);
    PlxInitModule(FALSE);
    WqnInitModule();
  }
  void TearDown() override { delete m_app; }

private:
  QApplication* m_app = nullptr;
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new FormLibEnvironment);
}  // namespace
