// Tests that run a program on an X server of their own and look at its
// screen: the server, the environment that puts a program on it, and
// pictures of the whole screen taken by the test program itself run once
// more as an X client (its ScreenGrabber.Run case, defined with
// ORLUND_SCREEN_GRABBER_TEST in one file of the program).
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

#include <set>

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

inline QProcessEnvironment EnvOn(const QString& display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  return env;
}

// A picture of the whole screen.
inline QImage Grab(const QString& display, const QString& path) {
  QProcess grabber;
  QProcessEnvironment env = EnvOn(display);
  env.insert(QStringLiteral("ORLUND_GRAB_TO"), path);
  grabber.setProcessEnvironment(env);
  grabber.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ScreenGrabber.Run")});
  if (!grabber.waitForFinished(30000) || grabber.exitCode() != 0) return QImage();
  return QImage(path);
}

// The number of distinct colours: a blank screen has one or two.
inline size_t Colours(const QImage& image) {
  std::set<QRgb> seen;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
  return seen.size();
}

// Pixels that differ between two pictures of the same size.
inline int Differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

// The program's screen once it has settled: two pictures a moment apart
// that agree and show something, or the last one after the time allowed.
inline QImage Settled(const QString& display, const QString& path, QProcess& program) {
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

// The grabber: runs only when a test starts the program as one.
#define ORLUND_SCREEN_GRABBER_TEST()                                                       \
  TEST(ScreenGrabber, Run) {                                                               \
    const QString path = qEnvironmentVariable("ORLUND_GRAB_TO");                          \
    if (path.isEmpty()) GTEST_SKIP() << "runs as a test's screen grabber only";           \
    QScreen* screen = QGuiApplication::primaryScreen();                                   \
    ASSERT_NE(screen, nullptr);                                                           \
    ASSERT_TRUE(screen->grabWindow(0).save(path, "PNG"));                                 \
  }
