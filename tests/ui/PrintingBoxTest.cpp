// Printing with and without a printer: the print box on screen offers a PDF
// file in place of a printer, and while the pages go out a box names the
// page and can cancel the job, which then leaves no file behind.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "FramesFixture.h"
#include "ui/ModalResponder.h"
#include "ui/PrintDialog.h"
#include "ui/PrintInfo.h"
#include "ui/PrintingDialog.h"

namespace printing_box_test {

// Three pages; page 1 may run a step while it prints.
class CThreePagesView : public CView {
  DECLARE_DYNCREATE(CThreePagesView)
public:
  static inline std::function<void()> s_onFirstPage;
  std::vector<UINT> m_printed;
  bool m_ended = false;
  CString m_pageText;

  void OnDraw(CDC*) override {}
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    pInfo->SetMaxPage(3);
    return DoPreparePrinting(pInfo);
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    m_printed.push_back(pInfo->m_nCurPage);
    pDC->TextOut(100, 100, "page");
    if (CPrintingDialog* box = CPrintingDialog::Active()) box->GetDlgItemText(CPrintingDialog::kPage, m_pageText);
    if (pInfo->m_nCurPage == 1 && s_onFirstPage) s_onFirstPage();
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { m_ended = true; }

protected:
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CThreePagesView, CView)
BEGIN_MESSAGE_MAP(CThreePagesView, CView)
  ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
END_MESSAGE_MAP()

class PrintingBoxTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    CThreePagesView::s_onFirstPage = nullptr;
    m_app.AddDocTemplate(new CSingleDocTemplate(IDR_FRAME, RUNTIME_CLASS(CTextDoc), RUNTIME_CLASS(CTestFrame),
                                                RUNTIME_CLASS(CThreePagesView)));
    m_app.OnFileNew();
    m_frame = dynamic_cast<CFrameWnd*>(m_app.m_pMainWnd);
    ASSERT_NE(m_frame, nullptr);
    m_view = dynamic_cast<CThreePagesView*>(m_frame->GetActiveView());
    ASSERT_NE(m_view, nullptr);
    m_pdf = m_dir.filePath("form.pdf");
  }
  void TearDown() override {
    CThreePagesView::s_onFirstPage = nullptr;
    UiTest::TearDown();
  }
  void PrintToPdf() {
    CModalResponder::ExpectCommonDialog("print", [&](CCommonDialogRequest& r) {
      r.chosen = {CString(m_pdf.toStdString().c_str())};
      return TRUE;
    });
    m_frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  }
  QTemporaryDir m_dir;
  QString m_pdf;
  CTestApp m_app;
  CFrameWnd* m_frame = nullptr;
  CThreePagesView* m_view = nullptr;
};

TEST_F(PrintingBoxTest, TheBoxNamesEachPageAndGoesWhenTheJobEnds) {
  bool frameDisabled = false;
  CThreePagesView::s_onFirstPage = [&] { frameDisabled = !m_frame->IsWindowEnabled(); };
  PrintToPdf();
  EXPECT_EQ(m_view->m_printed, (std::vector<UINT>{1, 2, 3}));
  EXPECT_STREQ(m_view->m_pageText, "第 3 頁");
  EXPECT_TRUE(frameDisabled) << "the program takes no input while it prints";
  EXPECT_TRUE(m_frame->IsWindowEnabled());
  EXPECT_EQ(CPrintingDialog::Active(), nullptr);
  EXPECT_TRUE(QFile::exists(m_pdf));
}

TEST_F(PrintingBoxTest, CancelStopsAfterThePageAndLeavesNoFile) {
  CThreePagesView::s_onFirstPage = [] {
    CPrintingDialog* box = CPrintingDialog::Active();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsWindowVisible());
    CWnd* cancel = box->GetDlgItem(IDCANCEL);
    ASSERT_NE(cancel, nullptr);
    // The button takes the click although the frame is disabled.
    EXPECT_TRUE(cancel->IsWindowEnabled());
    box->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(cancel->m_hWnd));
  };
  PrintToPdf();
  EXPECT_EQ(m_view->m_printed, std::vector<UINT>{1});
  EXPECT_TRUE(m_view->m_ended);
  EXPECT_FALSE(QFile::exists(m_pdf));
  EXPECT_TRUE(m_frame->IsWindowEnabled());
}

// Runs check on the next modal box once it is up (check ends it).
void OnNextBox(std::function<void(QDialog&)> check) {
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

TEST_F(PrintingBoxTest, OnScreenTheBoxPrintsToAPdfFileWithOrWithoutAPrinter) {
  const bool printers = !CPrintDialog::GetPrinters().empty();
  CModalResponder::Uninstall();  // the real box
  bool seen = false;
  OnNextBox([&](QDialog& box) {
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
    file->setText(m_dir.filePath("chosen"));
    box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  CPrintDialog dlg(FALSE, PD_ALLPAGES | PD_RETURNDC);
  const INT_PTR result = dlg.DoModal();
  CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
  EXPECT_TRUE(seen);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.GetOutputFile(), CString((m_dir.filePath("chosen") + ".pdf").toStdString().c_str()));
  EXPECT_TRUE(dlg.m_pd.Flags & PD_PRINTTOFILE);
  EXPECT_NE(dlg.GetPrinterDC(), nullptr) << "a PDF file needs no printer";
}

}  // namespace printing_box_test
