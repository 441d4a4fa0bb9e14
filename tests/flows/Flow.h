// A flow: the real orlund or vyr started on an X server of the flow's own
// (Xvfb), in a configuration folder of its own holding a copy of the demo,
// driven by the window system's input events (xdotool) and judged by what a
// user sees: the windows shown and their titles, the demo's database read on
// a second connection (sqlite3), files on disk, a PDF's text.
//
// Every wait has a time limit, and all of a flow's waits share the flow's
// own limit: a window that sticks fails the flow rather than holding the run.
// A failed flow leaves a picture of its screen under the build's Testing
// folder, its path printed.
#pragma once

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The demo made once for the run, which each flow copies.
QString FlowDemoDir();
// Makes it when absent (or always, with force); false on a failure.
bool MakeFlowDemo(bool force, QString* output);

class Flow : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // The configuration folder (the flow's copy of the demo) and its files.
  QString Config() const { return m_config; }
  QString Data() const { return m_config + QStringLiteral("/data"); }
  QString HrDb() const { return Data() + QStringLiteral("/demo/HR.db"); }
  QString Home() const { return m_config + QStringLiteral("/home"); }
  // The folder of the programs' hand-over sockets, the flow's alone (kept
  // short: a socket's path has a small bound).
  QString HandOver() const { return m_config + QStringLiteral("/ho"); }
  // The hand-over sockets the flow's programs opened there.
  QStringList HandOverSockets() const;
  const QString& Display() const { return m_display; }

  // Starts "orlund" or "vyr" on the flow's display; it is ended with the flow.
  QProcess& Start(const QString& program, const QStringList& args);
  // An environment variable the programs started from now on get.
  void SetProgramEnv(const QString& name, const QString& value) { m_env.emplace_back(name, value); }
  // The output the program wrote so far (for a failure's message).
  QString Output(QProcess& program) const;

  // The id of the first visible window whose title matches the pattern
  // (a regular expression), waited for; empty when none came in time.
  QString WaitWindow(const QString& title, int ms = 15000);
  // Whether no visible window's title matches, waited for.
  bool WaitNoWindow(const QString& title, int ms = 10000);
  // The titles of the visible windows, one a line (for failure messages).
  QString Titles();
  // How many visible windows' titles match.
  int CountWindows(const QString& title);
  QString Title(const QString& window);

  // Input: the window gets the keyboard focus as a click on it gives it,
  // then the keys go through the X server's test extension.
  void Focus(const QString& window);
  void Keys(const QString& window, const QStringList& keys);
  void Type(const QString& window, const QString& text);
  // Presses the keys on whatever window has the focus.
  void KeysHere(const QStringList& keys);

  // A query on a second connection to a demo database; the rows one a line,
  // columns joined by '|'.
  QString Sql(const QString& query, const QString& db = {});
  // Waits until the condition holds (polled), within the flow's limit.
  bool WaitFor(const std::function<bool()>& condition, int ms = 10000);
  // Waits until the program ends; its exit code, or -1 when it did not.
  int WaitExit(QProcess& program, int ms = 10000);

  // The first visible window matching the title that is none of those
  // given (a box over a window of the same title), waited for.
  QString WaitNewWindow(const QString& title, const QStringList& except, int ms = 10000);
  // Waits until the window is gone (closed or hidden).
  bool WaitGone(const QString& window, int ms = 10000);
  // Clicks at a point of the screen (a button, a cell), as the mouse does.
  void Click(int x, int y, int count = 1);

  // A picture of the screen under the build's Testing folder, named after
  // the flow; its path, or empty when none could be taken.
  QString Shot(const QString& suffix = {});
  // A part of the screen as it shows now (null when no picture could be
  // taken).
  QImage ScreenPart(const QRect& part);
  // Whether a picture is one colour all over (a bare background).
  static bool Plain(const QImage& picture);

  // The text on the display's clipboard, as another program pasting it
  // would read it; empty when none.
  QString Clipboard();

  // What xdotool prints for the arguments (stderr dropped).
  QString Xdo(const QStringList& args, int ms = 5000);

private:
  int Left(int ms) const;
  bool BindTypedCharacters();

  QString m_config, m_display;
  std::vector<std::pair<QString, QString>> m_env;
  std::unique_ptr<QProcess> m_x;
  std::vector<std::unique_ptr<QProcess>> m_programs;
  std::chrono::steady_clock::time_point m_deadline;
};
