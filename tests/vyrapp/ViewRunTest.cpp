// Run in the user program: the command text for file and server forms, and
// the hand-over between two real processes: a running orlund (on an X server
// of the test's own) takes the form by WM_COPYDATA and shows it, with no
// second program started; without one, Run starts orlund with the command
// text, the password kept off its process's command line.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <mutex>
#include <sstream>
#include <thread>

#include "DesignerFixture.h"
#include "tests/ui/XScreen.h"
#include "formmodel/PanelAttributes.h"
#include "foundations/KoltWrappers.h"
#include "res/vyr/resource.h"
#include "serverops/KoltConnection.h"
#include "ui/MessageLoop.h"
#include "ui/Wnd.h"

namespace vyr_view_run_test {

using namespace vyrviewtest;

const QString kOrlund = QStringLiteral(ORLUND_BINARY_DIR "/apps/orlund/orlund");

// An environment variable set for a scope, given back afterwards.
class CScopedEnv {
public:
  CScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old, m_had = true;
    setenv(name, value.c_str(), 1);
  }
  ~CScopedEnv() {
    if (m_had) setenv(m_name.c_str(), m_old.c_str(), 1);
    else unsetenv(m_name.c_str());
  }
  CScopedEnv(const CScopedEnv&) = delete;
  CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
  std::string m_name, m_old;
  bool m_had = false;
};

// The user program's main window as Run looks for it, waited for.
HWND WaitForUserProgram(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    if (HWND h = ::FindWindow("PemmixClass", "Quenzel")) return h;
    AfxPumpMessages();
    QThread::msleep(100);
  }
  return nullptr;
}

// Kills a process that is still there after a time, unless dismissed
// first.
class CWatchdog {
public:
  CWatchdog(pid_t pid, int seconds)
      : m_thread([this, pid, seconds] {
          std::unique_lock<std::mutex> lock(m_mutex);
          if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_dismissed; })) {
            m_fired = true;
            ::kill(pid, SIGKILL);
          }
        }) {}
  ~CWatchdog() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_dismissed = true;
    }
    m_done.notify_all();
    m_thread.join();
  }
  CWatchdog(const CWatchdog&) = delete;
  CWatchdog& operator=(const CWatchdog&) = delete;
  bool Fired() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fired;
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_dismissed = false, m_fired = false;
  std::thread m_thread;
};

// This process's children running the program named comm.
std::set<pid_t> Children(const std::string& comm) {
  std::set<pid_t> out;
  QDir proc(QStringLiteral("/proc"));
  for (const QString& entry : proc.entryList(QDir::Dirs)) {
    bool ok = false;
    const pid_t pid = pid_t(entry.toInt(&ok));
    if (!ok) continue;
    // A process that ends while it is read fails the read (ESRCH).
    std::string stat;
    try {
      std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
      stat.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
      continue;
    }
    const size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == ::getpid() && state != 'Z' && stat.substr(open + 1, close - open - 1) == comm) out.insert(pid);
  }
  return out;
}

std::string CommandLineOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (char& c : s)
    if (c == '\0') c = ' ';
  return s;
}

class ViewRunTest : public DesignerFixture {
protected:
  void SetUp() override {
    DesignerFixture::SetUp();
    // Sockets of this test's own: no other user program answers Run.
    ASSERT_TRUE(m_sockets.isValid());
    m_handOver = std::make_unique<CScopedEnv>("ORLUND_HANDOVER_DIR", m_sockets.path().toStdString());
    // A program named orlund that only leaves a mark, found first.
    ASSERT_TRUE(m_bin.isValid());
    m_marker = m_bin.filePath("started").toStdString();
    const std::string fake = m_bin.filePath("orlund").toStdString();
    std::ofstream(fake) << "#!/bin/sh\necho \"$@\" > " << m_marker << "\n";
    ::chmod(fake.c_str(), 0700);
  }
  void TearDown() override {
    for (pid_t pid : Children("orlund")) ::kill(pid, SIGKILL);
    m_path.reset();
    DesignerFixture::TearDown();
    m_handOver.reset();
  }
  void UsePath(const QString& folder) {
    m_path = std::make_unique<CScopedEnv>("PATH", folder.toStdString() + ":" + std::getenv("PATH"));
  }
  bool Marked() const { return QFile::exists(QString::fromStdString(m_marker)); }
  // The form as one stored on the demo server under owner.name, the
  // connection logged on as alice.
  void AsServerForm(CVyrView& view, const char* owner, const char* name) {
    CVyrDoc* doc = view.GetDocument();
    doc->SetServerForm(TRUE);
    doc->GetPanelRecord().SetOwner(owner);
    doc->GetPanelRecord().SetName(name);
    CKoltConnection* conn = m_app->GetServerConnection("DEMO", FALSE);
    ASSERT_NE(conn, nullptr);
    conn->m_dispatch.SetUserId("alice");
    conn->m_dispatch.SetPassword("s3cret pw");
  }

  QTemporaryDir m_sockets, m_bin;
  std::string m_marker;
  std::unique_ptr<CScopedEnv> m_handOver, m_path;
};

TEST_F(ViewRunTest, CommandTextOfFileAndServerForms) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  const CString path = view->GetDocument()->GetPathName();
  EXPECT_STREQ(view->MakeRunCommand(), "orlund.exe /IFormFile:\"" + path + "\" ");

  const struct {
    const char* owner;
    const char* name;
    const char* command;  // "" when the form cannot run
  } cases[] = {
      {"HR", "EMPFORM", "orlund.exe /IServer:DEMO /IFormName:HR.EMPFORM /IUserID:alice /IPassword:s3cret pw"},
      {"hr", "empform", "orlund.exe /IServer:DEMO /IFormName:HR.EMPFORM /IUserID:alice /IPassword:s3cret pw"},
      {"\"hr\"", "\"Emp Form\"",
       "orlund.exe /IServer:DEMO /IFormName:\"hr\".\"Emp Form\" /IUserID:alice /IPassword:s3cret pw"},
      {"\"HR\"", "EMPFORM", "orlund.exe /IServer:DEMO /IFormName:HR.EMPFORM /IUserID:alice /IPassword:s3cret pw"},
      {"HR", "", ""},
      {"", "EMPFORM", ""},
  };
  for (const auto& c : cases) {
    AsServerForm(*view, c.owner, c.name);
    EXPECT_STREQ(view->MakeRunCommand(), c.command) << c.owner << "." << c.name;
  }
  // Without its server the form cannot run.
  view->GetDocument()->GetPanelRecord().SetServerObject(nullptr);
  EXPECT_STREQ(view->MakeRunCommand(), "");
}

TEST_F(ViewRunTest, AFormThatIsNotSavedDoesNotRun) {
  UsePath(m_bin.path());
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  // The save is cancelled: nothing runs.
  view->GetDocument()->SetModifiedFlag();
  ExpectMessageBox(IDCANCEL);
  view->SendMessage(WM_COMMAND, ID_VYR_RUN_FORM);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  // A new form never saved has no file to run.
  view->GetDocument()->SetModifiedFlag(FALSE);
  view->GetDocument()->SetPathName("", FALSE);
  view->SendMessage(WM_COMMAND, ID_VYR_RUN_FORM);
  QThread::msleep(300);
  EXPECT_FALSE(Marked());
  // Saved, it runs (here: the stand-in program is started).
  view->GetDocument()->SetPathName((Forms() / "EMPFORM.vyr").c_str(), FALSE);
  view->SendMessage(WM_COMMAND, ID_VYR_RUN_FORM);
  QElapsedTimer t;
  t.start();
  while (!Marked() && t.elapsed() < 10000) QThread::msleep(50);
  EXPECT_TRUE(Marked());
}

TEST_F(ViewRunTest, WithoutARunningUserProgramRunStartsOneWithoutItsCredentialsOnItsCommandLine) {
  if (!QFile::exists(kOrlund)) GTEST_SKIP() << "orlund is not built";
  UsePath(QFileInfo(kOrlund).absolutePath());
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  AsServerForm(*view, "HR", "EMPFORM");
  ASSERT_EQ(::FindWindow("PemmixClass", "Quenzel"), nullptr);
  ASSERT_TRUE(Children("orlund").empty());
  view->SendMessage(WM_COMMAND, ID_VYR_RUN_FORM);
  const std::set<pid_t> started = Children("orlund");
  ASSERT_EQ(started.size(), 1u);
  const std::string line = CommandLineOf(*started.begin());
  EXPECT_NE(line.find("/IServer:DEMO"), std::string::npos) << line;
  EXPECT_NE(line.find("/IFormName:HR.EMPFORM"), std::string::npos) << line;
  // Who it logs on as and the password (a value with a blank in it) go
  // over the environment, which only the user can read.
  for (const char* hidden : {"UserID", "alice", "Password", "s3cret", " pw"})
    EXPECT_EQ(line.find(hidden), std::string::npos) << hidden << " in " << line;
  // It is the user program: its main window comes up where Run looks.
  EXPECT_NE(WaitForUserProgram(30000), nullptr);
}

// ---- user programs on this desktop and others ----

// Runs only as a user program of the test below: a main window of the user
// program's class, titled as ORLUND_RUN_TITLE says, that prints the first
// command text it receives and ends.
class CRunReceiver : public CWnd {
public:
  BOOL OnCopyData(CWnd*, COPYDATASTRUCT* cds) {
    std::printf("received [%s]\n", static_cast<const char*>(cds->lpData));
    std::fflush(stdout);
    PostQuitMessage(0);
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRunReceiver, CWnd)
  ON_WM_COPYDATA()
END_MESSAGE_MAP()

TEST(RunReceiver, Run) {
  const QString title = qEnvironmentVariable("ORLUND_RUN_TITLE");
  if (title.isEmpty()) GTEST_SKIP() << "runs as the other program only";
  WNDCLASS wc{};
  wc.lpszClassName = "PemmixClass";
  ASSERT_TRUE(AfxRegisterClass(&wc));
  CRunReceiver main;
  ASSERT_TRUE(main.CreateEx(0, "PemmixClass", title.toUtf8().constData(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                            CRect(0, 0, 200, 100), nullptr, 0));
  AfxPumpMessages();
  std::printf("ready\n");
  std::fflush(stdout);
  QTimer::singleShot(20000, [] { PostQuitMessage(1); });
  EXPECT_EQ(AfxRunMessageLoop(), 0);
}

// Run hands the form to a user program of its own desktop only (the same
// display and session; the screen number aside), found by its window class
// whatever its title says (a maximized form adds its own). A user program
// of another display or another session of the same user is left alone:
// the developer's own user program is started instead.
TEST_F(ViewRunTest, RunHandsTheFormToTheUserProgramOfItsOwnDesktopOnly) {
  UsePath(m_bin.path());  // a user program started leaves only the stand-in's mark
  CScopedEnv display("DISPLAY", ":70"), session("XDG_SESSION_ID", "c7");
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  const std::string command = view->MakeRunCommand().GetString();
  const struct {
    const char* display;
    const char* session;
    const char* title;
    bool reached;
  } cases[] = {
      {":71", "c7", "Quenzel", false},
      {":70", "c8", "Quenzel", false},
      {":70.0", "c7", "Quenzel - [EMPFORM.vyr]", true},
      {":70", "c7", "Quenzel", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.display) + " " + c.session + " " + c.title);
    QFile::remove(QString::fromStdString(m_marker));
    QProcess receiver;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORLUND_RUN_TITLE"), QString::fromUtf8(c.title));
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
    env.insert(QStringLiteral("XDG_SESSION_ID"), QString::fromLatin1(c.session));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    receiver.setProcessEnvironment(env);
    receiver.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RunReceiver.Run")});
    ASSERT_TRUE(receiver.waitForStarted(10000));
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!out.contains("ready") && t.elapsed() < 20000) {
      receiver.waitForReadyRead(200);
      out += receiver.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("ready")) << out.constData();
    view->SendMessage(WM_COMMAND, ID_VYR_RUN_FORM);
    if (c.reached) {
      EXPECT_TRUE(receiver.waitForFinished(20000));
      out += receiver.readAllStandardOutput();
      EXPECT_TRUE(out.contains(("received [" + command + "]").c_str())) << out.constData();
      QThread::msleep(300);
      EXPECT_FALSE(Marked()) << "a second user program was started";
    } else {
      t.restart();
      while (!Marked() && t.elapsed() < 10000) QThread::msleep(50);
      EXPECT_TRUE(Marked()) << "no user program of this desktop was started";
      out += receiver.readAllStandardOutput();
      EXPECT_FALSE(out.contains("received")) << out.constData();
      receiver.kill();
      receiver.waitForFinished(10000);
    }
  }
}

// ---- the running user program on an X server ----


ORLUND_SCREEN_GRABBER_TEST()

TEST_F(ViewRunTest, ARunningUserProgramTakesTheFormAndNoSecondOneStarts) {
  if (!QFile::exists(kOrlund)) GTEST_SKIP() << "orlund is not built";
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  // A second start would only leave the stand-in's mark.
  UsePath(m_bin.path());
  CXServer x;
  ASSERT_TRUE(x.Start());
  // The designer runs on the user program's desktop: Run reaches programs there.
  CScopedEnv display("DISPLAY", x.Display().toStdString());
  QTemporaryDir shots;
  ASSERT_TRUE(shots.isValid());
  const QString shot = shots.filePath("screen.png");

  QProcess orlund;
  orlund.setProcessChannelMode(QProcess::MergedChannels);
  orlund.setProcessEnvironment(EnvOn(x.Display()));
  orlund.start(kOrlund, {});
  ASSERT_TRUE(orlund.waitForStarted(10000));
  ASSERT_NE(WaitForUserProgram(30000), nullptr) << orlund.readAll().constData();
  const QImage before = Settled(x.Display(), shot, orlund);
  ASSERT_FALSE(before.isNull());

  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  {
    // Run waits while the user program handles the text, as a message
    // sent to a window does; a user program stuck in a message box would
    // hold the test forever, so it goes after a minute.
    CWatchdog watchdog(pid_t(orlund.processId()), 60);
    view->SendMessage(WM_COMMAND, ID_VYR_RUN_FORM);
    EXPECT_FALSE(watchdog.Fired()) << "the user program did not take the text";
  }
  const QImage after = Settled(x.Display(), shot, orlund);
  EXPECT_EQ(orlund.state(), QProcess::Running) << orlund.readAll().constData();
  // The form came up in the running program, which is all there is.
  EXPECT_GT(Differing(after, before), 20000);
  QThread::msleep(300);
  EXPECT_FALSE(Marked()) << "a second user program was started";
  EXPECT_TRUE(Children("orlund").size() == 1u);
  if (const QString dir = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !dir.isEmpty()) {
    before.save(dir + "/run-before.png");
    after.save(dir + "/run-received.png");
  }
  orlund.terminate();
  if (!orlund.waitForFinished(10000)) orlund.kill();
}

}  // namespace vyr_view_run_test
