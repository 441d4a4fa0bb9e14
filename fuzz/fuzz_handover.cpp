// fuzz-links: ui afx win32 Qt6::Widgets
// The hand-over request a running program reads from the other program, from
// arbitrary bytes sent to the socket of one window class of its own, in two
// writes (the first byte says where the first ends and whether the request's
// window and length are made those of the real window and the bytes sent),
// then the end of the sender's side of the connection. The program answers 8 bytes exactly when
// the whole request came and claims no more than a request may hold, and
// nothing otherwise; the window handed bytes gets exactly the bytes and tag
// sent, and answers with what the window returned; a find answers the
// program's window or none. Every connection is closed and gone after it.
#include <QApplication>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "ui/Afx.h"
#include "ui/MessageLoop.h"
#include "ui/Wnd.h"
#include "ui/WndState.h"

namespace {
const char kClass[] = "FuzzHandOverClass";
const char kTitle[] = "Orlund";
const int kHeader = 24;

void Check(bool bHeld) {
  if (!bHeld) __builtin_trap();
}

class CReceiver : public CWnd {
public:
  BOOL OnCopyData(CWnd*, COPYDATASTRUCT* cds) {
    ++m_nCalls;
    m_tag = cds->dwData;
    m_bytes.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    return BOOL(1 + cds->cbData % 1000);
  }
  int m_nCalls = 0;
  ULONG_PTR m_tag = 0;
  std::string m_bytes;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReceiver, CWnd)
  ON_WM_COPYDATA()
END_MESSAGE_MAP()

struct Program {
  std::string folder;
  sockaddr_un addr{};
  CReceiver window;
};

Program* TheProgram() {
  static Program* pProgram = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_handover";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    auto* p = new Program;
    // The sockets' folder of this process; those of runs gone (a finding
    // stops a run) are removed.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
      const std::string entryName = entry.path().filename().string();
      if (entryName.rfind("fuzz-handover-", 0) != 0) continue;
      const long pid = std::strtol(entryName.c_str() + 14, nullptr, 10);
      if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) std::filesystem::remove_all(entry.path(), ec);
    }
    p->folder = (base / ("fuzz-handover-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(p->folder, ec);
    qputenv("ORLUND_HANDOVER_DIR", p->folder.c_str());
    std::atexit([] { std::filesystem::remove_all(TheProgram()->folder); });
    WNDCLASS wc{};
    wc.lpszClassName = kClass;
    const std::string socket = AfxHandOverFolder().toStdString() + "/" + QByteArray(kClass).toLower().toStdString();
    p->addr.sun_family = AF_UNIX;
    if (!AfxRegisterClass(&wc) || socket.size() >= sizeof p->addr.sun_path ||
        !p->window.CreateEx(0, kClass, kTitle, WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0)) {
      std::fprintf(stderr, "fuzz_handover: the window did not open\n");
      std::abort();
    }
    std::memcpy(p->addr.sun_path, socket.data(), socket.size());
    return p;
  }();
  return pProgram;
}

void Send(int fd, const uint8_t* data, size_t size) {
  while (size) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the program closed the connection: what it read decides
    data += n;
    size -= size_t(n);
  }
}

// Runs the program's events until it closed the connection; what it answered.
std::string Drain(int fd) {
  std::string answer;
  for (int i = 0; i < 100000; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, i < 100 ? 0 : 1) <= 0) continue;
    char buf[64];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) answer.append(buf, size_t(n));
    else if (n == 0 || errno != EINTR) return answer;
  }
  __builtin_trap();  // the program keeps a connection that has ended
}

uint64_t BigEndian(const uint8_t* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

void PutBigEndian(uint8_t* p, int n, uint64_t v) {
  for (int i = n - 1; i >= 0; --i, v >>= 8) p[i] = uint8_t(v);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheProgram();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 65536) return 0;
  Program& program = *TheProgram();
  const uint8_t mode = data[0];
  std::string request(reinterpret_cast<const char*>(data + 1), size - 1);
  auto* bytes = reinterpret_cast<uint8_t*>(request.data());
  if (request.size() >= size_t(kHeader)) {
    if (mode & 1) PutBigEndian(bytes + 16, 8, uint64_t(reinterpret_cast<uintptr_t>(program.window.m_hWnd)));
    if (mode & 2) PutBigEndian(bytes + 4, 4, request.size() - kHeader);
  }
  const size_t nFirst = std::min(request.size(), size_t(mode >> 2) * 2);

  const bool bHeader = request.size() >= size_t(kHeader);
  const uint64_t kind = bHeader ? BigEndian(bytes, 4) : 0, len = bHeader ? BigEndian(bytes + 4, 4) : 0;
  const uint64_t tag = bHeader ? BigEndian(bytes + 8, 8) : 0, window = bHeader ? BigEndian(bytes + 16, 8) : 0;
  const bool bWhole = bHeader && len <= (64u << 20) && request.size() >= kHeader + len;

  const int nChildren = int(qApp->children().size());
  const int nCalls = program.window.m_nCalls;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  Check(fd >= 0);
  Check(::connect(fd, reinterpret_cast<const sockaddr*>(&program.addr), sizeof program.addr) == 0);
  Send(fd, bytes, nFirst);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  Send(fd, bytes + nFirst, request.size() - nFirst);
  ::shutdown(fd, SHUT_WR);
  const std::string answer = Drain(fd);
  ::close(fd);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Check(int(qApp->children().size()) == nChildren);

  Check(answer.size() == (bWhole ? 8u : 0u));
  const bool bHandedOver = bWhole && kind == 2 && window == uint64_t(uintptr_t(program.window.m_hWnd));
  Check(program.window.m_nCalls == nCalls + (bHandedOver ? 1 : 0));
  if (!bWhole) return 0;
  const uint64_t result = BigEndian(reinterpret_cast<const uint8_t*>(answer.data()), 8);
  const std::string payload = request.substr(kHeader, len);
  if (bHandedOver)
    Check(program.window.m_bytes == payload && program.window.m_tag == tag && result == 1 + len % 1000);
  if (kind == 1) {
    const uint64_t hwnd = uint64_t(uintptr_t(program.window.m_hWnd));
    Check(result == 0 || result == hwnd);
    if (tag == 0 || payload == kTitle) Check(result == hwnd);
  }
  if (kind != 1 && kind != 2 && kind != 3) Check(result == 0);
  return 0;
}
