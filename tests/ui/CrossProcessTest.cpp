// WM_COPYDATA from one program to a window of another, found by its class:
// this test starts its own binary as the receiving program.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "UiTest.h"
#include "ui/MessageLoop.h"

namespace {
const char kClass[] = "OrlundCopyDataReceiver";

class CReceiver : public CWnd {
public:
  BOOL OnCopyData(CWnd*, COPYDATASTRUCT* cds) {
    std::printf("received %lu %.*s\n", (unsigned long)cds->dwData, int(cds->cbData), static_cast<const char*>(cds->lpData));
    std::fflush(stdout);
    PostQuitMessage(0);
    return 42;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReceiver, CWnd)
  ON_WM_COPYDATA()
END_MESSAGE_MAP()
}  // namespace

// Runs only as the child program of the test below.
TEST(CrossProcessReceiver, Run) {
  if (qEnvironmentVariableIsEmpty("ORLUND_UI_RECEIVER")) GTEST_SKIP() << "runs as the other program only";
  WNDCLASS wc{};
  wc.lpszClassName = kClass;
  ASSERT_TRUE(AfxRegisterClass(&wc));
  CReceiver r;
  ASSERT_TRUE(r.CreateEx(0, kClass, "receiver", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  std::printf("ready\n");
  std::fflush(stdout);
  QTimer::singleShot(15000, [] { PostQuitMessage(1); });
  EXPECT_EQ(AfxRunMessageLoop(), 0);
}

TEST_F(UiTest, CopyDataReachesAWindowOfAnotherProgram) {
  EXPECT_EQ(FindWindow(kClass, nullptr), nullptr);  // nobody is listening yet
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ORLUND_UI_RECEIVER"), QStringLiteral("1"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CrossProcessReceiver.Run")});
  ASSERT_TRUE(child.waitForStarted(10000));
  QByteArray out;
  QElapsedTimer t;
  t.start();
  while (!out.contains("ready") && t.elapsed() < 20000) {
    child.waitForReadyRead(200);
    out += child.readAllStandardOutput();
  }
  ASSERT_TRUE(out.contains("ready")) << out.constData();
  HWND h = FindWindow(kClass, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(IsWindow(h));
  const char text[] = "/IServer:本機 /IFormName:OWNER.FORM";
  COPYDATASTRUCT cds{7, DWORD(std::strlen(text)), const_cast<char*>(text)};
  EXPECT_EQ(SendMessage(h, WM_COPYDATA, 0, LPARAM(&cds)), 42);
  ASSERT_TRUE(child.waitForFinished(20000));
  out += child.readAllStandardOutput();
  EXPECT_TRUE(out.contains(QByteArray("received 7 ") + text)) << out.constData();
}
