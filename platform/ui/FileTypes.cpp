// The desktop's file types as HKEY_CLASSES_ROOT keys: the MIME database for
// extensions, descriptions and icon names; desktop entries and
// mimeapps.list for the program that opens a type; the icon themes' files
// for the icons.
#include "ui/FileTypes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

#include <map>

#include "win32/Win32.h"

namespace {

QStringList DataDirs() { return QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation); }

// Key=value lines of one [group] of a desktop-entry style file.
QHash<QString, QString> ReadIniGroup(const QString& path, const QString& group) {
  QHash<QString, QString> out;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
  QTextStream in(&f);
  in.setEncoding(QStringConverter::Utf8);
  bool inGroup = false;
  while (!in.atEnd()) {
    QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    if (line.startsWith('[')) {
      inGroup = line == '[' + group + ']';
      continue;
    }
    if (!inGroup) continue;
    int eq = line.indexOf('=');
    if (eq <= 0) continue;
    QString key = line.left(eq).trimmed();
    if (!out.contains(key)) out.insert(key, line.mid(eq + 1).trimmed());
  }
  return out;
}

struct DesktopApp {
  QString exec;
  QStringList mimeTypes;
};

// Desktop entries by id ("vendor-app.desktop" for vendor/app.desktop); the
// first data folder that has an id wins.
std::map<QString, DesktopApp> ReadDesktopApps() {
  std::map<QString, DesktopApp> apps;
  QSet<QString> seen;
  for (const QString& dir : DataDirs()) {
    QString root = dir + QStringLiteral("/applications");
    QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QString path = it.next();
      QString id = QDir(root).relativeFilePath(path).replace('/', '-');
      if (seen.contains(id)) continue;
      seen.insert(id);
      QHash<QString, QString> e = ReadIniGroup(path, QStringLiteral("Desktop Entry"));
      if (e.value(QStringLiteral("Type")) != QStringLiteral("Application")) continue;
      if (e.value(QStringLiteral("Hidden")) == QStringLiteral("true")) continue;
      QString exec = e.value(QStringLiteral("Exec"));
      if (exec.isEmpty()) continue;
      apps[id] = DesktopApp{exec, e.value(QStringLiteral("MimeType")).split(';', Qt::SkipEmptyParts)};
    }
  }
  return apps;
}

// The default applications of mimeapps.list files, the user's first.
QHash<QString, QStringList> ReadDefaultApps() {
  QStringList files;
  for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
    files << dir + QStringLiteral("/mimeapps.list");
  for (const QString& dir : DataDirs()) files << dir + QStringLiteral("/applications/mimeapps.list");
  QHash<QString, QStringList> out;
  for (const QString& file : files) {
    QHash<QString, QString> group = ReadIniGroup(file, QStringLiteral("Default Applications"));
    for (auto it = group.begin(); it != group.end(); ++it)
      if (!out.contains(it.key())) out.insert(it.key(), it.value().split(';', Qt::SkipEmptyParts));
  }
  return out;
}

// An Exec line as a command line: the file's field codes become "%1", the
// others go.
QString CommandOfExec(const QString& exec) {
  QString out;
  bool fileDone = false;
  for (int i = 0; i < exec.size(); ++i) {
    if (exec[i] != '%' || i + 1 >= exec.size()) {
      out += exec[i];
      continue;
    }
    QChar code = exec[++i];
    if (code == '%') {
      out += '%';
    } else if (QStringLiteral("fFuU").contains(code)) {
      if (!fileDone) out += QStringLiteral("\"%1\"");
      fileDone = true;
    }
  }
  out = out.simplified();
  if (!fileDone) out += QStringLiteral(" \"%1\"");
  return out;
}

// Icon files of the themes by icon name: PNG (16 pixels wide first), then
// XPM, then SVG.
class CIconFiles {
public:
  CIconFiles() {
    QStringList themes;
    if (!QIcon::themeName().isEmpty()) themes << QIcon::themeName();
    themes << QStringLiteral("hicolor") << QStringLiteral("Adwaita");
    for (const QString& dir : DataDirs())
      for (const QString& theme : themes) Scan(dir + QStringLiteral("/icons/") + theme);
    for (const QString& dir : DataDirs()) Scan(dir + QStringLiteral("/pixmaps"));
  }
  QString Find(const QString& name) const { return m_files.value(name).path; }

private:
  struct Found {
    QString path;
    int rank = 1 << 30;
  };
  void Scan(const QString& root) {
    QDirIterator it(root, {QStringLiteral("*.png"), QStringLiteral("*.xpm"), QStringLiteral("*.svg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QString path = it.next();
      QFileInfo fi(path);
      int rank = fi.suffix() == QStringLiteral("png") ? 0 : fi.suffix() == QStringLiteral("xpm") ? 1000 : 2000;
      static const QRegularExpression size(QStringLiteral("/(\\d+)x\\d+/"));
      QRegularExpressionMatch m = size.match(path);
      rank += m.hasMatch() ? std::abs(m.captured(1).toInt() - 16) : 500;
      Found& f = m_files[fi.completeBaseName()];
      if (rank < f.rank) f = Found{path, rank};
    }
  }
  QHash<QString, Found> m_files;
};

void SetDefaultValue(win32reg::RegKey& key, const QString& text) {
  QByteArray utf8 = text.toUtf8();
  win32reg::RegValue v{"", REG_SZ, std::vector<BYTE>(utf8.begin(), utf8.end())};
  v.data.push_back(0);
  if (win32reg::RegValue* mine = key.FindValue("")) *mine = v;
  else key.values.push_back(v);
}

bool FitsKeyName(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (c == '\\' || c.unicode() < 0x20) return false;
  return true;
}

}  // namespace

void AfxFillDesktopFileTypes(win32reg::RegKey& classes) {
  QMimeDatabase db;
  const std::map<QString, DesktopApp> apps = ReadDesktopApps();
  const QHash<QString, QStringList> defaults = ReadDefaultApps();
  QHash<QString, QStringList> handlers;  // MIME type -> desktop ids
  for (const auto& [id, app] : apps)
    for (const QString& type : app.mimeTypes) handlers[type] << id;
  auto openCommand = [&](const QMimeType& type) -> QString {
    QStringList chain{type.name()};
    chain << type.allAncestors();
    for (const QString& name : chain) {
      for (const QString& id : defaults.value(name))
        if (auto it = apps.find(id); it != apps.end()) return CommandOfExec(it->second.exec);
      for (const QString& id : handlers.value(name)) return CommandOfExec(apps.at(id).exec);
    }
    return QString();
  };
  CIconFiles icons;
  QSet<QString> doneTypes;
  for (const QMimeType& type : db.allMimeTypes()) {
    for (const QString& suffix : type.suffixes()) {
      if (!FitsKeyName(suffix)) continue;
      // The type the desktop takes a file with this extension for.
      QMimeType owner = db.mimeTypeForFile(QStringLiteral("a.") + suffix, QMimeDatabase::MatchExtension);
      if (!owner.isValid() || owner.isDefault() || !FitsKeyName(owner.name())) continue;
      SetDefaultValue(classes.Child(("." + suffix).toUtf8().toStdString()), owner.name());
      if (doneTypes.contains(owner.name())) continue;
      doneTypes.insert(owner.name());
      win32reg::RegKey& cls = classes.Child(owner.name().toUtf8().toStdString());
      SetDefaultValue(cls, owner.comment());
      QString icon = icons.Find(owner.iconName());
      if (icon.isEmpty()) icon = icons.Find(owner.genericIconName());
      if (!icon.isEmpty()) SetDefaultValue(cls.Child("DefaultIcon"), icon + QStringLiteral(",0"));
      QString command = openCommand(owner);
      if (!command.isEmpty()) SetDefaultValue(cls.Child("shell").Child("open").Child("command"), command);
    }
  }
}

void AfxInstallDesktopFileTypes() { RegSetClassesSource(&AfxFillDesktopFileTypes); }
