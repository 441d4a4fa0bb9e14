// ShellExecute through the desktop's opener, and the folder browser.
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPixmap>
#include <QUrl>

#include <cstdlib>
#include <cstring>

#include "ui/ModalResponder.h"
#include "ui/Shell.h"
#include "ui/WndState.h"

namespace {
bool DesktopOpen(const char* target) {
  QString t = QString::fromUtf8(target);
  QUrl url = QUrl(t);
  if (url.scheme().size() <= 1) url = QUrl::fromLocalFile(t);  // "C:" style or plain paths
  return QDesktopServices::openUrl(url);
}
bool (*g_opener)(const char*) = &DesktopOpen;

HINSTANCE Result(int code) { return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(code)); }
}  // namespace

void AfxSetShellOpener(bool (*opener)(const char*)) { g_opener = opener ? opener : &DesktopOpen; }

HINSTANCE ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR, LPCSTR lpDirectory, INT) {
  if (!lpFile || !*lpFile) return Result(SE_ERR_FNF);
  if (lpOperation && *lpOperation && std::strcmp(lpOperation, "open") != 0 && std::strcmp(lpOperation, "explore") != 0)
    return Result(SE_ERR_NOASSOC);
  QString file = QString::fromUtf8(lpFile);
  bool isUrl = file.contains(QLatin1String("://")) || file.startsWith(QLatin1String("mailto:"));
  if (!isUrl) {
    QFileInfo fi(lpDirectory && *lpDirectory && QFileInfo(file).isRelative() ? QDir(QString::fromUtf8(lpDirectory)).filePath(file) : file);
    if (!fi.exists()) return Result(fi.dir().exists() ? SE_ERR_FNF : SE_ERR_PNF);
    file = fi.absoluteFilePath();
  }
  QByteArray target = file.toUtf8();
  return Result(g_opener(target.constData()) ? 42 : SE_ERR_NOASSOC);
}

LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* bi) {
  if (!bi) return nullptr;
  CCommonDialogRequest req;
  req.kind = "folder";
  req.title = bi->lpszTitle ? bi->lpszTitle : "";
  QString chosen;
  if (CModalResponder::Active()) {
    if (!CModalResponder::AnswerCommon(req) || req.chosen.empty()) return nullptr;
    chosen = AfxQString(req.chosen.front());
  } else {
    CWndState* s = AfxStateOf(bi->hwndOwner);
    chosen = QFileDialog::getExistingDirectory(s && s->frame ? s->frame->window() : nullptr, AfxQString(req.title));
    if (chosen.isEmpty()) return nullptr;
  }
  QByteArray u = QDir::toNativeSeparators(chosen).toUtf8();
  auto* pidl = static_cast<LPITEMIDLIST>(std::malloc(size_t(u.size()) + 1));
  std::memcpy(pidl->path, u.constData(), size_t(u.size()) + 1);
  if (bi->pszDisplayName) {
    QByteArray name = QFileInfo(chosen).fileName().toUtf8();
    std::strncpy(bi->pszDisplayName, name.constData(), MAX_PATH - 1);
    bi->pszDisplayName[MAX_PATH - 1] = '\0';
  }
  return pidl;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR pszPath) {
  if (!pidl || !pszPath) return FALSE;
  std::strncpy(pszPath, pidl->path, MAX_PATH - 1);
  pszPath[MAX_PATH - 1] = '\0';
  return TRUE;
}

void ILFree(LPITEMIDLIST pidl) { std::free(pidl); }

UINT ExtractIconExA(LPCSTR lpszFile, int nIconIndex, HICON* large, HICON* small, UINT nIcons) {
  if (!lpszFile) return 0;
  QFileInfo fi(QString::fromUtf8(lpszFile));
  if (!fi.exists()) return 0;
  // The desktop gives one icon per file type.
  if (nIconIndex == -1 && !large && !small) return 1;
  if (nIcons == 0 || (nIconIndex != 0 && nIconIndex != -1)) return 0;
  QIcon icon = QFileIconProvider().icon(fi);
  if (large) large[0] = AfxCreateIcon(icon.pixmap(32, 32));
  if (small) small[0] = AfxCreateIcon(icon.pixmap(16, 16));
  return 1;
}
