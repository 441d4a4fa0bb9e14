// CPrintDialog over the system's printers: a small Qt box (printer, and the
// orientation for setup or the copies and pages for printing), or the
// responder's scripted answer.
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "afx/MsgBox.h"
#include "ui/DC.h"
#include "ui/PrintDialog.h"
#include "ui/WndState.h"

// Runs the print and print-setup boxes and leaves the outcome in m_pd, m_device, m_outputFile,
// m_orientation and m_paper for the caller to read. DoModal takes its answer from an active modal
// responder or from a Qt dialog built on the spot, and accepted answers end in Finish, which makes
// the DC if PD_RETURNDC asked for one. PDF paths pass ConfirmPdfFile on both routes before they
// are stored. A process-wide error code tells a failure from a plain cancel, so read it after
// DoModal and before another dialog runs.
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

namespace {
// One value for the whole process, which other code can also set through AfxSetCommDlgError.
// DoModal clears it on entry, so an IDCANCEL with 0 here was not one of the printer errors.
DWORD g_commDlgError = 0;
const char kNoPrinter[] = "沒有可用的印表機。請先安裝印表機，再執行此命令。";
const char kPrintToPdf[] = "列印至 PDF 檔案";
const char kNoPrinterSetup[] = "沒有可用的印表機。此處的紙張和方向用於列印至 PDF 檔案。";
}  // namespace

DWORD CommDlgExtendedError() { return g_commDlgError; }
void AfxSetCommDlgError(DWORD dwError) { g_commDlgError = dwError; }

LPCSTR CPrintDialog::NoPrinterText() { return kNoPrinter; }

// Finds out by trying: the file is opened for writing and closed again. A folder is caught first
// so that it gets its own message instead of the system's error text. An empty result means the
// open succeeded.
CString CPrintDialog::PdfFileProblem(const CString& path) {
  const QString file = AfxQString(path);
  if (QFileInfo(file).isDir()) return "這是一個資料夾。";
  // Opened without truncating: a file the user keeps is not harmed by the
  // check, and one made only for it goes again.
  QFile probe(file);
  // Must be read before the open, because opening for ReadWrite creates a missing file and the
  // answer would then be true every time.
  const bool existed = probe.exists();
  if (!probe.open(QIODevice::ReadWrite)) return AfxCString(probe.errorString());
  probe.close();
  if (!existed) probe.remove();
  return CString();
}

// Asks about replacing first and probes second. A folder is not a regular file, so it skips the
// question and is turned down by PdfFileProblem.
BOOL CPrintDialog::ConfirmPdfFile(const CString& path) {
  CString text;
  if (QFileInfo(AfxQString(path)).isFile()) {
    text.Format("%s 已經存在。\n要取代它嗎？", path.GetString());
    // MB_DEFBUTTON2 puts the default on No, so a stray Enter keeps the existing file.
    if (AfxMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) return FALSE;
  }
  const CString problem = PdfFileProblem(path);
  if (problem.IsEmpty()) return TRUE;
  text.Format("無法列印至 %s：%s", path.GetString(), problem.GetString());
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

CPrintDialog::~CPrintDialog() {
  if (m_pd.hDC) ::DeleteDC(m_pd.hDC);
}

// Makes a new DC on every call and does not store it; only Finish puts one in m_pd.hDC, which the
// destructor then deletes.
HDC CPrintDialog::CreatePrinterDC() {
  return AfxCreatePrinterDC(m_device, m_outputFile, m_orientation, m_paper);
}

// PD_PRINTSETUP is what DoModal tests to choose between the two boxes. The page range starts as 1
// to 1, so a caller that offers page numbers sets its own limits in m_pd first.
CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
  m_pd.lStructSize = sizeof m_pd;
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
  m_pd.nCopies = 1;
  m_pd.nFromPage = m_pd.nToPage = m_pd.nMinPage = m_pd.nMaxPage = 1;
}

// The default printer goes in first and is skipped in the loop, so it appears once: with B as
// default among A, B and C the result is B, A, C. DoModal relies on this order, taking the front
// entry when nothing else is chosen.
std::vector<CString> CPrintDialog::GetPrinters() {
  std::vector<CString> out;
  QString def = QPrinterInfo::defaultPrinterName();
  if (!def.isEmpty()) out.push_back(AfxCString(def));
  for (const QString& name : QPrinterInfo::availablePrinterNames())
    if (name != def) out.push_back(AfxCString(name));
  return out;
}

INT_PTR CPrintDialog::DoModal() {
  g_commDlgError = 0;
  bool setup = (m_pd.Flags & PD_PRINTSETUP) != 0;
  std::vector<CString> printers = GetPrinters();
  if (CModalResponder::Active()) {
    CCommonDialogRequest req;
    req.kind = setup ? "print-setup" : "print";
    req.title = setup ? "列印設定" : "列印";
    req.initial = m_device;
    req.chosen = printers;
    BOOL ok = CModalResponder::AnswerCommon(req);
    // The length test demands a name before the extension: "a.pdf" has 5 characters and passes, a
    // bare ".pdf" has 4 and is treated as a printer name. Setup never takes this path.
    if (ok && !setup && !req.chosen.empty() && req.chosen.front().GetLength() > 4 &&
        req.chosen.front().Right(4).CompareNoCase(".pdf") == 0) {
      if (!ConfirmPdfFile(req.chosen.front())) return IDCANCEL;
      m_outputFile = req.chosen.front();
      // An empty device together with PD_PRINTTOFILE marks the choice as a file; the Qt route
      // below leaves the same state.
      m_device.Empty();
      m_pd.Flags |= PD_PRINTTOFILE;
      return Finish();
    }
    if (printers.empty()) {
      // Without a printer, setup still sets the sheet a PDF file is
      // printed on; nothing else can be printed.
      if (setup && ok) return Finish();
      g_commDlgError = PDERR_NODEFAULTPRN;
      return IDCANCEL;
    }
    if (!ok) return IDCANCEL;
    // An answer with an empty list means the first printer offered. This is reached only with at
    // least one printer, so front() is valid.
    CString picked = req.chosen.empty() ? printers.front() : req.chosen.front();
    // The answer must match an offered name exactly; otherwise the caller gets
    // PDERR_PRINTERNOTFOUND and m_device keeps its old value.
    if (std::find(printers.begin(), printers.end(), picked) == printers.end()) {
      g_commDlgError = PDERR_PRINTERNOTFOUND;
      return IDCANCEL;
    }
    m_device = picked;
    return Finish();
  }

  // An explicit parent wins over the main window. The box is then owned by the top-level window
  // around that widget, or by nothing if there is no widget.
  QWidget* owner = nullptr;
  if (m_pParentWnd) owner = m_pParentWnd->GetQWidget();
  else if (CWnd* main = AfxGetMainWnd()) owner = main->GetQWidget();
  QDialog box(owner ? owner->window() : nullptr);
  box.setObjectName(setup ? "print-setup" : "print");
  box.setWindowTitle(QString::fromUtf8(setup ? "列印設定" : "列印"));
  auto* layout = new QVBoxLayout(&box);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
  buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8(setup ? "確定" : "列印"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
  // Only Cancel is wired here. The accept handler needs the printer list and file name field, so
  // it is connected once they exist.
  QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);

  if (printers.empty() && setup) {
    // Say why no printer is offered; the orientation is still the PDF file's.
    auto* notice = new QLabel(QString::fromUtf8(kNoPrinterSetup), &box);
    notice->setObjectName("notice");
    notice->setWordWrap(true);
    layout->addWidget(notice);
  }

  auto* form = new QFormLayout;
  auto* list = new QComboBox(&box);
  list->setObjectName("printers");
  for (const CString& p : printers) list->addItem(AfxQString(p));
  if (!m_device.IsEmpty()) {
    // A remembered printer that is no longer installed gives -1, and the list stays on its first
    // entry, the system default if there is one.
    int i = list->findText(AfxQString(m_device));
    if (i >= 0) list->setCurrentIndex(i);
  }
  form->addRow(QString::fromUtf8("印表機(&N)："), list);
  list->setEnabled(!printers.empty() || !setup);
  // Printing can always go to a PDF file, with or without a printer.
  QLineEdit* file = nullptr;
  // The PDF entry is appended after the printers, so its index equals their count: with two
  // printers at 0 and 1 it is 2. In setup the entry is not added, which is why later tests check
  // `file` before comparing indexes.
  const int pdfIndex = int(printers.size());
  if (!setup) {
    list->addItem(QString::fromUtf8(kPrintToPdf));
    // The PDF entry is preselected when it is the only choice, or when an earlier run of this
    // object left an output file.
    if (printers.empty() || !m_outputFile.IsEmpty()) list->setCurrentIndex(pdfIndex);
    file = new QLineEdit(&box);
    file->setObjectName("pdf-file");
    // The name comes from the last file printed to, then the caller's proposal, then form.pdf in
    // the home folder.
    file->setText(!m_outputFile.IsEmpty()    ? AfxQString(m_outputFile)
                  : !m_proposedFile.IsEmpty() ? AfxQString(m_proposedFile)
                                              : QDir::home().filePath(QStringLiteral("form.pdf")));
    auto* browse = new QPushButton(QString::fromUtf8("瀏覽(&B)..."), &box);
    auto* row = new QHBoxLayout;
    row->addWidget(file, 1);
    row->addWidget(browse);
    // A row of two widgets gets no buddy of its own: the file name takes Alt+F.
    auto* fileLabel = new QLabel(QString::fromUtf8("PDF 檔案(&F)："), &box);
    fileLabel->setBuddy(file);
    form->addRow(fileLabel, row);
    auto follow = [file, browse, list, pdfIndex]() {
      const bool pdf = list->currentIndex() == pdfIndex;
      file->setEnabled(pdf);
      browse->setEnabled(pdf);
    };
    // Called once by hand because the signal reports only later changes; without it the field's
    // first state could disagree with the selected entry.
    follow();
    QObject::connect(list, &QComboBox::currentIndexChanged, &box, follow);
    QObject::connect(browse, &QPushButton::clicked, &box, [&box, file]() {
      QFileDialog dlg(&box, QString::fromUtf8("列印至 PDF 檔案"), file->text(), QString::fromUtf8("PDF 檔案 (*.pdf)"));
      dlg.setAcceptMode(QFileDialog::AcceptSave);
      AfxShowProgramDates(dlg);
      if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) file->setText(dlg.selectedFiles().front());
    });
  }
  // These stay null for controls the current box does not build. After the box closes, a null
  // pointer means the matching member keeps its value.
  QRadioButton* landscape = nullptr;
  QComboBox* paper = nullptr;
  QSpinBox* copies = nullptr;
  QSpinBox* from = nullptr;
  QSpinBox* to = nullptr;
  QRadioButton* pages = nullptr;
  QRadioButton* selection = nullptr;
  if (setup) {
    paper = new QComboBox(&box);
    paper->setObjectName("paper");
    for (const auto& [size, name] : {std::pair(DMPAPER_A4, "A4"), std::pair(DMPAPER_LETTER, "Letter"),
                                     std::pair(DMPAPER_LEGAL, "Legal"), std::pair(DMPAPER_A3, "A3"),
                                     std::pair(DMPAPER_A5, "A5")})
      paper->addItem(QString::fromLatin1(name), size);
    // findData gives -1 for a paper that is not listed, such as 0, and max turns that into index
    // 0, which is A4. Accepting the box then stores A4's size in place of the 0.
    paper->setCurrentIndex(std::max(paper->findData(int(m_paper)), 0));
    form->addRow(QString::fromUtf8("紙張(&S)："), paper);
    auto* portrait = new QRadioButton(QString::fromUtf8("直向(&O)"), &box);
    landscape = new QRadioButton(QString::fromUtf8("橫向(&A)"), &box);
    (m_orientation == DMORIENT_LANDSCAPE ? landscape : portrait)->setChecked(true);
    auto* row = new QHBoxLayout;
    row->addWidget(portrait);
    row->addWidget(landscape);
    form->addRow(QString::fromUtf8("方向："), row);
  } else {
    copies = new QSpinBox(&box);
    copies->setRange(1, 9999);
    // A count of 0 set by the caller is shown as 1, the least the box accepts.
    copies->setValue(std::max<int>(m_pd.nCopies, 1));
    form->addRow(QString::fromUtf8("份數(&C)："), copies);
    auto* all = new QRadioButton(QString::fromUtf8("全部(&A)"), &box);
    all->setChecked(true);
    form->addRow(QString::fromUtf8("列印範圍："), all);
    if (!(m_pd.Flags & PD_NOPAGENUMS)) {
      pages = new QRadioButton(QString::fromUtf8("頁數(&G)"), &box);
      from = new QSpinBox(&box);
      to = new QSpinBox(&box);
      // The upper bound is raised to the minimum if the caller left it lower. The spin boxes then
      // clamp the from and to values set next into this range.
      for (QSpinBox* s : {from, to}) s->setRange(m_pd.nMinPage, std::max(m_pd.nMinPage, m_pd.nMaxPage));
      from->setValue(m_pd.nFromPage);
      to->setValue(m_pd.nToPage);
      auto* row = new QHBoxLayout;
      row->addWidget(pages);
      row->addWidget(from);
      row->addWidget(to);
      form->addRow(QString(), row);
      // Radio buttons with the same parent exclude each other, so checking this one clears the
      // "all" button checked above.
      pages->setChecked(m_pd.Flags & PD_PAGENUMS);
    }
    if (!(m_pd.Flags & PD_NOSELECTION)) {
      selection = new QRadioButton(QString::fromUtf8("選取範圍(&S)"), &box);
      selection->setChecked(m_pd.Flags & PD_SELECTION);
      form->addRow(QString(), selection);
    }
  }
  layout->addLayout(form);
  layout->addWidget(buttons);
  // The PDF file the box names, ".pdf" added where it lacks one.
  auto pdfPath = [file]() {
    QString path = file->text().trimmed();
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    return path;
  };
  // The box stays open while the PDF file is refused: another can be named.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, [&]() {
    if (file && list->currentIndex() == pdfIndex && !pdfPath().isEmpty() && !ConfirmPdfFile(AfxCString(pdfPath()))) {
      file->setFocus();
      file->selectAll();
      return;
    }
    box.accept();
  });
  if (box.exec() != QDialog::Accepted) return IDCANCEL;
  if (file && list->currentIndex() == pdfIndex) {
    const QString path = pdfPath();
    if (path.isEmpty()) return IDCANCEL;
    m_outputFile = AfxCString(path);
    m_device.Empty();
    m_pd.Flags |= PD_PRINTTOFILE;
  } else {
    // Choosing a printer clears the file and its flag, so a PDF choice from an earlier run does
    // not carry over into CreatePrinterDC.
    m_device = AfxCString(list->currentText());
    m_outputFile.Empty();
    m_pd.Flags &= ~DWORD(PD_PRINTTOFILE);
  }
  if (landscape) m_orientation = landscape->isChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  if (paper) m_paper = short(paper->currentData().toInt());
  if (copies) m_pd.nCopies = WORD(copies->value());
  // Both bits are cleared before one is set again, so at most one remains. With neither set,
  // PrintAll() is true.
  m_pd.Flags &= ~DWORD(PD_PAGENUMS | PD_SELECTION);
  if (pages && pages->isChecked()) {
    m_pd.Flags |= PD_PAGENUMS;
    // The ends may be entered in either order: from 7 to 3 is stored as 3 to 7.
    m_pd.nFromPage = WORD(std::min(from->value(), to->value()));
    m_pd.nToPage = WORD(std::max(from->value(), to->value()));
  } else if (selection && selection->isChecked()) {
    m_pd.Flags |= PD_SELECTION;
  }
  return Finish();
}

// Without PD_RETURNDC acceptance is enough. With it, the box succeeds only if the DC can be made,
// so an accepted choice can still return IDCANCEL with PDERR_PRINTERNOTFOUND.
INT_PTR CPrintDialog::Finish() {
  if (!(m_pd.Flags & PD_RETURNDC)) return IDOK;
  // A DC left from an earlier DoModal is released before its handle is overwritten, or it would
  // leak.
  if (m_pd.hDC) ::DeleteDC(m_pd.hDC);
  m_pd.hDC = CreatePrinterDC();
  if (!m_pd.hDC) {
    g_commDlgError = PDERR_PRINTERNOTFOUND;
    return IDCANCEL;
  }
  return IDOK;
}
