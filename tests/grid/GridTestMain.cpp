// One QApplication on the offscreen platform for the whole run, the form
// libraries in run mode and the LOB windows made as the user program makes
// them.
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QWidget>

#include "GridTest.h"
#include "grid/CorvelLOBImage.h"
#include "trimvel/Trimvel.h"
#include "ui/ModalResponder.h"
#include "velmora/Velmora.h"
#include "win32/MessageBoxResponder.h"

namespace {
class GridEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_grid";
    static char* argv[] = {name, nullptr};
    m_app = new QApplication(argc, argv);
    PlxInitModule(FALSE);
    WqnInitModule();
    RegisterLOBImageWindow();
  }
  void TearDown() override {
    delete m_app;
    m_app = nullptr;
  }

private:
  QApplication* m_app = nullptr;
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new GridEnvironment);
}  // namespace

void GridTest::SetUp() {
  m_config = std::make_unique<ScopedConfigDir>();
  ASSERT_TRUE(m_dir.isValid());
  CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
  ResetMessageBoxes();
  SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
}

void GridTest::TearDown() {
  EXPECT_EQ(CModalResponder::Pending(), 0) << "scripted modal answers were not used";
  CModalResponder::Uninstall();
  EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
  SetUnexpectedMessageBoxHandler(nullptr);
  ResetMessageBoxes();
  AfxPumpMessages();
  m_config.reset();
}

CString GridTest::PathOf(const char* name) { return CString(m_dir.filePath(QString::fromUtf8(name)).toUtf8().constData()); }

CString GridTest::WriteFile(const char* name, const QByteArray& bytes) {
  CString path = PathOf(name);
  QFile f(QString::fromUtf8(path.GetString()));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

QByteArray GridTest::ReadFile(const CString& path) {
  QFile f(QString::fromUtf8(path.GetString()));
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

QImage Grab(CWnd& wnd) {
  AfxPumpMessages();
  return wnd.GetQWidget()->grab().toImage();
}

bool RunUntil(const std::function<bool()>& done) {
  QDeadlineTimer deadline(60000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    AfxPumpMessages();
    QThread::msleep(5);
  }
  return true;
}
