// Top-level windows of the program's own classes can be found from the
// other program (FindWindow by class and title), brought to the foreground
// and sent WM_COPYDATA, as the developer program hands a command line to a
// running user program. Each such class listens on a local socket named
// after the user, the desktop (display and session) and the class; a window
// found that way gets a proxy handle that stands for that one window of the
// other program.
//
// One request per connection: kind and length (4 bytes each), data tag and
// window (its handle in the other program; 8 bytes each), then that many
// bytes; one answer of 8 bytes.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QtEndian>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "ui/WndState.h"

namespace {
const uintptr_t kProxyBase = 0x7F000000;
const int kHeader = 24;
const quint32 kMaxRequest = 64u << 20;

enum RequestKind : quint32 { kFind = 1, kCopyData = 2, kForeground = 3 };

struct Proxy {
  QString server;
  quint64 window;  // the window's handle in the other program
};

// The sockets live in a folder that only the user can enter: a name in the
// shared temporary folder could be taken first by another user, who would
// then receive what the developer program hands over (passwords included).
QString ServerName(const CString& className) {
  QString folder = AfxHandOverFolder();
  return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + AfxQString(className).toLower();
}

// The socket's address; false when the path does not fit one.
bool Address(const QString& name, sockaddr_un& addr) {
  const QByteArray path = QFile::encodeName(name);
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.isEmpty() || size_t(path.size()) >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
  return true;
}

// Waits up to ms for the socket to become ready for events: 1 when it is,
// 0 after the time, -1 on an error.
int WaitFor(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  int r;
  do r = ::poll(&p, 1, ms);
  while (r < 0 && errno == EINTR);
  return r > 0 ? 1 : r;
}

// A connected socket to the server, or -1 after ms without one. A local
// connection is made at once or refused; only a full queue of the other
// program's waiting connections is worth trying again.
int Connect(const QString& name, int ms) {
  sockaddr_un addr;
  if (!Address(name, addr)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return fd;
    if (errno == EINTR) continue;
    if (errno != EAGAIN || std::chrono::steady_clock::now() >= deadline) break;
    ::usleep(10000);
  }
  ::close(fd);
  return -1;
}

// Each class this program answers for: its listening socket, and the
// notifier that accepts the other program's connections.
struct Server {
  int fd = -1;
  std::unique_ptr<QSocketNotifier> notifier;
  ~Server() {
    notifier.reset();
    if (fd >= 0) ::close(fd);
  }
};

std::map<std::string, std::unique_ptr<Server>>& Servers() {
  static auto* map = new std::map<std::string, std::unique_ptr<Server>>;
  return *map;
}
std::map<uintptr_t, Proxy>& Proxies() {
  static auto* map = new std::map<uintptr_t, Proxy>;
  return *map;
}
uintptr_t g_nextProxy = kProxyBase;

// The live top-level window of the class that a request names, or null.
HWND RequestedWindow(quint64 window, const CString& className) {
  HWND h = reinterpret_cast<HWND>(uintptr_t(window));
  CWndState* s = AfxStateOf(h);
  if (!s || s->destroying || (s->style & WS_CHILD) || s->className.CompareNoCase(className) != 0) return nullptr;
  return h;
}

qint64 Answer(quint32 kind, quint64 data, quint64 window, const QByteArray& bytes, const CString& className) {
  switch (kind) {
    case kFind: {
      // data 1: the bytes are the title to match.
      CString title = AfxCString(QString::fromUtf8(bytes));
      return qint64(reinterpret_cast<uintptr_t>(AfxFindLocalWindow(className, data ? title.GetString() : nullptr)));
    }
    case kCopyData: {
      HWND h = RequestedWindow(window, className);
      if (!h) return 0;
      QByteArray copy = bytes;  // the receiver sees the sender's bytes, in a buffer of its own
      COPYDATASTRUCT cds{ULONG_PTR(data), DWORD(copy.size()), copy.data()};
      return qint64(::SendMessage(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)));
    }
    case kForeground: {
      HWND h = RequestedWindow(window, className);
      return h ? qint64(::SetForegroundWindow(h)) : 0;
    }
    default:
      return 0;
  }
}

// One connection of the other program: its request read as it comes, then
// answered and closed. It deletes itself; one still open when the program
// ends goes with the application object.
class CRequest : public QObject {
public:
  CRequest(int fd, const CString& className)
      : QObject(QCoreApplication::instance()), m_fd(fd), m_className(className), m_notifier(fd, QSocketNotifier::Read) {
    QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { Read(); });
  }
  ~CRequest() override { ::close(m_fd); }

private:
  void Read() {
    char chunk[4096];
    bool bEnded = false;  // the other program sent all it will: a request it finished is still answered
    for (;;) {
      // Never more than the request: a sender that goes on writing past it,
      // or past a header that claims too much, cannot make the buffer grow.
      qsizetype need = kHeader - m_buf.size();
      if (need <= 0) {
        const quint32 len = qFromBigEndian<quint32>(m_buf.constData() + 4);
        need = len > kMaxRequest ? 0 : kHeader + qsizetype(len) - m_buf.size();
        if (need <= 0) break;
      }
      const ssize_t n = ::read(m_fd, chunk, size_t(std::min<qsizetype>(need, qsizetype(sizeof chunk))));
      if (n > 0) {
        m_buf.append(chunk, int(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n < 0) {
        Done();  // the socket failed
        return;
      }
      bEnded = true;
      break;
    }
    if (m_buf.size() < kHeader) {
      if (bEnded) Done();
      return;
    }
    const quint32 kind = qFromBigEndian<quint32>(m_buf.constData());
    const quint32 len = qFromBigEndian<quint32>(m_buf.constData() + 4);
    const quint64 data = qFromBigEndian<quint64>(m_buf.constData() + 8);
    const quint64 window = qFromBigEndian<quint64>(m_buf.constData() + 16);
    if (len > kMaxRequest) {  // not one of ours
      Done();
      return;
    }
    if (quint32(m_buf.size()) < kHeader + len) {
      if (bEnded) Done();
      return;
    }
    // The answer may run the program's loops (a form opened, a message
    // shown): nothing more is read meanwhile.
    m_notifier.setEnabled(false);
    const qint64 result = Answer(kind, data, window, m_buf.mid(kHeader, int(len)), m_className);
    char out[8];
    qToBigEndian<qint64>(result, out);
    for (size_t sent = 0; sent < sizeof out;) {
      const ssize_t n = ::send(m_fd, out + sent, sizeof out - sent, MSG_NOSIGNAL);
      if (n > 0) sent += size_t(n);
      else if (n < 0 && errno == EINTR) continue;
      else if (n < 0 && errno == EAGAIN && WaitFor(m_fd, POLLOUT, 5000) > 0) continue;
      else break;
    }
    Done();
  }
  // Later: the notifier is in the middle of its signal.
  void Done() {
    m_notifier.setEnabled(false);
    deleteLater();
  }

  int m_fd;
  CString m_className;
  QByteArray m_buf;
  QSocketNotifier m_notifier;
};

// Sends one request and waits for its answer as long as the other program
// is there: like SendMessage, the caller waits until the receiver is done.
bool Ask(const QString& server, quint32 kind, quint64 data, quint64 window, const QByteArray& bytes, qint64& result) {
  const int fd = Connect(server, 1000);
  if (fd < 0) return false;
  QByteArray req(kHeader, '\0');
  qToBigEndian<quint32>(kind, req.data());
  qToBigEndian<quint32>(quint32(bytes.size()), req.data() + 4);
  qToBigEndian<quint64>(data, req.data() + 8);
  qToBigEndian<quint64>(window, req.data() + 16);
  req.append(bytes);
  bool ok = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(5000);
  for (qsizetype sent = 0; ok && sent < req.size();) {
    const ssize_t n = ::send(fd, req.constData() + sent, size_t(req.size() - sent), MSG_NOSIGNAL);
    if (n > 0) sent += n;
    else if (n < 0 && errno == EINTR) continue;
    else if (n < 0 && errno == EAGAIN) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      ok = left.count() > 0 && WaitFor(fd, POLLOUT, int(left.count())) > 0;
    } else {
      ok = false;
    }
  }
  char answer[8];
  size_t got = 0;
  while (ok && got < sizeof answer) {
    const int ready = WaitFor(fd, POLLIN, 1000);
    if (ready == 0) continue;  // the other program is still at it
    if (ready < 0) break;
    const ssize_t n = ::read(fd, answer + got, sizeof answer - got);
    if (n > 0) got += size_t(n);
    else if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    else ok = false;  // it closed without an answer
  }
  ::close(fd);
  if (!ok || got < sizeof answer) return false;
  result = qFromBigEndian<qint64>(answer);
  return true;
}
}  // namespace

namespace {
// A folder of the user's alone, made when missing: false when it is
// another's, not a folder, or cannot be closed to others.
bool PrivateFolder(const QByteArray& dir) {
  ::mkdir(dir.constData(), 0700);
  struct stat st;
  if (::lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  return !(st.st_mode & 077) || ::chmod(dir.constData(), 0700) == 0;
}

// The desktop the program runs on: its display and login session, as the
// environment of a program started there names them. A program on another
// display or in another session of the same user (a second desktop, a
// remote one) is no program to hand a form to: it would show the form, and
// the user ID and password that come with it, on another screen.
QString DesktopScope() {
  QString display = qEnvironmentVariable("DISPLAY");
  // ":0" and ":0.0" are one display: the screen number after the dot is cut.
  const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
  if (const qsizetype dot = display.indexOf(QLatin1Char('.'), colon); colon >= 0 && dot > colon) display.truncate(dot);
  const QString parts[] = {qEnvironmentVariable("XDG_SESSION_ID"), display, qEnvironmentVariable("WAYLAND_DISPLAY")};
  QString scope = QStringLiteral("desktop");
  for (const QString& part : parts) {
    scope += QLatin1Char('-');
    for (QChar c : part) scope += c.isLetterOrNumber() && c.unicode() < 0x80 ? c : QLatin1Char('_');
  }
  // A name that would not leave room for the socket's is shortened to a
  // digest of itself.
  if (scope.size() > 40)
    scope = QStringLiteral("desktop-") +
            QString::fromLatin1(QCryptographicHash::hash(scope.toUtf8(), QCryptographicHash::Sha1).toHex().left(24));
  return scope;
}
}  // namespace

QString AfxHandOverFolder() {
  // ORLUND_HANDOVER_DIR moves the user's folder, for tests and portable use.
  QByteArray dir = qgetenv("ORLUND_HANDOVER_DIR");
  if (dir.isEmpty()) dir = QFile::encodeName(QDir::tempPath() + QStringLiteral("/orlund-%1").arg(::getuid()));
  if (!PrivateFolder(dir)) return QString();
  const QByteArray scoped = dir + '/' + QFile::encodeName(DesktopScope());
  return PrivateFolder(scoped) ? QFile::decodeName(scoped) : QString();
}

// Called when a top-level window of a registered class is created.
void AfxPublishWindowClass(const CString& className) {
  std::string key = AfxQString(className).toLower().toStdString();
  if (Servers().count(key)) return;
  QString name = ServerName(className);
  sockaddr_un addr;
  if (name.isEmpty() || !Address(name, addr)) return;
  auto server = std::make_unique<Server>();
  server->fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (server->fd < 0) return;
  auto bindAndListen = [&] {
    return ::bind(server->fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
           ::listen(server->fd, 16) == 0;
  };
  if (!bindAndListen()) {
    if (errno != EADDRINUSE) return;
    // A name left by a program that ended without closing it.
    const int probe = Connect(name, 200);
    if (probe >= 0) {
      ::close(probe);
      return;  // another program has the class: it is the one to find
    }
    ::unlink(addr.sun_path);
    if (!bindAndListen()) return;
  }
  ::chmod(addr.sun_path, S_IRUSR | S_IWUSR);  // the user's alone, as the folder
  server->notifier = std::make_unique<QSocketNotifier>(server->fd, QSocketNotifier::Read);
  const int fd = server->fd;
  QObject::connect(server->notifier.get(), &QSocketNotifier::activated, [fd, className] {
    for (;;) {
      const int conn = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (conn < 0) {
        if (errno == EINTR) continue;
        break;
      }
      new CRequest(conn, className);
    }
  });
  Servers()[key] = std::move(server);
}

// A proxy for the window of this class (and title, when given) in another
// program, or null.
HWND AfxFindRemoteWindow(const CString& className, LPCSTR lpWindowName) {
  // This program answers for the class itself: its windows were searched already.
  if (Servers().count(AfxQString(className).toLower().toStdString())) return nullptr;
  QString name = ServerName(className);
  if (name.isEmpty()) return nullptr;
  qint64 window = 0;
  QByteArray title = lpWindowName ? QByteArray(lpWindowName) : QByteArray();
  if (!Ask(name, kFind, lpWindowName ? 1 : 0, 0, title, window) || window == 0) return nullptr;
  for (const auto& [h, p] : Proxies())
    if (p.server == name && p.window == quint64(window)) return reinterpret_cast<HWND>(h);
  g_nextProxy += 4;
  Proxies()[g_nextProxy] = Proxy{name, quint64(window)};
  return reinterpret_cast<HWND>(g_nextProxy);
}

bool AfxIsProxyWindow(HWND h) { return Proxies().count(reinterpret_cast<uintptr_t>(h)) != 0; }

LRESULT AfxSendToProxy(HWND h, UINT msg, WPARAM, LPARAM lParam) {
  auto it = Proxies().find(reinterpret_cast<uintptr_t>(h));
  if (it == Proxies().end() || msg != WM_COPYDATA || !lParam) return 0;
  auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  QByteArray bytes(static_cast<const char*>(cds->lpData), int(cds->cbData));
  qint64 result = 0;
  Ask(it->second.server, kCopyData, quint64(cds->dwData), it->second.window, bytes, result);
  return LRESULT(result);
}

BOOL AfxProxySetForeground(HWND h) {
  auto it = Proxies().find(reinterpret_cast<uintptr_t>(h));
  qint64 result = 0;
  return it != Proxies().end() && Ask(it->second.server, kForeground, 0, it->second.window, QByteArray(), result) &&
         result != 0;
}
