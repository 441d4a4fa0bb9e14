// The print and print-setup boxes over the system's printers: scripted
// answers see the printers offered; with no printer installed print setup
// says so and can only be cancelled, while the print box offers a PDF file.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "UiTest.h"
#include "ui/PrintDialog.h"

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
      EXPECT_EQ(r, IDCANCEL) << "nothing to set up without a printer";
      EXPECT_EQ(CommDlgExtendedError(), DWORD(PDERR_NODEFAULTPRN));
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
      EXPECT_FALSE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
      buttons->button(QDialogButtonBox::Cancel)->click();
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
  if (printers.empty()) {
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(CommDlgExtendedError(), DWORD(PDERR_NODEFAULTPRN));
  } else {
    EXPECT_EQ(r, IDOK);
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

}  // namespace print_dialog_test
