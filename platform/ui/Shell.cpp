// ShellExecute through the desktop's opener, and the folder browser.
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QUrl>

#include <cstdlib>
#include <cstring>
#include <functional>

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

}  // namespace

namespace {
INT_PTR OpenWithDesktop(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR, LPCSTR lpDirectory, INT) {
  if (!lpFile || !*lpFile) return SE_ERR_FNF;
  if (lpOperation && *lpOperation && std::strcmp(lpOperation, "open") != 0 && std::strcmp(lpOperation, "explore") != 0)
    return SE_ERR_NOASSOC;
  QString file = QString::fromUtf8(lpFile);
  bool isUrl = file.contains(QLatin1String("://")) || file.startsWith(QLatin1String("mailto:"));
  if (!isUrl) {
    QFileInfo fi(lpDirectory && *lpDirectory && QFileInfo(file).isRelative() ? QDir(QString::fromUtf8(lpDirectory)).filePath(file) : file);
    if (!fi.exists()) return fi.dir().exists() ? SE_ERR_FNF : SE_ERR_PNF;
    file = fi.absoluteFilePath();
  }
  QByteArray target = file.toUtf8();
  return g_opener(target.constData()) ? 42 : SE_ERR_NOASSOC;
}
}  // namespace

void AfxSetShellOpener(bool (*opener)(const char*)) {
  g_opener = opener ? opener : &DesktopOpen;
  SetShellOpener(&OpenWithDesktop);
}

namespace {
LPITEMIDLIST NewItem(const QString& path) {
  QByteArray u = QDir::toNativeSeparators(path).toUtf8();
  auto* pidl = static_cast<LPITEMIDLIST>(std::malloc(size_t(u.size()) + 1));
  std::memcpy(pidl->path, u.constData(), size_t(u.size()) + 1);
  return pidl;
}

// The browser's window as its callback sees it: it takes the selection and
// status messages and tells the callback of every selection.
class CBrowseFolderWnd : public CWnd {
public:
  explicit CBrowseFolderWnd(BROWSEINFOA* bi) : m_bi(bi) {}
  QString selected;
  CString status;
  std::function<void(const QString&)> onSelect;  // the on-screen browser follows
  std::function<void(const CString&)> onStatus;
  std::function<void(bool)> onEnableOk;

  void Tell(UINT msg, LPARAM lParam) {
    if (m_bi->lpfn) m_bi->lpfn(m_hWnd, msg, lParam, m_bi->lParam);
  }
  void Select(const QString& path) {
    if (path == selected) return;
    selected = path;
    if (onSelect) onSelect(path);
    LPITEMIDLIST item = NewItem(path);
    Tell(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item));
    ILFree(item);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case BFFM_SETSELECTIONA:
        // wParam TRUE: a path; FALSE: an item, which is a path here too.
        if (lParam) Select(QString::fromUtf8(wParam ? reinterpret_cast<const char*>(lParam)
                                                    : reinterpret_cast<LPCITEMIDLIST>(lParam)->path));
        return 0;
      case BFFM_SETSTATUSTEXTA:
        if (m_bi->ulFlags & BIF_STATUSTEXT) {
          status = lParam ? reinterpret_cast<const char*>(lParam) : "";
          if (onStatus) onStatus(status);
        }
        return 0;
      case BFFM_ENABLEOK:
        if (onEnableOk) onEnableOk(lParam != 0);
        return 0;
      default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
  }

private:
  BROWSEINFOA* m_bi;
};
}  // namespace

LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* bi) {
  if (!bi) return nullptr;
  CCommonDialogRequest req;
  req.kind = "folder";
  req.title = bi->lpszTitle ? bi->lpszTitle : "";
  CBrowseFolderWnd wnd(bi);
  CWnd* owner = CWnd::FromHandle(bi->hwndOwner);
  if (!wnd.CreateEx(0, AfxRegisterWndClass(0), req.title, WS_POPUP, CRect(0, 0, 0, 0), owner, 0)) return nullptr;
  QString chosen;
  if (CModalResponder::Active()) {
    wnd.Tell(BFFM_INITIALIZED, 0);
    req.initial = AfxCString(wnd.selected);
    req.status = wnd.status;
    if (!CModalResponder::AnswerCommon(req) || req.chosen.empty()) return nullptr;
    chosen = AfxQString(req.chosen.front());
    wnd.Select(chosen);
  } else {
    CWndState* s = AfxStateOf(bi->hwndOwner);
    QFileDialog dlg(s && s->frame ? s->frame->window() : nullptr, AfxQString(req.title));
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    AfxShowProgramDates(dlg);
    auto* statusLine = new QLabel(&dlg);
    statusLine->setTextFormat(Qt::PlainText);
    statusLine->setVisible(bi->ulFlags & BIF_STATUSTEXT);
    if (dlg.layout()) dlg.layout()->addWidget(statusLine);
    wnd.onSelect = [&dlg](const QString& path) {
      QFileInfo fi(path);
      if (fi.isDir()) dlg.setDirectory(fi.absoluteFilePath());
    };
    wnd.onStatus = [statusLine](const CString& text) { statusLine->setText(AfxQString(text)); };
    QObject::connect(&dlg, &QFileDialog::directoryEntered, &dlg, [&wnd](const QString& path) { wnd.Select(path); });
    QObject::connect(&dlg, &QFileDialog::currentChanged, &dlg, [&wnd](const QString& path) {
      if (QFileInfo(path).isDir()) wnd.Select(path);
    });
    wnd.Tell(BFFM_INITIALIZED, 0);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return nullptr;
    chosen = dlg.selectedFiles().front();
  }
  wnd.DestroyWindow();
  if (bi->pszDisplayName) {
    QByteArray name = QFileInfo(chosen).fileName().toUtf8();
    std::strncpy(bi->pszDisplayName, name.constData(), MAX_PATH - 1);
    bi->pszDisplayName[MAX_PATH - 1] = '\0';
  }
  return NewItem(chosen);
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
  // An icon or picture file is its own icon (the icon files that file
  // types name); any other file shows its type's.
  QIcon icon;
  static const QStringList kPictures = {QStringLiteral("ico"), QStringLiteral("png"), QStringLiteral("xpm"),
                                        QStringLiteral("svg"), QStringLiteral("bmp")};
  if (kPictures.contains(fi.suffix().toLower())) icon = QIcon(fi.absoluteFilePath());
  if (icon.isNull() || icon.pixmap(16, 16).isNull()) icon = QFileIconProvider().icon(fi);
  if (large) large[0] = AfxCreateIcon(icon.pixmap(32, 32));
  if (small) small[0] = AfxCreateIcon(icon.pixmap(16, 16));
  return 1;
}
