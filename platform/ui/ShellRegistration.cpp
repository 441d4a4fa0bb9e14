// The document types of the templates registered with the user's desktop:
// a desktop entry for the program and a shared-MIME package naming each
// type's extensions, under the user's data folder only. With the
// compatibility flag the types' icons and a print action come too.
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <vector>

#include "afx/WinApp.h"
#include "ui/DocTemplate.h"
#include "ui/WndState.h"

namespace {
struct DocType {
  QString mime;      // "application/x-framer-sheet"
  QString comment;   // the type's name
  QStringList globs;  // "*.sht"
  HICON icon = nullptr;
};

QString DataHome() {
  QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
  return QDir::homePath() + QStringLiteral("/.local/share");
}

QString AppId(const CWinApp& app) {
  QString id = AfxQString(app.m_pszExeName ? app.m_pszExeName : "").toLower();
  if (id.isEmpty() && qApp) id = QCoreApplication::applicationName().toLower();
  return id.isEmpty() ? QStringLiteral("program") : id;
}

QString ExePath() {
  QString path = qApp ? QCoreApplication::applicationFilePath() : QString();
  if (path.isEmpty()) path = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
  return path;
}

// A desktop entry's Exec argument, quoted as desktop entries want it.
QString ExecQuote(const QString& path) {
  QString q = path;
  for (const char* c : {"\\", "\"", "`", "$"}) q.replace(QLatin1String(c), QLatin1String("\\") + QLatin1String(c));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

std::vector<DocType> DocTypes(const CWinApp& app) {
  std::vector<DocType> types;
  POSITION pos = app.GetFirstDocTemplatePosition();
  while (pos) {
    CDocTemplate* t = app.GetNextDocTemplate(pos);
    CString id, name, ext;
    if (!t || !t->GetDocString(id, CDocTemplate::regFileTypeId) || id.IsEmpty()) continue;
    t->GetDocString(name, CDocTemplate::regFileTypeName);
    t->GetDocString(ext, CDocTemplate::filterExt);
    DocType d;
    QString slug = AfxQString(id).toLower();
    for (QChar& c : slug)
      if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('+')) c = QLatin1Char('-');
    d.mime = QStringLiteral("application/x-") + slug;
    d.comment = AfxQString(name.IsEmpty() ? id : name);
    // ".vyr" or ".vyr;.qoj"
    for (QString e : AfxQString(ext).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      e = e.trimmed();
      if (e.startsWith(QLatin1Char('*'))) e.remove(0, 1);
      if (!e.isEmpty()) d.globs << QLatin1Char('*') + (e.startsWith(QLatin1Char('.')) ? e : QLatin1Char('.') + e);
    }
    d.icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(t->m_nIDResource));
    types.push_back(d);
  }
  return types;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile old(path);
  if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes) return true;
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(bytes);
  return f.commit();
}

void SaveIcon(HICON icon, const QString& path) {
  QPixmap pm = icon ? AfxIconPixmap(icon) : QPixmap();
  if (pm.isNull()) return;
  QDir().mkpath(QFileInfo(path).absolutePath());
  pm.save(path, "PNG");
}

// The desktop's caches learn of the new files, when their tools are there.
void RefreshCaches(const QString& home) {
  const std::pair<const char*, QString> tools[] = {{"update-mime-database", home + QStringLiteral("/mime")},
                                                   {"update-desktop-database", home + QStringLiteral("/applications")}};
  for (const auto& [tool, dir] : tools)
    if (!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) QProcess::execute(QLatin1String(tool), {dir});
}
}  // namespace

void CWinApp::RegisterShellFileTypes(BOOL bCompat) {
  std::vector<DocType> types = DocTypes(*this);
  if (types.empty()) return;
  QString home = DataHome(), id = AppId(*this);

  QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  QStringList mimes;
  for (const DocType& d : types) {
    mimes << d.mime;
    xml += "  <mime-type type=\"" + d.mime.toUtf8() + "\">\n";
    xml += "    <comment>" + d.comment.toHtmlEscaped().toUtf8() + "</comment>\n";
    if (bCompat) xml += "    <icon name=\"" + QString(d.mime).replace(QLatin1Char('/'), QLatin1Char('-')).toUtf8() + "\"/>\n";
    for (const QString& g : d.globs) xml += "    <glob pattern=\"" + g.toHtmlEscaped().toUtf8() + "\"/>\n";
    xml += "  </mime-type>\n";
  }
  xml += "</mime-info>\n";
  WriteFile(home + QStringLiteral("/mime/packages/") + id + QStringLiteral(".xml"), xml);

  QString exe = ExecQuote(ExePath());
  QString title = AfxQString(m_pszAppName ? m_pszAppName : "");
  if (title.isEmpty()) title = id;
  QByteArray entry = "[Desktop Entry]\nType=Application\n";
  entry += "Name=" + title.toUtf8() + "\n";
  // Documents open in the program only when it takes them from the shell.
  entry += "Exec=" + exe.toUtf8() + (m_bShellOpen ? " %f" : "") + "\n";
  entry += "Icon=" + id.toUtf8() + "\n";
  entry += "Terminal=false\nCategories=Office;Database;\n";
  entry += "MimeType=" + mimes.join(QLatin1Char(';')).toUtf8() + ";\n";
  if (bCompat) {
    entry += "Actions=Print;\n\n[Desktop Action Print]\nName=列印\n";
    entry += "Exec=" + exe.toUtf8() + " -p %f\n";
  }
  WriteFile(home + QStringLiteral("/applications/") + id + QStringLiteral(".desktop"), entry);

  if (bCompat) {
    HICON appIcon = m_pMainWnd ? m_pMainWnd->GetIcon(TRUE) : nullptr;
    SaveIcon(appIcon ? appIcon : types.front().icon, home + QStringLiteral("/icons/hicolor/32x32/apps/") + id + QStringLiteral(".png"));
    for (const DocType& d : types)
      SaveIcon(d.icon, home + QStringLiteral("/icons/hicolor/32x32/mimetypes/") +
                           QString(d.mime).replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".png"));
  }
  RefreshCaches(home);
}

void CWinApp::UnregisterShellFileTypes() {
  QString home = DataHome(), id = AppId(*this);
  QFile::remove(home + QStringLiteral("/mime/packages/") + id + QStringLiteral(".xml"));
  QFile::remove(home + QStringLiteral("/applications/") + id + QStringLiteral(".desktop"));
  RefreshCaches(home);
}
