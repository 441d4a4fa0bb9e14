// The hand-over between the two programs: the developer program finds the
// user program's main window by class and title, sends it the command line
// by WM_COPYDATA and brings it to the foreground. This test starts its own
// binary as the receiving program, with two windows of the class.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "UiTest.h"
#include "ui/FrameWnd.h"
#include "ui/MessageLoop.h"
#include "ui/WndState.h"

namespace cross_process_test {
const char kClass[] = "PemmixClass";

class CReceiver : public CWnd {
public:
  BOOL OnCopyData(CWnd*, COPYDATASTRUCT* cds) {
    const char* text = static_cast<const char*>(cds->lpData);
    if (std::strcmp(text, "active?") == 0) {
      AfxPumpMessages();
      return ::GetForegroundWindow() == m_hWnd;
    }
    if (std::strcmp(text, "quit") == 0) {
      PostQuitMessage(0);
      return TRUE;
    }
    CString title;
    GetWindowText(title);
    std::printf("received %s %llx %lu [%s]\n", title.GetString(), (unsigned long long)cds->dwData,
                (unsigned long)cds->cbData, text);
    std::fflush(stdout);
    return 42;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReceiver, CWnd)
  ON_WM_COPYDATA()
END_MESSAGE_MAP()

LRESULT SendText(HWND h, const char* text, ULONG_PTR tag = 0) {
  // As the developer program sends it: a buffer of its own, the terminator counted.
  std::string buf(text);
  COPYDATASTRUCT cds{tag, DWORD(buf.size() + 1), buf.data()};
  return SendMessage(h, WM_COPYDATA, WPARAM(tag), LPARAM(&cds));
}

// Runs only as the other program of the test below.
TEST(CrossProcessReceiver, Run) {
  if (qEnvironmentVariableIsEmpty("ORLUND_UI_RECEIVER")) GTEST_SKIP() << "runs as the other program only";
  WNDCLASS wc{};
  wc.lpszClassName = kClass;
  ASSERT_TRUE(AfxRegisterClass(&wc));
  CReceiver main, other;
  ASSERT_TRUE(main.CreateEx(0, kClass, "Quenzel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  ASSERT_TRUE(other.CreateEx(0, kClass, "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 250, 150), nullptr, 0));
  other.SetForegroundWindow();
  AfxPumpMessages();
  std::printf("ready\n");
  std::fflush(stdout);
  QTimer::singleShot(15000, [] { PostQuitMessage(1); });
  EXPECT_EQ(AfxRunMessageLoop(), 0);
}

TEST_F(UiTest, HandOverFindsBringsForwardAndSendsToTheOtherProgram) {
  // A folder of this run's own, so that test runs side by side do not meet.
  QTemporaryDir sockets;
  ASSERT_TRUE(sockets.isValid());
  QByteArray oldFolder = qgetenv("ORLUND_HANDOVER_DIR");
  qputenv("ORLUND_HANDOVER_DIR", QFile::encodeName(sockets.path()));
  struct Restore {
    QByteArray value;
    ~Restore() {
      if (value.isEmpty()) qunsetenv("ORLUND_HANDOVER_DIR");
      else qputenv("ORLUND_HANDOVER_DIR", value);
    }
  } restore{oldFolder};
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

  // Only the user can reach the sockets: another user cannot take their names first.
  QByteArray folder = QFile::encodeName(AfxHandOverFolder());
  struct stat st;
  ASSERT_EQ(::lstat(folder.constData(), &st), 0) << folder.constData();
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());

  EXPECT_EQ(FindWindow(kClass, "Quenzel Designer"), nullptr);
  HWND h = FindWindow(kClass, "Quenzel");
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(IsWindow(h));
  HWND o = FindWindow(kClass, "Other");
  ASSERT_NE(o, nullptr);
  EXPECT_NE(o, h);
  EXPECT_EQ(FindWindow(kClass, "Quenzel"), h);  // the same window, the same handle

  const char text[] = "orlund.exe /IServer:本機 /IFormName:OWNER.FORM /IUserID:u /IPassword:p";
  const ULONG_PTR tag = ULONG_PTR(0x7FAB12345678ull);  // a window handle of the sender
  EXPECT_EQ(SendText(h, text, tag), 42);
  EXPECT_EQ(SendText(h, "active?"), 0);
  EXPECT_TRUE(SetForegroundWindow(h));
  EXPECT_EQ(SendText(h, "active?"), 1);
  EXPECT_EQ(SendText(o, "active?"), 0);
  EXPECT_EQ(SendText(h, "quit"), 1);
  ASSERT_TRUE(child.waitForFinished(20000));
  out += child.readAllStandardOutput();
  QByteArray expected = QByteArray("received Quenzel 7fab12345678 ") + QByteArray::number(int(sizeof text)) + " [" + text + "]";
  EXPECT_TRUE(out.contains(expected)) << out.constData();
  EXPECT_FALSE(out.contains("received Other")) << out.constData();
}

// A program that ends its side of the connection after its request (as
// socket clients may) still gets the answer to a whole request; a part of
// one is dropped unanswered. What comes after the request is not read.
TEST_F(UiTest, HandOverRequestFollowedByTheEndOfTheConnection) {
  QTemporaryDir sockets;
  ASSERT_TRUE(sockets.isValid());
  QByteArray oldFolder = qgetenv("ORLUND_HANDOVER_DIR");
  qputenv("ORLUND_HANDOVER_DIR", QFile::encodeName(sockets.path()));
  struct Restore {
    QByteArray value;
    ~Restore() {
      if (value.isEmpty()) qunsetenv("ORLUND_HANDOVER_DIR");
      else qputenv("ORLUND_HANDOVER_DIR", value);
    }
  } restore{oldFolder};
  const char kEndingClass[] = "PemmixEndingClass";
  WNDCLASS wc{};
  wc.lpszClassName = kEndingClass;
  ASSERT_TRUE(AfxRegisterClass(&wc));
  CReceiver receiver;
  ASSERT_TRUE(receiver.CreateEx(0, kEndingClass, "Ending", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
  const QByteArray path = QFile::encodeName(AfxHandOverFolder() + QStringLiteral("/pemmixendingclass"));

  const QByteArray text("quit-not\0", 9);
  // Bytes past the request, or past a header that claims more than a
  // request may hold, are never read: the sender sees its connection reset.
  const QByteArray more(64 * 1024, 'm');
  struct Case {
    const char* name;
    quint32 claimed;  // the length the header gives
    QByteArray sent;  // bytes sent after the header
    bool answered;
    bool reset;
  } cases[] = {{"whole", quint32(text.size()), text, true, false},
               {"part", quint32(text.size()), text.left(3), false, false},
               {"header only", quint32(text.size()), QByteArray(), false, false},
               {"whole, then more", quint32(text.size()), text + more, true, true},
               {"claims too much", 0xFFFFFFF0u, more, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray request(24, '\0');
    qToBigEndian<quint32>(2, request.data());
    qToBigEndian<quint32>(c.claimed, request.data() + 4);
    qToBigEndian<quint64>(quint64(reinterpret_cast<uintptr_t>(receiver.m_hWnd)), request.data() + 16);
    request += c.sent;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());
    ::shutdown(fd, SHUT_WR);
    QByteArray answer;
    bool bClosed = false, bReset = false;
    QElapsedTimer t;
    t.start();
    while (!bClosed && t.elapsed() < 5000) {
      AfxPumpMessages();
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      char buf[16];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) answer.append(buf, int(n));
      else bClosed = true, bReset = n < 0 && errno == ECONNRESET;
    }
    ::close(fd);
    EXPECT_TRUE(bClosed);
    EXPECT_EQ(bReset, c.reset);
    ASSERT_EQ(answer.size(), c.answered ? 8 : 0);
    if (c.answered) {
      EXPECT_EQ(qFromBigEndian<qint64>(answer.constData()), 42);
    }
  }
}

// The user program's main frame registers its class as a copy of the
// framework's frame class under its own name, with its icon and without the
// redraw styles, and keeps the application title as its caption: that is
// what the other program looks for.
TEST_F(UiTest, MainFrameClassCopiedFromTheFrameworksIsFoundByClassAndTitle) {
  const char name[] = "PemmixLocalClass";
  WNDCLASS wc;
  EXPECT_FALSE(GetClassInfo(AfxGetInstanceHandle(), name, &wc));
  ASSERT_TRUE(GetClassInfo(AfxGetInstanceHandle(), "AfxFrameOrView", &wc));
  wc.style |= CS_HREDRAW | CS_VREDRAW;  // as the framework's frame class has them
  wc.style &= ~(CS_HREDRAW | CS_VREDRAW);
  wc.lpszClassName = name;
  HICON icon = LoadIcon(nullptr, IDI_QUESTION);
  wc.hIcon = icon;
  ASSERT_TRUE(AfxRegisterClass(&wc));
  WNDCLASS got;
  ASSERT_TRUE(GetClassInfo(AfxGetInstanceHandle(), name, &got));
  EXPECT_EQ(got.hIcon, icon);
  EXPECT_EQ(got.style & (CS_HREDRAW | CS_VREDRAW), 0u);

  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(name, "Quenzel"));
  EXPECT_EQ(FindWindow(name, "Quenzel"), frame->m_hWnd);
  EXPECT_EQ(FindWindow(name, nullptr), frame->m_hWnd);
  EXPECT_EQ(FindWindow("AfxFrameOrView", "Quenzel"), nullptr);
  frame->DestroyWindow();
}

}  // namespace cross_process_test
