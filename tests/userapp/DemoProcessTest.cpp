// The demo as a user runs it: the demo server's data and forms made by the
// scripts, then the real orlund and vyr programs started on the employee
// form on an X server of their own (Xvfb), and a picture of the screen.
// The tests assert what a machine can: the program started and kept
// running, its main window came up, the form changed what the screen
// shows, and the picture is no blank screen. With ORLUND_SCREENSHOT_DIR set the picture is kept
// there as demo.png and designer.png.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "../win32/TestSupport.h"
#include "tests/ui/XScreen.h"

namespace {

const QString kBin = QStringLiteral(ORLUND_BINARY_DIR);
const QString kScripts = QStringLiteral(ORLUND_FIXTURES "/../../scripts");


}  // namespace

ORLUND_SCREEN_GRABBER_TEST()

// The demo made by the scripts in a configuration folder of the test's own,
// then the program started on an X server of its own, first alone and then
// with formArgs; its pictures are compared. The second is kept as shotName
// with ORLUND_SCREENSHOT_DIR set.
void ShowsTheFormOnAnXServer(const QString& program, const std::function<QStringList(const QString&)>& formArgs,
                             const QString& shotName) {
  ScopedConfigDir config;
  QProcess prepare;
  prepare.setProcessChannelMode(QProcess::MergedChannels);
  prepare.start(QStringLiteral("bash"), {kScripts + "/make-demo-db.sh", QStringLiteral("--forms"),
                                         kBin + "/tools/formbuild/formbuild"});
  ASSERT_TRUE(prepare.waitForFinished(300000));
  ASSERT_EQ(prepare.exitCode(), 0) << prepare.readAll().constData();

  CXServer x;
  ASSERT_TRUE(x.Start());
  QTemporaryDir shots;
  ASSERT_TRUE(shots.isValid());
  const QString shot = shots.path() + "/screen.png";
  const QImage empty = Grab(x.Display(), shot);
  ASSERT_FALSE(empty.isNull());

  // First the program on its own, then on the form.
  QImage pictures[2];
  for (int run = 0; run < 2; ++run) {
    QProcess started;
    started.setProcessChannelMode(QProcess::MergedChannels);
    started.setProcessEnvironment(EnvOn(x.Display()));
    started.start(kBin + "/apps/orlund/" + program,
                  run == 1 ? formArgs(QString::fromStdString(config.Dir()) + "/data") : QStringList());
    ASSERT_TRUE(started.waitForStarted(10000));
    pictures[run] = Settled(x.Display(), shot, started);
    EXPECT_EQ(started.state(), QProcess::Running) << started.readAll().constData();
    started.terminate();
    started.waitForFinished(10000);
  }
  // The main window came up and the form made a difference inside it.
  EXPECT_GT(Differing(pictures[0], empty), 100000);
  EXPECT_GT(Differing(pictures[1], pictures[0]), 20000);
  EXPECT_GT(Colours(pictures[1]), 40u);
  if (const QString dir = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !dir.isEmpty()) {
    EXPECT_TRUE(pictures[1].save(dir + "/" + shotName, "PNG"));
  }
}

TEST(DemoProcessTest, OrlundShowsTheEmployeeFormOnAnXServer) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  ShowsTheFormOnAnXServer(
      QStringLiteral("orlund"),
      [](const QString&) { return QStringList{QStringLiteral("/IServer:DEMO"), QStringLiteral("/IFormName:HR.EMPFORM")}; },
      QStringLiteral("demo.png"));
}

TEST(DemoProcessTest, VyrShowsTheEmployeeFormOnAnXServer) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  ShowsTheFormOnAnXServer(
      QStringLiteral("vyr"), [](const QString& data) { return QStringList{data + "/forms/EMPFORM.vyr"}; },
      QStringLiteral("designer.png"));
}
