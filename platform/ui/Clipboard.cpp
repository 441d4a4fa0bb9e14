// Clipboard over QClipboard; global memory blocks with a size header.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "ui/Clipboard.h"
#include "ui/DropFiles.h"
#include "ui/WndState.h"

namespace {
struct Block {
  size_t size;
  int locks;
  alignas(std::max_align_t) unsigned char data[1];
};
std::unordered_set<HGLOBAL>& Blocks() {
  // Never destroyed: blocks stay valid until freed.
  static auto* set = new std::unordered_set<HGLOBAL>;
  return *set;
}
Block* BlockOf(HGLOBAL h) { return Blocks().count(h) ? static_cast<Block*>(h) : nullptr; }

bool g_open = false;
std::vector<HANDLE> g_owned;  // blocks the clipboard took or handed out
std::map<std::string, UINT>& Formats() {
  static auto* map = new std::map<std::string, UINT>;
  return *map;
}
QString FormatMime(UINT f) {
  for (auto& [name, id] : Formats())
    if (id == f) return QStringLiteral("application/x-orlund-") + QString::fromUtf8(name.c_str());
  return QString();
}
void FreeOwned() {
  for (HANDLE h : g_owned) {
    if (BlockOf(h)) GlobalFree(h);
    else DragFinish(static_cast<HDROP>(h));
  }
  g_owned.clear();
}
}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, size_t n) {
  if (n > (size_t(1) << 31)) return nullptr;
  auto* b = static_cast<Block*>(std::malloc(offsetof(Block, data) + std::max<size_t>(n, 1)));
  if (!b) return nullptr;
  b->size = n;
  b->locks = 0;
  if (uFlags & GMEM_ZEROINIT) std::memset(b->data, 0, std::max<size_t>(n, 1));
  Blocks().insert(b);
  return b;
}
LPVOID GlobalLock(HGLOBAL h) {
  Block* b = BlockOf(h);
  if (!b) return nullptr;
  ++b->locks;
  return b->data;
}
BOOL GlobalUnlock(HGLOBAL h) {
  Block* b = BlockOf(h);
  if (!b || b->locks == 0) return FALSE;
  return --b->locks > 0;
}
HGLOBAL GlobalFree(HGLOBAL h) {
  Block* b = BlockOf(h);
  if (!b) return h;
  Blocks().erase(h);
  std::free(b);
  return nullptr;
}
size_t GlobalSize(HGLOBAL h) { Block* b = BlockOf(h); return b ? b->size : 0; }

BOOL OpenClipboard(HWND) {
  if (g_open) return FALSE;
  g_open = true;
  return TRUE;
}
BOOL CloseClipboard() {
  if (!g_open) return FALSE;
  g_open = false;
  FreeOwned();
  return TRUE;
}
BOOL CWnd::OpenClipboard() { return ::OpenClipboard(m_hWnd); }

BOOL EmptyClipboard() {
  if (!g_open) return FALSE;
  FreeOwned();
  QApplication::clipboard()->clear();
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE hMem) {
  if (!g_open) return nullptr;
  QClipboard* cb = QApplication::clipboard();
  auto* mime = new QMimeData;
  if (const QMimeData* old = cb->mimeData())
    for (const QString& f : old->formats()) mime->setData(f, old->data(f));
  Block* b = BlockOf(hMem);
  if ((format == CF_TEXT || format == CF_OEMTEXT) && b) {
    auto* text = reinterpret_cast<const char*>(b->data);
    mime->setText(QString::fromUtf8(text, int(strnlen(text, b->size))).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  } else if (format == CF_HDROP) {
    QList<QUrl> urls;
    char path[4096];
    auto drop = static_cast<HDROP>(hMem);
    UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      DragQueryFileA(drop, i, path, sizeof path);
      urls << QUrl::fromLocalFile(QString::fromUtf8(path));
    }
    mime->setUrls(urls);
  } else if (QString m = FormatMime(format); !m.isEmpty() && b) {
    mime->setData(m, QByteArray(reinterpret_cast<const char*>(b->data), int(b->size)));
  } else {
    delete mime;
    return nullptr;
  }
  cb->setMimeData(mime);
  if (hMem) g_owned.push_back(hMem);
  return hMem;
}

HANDLE GetClipboardData(UINT format) {
  if (!g_open) return nullptr;
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  if (!mime) return nullptr;
  HANDLE out = nullptr;
  if ((format == CF_TEXT || format == CF_OEMTEXT) && mime->hasText()) {
    QByteArray u = mime->text().replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1String("\n"), QLatin1String("\r\n")).toUtf8();
    out = GlobalAlloc(GHND, size_t(u.size()) + 1);
    std::memcpy(GlobalLock(out), u.constData(), size_t(u.size()));
    GlobalUnlock(out);
  } else if (format == CF_HDROP && mime->hasUrls()) {
    std::vector<CString> files;
    for (const QUrl& url : mime->urls())
      if (url.isLocalFile()) files.push_back(AfxCString(url.toLocalFile()));
    if (!files.empty()) out = AfxCreateDrop(files, POINT{0, 0});
  } else if (QString m = FormatMime(format); !m.isEmpty() && mime->hasFormat(m)) {
    QByteArray d = mime->data(m);
    out = GlobalAlloc(GHND, size_t(d.size()));
    std::memcpy(GlobalLock(out), d.constData(), size_t(d.size()));
    GlobalUnlock(out);
  }
  if (out) g_owned.push_back(out);
  return out;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  if (!mime) return FALSE;
  if (format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT) return mime->hasText();
  if (format == CF_HDROP) return mime->hasUrls();
  QString m = FormatMime(format);
  return !m.isEmpty() && mime->hasFormat(m);
}

UINT RegisterClipboardFormatA(LPCSTR name) {
  if (!name || !*name) return 0;
  static UINT next = 0xC000;
  auto [it, added] = Formats().emplace(name, next);
  if (added) ++next;
  return it->second;
}
