// Top-level windows of the program's own classes can be found from the
// other program (FindWindow by class and title), brought to the foreground
// and sent WM_COPYDATA, as the developer program hands a command line to a
// running user program. Each such class listens on a local socket named
// after the user and the class; a window found that way gets a proxy handle
// that stands for that one window of the other program.
//
// One request per connection: kind and length (4 bytes each), data tag and
// window (its handle in the other program; 8 bytes each), then that many
// bytes; one answer of 8 bytes.
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "ui/WndState.h"

namespace {
const uintptr_t kProxyBase = 0x7F000000;
const int kHeader = 24;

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

std::map<std::string, std::unique_ptr<QLocalServer>>& Servers() {
  static auto* map = new std::map<std::string, std::unique_ptr<QLocalServer>>;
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

void Serve(QLocalSocket* sock, CString className) {
  QByteArray buf = sock->property("buf").toByteArray() + sock->readAll();
  sock->setProperty("buf", buf);
  if (buf.size() < kHeader) return;
  quint32 kind = qFromBigEndian<quint32>(buf.constData());
  quint32 len = qFromBigEndian<quint32>(buf.constData() + 4);
  quint64 data = qFromBigEndian<quint64>(buf.constData() + 8);
  quint64 window = qFromBigEndian<quint64>(buf.constData() + 16);
  if (len > (64u << 20)) {  // not one of ours
    sock->abort();
    return;
  }
  if (quint32(buf.size()) < kHeader + len) return;
  sock->setProperty("buf", QByteArray());
  qint64 result = Answer(kind, data, window, buf.mid(kHeader, int(len)), className);
  char out[8];
  qToBigEndian<qint64>(result, out);
  sock->write(out, 8);
  sock->flush();
  sock->disconnectFromServer();
}

// Sends one request and waits for its answer as long as the other program
// is there: like SendMessage, the caller waits until the receiver is done.
bool Ask(const QString& server, quint32 kind, quint64 data, quint64 window, const QByteArray& bytes, qint64& result) {
  QLocalSocket sock;
  sock.connectToServer(server);
  if (!sock.waitForConnected(1000)) return false;
  QByteArray req(kHeader, '\0');
  qToBigEndian<quint32>(kind, req.data());
  qToBigEndian<quint32>(quint32(bytes.size()), req.data() + 4);
  qToBigEndian<quint64>(data, req.data() + 8);
  qToBigEndian<quint64>(window, req.data() + 16);
  req.append(bytes);
  sock.write(req);
  if (!sock.waitForBytesWritten(5000)) return false;
  QByteArray answer;
  while (answer.size() < 8) {
    if (!sock.waitForReadyRead(1000) && sock.state() != QLocalSocket::ConnectedState) break;
    answer += sock.readAll();
  }
  if (answer.size() < 8) return false;
  result = qFromBigEndian<qint64>(answer.constData());
  return true;
}
}  // namespace

QString AfxHandOverFolder() {
  // ORLUND_HANDOVER_DIR moves it, for tests and portable use.
  QByteArray dir = qgetenv("ORLUND_HANDOVER_DIR");
  if (dir.isEmpty()) dir = QFile::encodeName(QDir::tempPath() + QStringLiteral("/orlund-%1").arg(::getuid()));
  ::mkdir(dir.constData(), 0700);
  struct stat st;
  if (::lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return QString();
  if ((st.st_mode & 077) && ::chmod(dir.constData(), 0700) != 0) return QString();
  return QFile::decodeName(dir);
}

// Called when a top-level window of a registered class is created.
void AfxPublishWindowClass(const CString& className) {
  std::string key = AfxQString(className).toLower().toStdString();
  if (Servers().count(key)) return;
  QString name = ServerName(className);
  if (name.isEmpty()) return;
  auto server = std::make_unique<QLocalServer>();
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(name)) {
    // A name left by a program that ended without closing it.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(200)) return;  // another program has the class: it is the one to find
    QLocalServer::removeServer(name);
    if (!server->listen(name)) return;
  }
  QLocalServer* raw = server.get();
  QObject::connect(raw, &QLocalServer::newConnection, raw, [raw, className]() {
    while (QLocalSocket* sock = raw->nextPendingConnection()) {
      QObject::connect(sock, &QLocalSocket::disconnected, sock, &QObject::deleteLater);
      QObject::connect(sock, &QLocalSocket::readyRead, sock, [sock, className]() { Serve(sock, className); });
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
