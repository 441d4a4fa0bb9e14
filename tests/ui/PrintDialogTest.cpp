// The print and print-setup boxes over the system's printers: scripted
// answers see the printers offered; with no printer installed print setup
// says so and still sets the orientation of a PDF file, which the print box
// offers.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

#include "UiTest.h"
#include "ui/PrintDialog.h"
#include "win32/MessageBoxResponder.h"

namespace print_dialog_test {
class PrintDialogTest : public UiTest {};

// Runs check on the next modal box once it is up (the box is ended by check).
void OnNextModal(std::function<void(QDialog&)> check) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, check]() {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!box) return;
    poll->stop();
    poll->deleteLater();
    check(*box);
  });
  poll->start(10);
}

TEST_F(PrintDialogTest, ScriptedAnswersSeeTheSystemsPrinters) {
  const std::vector<CString> printers = CPrintDialog::GetPrinters();
  for (BOOL setup : {TRUE, FALSE}) {
    SCOPED_TRACE(setup ? "print setup" : "print");
    std::vector<CString> offered{"placeholder"};
    CModalResponder::ExpectCommonDialog(setup ? "print-setup" : "print", [&](CCommonDialogRequest& req) {
      offered = req.chosen;
      return TRUE;
    });
    CPrintDialog dlg(setup);
    INT_PTR r = dlg.DoModal();
    EXPECT_EQ(offered, printers);
    if (printers.empty()) {
      // Setup still sets the PDF file's sheet; nothing prints but to a file.
      EXPECT_EQ(r, setup ? IDOK : IDCANCEL);
      EXPECT_EQ(CommDlgExtendedError(), setup ? 0u : DWORD(PDERR_NODEFAULTPRN));
      EXPECT_TRUE(dlg.GetDeviceName().IsEmpty());
    } else {
      EXPECT_EQ(r, IDOK);
      EXPECT_EQ(CommDlgExtendedError(), 0u);
      EXPECT_EQ(dlg.GetDeviceName(), printers.front());
    }
  }
  // A printer that is not there is refused.
  if (!printers.empty()) {
    CModalResponder::ExpectCommonDialog("print", [](CCommonDialogRequest& req) {
      req.chosen = {"no such printer"};
      return TRUE;
    });
    CPrintDialog dlg(FALSE);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(CommDlgExtendedError(), DWORD(PDERR_PRINTERNOTFOUND));
  }
}

TEST_F(PrintDialogTest, OnScreenTheBoxOpensAndSaysWhenThereIsNoPrinter) {
  const std::vector<CString> printers = CPrintDialog::GetPrinters();
  CModalResponder::Uninstall();  // the real box this time
  bool seen = false;
  OnNextModal([&](QDialog& box) {
    seen = true;
    EXPECT_EQ(box.objectName(), QStringLiteral("print-setup"));
    auto* buttons = box.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    if (printers.empty()) {
      auto* notice = box.findChild<QLabel*>("notice");
      ASSERT_NE(notice, nullptr);
      EXPECT_TRUE(notice->isVisible());
      EXPECT_TRUE(notice->text().startsWith(QString::fromUtf8("沒有可用的印表機")));
      // The orientation is still chosen, for a PDF file.
      QRadioButton* landscape = nullptr;
      for (auto* radio : box.findChildren<QRadioButton*>())
        if (radio->text().startsWith(QString::fromUtf8("橫向"))) landscape = radio;
      ASSERT_NE(landscape, nullptr);
      landscape->click();
      EXPECT_TRUE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
      buttons->button(QDialogButtonBox::Ok)->click();
    } else {
      auto* list = box.findChild<QComboBox*>("printers");
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->count(), int(printers.size()));
      buttons->button(QDialogButtonBox::Ok)->click();
    }
  });
  CPrintDialog dlg(TRUE);
  INT_PTR r = dlg.DoModal();
  CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
  EXPECT_TRUE(seen);
  EXPECT_EQ(r, IDOK);
  if (printers.empty()) {
    EXPECT_EQ(dlg.GetOrientation(), DMORIENT_LANDSCAPE);
    EXPECT_TRUE(dlg.GetDeviceName().IsEmpty());
  } else {
    EXPECT_EQ(dlg.GetDeviceName(), printers.front());
  }
}

TEST_F(PrintDialogTest, OnScreenThePrintBoxPrintsToAPdfFileWithOrWithoutAPrinter) {
  const bool printers = !CPrintDialog::GetPrinters().empty();
  CModalResponder::Uninstall();  // the real box
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  bool seen = false;
  OnNextModal([&](QDialog& box) {
    seen = true;
    auto* list = box.findChild<QComboBox*>("printers");
    auto* file = box.findChild<QLineEdit*>("pdf-file");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(file, nullptr);
    // The PDF file is the last choice, and the one chosen without a printer.
    const int pdf = list->count() - 1;
    EXPECT_EQ(list->itemText(pdf), QString::fromUtf8("列印至 PDF 檔案"));
    if (!printers) {
      EXPECT_EQ(list->currentIndex(), pdf);
    }
    list->setCurrentIndex(pdf);
    EXPECT_TRUE(file->isEnabled());
    file->setText(dir.filePath("chosen"));
    // With ORLUND_SCREENSHOT_DIR set, a picture of the box is kept there.
    if (const QString keep = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !keep.isEmpty())
      box.grab().save(keep + "/print-to-pdf.png");
    box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  CPrintDialog dlg(FALSE, PD_ALLPAGES | PD_RETURNDC);
  const INT_PTR result = dlg.DoModal();
  CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
  EXPECT_TRUE(seen);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.GetOutputFile(), CString((dir.filePath("chosen") + ".pdf").toStdString().c_str()));
  EXPECT_TRUE(dlg.m_pd.Flags & PD_PRINTTOFILE);
  EXPECT_NE(dlg.GetPrinterDC(), nullptr) << "a PDF file needs no printer";
}


// A PDF file is never replaced unasked and never accepted where it cannot
// be written: the question or the reason comes while the choice can still
// be changed, naming the file. Through the scripted answer and the real box.
TEST_F(PrintDialogTest, APdfFileIsReplacedOnlyWhenTheUserSaysSoAndOneThatCannotBeWrittenIsRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString kept = dir.filePath("kept.pdf");
  {
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kept");
  }
  auto keptBytes = [&] {
    QFile f(kept);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  struct Case {
    const char* what;
    QString file;
    int answer;          // at the question to replace; 0: none asked
    const char* refusal; // part of the message refusing the file; null: none
    bool accepted;
  };
  const Case cases[] = {
      {"a new file", dir.filePath("new.pdf"), 0, nullptr, true},
      {"an existing file, No", kept, IDNO, nullptr, false},
      {"an existing file, Yes", kept, IDYES, nullptr, true},
      {"a folder that is not there", dir.filePath("missing/x.pdf"), 0, "無法列印至", false},
      {"a folder", dir.filePath("sub.pdf"), 0, "資料夾", false},
  };
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub.pdf"));
  for (const bool real : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(real ? "the real box, " : "scripted, ") + c.what);
      if (c.answer) ExpectMessageBox(c.answer, (c.file.toStdString() + " 已經存在"));
      if (c.refusal) ExpectMessageBox(IDOK, c.file.toStdString());
      bool stayed = false;
      if (real) {
        CModalResponder::Uninstall();
        OnNextModal([&](QDialog& box) {
          auto* list = box.findChild<QComboBox*>("printers");
          auto* file = box.findChild<QLineEdit*>("pdf-file");
          ASSERT_NE(list, nullptr);
          ASSERT_NE(file, nullptr);
          list->setCurrentIndex(list->count() - 1);
          file->setText(c.file);
          auto* buttons = box.findChild<QDialogButtonBox*>();
          buttons->button(QDialogButtonBox::Ok)->click();
          stayed = box.isVisible();
          if (stayed) buttons->button(QDialogButtonBox::Cancel)->click();
        });
      } else {
        CModalResponder::ExpectCommonDialog("print", [&](CCommonDialogRequest& req) {
          req.chosen = {CString(c.file.toStdString().c_str())};
          return TRUE;
        });
      }
      CPrintDialog dlg(FALSE, PD_ALLPAGES);
      const INT_PTR result = dlg.DoModal();
      if (real) CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
      EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
      if (real) {
        EXPECT_EQ(stayed, !c.accepted) << "a refused file leaves the box open";
      }
      EXPECT_EQ(dlg.GetOutputFile(), c.accepted ? CString(c.file.toStdString().c_str()) : CString());
      EXPECT_EQ(PendingMessageBoxes(), 0u);
      ResetMessageBoxes();
      EXPECT_EQ(keptBytes(), QByteArray("kept")) << "choosing a file writes nothing";
      EXPECT_FALSE(QFile::exists(dir.filePath("new.pdf"))) << "the check leaves no file behind";
    }
  }
}

// The box proposes a file named after what is printed, not one name for
// every print.
TEST_F(PrintDialogTest, TheBoxProposesTheFileItWasGiven) {
  CModalResponder::Uninstall();
  QString proposed;
  OnNextModal([&](QDialog& box) {
    auto* file = box.findChild<QLineEdit*>("pdf-file");
    ASSERT_NE(file, nullptr);
    proposed = file->text();
    box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  });
  CPrintDialog dlg(FALSE, PD_ALLPAGES);
  dlg.SetProposedFile("/tmp/HR.EMPFORM.pdf");
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
  EXPECT_EQ(proposed, QStringLiteral("/tmp/HR.EMPFORM.pdf"));
}

}  // namespace print_dialog_test
