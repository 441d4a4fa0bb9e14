// The document types of the templates registered with the user's desktop:
// a desktop entry for the program and a shared-MIME package naming each
// type's extensions, under the user's data folder only. With the
// compatibility flag the types' icons and a print action come too. Each
// file is written when the desktop does not know it yet (an installed
// copy, or the user's own, counts), and the desktop's caches are refreshed
// only when something was written, so that starting the program stays
// quick.
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

#include "afx/WinApp.h"
#include "ui/DocTemplate.h"
#include "ui/WndState.h"
#include "win32/FileReplaceSet.h"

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

// The data folders the desktop reads besides the user's own.
QStringList DataDirs() {
  QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
  if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share:/usr/share");
  QStringList out;
  for (const QString& d : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(d)) out << d;
  return out;
}

// The program a desktop entry's Exec line starts, unquoted.
QString ExecProgram(const QByteArray& entry) {
  for (const QByteArray& line : entry.split('\n')) {
    if (!line.startsWith("Exec=")) continue;
    QString exec = QString::fromUtf8(line.mid(5)).trimmed();
    if (exec.startsWith(QLatin1Char('"'))) {
      QString prog;
      for (int i = 1; i < exec.size() && exec[i] != QLatin1Char('"'); ++i) {
        if (exec[i] == QLatin1Char('\\') && i + 1 < exec.size()) ++i;
        prog += exec[i];
      }
      return prog;
    }
    return exec.section(QLatin1Char(' '), 0, 0);
  }
  return QString();
}

// An entry the desktop can use: its program is there (by path or on PATH).
bool EntryUsable(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  QString prog = ExecProgram(f.readAll());
  if (prog.isEmpty()) return false;
  return prog.contains(QLatin1Char('/')) ? QFileInfo(prog).isExecutable() : !QStandardPaths::findExecutable(prog).isEmpty();
}

// A file the desktop finds under relative in the user's folder or an
// installed one.
bool Known(const QString& home, const QString& relative, bool desktopEntry) {
  QStringList dirs = DataDirs();
  dirs.prepend(home);
  for (const QString& d : dirs) {
    QString path = d + QLatin1Char('/') + relative;
    if (desktopEntry ? EntryUsable(path) : QFile::exists(path)) return true;
  }
  return false;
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
    // Templates of one type (one id for several extensions) make one type.
    auto same = std::find_if(types.begin(), types.end(), [&](const DocType& o) { return o.mime == d.mime; });
    if (same == types.end()) {
      types.push_back(d);
      continue;
    }
    for (const QString& g : d.globs)
      if (!same->globs.contains(g)) same->globs << g;
  }
  return types;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  CFileReplaceSet file;
  return file.Begin({path.toStdString()}) && file.Write(0, bytes.constData(), size_t(bytes.size())) && file.Commit();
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
  const QString mimeFile = QStringLiteral("mime/packages/") + id + QStringLiteral(".xml");
  const QString entryFile = QStringLiteral("applications/") + id + QStringLiteral(".desktop");
  const bool writeMime = !Known(home, mimeFile, false);
  const bool writeEntry = !Known(home, entryFile, true);
  if (!writeMime && !writeEntry) return;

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
  if (writeMime) WriteFile(home + QLatin1Char('/') + mimeFile, xml);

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
  if (writeEntry) WriteFile(home + QLatin1Char('/') + entryFile, entry);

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
