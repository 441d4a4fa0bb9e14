// Top-level windows of the program's own classes can be found from the
// other program (FindWindow) and sent WM_COPYDATA, as the developer program
// hands a command line to a running user program. Each such class listens
// on a local socket named after the user and the class; a window found that
// way gets a proxy handle whose only message is WM_COPYDATA.
#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "ui/WndState.h"

namespace {
const uintptr_t kProxyBase = 0x7F000000;

QString ServerName(const CString& className) {
  return QStringLiteral("orlund-%1-%2").arg(::getuid()).arg(AfxQString(className).toLower());
}

std::map<std::string, std::unique_ptr<QLocalServer>>& Servers() {
  static auto* map = new std::map<std::string, std::unique_ptr<QLocalServer>>;
  return *map;
}
std::map<uintptr_t, QString>& Proxies() {
  static auto* map = new std::map<uintptr_t, QString>;
  return *map;
}
uintptr_t g_nextProxy = kProxyBase;

// One request: 4 bytes dwData, 4 bytes length, the bytes; one answer: 8 bytes.
void Serve(QLocalSocket* sock, CString className) {
  QByteArray buf = sock->property("buf").toByteArray() + sock->readAll();
  sock->setProperty("buf", buf);
  if (buf.size() < 8) return;
  quint32 data = qFromBigEndian<quint32>(buf.constData());
  quint32 len = qFromBigEndian<quint32>(buf.constData() + 4);
  if (len > (64u << 20)) { sock->abort(); return; }  // not one of ours
  if (quint32(buf.size()) < 8 + len) return;
  QByteArray bytes = buf.mid(8, int(len));
  COPYDATASTRUCT cds{ULONG_PTR(data), DWORD(len), bytes.data()};
  qint64 result = 0;
  if (HWND h = ::FindWindowA(className, nullptr)) result = ::SendMessage(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
  char out[8];
  qToBigEndian<qint64>(result, out);
  sock->write(out, 8);
  sock->flush();
  sock->disconnectFromServer();
}
}  // namespace

// Called when a top-level window of a registered class is created.
void AfxPublishWindowClass(const CString& className) {
  std::string key = AfxQString(className).toLower().toStdString();
  if (Servers().count(key)) return;
  auto server = std::make_unique<QLocalServer>();
  QString name = ServerName(className);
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

// A proxy for a window of this class in another program, or null.
HWND AfxFindRemoteWindow(const CString& className) {
  QString name = ServerName(className);
  QLocalSocket probe;
  probe.connectToServer(name);
  if (!probe.waitForConnected(300)) return nullptr;
  probe.disconnectFromServer();
  g_nextProxy += 4;
  Proxies()[g_nextProxy] = name;
  return reinterpret_cast<HWND>(g_nextProxy);
}

bool AfxIsProxyWindow(HWND h) { return Proxies().count(reinterpret_cast<uintptr_t>(h)) != 0; }

LRESULT AfxSendToProxy(HWND h, UINT msg, WPARAM, LPARAM lParam) {
  auto it = Proxies().find(reinterpret_cast<uintptr_t>(h));
  if (it == Proxies().end() || msg != WM_COPYDATA || !lParam) return 0;
  auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  QLocalSocket sock;
  sock.connectToServer(it->second);
  if (!sock.waitForConnected(1000)) return 0;
  QByteArray req(8, '\0');
  qToBigEndian<quint32>(quint32(cds->dwData), req.data());
  qToBigEndian<quint32>(quint32(cds->cbData), req.data() + 4);
  req.append(static_cast<const char*>(cds->lpData), int(cds->cbData));
  sock.write(req);
  if (!sock.waitForBytesWritten(5000)) return 0;
  QByteArray answer;
  while (answer.size() < 8 && sock.waitForReadyRead(10000)) answer += sock.readAll();
  if (answer.size() < 8) return 0;
  return LRESULT(qFromBigEndian<qint64>(answer.constData()));
}
