// One QApplication on the offscreen platform for the whole run, the form
// libraries in run mode as the user program starts them, and a fixture
// that fails a test on any modal loop or message box it did not script.
#include <QApplication>

#include "RuntimeGuiTest.h"
#include "trimvel/Trimvel.h"
#include "ui/ModalResponder.h"
#include "velmora/Velmora.h"
#include "win32/MessageBoxResponder.h"

namespace {
class RuntimeGuiEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_runtime_gui";
    static char* argv[] = {name, nullptr};
    m_app = new QApplication(argc, argv);
    PlxInitModule(FALSE);
    WqnInitModule();
  }
  void TearDown() override {
    delete m_app;
    m_app = nullptr;
  }

private:
  QApplication* m_app = nullptr;
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new RuntimeGuiEnvironment);
}  // namespace

void RuntimeGuiTest::SetUp() {
  CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
  ResetMessageBoxes();
  SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
}

void RuntimeGuiTest::TearDown() {
  EXPECT_EQ(CModalResponder::Pending(), 0) << "scripted modal answers were not used";
  CModalResponder::Uninstall();
  EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
  SetUnexpectedMessageBoxHandler(nullptr);
  ResetMessageBoxes();
  AfxPumpMessages();
}
