// CFileDialog over QFileDialog.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <cstring>

#include "ui/FileDialog.h"
#include "ui/WndState.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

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
  CCommonDialogRequest req;
  req.kind = m_bOpenFileDialog ? "file-open" : "file-save";
  req.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "";
  req.initial = m_szFileName;
  req.filter = m_strFilter;
  m_chosen.clear();
  if (CModalResponder::Active()) {
    if (!CModalResponder::AnswerCommon(req) || req.chosen.empty()) return IDCANCEL;
    m_chosen = req.chosen;
  } else {
    CWndState* s = AfxStateOf(m_pParentWnd ? m_pParentWnd->m_hWnd : m_ofn.hwndOwner);
    QFileDialog dlg(s && s->frame ? s->frame->window() : nullptr, AfxQString(req.title));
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
    if (m_szFileName[0]) dlg.selectFile(QString::fromUtf8(m_szFileName));
    if (!m_strDefExt.IsEmpty()) dlg.setDefaultSuffix(AfxQString(m_strDefExt));
    if (!(m_ofn.Flags & OFN_OVERWRITEPROMPT)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (dlg.exec() != QDialog::Accepted) return IDCANCEL;
    for (const QString& f : dlg.selectedFiles()) m_chosen.push_back(AfxCString(QDir::toNativeSeparators(f)));
    m_ofn.nFilterIndex = DWORD(filters.indexOf(dlg.selectedNameFilter()) + 1);
  }
  if (m_chosen.empty()) return IDCANCEL;
  // A save name without an extension takes the default one.
  if (!m_bOpenFileDialog && !m_strDefExt.IsEmpty() && QFileInfo(AfxQString(m_chosen.front())).suffix().isEmpty())
    m_chosen.front() += "." + m_strDefExt;
  std::strncpy(m_szFileName, m_chosen.front(), sizeof m_szFileName - 1);
  m_szFileName[sizeof m_szFileName - 1] = '\0';
  CString name = GetFileName();
  m_ofn.nFileOffset = WORD(std::strlen(m_szFileName) - size_t(name.GetLength()));
  int dot = name.ReverseFind('.');
  m_ofn.nFileExtension = WORD(dot >= 0 ? m_ofn.nFileOffset + dot + 1 : 0);
  return IDOK;
}

CString CFileDialog::GetPathName() const { return CString(m_szFileName); }
CString CFileDialog::GetFileName() const {
  CString p(m_szFileName);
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
  CString p(m_szFileName);
  int slash = std::max(p.ReverseFind('/'), p.ReverseFind('\\'));
  return slash >= 0 ? p.Left(slash) : CString();
}
void* CFileDialog::GetStartPosition() const {
  return m_chosen.empty() ? nullptr : reinterpret_cast<void*>(intptr_t(1));
}
CString CFileDialog::GetNextPathName(void*& pos) const {
  size_t i = size_t(reinterpret_cast<intptr_t>(pos)) - 1;
  if (i >= m_chosen.size()) {
    pos = nullptr;
    return CString();
  }
  pos = i + 1 < m_chosen.size() ? reinterpret_cast<void*>(intptr_t(i + 2)) : nullptr;
  return m_chosen[i];
}
