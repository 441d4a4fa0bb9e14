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

namespace {

const QString kBin = QStringLiteral(ORLUND_BINARY_DIR);
const QString kScripts = QStringLiteral(ORLUND_FIXTURES "/../../scripts");

// An X server of the test's own, on the first free display number.
class CXServer {
public:
  bool Start() {
    m_x.setProgram(QStringLiteral("Xvfb"));
    m_x.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    m_x.start();
    if (!m_x.waitForStarted(10000)) return false;
    QElapsedTimer t;
    t.start();
    QByteArray out;
    while (!out.contains('\n') && t.elapsed() < 20000) {
      m_x.waitForReadyRead(200);
      out += m_x.readAllStandardOutput();
    }
    m_display = QStringLiteral(":") + QString::fromLatin1(out.trimmed());
    return out.contains('\n');
  }
  ~CXServer() {
    m_x.terminate();
    m_x.waitForFinished(5000);
  }
  const QString& Display() const { return m_display; }

private:
  QProcess m_x;
  QString m_display;
};

QProcessEnvironment EnvOn(const QString& display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  return env;
}

// A picture of the whole screen, taken by this test program run once more
// as an X client (the grabber below).
QImage Grab(const QString& display, const QString& path) {
  QProcess grabber;
  QProcessEnvironment env = EnvOn(display);
  env.insert(QStringLiteral("ORLUND_GRAB_TO"), path);
  grabber.setProcessEnvironment(env);
  grabber.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ScreenGrabber.Run")});
  if (!grabber.waitForFinished(30000) || grabber.exitCode() != 0) return QImage();
  return QImage(path);
}

// The number of distinct colours: a blank screen has one or two.
size_t Colours(const QImage& image) {
  std::set<QRgb> seen;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
  return seen.size();
}

// Pixels that differ between two pictures of the same size.
int Differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

// The program's screen once it has settled: two pictures a moment apart
// that agree, or the last one after the time allowed.
QImage Settled(const QString& display, const QString& path, QProcess& program) {
  QImage last;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 60000 && program.state() == QProcess::Running) {
    QThread::msleep(700);
    QImage now = Grab(display, path);
    if (!now.isNull() && !last.isNull() && Colours(now) > 2 && Differing(now, last) == 0) return now;
    last = now;
  }
  return last;
}

}  // namespace

// Runs only as the grabber of the test below.
TEST(ScreenGrabber, Run) {
  const QString path = qEnvironmentVariable("ORLUND_GRAB_TO");
  if (path.isEmpty()) GTEST_SKIP() << "runs as the test's screen grabber only";
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(screen->grabWindow(0).save(path, "PNG"));
}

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
