// While the pages of a print job go out, a box names the page and can
// cancel the job, which then leaves no file behind.
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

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
  CThreePagesView::s_onFirstPage = [&] {
    frameDisabled = !m_frame->IsWindowEnabled();
    // With ORLUND_SCREENSHOT_DIR set, a picture of the box is kept there.
    const QString keep = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR");
    if (CPrintingDialog* box = CPrintingDialog::Active(); box && !keep.isEmpty())
      box->GetQWidget()->grab().save(keep + "/printing-box.png");
  };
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

}  // namespace printing_box_test
