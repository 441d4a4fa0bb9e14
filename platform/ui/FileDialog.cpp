// CFileDialog over QFileDialog.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QDateTime>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ui/FileDialog.h"
#include "ui/WndState.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

namespace {
// Qt writes a file's date in the process's locale (English month names in
// the C locale); the programs' dialogs write it in their own language, as
// the locale service writes a short date and a time of Taiwan.
class CProgramDates : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    constexpr int kDateColumn = 3;
    if (role == Qt::DisplayRole && index.column() == kDateColumn)
      if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel()))
        return AfxProgramDateText(files->lastModified(mapToSource(index)));
    return QIdentityProxyModel::data(index, role);
  }
};
}  // namespace

void AfxShowProgramDates(QFileDialog& dialog) { dialog.setProxyModel(new CProgramDates(&dialog)); }

QString AfxProgramDateText(const QDateTime& when) {
  constexpr LCID kTaiwan = 0x0404;
  const QDate d = when.date();
  const QTime t = when.time();
  const SYSTEMTIME st{WORD(d.year()), WORD(d.month()), WORD(d.dayOfWeek() % 7), WORD(d.day()),
                      WORD(t.hour()),   WORD(t.minute()), WORD(t.second()),          0};
  char date[64] = {}, time[64] = {};
  ::GetDateFormatA(kTaiwan, DATE_SHORTDATE, &st, nullptr, date, int(sizeof date));
  ::GetTimeFormatA(kTaiwan, TIME_NOSECONDS, &st, nullptr, time, int(sizeof time));
  return QString::fromUtf8(date) + QLatin1Char(' ') + QString::fromUtf8(time);
}

namespace {
// "Text (*.txt)|*.txt|All (*.*)|*.*||" as Qt filters; the shown names keep
// their own pattern lists.
QStringList QtFilters(const CString& filter) {
  QStringList parts = AfxQString(filter).split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
    QString name = parts[i];
    int paren = name.indexOf(QLatin1Char('('));
    if (paren >= 0) name = name.left(paren).trimmed();
    out << name + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return out;
}

// The dialog's own file list (not the desktop's dialog) opens wide enough
// for its details, each column as wide as what it shows, the name taking
// the rest: sizes and dates were cut off in its first size.
void ShowColumnsWhole(QFileDialog& dlg) {
  dlg.resize(dlg.sizeHint().expandedTo(QSize(760, 460)));
  auto* pList = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!pList) return;
  QHeaderView* pHeader = pList->header();
  pHeader->setStretchLastSection(false);
  pHeader->setSectionResizeMode(QHeaderView::ResizeToContents);
  pHeader->setSectionResizeMode(0, QHeaderView::Stretch);
}
}  // namespace

CFileDialog::CFileDialog(BOOL bOpen, LPCSTR defExt, LPCSTR fileName, DWORD flags, LPCSTR filter, CWnd* parent)
    : CCommonDialog(parent), m_bOpenFileDialog(bOpen) {
  m_ofn.lStructSize = sizeof(OPENFILENAME);
  m_ofn.Flags = flags | OFN_EXPLORER;
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = DWORD(sizeof m_szFileName);
  m_ofn.nFilterIndex = 1;
  if (defExt) {
    m_strDefExt = defExt;
    m_ofn.lpstrDefExt = m_strDefExt;
  }
  if (fileName) {
    std::strncpy(m_szFileName, fileName, sizeof m_szFileName - 1);
  }
  if (filter) {
    m_strFilter = filter;
    m_ofn.lpstrFilter = m_strFilter;
  }
}

INT_PTR CFileDialog::DoModal() {
  AfxSetCommDlgError(0);
  char* buffer = m_ofn.lpstrFile;
  const size_t size = m_ofn.nMaxFile;
  if (!buffer || size == 0) {
    AfxSetCommDlgError(FNERR_BUFFERTOOSMALL);
    return IDCANCEL;
  }
  CCommonDialogRequest req;
  req.kind = m_bOpenFileDialog ? "file-open" : "file-save";
  req.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "";
  req.initial = CString(buffer, int(strnlen(buffer, size)));
  req.filter = m_strFilter;
  std::vector<CString> chosen;
  if (CModalResponder::Active()) {
    if (!CModalResponder::AnswerCommon(req) || req.chosen.empty()) return IDCANCEL;
    chosen = req.chosen;
  } else {
    CWndState* s = AfxStateOf(m_pParentWnd ? m_pParentWnd->m_hWnd : m_ofn.hwndOwner);
    QFileDialog dlg(s && s->frame ? s->frame->window() : nullptr, AfxQString(req.title));
    AfxShowProgramDates(dlg);
    dlg.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg.setFileMode(!m_bOpenFileDialog ? QFileDialog::AnyFile
                    : (m_ofn.Flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                    : (m_ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QStringList filters = QtFilters(m_strFilter);
    if (!filters.isEmpty()) {
      dlg.setNameFilters(filters);
      int idx = int(m_ofn.nFilterIndex) - 1;
      if (idx >= 0 && idx < filters.size()) dlg.selectNameFilter(filters[idx]);
    }
    if (m_ofn.lpstrInitialDir) dlg.setDirectory(QString::fromUtf8(m_ofn.lpstrInitialDir));
    if (!req.initial.IsEmpty()) dlg.selectFile(AfxQString(req.initial));
    if (!m_strDefExt.IsEmpty()) dlg.setDefaultSuffix(AfxQString(m_strDefExt));
    if (!(m_ofn.Flags & OFN_OVERWRITEPROMPT)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    ShowColumnsWhole(dlg);
    if (dlg.exec() != QDialog::Accepted) return IDCANCEL;
    for (const QString& f : dlg.selectedFiles()) chosen.push_back(AfxCString(QDir::toNativeSeparators(f)));
    m_ofn.nFilterIndex = DWORD(filters.indexOf(dlg.selectedNameFilter()) + 1);
  }
  if (chosen.empty()) return IDCANCEL;
  // A save name without an extension takes the default one.
  if (!m_bOpenFileDialog && !m_strDefExt.IsEmpty() && QFileInfo(AfxQString(chosen.front())).suffix().isEmpty())
    chosen.front() += "." + m_strDefExt;

  // The result buffer: a path, or (several files) the folder and the names.
  std::string out;
  WORD offset = 0, extension = 0;
  if (chosen.size() == 1 || !(m_ofn.Flags & OFN_ALLOWMULTISELECT)) {
    out = chosen.front().GetString();
    size_t slash = out.find_last_of('/');
    offset = WORD(slash == std::string::npos ? 0 : slash + 1);
    size_t dot = out.find_last_of('.');
    extension = WORD(dot != std::string::npos && dot >= offset ? dot + 1 : 0);
    out += '\0';
  } else {
    std::string first = chosen.front().GetString();
    size_t slash = first.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : first.substr(0, slash == 0 ? 1 : slash);
    out = folder + '\0';
    offset = WORD(out.size());
    for (const CString& c : chosen) {
      std::string p = c.GetString();
      size_t cut = p.find_last_of('/');
      out += (cut == std::string::npos ? p : p.substr(cut + 1)) + '\0';
    }
  }
  out += '\0';
  if (out.size() > size) {
    if (size >= 2) {
      buffer[0] = char(out.size() & 0xFF);
      buffer[1] = char((out.size() >> 8) & 0xFF);
    }
    AfxSetCommDlgError(FNERR_BUFFERTOOSMALL);
    return IDCANCEL;
  }
  std::memcpy(buffer, out.data(), out.size());
  m_ofn.nFileOffset = offset;
  m_ofn.nFileExtension = extension;
  return IDOK;
}

// The first string of the result buffer: with several files, their folder.
CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : ""); }
CString CFileDialog::GetFileName() const {
  CString p = GetPathName();
  int slash = std::max(p.ReverseFind('/'), p.ReverseFind('\\'));
  return p.Mid(slash + 1);
}
CString CFileDialog::GetFileExt() const {
  CString n = GetFileName();
  int dot = n.ReverseFind('.');
  return dot >= 0 ? n.Mid(dot + 1) : CString();
}
CString CFileDialog::GetFileTitle() const {
  CString n = GetFileName();
  int dot = n.ReverseFind('.');
  return dot >= 0 ? n.Left(dot) : n;
}
CString CFileDialog::GetFolderPath() const {
  CString p = GetPathName();
  int slash = std::max(p.ReverseFind('/'), p.ReverseFind('\\'));
  return slash >= 0 ? p.Left(slash) : CString();
}
void* CFileDialog::GetStartPosition() const {
  return m_ofn.lpstrFile && *m_ofn.lpstrFile ? static_cast<void*>(m_ofn.lpstrFile) : nullptr;
}
CString CFileDialog::GetNextPathName(void*& pos) const {
  const char* base = m_ofn.lpstrFile;
  const char* p = static_cast<const char*>(pos);
  if (!base || !p) {
    pos = nullptr;
    return CString();
  }
  const char* after = base + std::strlen(base) + 1;
  if (p == base) {
    // One file: the buffer holds its path alone.
    if (!*after) {
      pos = nullptr;
      return CString(base);
    }
    p = after;
  }
  const char* next = p + std::strlen(p) + 1;
  pos = *next ? const_cast<char*>(next) : nullptr;
  CString folder(base);
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/') folder += '/';
  return folder + p;
}
