/*
 * Drives real programs end to end on a private virtual X server: SetUp copies a demo configuration
 * and starts Xvfb, Start launches programs against both, and TearDown reports failures and cleans
 * up. Windows are found, focused, typed into and clicked by running xdotool, one process per
 * command, all through Xdo. The methods share the display name, the configuration folder and one
 * deadline, which Left applies to the waits built on WaitFor. The display must exist and the extra
 * characters must be bound before a program starts. Screenshots and the clipboard are read by
 * running this same test executable again on the flow's display.
 */
#include "Flow.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kBin = QStringLiteral(ORLUND_BINARY_DIR);

// A flow's limit in all: its waits share it.
int FlowLimitMs() {
  // Unset, not a number, zero or negative all fall back to 40000; "5000" gives 5000.
  bool ok = false;
  const int ms = qEnvironmentVariableIntValue("ORLUND_FLOW_LIMIT_MS", &ok);
  return ok && ms > 0 ? ms : 40000;
}

// The characters beyond the keyboard's that flows type. xdotool types a
// character the keyboard map lacks by binding it to a spare key for the
// moment of the press, and a program busy when it reads the new binding
// reads the next one (or the key unbound): the character is lost. Bound
// once before the programs start, the keys stay put and xdotool presses
// them as any other key.
const QString kTypedCharacters = QStringLiteral("預覽甲下列乙確認丙歐陽臺灣司馬網格等候丁");
// The 20 characters above take keys 208 to 227. The range has room for 48, each a single UTF-16
// unit.
constexpr int kFirstSpareKey = 208;  // the server's keys 208..255 are spare

// The programs a flow starts die with it, however it ends (ctest's own
// time limit kills the flow's process alone).
void DieWithParent(QProcess& p) {
  // The modifier runs in the child between fork and exec, and the setting survives the exec. It
  // therefore has to be installed before start() is called.
  p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Stops at the first failure and leaves what was copied so far. QFile::copy does not overwrite, so
// a file already at the target counts as a failure.
bool CopyTree(const QString& from, const QString& to) {
  if (!QDir().mkpath(to)) return false;
  QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // The rest of the path keeps its leading slash: from "/a/demo", "/a/demo/data/x.db" becomes to
    // + "/data/x.db". This relies on from having no slash at its end.
    const QString target = to + path.mid(from.size());
    if (it.fileInfo().isDir()) {
      if (!QDir().mkpath(target)) return false;
    } else if (!QFile::copy(path, target)) {
      return false;
    }
  }
  return true;
}

}  // namespace

QString FlowDemoDir() { return kBin + QStringLiteral("/Testing/flows/demo"); }

// Runs the demo script with bash and waits up to four minutes. True needs a finished, uncrashed
// process with exit code 0; output may be null, and otherwise receives stdout and stderr together,
// also after a failure.
bool MakeFlowDemo(bool force, QString* output) {
  QProcess make;
  make.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A data folder set in the caller's environment is not passed on; the configuration folder is
  // set to the demo's.
  env.remove(QStringLiteral("ORLUND_DATA_DIR"));
  env.insert(QStringLiteral("ORLUND_CONFIG_DIR"), FlowDemoDir());
  make.setProcessEnvironment(env);
  QDir().mkpath(FlowDemoDir());
  QStringList args{QStringLiteral(ORLUND_SOURCE_DIR "/scripts/make-demo-db.sh")};
  if (force) args << QStringLiteral("--force");
  args << QStringLiteral("--forms") << kBin + QStringLiteral("/tools/formbuild/formbuild");
  make.start(QStringLiteral("bash"), args);
  const bool done = make.waitForFinished(240000);
  if (output) *output = QString::fromUtf8(make.readAll());
  return done && make.exitStatus() == QProcess::NormalExit && make.exitCode() == 0;
}

void Flow::SetUp() {
  // Set first, so the time spent on the steps below, making the demo included, counts against the
  // flow's limit.
  m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FlowLimitMs());
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/setup-deps.sh installs them)";
  // Run alone (not through ctest's fixture), the flow makes the demo itself.
  if (!QFile::exists(FlowDemoDir() + QStringLiteral("/data/demo/HR.db"))) {
    QString out;
    ASSERT_TRUE(MakeFlowDemo(false, &out)) << out.toStdString();
  }
  // The flow's own copy of the demo: its servers' definitions name the copy.
  QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orlund-flow-XXXXXX"));
  // The QTemporaryDir object ends with SetUp, while the folder must outlive it; TearDown removes
  // or keeps it.
  dir.setAutoRemove(false);
  ASSERT_TRUE(dir.isValid());
  // Set only once the folder is valid: TearDown takes an empty m_config to mean there is nothing
  // to remove.
  m_config = dir.path();
  ASSERT_TRUE(CopyTree(FlowDemoDir(), m_config));
  ASSERT_TRUE(QDir().mkpath(Home()));
  // The programs' hand-over sockets in a folder of the flow's own: a
  // program of the user's, or of another flow, never receives what a
  // flow's program hands over, nor hands anything to it.
  ASSERT_TRUE(QDir().mkdir(HandOver()));
  // Only the owner may list, enter or write the folder.
  ASSERT_TRUE(QFile::setPermissions(HandOver(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  QFile defs(m_config + QStringLiteral("/kolt-servers.def"));
  ASSERT_TRUE(defs.open(QIODevice::ReadOnly));
  // Each mention of the demo's folder becomes the copy's, so what a flow changes stays out of the
  // demo that other flows copy.
  QString text = QString::fromUtf8(defs.readAll()).replace(FlowDemoDir(), m_config);
  defs.close();
  // Truncated because the new text may be shorter than the old, whose tail would otherwise remain.
  ASSERT_TRUE(defs.open(QIODevice::WriteOnly | QIODevice::Truncate));
  defs.write(text.toUtf8());
  defs.close();

  // With -displayfd 1 the server picks a free display number itself and writes it to its standard
  // output, so flows running side by side do not compete for one.
  m_x = std::make_unique<QProcess>();
  DieWithParent(*m_x);
  m_x->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                      QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                      QStringLiteral("tcp"), QStringLiteral("-noreset")});
  ASSERT_TRUE(m_x->waitForStarted(10000));
  QByteArray out;
  QElapsedTimer t;
  t.start();
  // The number may arrive in pieces; the newline marks it complete. The loop also ends after 20
  // seconds or when the server exits, and the check below then fails.
  while (!out.contains('\n') && t.elapsed() < 20000 && m_x->state() == QProcess::Running) {
    m_x->waitForReadyRead(200);
    out += m_x->readAllStandardOutput();
  }
  ASSERT_TRUE(out.contains('\n')) << "Xvfb did not start";
  // Output "99\n" becomes the display ":99".
  m_display = QStringLiteral(":") + QString::fromLatin1(out.trimmed());
  ASSERT_TRUE(BindTypedCharacters()) << "the keyboard map could not be extended (xkbcomp)";
}

// Dumps the server's keymap to a file, adds one key per character, loads it back and then verifies
// it. Any step that fails gives false, which fails SetUp.
bool Flow::BindTypedCharacters() {
  const QString file = m_config + QStringLiteral("/keymap.xkb");
  QProcess dump;
  dump.start(QStringLiteral("xkbcomp"), {QStringLiteral("-xkb"), m_display, file});
  if (!dump.waitForFinished(10000) || dump.exitCode() != 0) return false;
  QFile map(file);
  if (!map.open(QIODevice::ReadOnly)) return false;
  QString text = QString::fromUtf8(map.readAll());
  map.close();
  const qsizetype symbols = text.indexOf(QStringLiteral("xkb_symbols"));
  // The first "};" at the start of a line after xkb_symbols closes that section; the new keys have
  // to go inside it.
  const qsizetype end = symbols < 0 ? -1 : text.indexOf(QStringLiteral("\n};"), symbols);
  if (end < 0) return false;
  QString keys;
  // Character i goes to key 208 + i with its code in four hexadecimal digits: the first, U+9810,
  // gives "key <I208> { [ U9810 ] };".
  for (qsizetype i = 0; i < kTypedCharacters.size(); ++i)
    keys += QStringLiteral("\n    key <I%1> { [ U%2 ] };")
                .arg(kFirstSpareKey + i)
                .arg(kTypedCharacters.at(i).unicode(), 4, 16, QLatin1Char('0'));
  // Inserted before the newline that precedes "};". Each entry brings its own leading newline, so
  // the closing brace stays on a line by itself.
  text.insert(end, keys);
  if (!map.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  map.write(text.toUtf8());
  map.close();
  QProcess load;
  load.start(QStringLiteral("xkbcomp"), {QStringLiteral("-w"), QStringLiteral("0"), file, m_display});
  if (!load.waitForFinished(10000) || load.exitCode() != 0) return false;
  // The server keeps the map only while it is not reset (-noreset: a server
  // that resets as its last client leaves forgets the keys silently); read
  // back, each key bound holds its character.
  QProcess check;
  check.start(QStringLiteral("xkbcomp"), {QStringLiteral("-xkb"), m_display, QStringLiteral("-")});
  if (!check.waitForFinished(10000) || check.exitCode() != 0) return false;
  const QString loaded = QString::fromUtf8(check.readAllStandardOutput());
  for (qsizetype i = 0; i < kTypedCharacters.size(); ++i) {
    // Spacing may differ in the server's dump, and arg() writes lower-case hexadecimal digits,
    // hence the \s* and the case-insensitive match.
    const QRegularExpression bound(QStringLiteral("key <I%1> \\{\\s*\\[\\s*U%2 \\]")
                                       .arg(kFirstSpareKey + i)
                                       .arg(kTypedCharacters.at(i).unicode(), 4, 16, QLatin1Char('0')),
                                   QRegularExpression::CaseInsensitiveOption);
    if (!loaded.contains(bound)) return false;
  }
  return true;
}

// Runs also when SetUp failed or skipped, so the server, the programs and the folder may each be
// absent. The report comes first, as the screenshot and the window list need the server and
// programs still running.
void Flow::TearDown() {
  if (HasFailure() && m_x && m_x->state() == QProcess::Running) {
    const QString shot = Shot();
    if (!shot.isEmpty()) std::printf("flow failed: its screen is %s\n", qPrintable(shot));
    std::printf("windows shown:\n%s", qPrintable(Titles()));
    for (auto& p : m_programs) {
      const QString state = p->state() != QProcess::NotRunning ? QStringLiteral("running")
                            : p->exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                                     : QStringLiteral("ended with %1").arg(p->exitCode());
      std::printf("%s (%s), its output:\n%s\n", qPrintable(p->program()), qPrintable(state),
                  qPrintable(QString::fromUtf8(p->readAll())));
    }
  }
  // Programs go before the server, so none of them sees its display vanish.
  for (auto& p : m_programs) {
    if (p->state() != QProcess::NotRunning) {
      p->kill();
      p->waitForFinished(5000);
    }
  }
  m_programs.clear();
  if (m_x) {
    m_x->terminate();
    // Xvfb is asked to end first, which lets it remove its lock file and socket; it is killed only
    // if it has not ended within 5 seconds.
    if (!m_x->waitForFinished(5000)) m_x->kill(), m_x->waitForFinished(5000);
    m_x.reset();
  }
  // After a failure the folder stays, so its databases and settings can be examined.
  if (!m_config.isEmpty() && !HasFailure()) QDir(m_config).removeRecursively();
  else if (!m_config.isEmpty()) std::printf("the flow's configuration folder is kept: %s\n", qPrintable(m_config));
}

// Saves the whole screen as a PNG named after the running test and returns its path, or an empty
// string if the grab fails. It must be called while a test runs, since it reads the current test's
// info.
QString Flow::Shot(const QString& suffix) {
  const QString dir = kBin + QStringLiteral("/Testing/flows/failed");
  QDir().mkpath(dir);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  QString name = QString::fromLatin1(info->test_suite_name()) + "." + QString::fromLatin1(info->name()) + suffix;
  // Parameterized tests have slashes in their names, which would be read as folders:
  // "All/Flow.Open/0" becomes "All_Flow.Open_0.png".
  const QString shot = dir + "/" + name.replace('/', '_') + ".png";
  QProcess grabber;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), m_display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("ORLUND_GRAB_TO"), shot);
  grabber.setProcessEnvironment(env);
  // A separate process is needed because the grab has to connect to the flow's display, not to the
  // one this process uses. The target path travels in the environment.
  grabber.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ScreenGrabber.Run")});
  return grabber.waitForFinished(20000) && grabber.exitCode() == 0 ? shot : QString();
}

QString Flow::Clipboard() {
  const QString file = m_config + QStringLiteral("/clipboard.txt");
  // Removed first, so a reader that writes nothing cannot pass off an earlier call's text as the
  // clipboard.
  QFile::remove(file);
  QProcess reader;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), m_display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("ORLUND_CLIPBOARD_TO"), file);
  reader.setProcessEnvironment(env);
  reader.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ClipboardReader.Run")});
  // A failed or late reader gives an empty string, just as an empty clipboard does.
  if (!reader.waitForFinished(std::max(1, Left(10000))) || reader.exitCode() != 0) return {};
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The part is in screen pixels, within 1024x768. A failed grab gives a null image.
QImage Flow::ScreenPart(const QRect& part) {
  // Named after the display too: a picture of its own however many runs of
  // the flow share the build.
  const QString shot = Shot(QStringLiteral(".part") + QString(m_display).remove(QLatin1Char(':')));
  const QImage screen(shot);
  QFile::remove(shot);
  return screen.isNull() ? QImage() : screen.copy(part);
}

// Compares each pixel with the top left one and stops at the first difference. A picture without
// pixels counts as plain, so check a ScreenPart result for null first where that matters.
bool Flow::Plain(const QImage& picture) {
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) != picture.pixel(0, 0)) return false;
  return true;
}

// The smaller of the wait asked for and the time left to the deadline, not below zero: 3000 asked
// with 1200 left gives 1200, and 0 once the deadline has passed.
int Flow::Left(int ms) const {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now()).count();
  return int(std::max<long long>(0, std::min<long long>(ms, left)));
}

// The flow owns the process and TearDown ends it. A program that does not start is recorded as a
// failure, yet its reference is still returned.
QProcess& Flow::Start(const QString& program, const QStringList& args) {
  auto p = std::make_unique<QProcess>();
  DieWithParent(*p);
  p->setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), m_display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("ORLUND_CONFIG_DIR"), m_config);
  env.insert(QStringLiteral("HOME"), Home());
  env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  env.insert(QStringLiteral("ORLUND_HANDOVER_DIR"), HandOver());
  // Inherited XDG folders would take precedence over those derived from HOME and lead the program
  // out of the flow's own folder.
  for (const char* name : {"ORLUND_DATA_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) env.remove(QString::fromLatin1(name));
  // Applied last, so a flow's own settings override those above.
  for (const auto& [name, value] : m_env) env.insert(name, value);
  p->setProcessEnvironment(env);
  p->start(kBin + QStringLiteral("/apps/orlund/") + program, args);
  EXPECT_TRUE(p->waitForStarted(10000)) << qPrintable(program);
  m_programs.push_back(std::move(p));
  // The vector holds pointers, so this reference stays valid when later programs are added; it
  // ends at TearDown.
  return *m_programs.back();
}

QStringList Flow::HandOverSockets() const {
  QStringList sockets;
  // Qt lists sockets only under QDir::System, which also brings in pipes and devices; the lstat
  // check keeps the sockets alone and does not follow links.
  for (QDirIterator it(HandOver(), QDir::System | QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QString path = it.next();
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode)) sockets << path;
  }
  return sockets;
}

// Reading consumes: a second call returns only what came since, and TearDown's report lacks what
// was taken here.
QString Flow::Output(QProcess& program) const { return QString::fromUtf8(program.readAll()); }

// Runs one xdotool command and returns its standard output. A timeout gives an empty string, just
// like a search without matches, and the exit code is not consulted. The limit ms is not cut down
// to the flow's deadline.
QString Flow::Xdo(const QStringList& args, int ms) {
  static const bool trace = qEnvironmentVariableIsSet("ORLUND_FLOW_TRACE");
  // Static, so traced times count from the first traced command of the whole process, not of each
  // flow.
  static QElapsedTimer since;
  if (trace) {
    if (!since.isValid()) since.start();
    std::printf("%6lld xdotool %s\n", since.elapsed(), qPrintable(args.join(' ')));
  }
  QProcess xdo;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), m_display);
  xdo.setProcessEnvironment(env);
  xdo.start(QStringLiteral("xdotool"), args);
  if (!xdo.waitForFinished(ms)) {
    xdo.kill();
    xdo.waitForFinished(1000);
    return {};
  }
  return QString::fromUtf8(xdo.readAllStandardOutput());
}

// The condition is tested before the clock, so it is tried at least once even with no time left.
// The limit is fixed at entry, and a slow condition can run past it.
bool Flow::WaitFor(const std::function<bool()>& condition, int ms) {
  QElapsedTimer t;
  t.start();
  const int limit = Left(ms);
  for (;;) {
    if (condition()) return true;
    if (t.elapsed() >= limit) return false;
    QThread::msleep(50);
  }
}

// Gives the exit code, or -1 for a crash or a timeout. The state is checked first because
// waitForFinished returns false for a process that has already ended.
int Flow::WaitExit(QProcess& program, int ms) {
  if (program.state() != QProcess::NotRunning && !program.waitForFinished(std::max(1, Left(ms)))) return -1;
  return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
}

// xdotool takes the title as a pattern that may match any part of a window's name. Returns the
// first match's id, or an empty string when time runs out.
QString Flow::WaitWindow(const QString& title, int ms) {
  QString id;
  WaitFor(
      [&] {
        // The server tells as a window appears; xdotool's own wait cannot be
        // given a limit, so each look is a search of its own.
        const QStringList ids = Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
                                    .split('\n', Qt::SkipEmptyParts);
        if (!ids.isEmpty()) id = ids.front();
        return !id.isEmpty();
      },
      ms);
  return id;
}

bool Flow::WaitNoWindow(const QString& title, int ms) {
  return WaitFor([&] { return CountWindows(title) == 0; }, ms);
}

// Counts visible windows only, by the same pattern rule as WaitWindow: "Open" also counts "Open
// file".
int Flow::CountWindows(const QString& title) {
  return int(Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
                 .split('\n', Qt::SkipEmptyParts)
                 .size());
}

QString Flow::Title(const QString& window) {
  return Xdo({QStringLiteral("getwindowname"), window}).trimmed();
}

QString Flow::Titles() {
  QString all;
  // The pattern "." needs one character, so nameless windows are left out. The geometry output
  // starts with "Window" and the id; section(' ', 2) drops these two words and keeps position and
  // size.
  for (const QString& id :
       Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral(".")})
           .split('\n', Qt::SkipEmptyParts))
    all += "  " + id + ": " + Title(id) + " (" +
           Xdo({QStringLiteral("getwindowgeometry"), id}).simplified().section(QLatin1Char(' '), 2) + ")\n";
  return all;
}

// Keys are sent to whichever window holds the focus, so this comes before them; --sync waits for
// the focus to arrive, for up to 3 seconds.
void Flow::Focus(const QString& window) {
  // Only a change: the program would see its window lose and regain the
  // focus, and what it does then may land among the keys that follow.
  if (Xdo({QStringLiteral("getwindowfocus")}).trimmed() != window)
    Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, 3000);
}

void Flow::Keys(const QString& window, const QStringList& keys) {
  Focus(window);
  KeysHere(keys);
}

// Leaves the focus alone, for keys meant for whatever holds it now, such as a popup the last key
// opened. Names are xdotool's, as in "ctrl+s".
void Flow::KeysHere(const QStringList& keys) {
  Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + keys);
}

// A character above 0x7e that is not bound is recorded as a failure, but the text is typed all the
// same. At 80 ms each, the 15 second limit allows about 187 characters.
void Flow::Type(const QString& window, const QString& text) {
  for (QChar c : text)
    if (c.unicode() > 0x7e && !kTypedCharacters.contains(c))
      ADD_FAILURE() << "add " << QString(c).toStdString() << " to the characters bound before a flow starts";
  Focus(window);
  Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), text}, 15000);
}

// An empty db means HrDb(). Only standard output is returned, so an error message from sqlite3
// does not appear in the result; a timeout or a failed start gives the text in brackets.
QString Flow::Sql(const QString& query, const QString& db) {
  QProcess sqlite;
  sqlite.start(QStringLiteral("sqlite3"), {db.isEmpty() ? HrDb() : db, query});
  if (!sqlite.waitForFinished(10000)) return QStringLiteral("(sqlite3 did not answer)");
  return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

// For a further window whose title matches one already open: pass the ids known before the action.
// With 10 and 12 shown and 10 in except, the result is 12; on timeout it is empty.
QString Flow::WaitNewWindow(const QString& title, const QStringList& except, int ms) {
  QString id;
  WaitFor(
      [&] {
        for (const QString& w : Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
                                    .split('\n', Qt::SkipEmptyParts))
          if (!except.contains(w)) {
            id = w;
            return true;
          }
        return false;
      },
      ms);
  return id;
}

// Follows the id, not the title, so a renamed window still counts as present, while a hidden one
// counts as gone.
bool Flow::WaitGone(const QString& window, int ms) {
  return WaitFor(
      [&] {
        return !Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral(".*")})
                    .split('\n', Qt::SkipEmptyParts)
                    .contains(window);
      },
      ms);
}

// Coordinates are the screen's, not a window's. Button 1 is pressed count times 80 ms apart, so a
// count of 2 makes a double click.
void Flow::Click(int x, int y, int count) {
  // The server takes the move and the press in turn, so the press lands
  // where the move went; a move waited for (--sync) never ends when the
  // pointer stands there already (a second click on the same button).
  Xdo({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"),
       QStringLiteral("--repeat"), QString::number(count), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}
