// Shared set-up of the window layer's tests: one QApplication on the
// offscreen platform for the whole run, and a fixture that fails a test on
// any modal loop it did not script.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "UiTest.h"
#include "win32/MessageBoxResponder.h"

namespace {
QWidget* g_neutral = nullptr;  // takes the input that ends every test

class QtEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    m_app = new QApplication(argc, argv);
  }
  void TearDown() override {
    delete g_neutral;
    g_neutral = nullptr;
    delete m_app;
    m_app = nullptr;
  }

private:
  QApplication* m_app = nullptr;
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
}  // namespace

void UiTest::SetUp() {
  CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
  ResetMessageBoxes();
  SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
}

void UiTest::TearDown() {
  EXPECT_EQ(CModalResponder::Pending(), 0) << "scripted modal answers were not used";
  CModalResponder::Uninstall();
  EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
  SetUnexpectedMessageBoxHandler(nullptr);
  ResetMessageBoxes();
  AfxPumpMessages();
  // The application remembers the modifiers of the last input (GetKeyState
  // reads them): a test's Shift-click must not reach the next test.
  if (!g_neutral) {
    g_neutral = new QWidget;
    g_neutral->setGeometry(-100, -100, 4, 4);
    g_neutral->show();
  }
  QTest::keyRelease(g_neutral, Qt::Key_Shift, Qt::NoModifier);
}
