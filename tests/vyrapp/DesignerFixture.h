// The designer over the demo's data and forms: the demo made once per
// suite by the scripts, each test with a configuration folder of its own
// and the designer started on a demo form, its form window's view at hand.
#pragma once

#include <QProcess>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../ui/AppStart.h"
#include "../ui/UiTest.h"
#include "../win32/TestSupport.h"
#include "formmodel/VyrDoc.h"
#include "formmodel/VyrDocTemplate.h"
#include "kolt/dispatch/KoltWindowHooks.h"
#include "ui/FrameWnd.h"
#include "vyrapp/VyrApp.h"
#include "vyrapp/VyrView.h"
#include "win32/MessageBoxResponder.h"

namespace vyrviewtest {

namespace fs = std::filesystem;

class DesignerFixture : public UiTest {
protected:
  // Made once for the process: every suite built on the fixture reads the
  // same demo, which no test changes.
  static void SetUpTestSuite() {
    if (s_demo) return;
    s_demo = new ScopedConfigDir;
    static const std::unique_ptr<ScopedConfigDir> removeAtExit(s_demo);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral(ORLUND_FIXTURES "/../../scripts/make-demo-db.sh"),
                                     QStringLiteral("--forms"),
                                     QStringLiteral(ORLUND_BINARY_DIR "/tools/formbuild/formbuild")});
    p.waitForFinished(300000);
    s_made = p.exitCode() == 0;
    if (!s_made) s_output = p.readAll().toStdString();
  }
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(s_made) << s_output;
    m_config = std::make_unique<ScopedConfigDir>();
    setenv("ORLUND_DATA_DIR", DataDir().c_str(), 1);
  }
  void TearDown() override {
    if (m_app && m_started) ShutdownApp(*m_app);
    m_app.reset();
    KoltGetWindowHooks().userInformation = nullptr;
    unsetenv("ORLUND_DATA_DIR");
    m_config.reset();
    UiTest::TearDown();
  }
  static std::string DataDir() { return s_demo->Dir() + "/data"; }
  static fs::path Forms() { return fs::path(DataDir()) / "forms"; }

  // The designer started on a demo form; its view, or null.
  CVyrView* Open(const char* form = "EMPFORM.vyr") {
    m_app = std::make_unique<CVyrApp>();
    m_started = StartAppWith(*m_app, "vyr", {(Forms() / form).string()}) != FALSE;
    if (!m_started) return nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(m_app->m_pMainWnd);
    CFrameWnd* active = frame ? frame->GetActiveFrame() : nullptr;
    return active ? dynamic_cast<CVyrView*>(active->GetActiveView()) : nullptr;
  }

  std::unique_ptr<CVyrApp> m_app;
  bool m_started = false;
  std::unique_ptr<ScopedConfigDir> m_config;

  static inline ScopedConfigDir* s_demo = nullptr;
  static inline bool s_made = false;
  static inline std::string s_output;
};

}  // namespace vyrviewtest
