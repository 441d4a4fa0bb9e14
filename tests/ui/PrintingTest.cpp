// Printing and print preview of a view: the print job's steps in order, the
// pages that reach a PDF file, the printer DC's page and resolution, and the
// preview taking over the frame's view area and giving it back.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "FramesFixture.h"
#include "ui/DC.h"
#include "ui/ModalResponder.h"
#include "ui/PreviewView.h"
#include "ui/PrintDialog.h"
#include "ui/PrintInfo.h"
#include "ui/StatusBar.h"
#include "win32/MessageBoxResponder.h"

namespace printing_test {

// Page n draws a black band across n quarters of the page's top; the view
// may know its length (m_maxPage) or stop by itself after m_stopAfter pages.
class CPagesView : public CView {
  DECLARE_DYNCREATE(CPagesView)
public:
  static inline UINT s_maxPage = 3;
  static inline UINT s_stopAfter = 0;
  static inline WORD s_copies = 1;  // what the print box is opened with
  // Page 1 also draws strips one screen unit wide (6 of the page's 600
  // dots an inch), upright and across, from kStrip on, 37 dots apart.
  static inline bool s_strips = false;
  static constexpr int kStrips = 24, kStripStep = 37, kStripWidth = 6;
  static CPoint StripsAt(const CRect& page) { return {page.Width() / 8, page.Height() * 5 / 8}; }
  std::vector<std::string> m_log;
  std::vector<int> m_caps;  // HORZRES..PHYSICALOFFSETY at OnBeginPrinting
  CPoint m_lometric;        // (254, -254) in MM_LOMETRIC, in printer pixels
  std::vector<std::pair<CRect, CRect>> m_clipBoxes;  // each printed page's clip box and area
  int m_endPreviews = 0;

  void OnDraw(CDC*) override {}
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    m_log.push_back("prepare-printing");
    if (s_maxPage) pInfo->SetMaxPage(s_maxPage);
    pInfo->m_pPD->m_pd.nCopies = s_copies;
    return DoPreparePrinting(pInfo);
  }
  void OnBeginPrinting(CDC* pDC, CPrintInfo*) override {
    m_log.push_back(pDC->IsPrinting() ? "begin" : "begin-not-printing");
    m_caps.clear();
    for (int cap : {HORZRES, VERTRES, LOGPIXELSX, LOGPIXELSY, PHYSICALWIDTH, PHYSICALHEIGHT, PHYSICALOFFSETX,
                    PHYSICALOFFSETY})
      m_caps.push_back(pDC->GetDeviceCaps(cap));
    pDC->SaveDC();
    pDC->SetMapMode(MM_LOMETRIC);
    m_lometric = CPoint(254, -254);
    pDC->LPtoDP(&m_lometric);
    pDC->RestoreDC(-1);
  }
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
    CView::OnPrepareDC(pDC, pInfo);
    if (!pInfo) return;
    if (s_stopAfter) pInfo->m_bContinuePrinting = pInfo->m_nCurPage <= s_stopAfter;
    m_log.push_back("dc" + std::to_string(pInfo->m_nCurPage));
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    m_log.push_back("print" + std::to_string(pInfo->m_nCurPage));
    CRect r = pInfo->m_rectDraw;
    CRect box;
    pDC->GetClipBox(&box);
    m_clipBoxes.emplace_back(box, r);
    pDC->FillSolidRect(0, 0, r.Width() * int(pInfo->m_nCurPage) / 4, r.Height() / 4, RGB(0, 0, 0));
    pDC->TextOut(100, r.Height() / 2, CString(std::to_string(pInfo->m_nCurPage).c_str()));
    if (s_strips && pInfo->m_nCurPage == 1) {
      const CPoint at = StripsAt(r);
      for (int i = 0; i < kStrips; ++i) {
        pDC->FillSolidRect(at.x + i * kStripStep, at.y, kStripWidth, 600, RGB(0, 0, 0));
        pDC->FillSolidRect(at.x + 2000, at.y + i * kStripStep, 600, kStripWidth, RGB(0, 0, 0));
      }
    }
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { m_log.push_back("end"); }
  void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override {
    ++m_endPreviews;
    CView::OnEndPrintPreview(pDC, pInfo, point, pView);
  }

protected:
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CPagesView, CView)
BEGIN_MESSAGE_MAP(CPagesView, CView)
  ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

class PrintingTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    CPagesView::s_maxPage = 3;
    CPagesView::s_stopAfter = 0;
    CPagesView::s_copies = 1;
    m_app.AddDocTemplate(new CSingleDocTemplate(IDR_FRAME, RUNTIME_CLASS(CTextDoc), RUNTIME_CLASS(CTestFrame),
                                                RUNTIME_CLASS(CPagesView)));
    m_app.OnFileNew();
    m_frame = dynamic_cast<CFrameWnd*>(m_app.m_pMainWnd);
    ASSERT_NE(m_frame, nullptr);
    m_view = dynamic_cast<CPagesView*>(m_frame->GetActiveView());
    ASSERT_NE(m_view, nullptr);
  }
  // Prints through the print box, answered with a PDF file; returns its pages
  // (-1: no file); a file from before goes first unless bKeep.
  int PrintToPdf(UINT command = ID_FILE_PRINT, bool bKeep = false) {
    QString pdf = m_dir.filePath("out.pdf");
    if (!bKeep) QFile::remove(pdf);
    CModalResponder::ExpectCommonDialog("print", [&](CCommonDialogRequest& r) {
      r.chosen = {CString(pdf.toStdString().c_str())};
      return TRUE;
    });
    m_frame->SendMessage(WM_COMMAND, command);
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return int(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page(?!s)")));
  }
  QTemporaryDir m_dir;
  CTestApp m_app;
  CFrameWnd* m_frame = nullptr;
  CPagesView* m_view = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(PrintingTest, PrintsEachPageThroughTheViewsStepsIntoAPdf) {
  struct Case {
    UINT maxPage, stopAfter;
    WORD copies;
    int pages;
    Log log;
  };
  const Case cases[] = {
      {3, 0, 1, 3, {"prepare-printing", "begin", "dc1", "print1", "dc2", "print2", "dc3", "print3", "end"}},
      // Length unknown: one page unless the view goes on, then until it stops.
      {0, 0, 1, 1, {"prepare-printing", "begin", "dc1", "print1", "dc2", "end"}},
      {0, 2, 1, 2, {"prepare-printing", "begin", "dc1", "print1", "dc2", "print2", "dc3", "end"}},
      // Copies one after another, each whole.
      {2, 0, 3, 6, {"prepare-printing", "begin", "dc1", "print1", "dc2", "print2", "dc1", "print1", "dc2", "print2",
                    "dc1", "print1", "dc2", "print2", "end"}},
      {0, 1, 2, 2, {"prepare-printing", "begin", "dc1", "print1", "dc2", "dc1", "print1", "dc2", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "max " << c.maxPage << " stop " << c.stopAfter << " copies " << c.copies);
    CPagesView::s_maxPage = c.maxPage;
    CPagesView::s_stopAfter = c.stopAfter;
    CPagesView::s_copies = c.copies;
    m_view->m_log.clear();
    EXPECT_EQ(PrintToPdf(), c.pages);
    EXPECT_EQ(m_view->m_log, c.log);
  }
}

TEST_F(PrintingTest, CancellingThePrintBoxPrintsNothing) {
  CModalResponder::ExpectCommonDialog("print", [](CCommonDialogRequest&) { return FALSE; });
  m_frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_EQ(m_view->m_log, Log{"prepare-printing"});
  // Printing directly needs a printer: without one the user is told.
  if (CPrintDialog::GetPrinters().empty()) {
    m_view->m_log.clear();
    ExpectMessageBox(IDOK, CPrintDialog::NoPrinterText());
    m_frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(m_view->m_log, Log{"prepare-printing"});
  }
}

// A PDF that cannot be written whole (a file-size limit stands for a full
// disk) is said, naming the file and why, and no file of it is left; a file
// of that name from before is kept as it was.
TEST_F(PrintingTest, APdfThatCannotBeWrittenIsSaidAndLeavesNoFile) {
  const QString pdf = m_dir.filePath("out.pdf");
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "over a file from before" : "a new file");
    QFile::remove(pdf);
    if (existed) {
      QFile before(pdf);
      ASSERT_TRUE(before.open(QIODevice::WriteOnly));
      before.write("before");
    }
    ResetMessageBoxes();
    if (existed) ExpectMessageBox(IDYES, "已經存在");
    ExpectMessageBox(IDOK, "無法列印至 " + pdf.toStdString() + "：");
    {
      // Writes past the limit fail (EFBIG) instead of ending the process.
      struct rlimit old {};
      ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
      struct rlimit low = old;
      low.rlim_cur = 1500;
      const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
      EXPECT_EQ(PrintToPdf(ID_FILE_PRINT, true), existed ? 0 : -1) << QFileInfo(pdf).size();
      setrlimit(RLIMIT_FSIZE, &old);
      signal(SIGXFSZ, oldSignal);
    }
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    ASSERT_EQ(ShownMessageBoxes().size(), existed ? 2u : 1u);
    const std::string said = ShownMessageBoxes().back().text;
    EXPECT_GT(said.size(), ("無法列印至 " + pdf.toStdString() + "：").size()) << "the reason: " << said;
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), existed ? QStringList{"out.pdf"} : QStringList{});
    if (existed) {
      QFile before(pdf);
      ASSERT_TRUE(before.open(QIODevice::ReadOnly));
      EXPECT_EQ(before.readAll(), QByteArray("before"));
    }
  }
  // Without the limit the same print is whole.
  ResetMessageBoxes();
  EXPECT_EQ(PrintToPdf(), 3);
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

// A text measured on a printer's page laid out in screen units, then laid
// out again within the rectangle it was given, wherever that lies, keeps
// its lines: no last word wraps out of its own box, in any script or size.
TEST_F(PrintingTest, TextMeasuredOnAPageFitsTheRectangleItWasGiven) {
  AFX_PRINTER_PAGE page;  // 600 dots an inch
  page.width = page.paperWidth = 4961;
  page.height = page.paperHeight = 7016;
  QImage image(64, 64, QImage::Format_RGB32);
  QPainter painter(&image);
  CDC dc;
  dc.Attach(AfxCreatePreviewDC(&painter, page));
  dc.m_bPrinting = TRUE;
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(96, 96);
  dc.SetViewportExt(600, 600);
  const UINT fmt = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
  for (const int height : {-12, -13, -16, -21}) {
    CFont font;
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    CFont* old = dc.SelectObject(&font);
    for (const char* text : {"FIRSTPAGE", "HELLO WORLD", "部門預算 Budget total", "員工編號", "Total amount due",
                             "第二頁：以上為員工資料", "i", "WWW MMM 1234567890"}) {
      for (const int x : {0, 1, 2, 3, 5, 7}) {
        SCOPED_TRACE(testing::Message() << text << " height " << height << " at " << x);
        CRect calc(x, 40, x + 600, 400);
        const int h = dc.MeasureTextWithin(text, &calc, fmt);
        for (const int moved : {0, 1, 2, 3, 4, 5}) {
          CRect again = calc;
          again.OffsetRect(moved, 0);
          EXPECT_EQ(dc.MeasureTextWithin(text, &again, fmt), h) << "moved " << moved;
        }
      }
    }
    dc.SelectObject(old);
  }
  ::DeleteDC(dc.Detach());
}

TEST_F(PrintingTest, ThePrinterDcAnswersWithThePrintersPage) {
  ASSERT_EQ(PrintToPdf(), 3);
  ASSERT_EQ(m_view->m_caps.size(), 8u);
  const int horz = m_view->m_caps[0], vert = m_view->m_caps[1], dpiX = m_view->m_caps[2], dpiY = m_view->m_caps[3];
  const int paperW = m_view->m_caps[4], paperH = m_view->m_caps[5], offX = m_view->m_caps[6], offY = m_view->m_caps[7];
  // A4 at 600 dpi.
  EXPECT_EQ(dpiX, 600);
  EXPECT_EQ(dpiY, 600);
  EXPECT_NEAR(paperW, 4961, 5);
  EXPECT_NEAR(paperH, 7016, 5);
  EXPECT_GT(horz, 0);
  EXPECT_GT(vert, 0);
  EXPECT_LE(offX + horz, paperW);
  EXPECT_LE(offY + vert, paperH);
  // Mapping modes measure in the printer's pixels: 1 inch is 600 of them.
  EXPECT_EQ(m_view->m_lometric, CPoint(600, 600));
  // What a page may draw on is the page, whatever image the DC measures
  // text with.
  ASSERT_EQ(m_view->m_clipBoxes.size(), 3u);
  for (const auto& [box, page] : m_view->m_clipBoxes) {
    CRect both;
    both.IntersectRect(&box, &page);
    EXPECT_EQ(both, page);
  }
  // A printer that is not there gives no DC; the display still does.
  CDC missing, display;
  EXPECT_FALSE(missing.CreateDC(nullptr, "no such printer", nullptr, nullptr));
  EXPECT_FALSE(missing.IsPrinting());
  ASSERT_TRUE(display.CreateDC("DISPLAY", nullptr, nullptr, nullptr));
  EXPECT_FALSE(display.IsPrinting());
  EXPECT_EQ(display.GetDeviceCaps(LOGPIXELSY), 96);
}

TEST_F(PrintingTest, PreviewShowsThePagesAndGivesTheFrameBack) {
  CStatusBar status, tools;
  ASSERT_TRUE(status.Create(m_frame));
  const UINT panes[] = {ID_SEPARATOR};
  status.SetIndicators(panes, 1);
  ASSERT_TRUE(tools.Create(m_frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR));
  m_frame->RecalcLayout();
  m_frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  auto* preview = dynamic_cast<CPreviewView*>(m_frame->GetActiveView());
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(m_view->IsWindowVisible());
  EXPECT_FALSE(tools.IsWindowVisible());
  EXPECT_TRUE(status.IsWindowVisible());
  EXPECT_EQ(m_frame->GetDlgItem(AFX_IDW_PANE_FIRST), preview);
  EXPECT_EQ(m_view->m_log, (Log{"prepare-printing", "begin"}));
  EXPECT_EQ(preview->GetCurrentPage(), 1u);

  // What the view's OnPrint drew shows, page by page: page n's band is n
  // quarters wide.
  auto blackPixels = [&]() {
    QImage shot = preview->GetQWidget()->grab().toImage();
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) n += qGray(shot.pixel(x, y)) < 16;
    return n;
  };
  const int page1 = blackPixels();
  EXPECT_GT(page1, 100);
  QImage rendered = preview->RenderPage(1, 400);
  EXPECT_EQ(qGray(rendered.pixel(20, 20)), 0) << "the band's corner";
  EXPECT_EQ(qGray(rendered.pixel(380, 20)), 255) << "beyond page 1's band";
  // A part of a page (what a zoomed preview shows) draws as the whole page
  // shows it there.
  for (const QRect part : {QRect(10, 12, 380, 30), QRect(0, 0, 400, 566), QRect(150, 400, 250, 400)}) {
    const QImage piece = preview->RenderPage(1, 400, part);
    EXPECT_EQ(piece, rendered.copy(part & rendered.rect())) << part.x() << "," << part.y();
  }

  struct Step {
    UINT command;
    UINT page;
  };
  const Step steps[] = {{AFX_ID_PREVIEW_NEXT, 2}, {AFX_ID_PREVIEW_NEXT, 3}, {AFX_ID_PREVIEW_NEXT, 3},
                        {AFX_ID_PREVIEW_PREV, 2}, {AFX_ID_PREVIEW_PREV, 1}, {AFX_ID_PREVIEW_PREV, 1}};
  for (const Step& s : steps) {
    preview->SendMessage(WM_COMMAND, s.command);
    EXPECT_EQ(preview->GetCurrentPage(), s.page);
    EXPECT_EQ(preview->m_pPreviewInfo->m_nCurPage, s.page);
  }
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
  EXPECT_GT(blackPixels(), page1 * 3 / 2) << "page 2's band is twice as wide";
  EXPECT_EQ(status.GetPaneText(0), "第 2 頁");
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NUMPAGE);
  EXPECT_EQ(preview->GetPagesShown(), 2u);
  EXPECT_EQ(status.GetPaneText(0), "第 2-3 頁");

  // Zoomed pages outgrow the view and scroll; zooming out fits them again.
  auto verticalRange = [&]() {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    preview->GetScrollInfo(SB_VERT, &si);
    return si.nMax;
  };
  EXPECT_EQ(verticalRange(), 0);
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_ZOOMIN);
  EXPECT_EQ(preview->GetZoomState(), 1);
  EXPECT_GT(verticalRange(), 0);
  preview->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0));
  EXPECT_GT(preview->GetScrollPos(SB_VERT), 0);
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_ZOOMOUT);
  EXPECT_EQ(preview->GetZoomState(), 0);
  EXPECT_EQ(verticalRange(), 0);

  m_view->m_log.clear();
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  EXPECT_EQ(m_view->m_endPreviews, 1);
  EXPECT_EQ(m_view->m_log, Log{"end"});
  EXPECT_EQ(m_frame->GetActiveView(), m_view);
  EXPECT_EQ(m_frame->GetDlgItem(AFX_IDW_PANE_FIRST), m_view);
  EXPECT_TRUE(m_view->IsWindowVisible());
  EXPECT_TRUE(tools.IsWindowVisible());
  EXPECT_TRUE(status.IsWindowVisible());
}

// A page shown smaller than it prints keeps its thin edges: an edge of one
// screen unit, a fraction of a pixel in the preview, shows wherever it
// falls between the pixels, at each size the preview draws a page.
TEST_F(PrintingTest, PreviewShowsEdgesNarrowerThanAPixel) {
  CPagesView::s_strips = true;
  m_frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  auto* preview = dynamic_cast<CPreviewView*>(m_frame->GetActiveView());
  ASSERT_NE(preview, nullptr);
  ASSERT_EQ(m_view->m_caps.size(), 8u);
  const int paperW = m_view->m_caps[4], offX = m_view->m_caps[6], offY = m_view->m_caps[7];
  const CPoint at = CPagesView::StripsAt(CRect(0, 0, m_view->m_caps[0], m_view->m_caps[1]));
  for (const int width : {400, 453, 517, 640}) {
    SCOPED_TRACE(width);
    const QImage page = preview->RenderPage(1, width);
    const double scale = double(width) / paperW;
    // The darkest pixel within a pixel of where a strip's middle falls: a
    // strip half a pixel wide shades what it covers, where it showed fully
    // or not at all.
    const auto darkest = [&](double x, double y) {
      int least = 255;
      for (int py = int(y) - 1; py <= int(y) + 1; ++py)
        for (int px = int(x) - 1; px <= int(x) + 1; ++px)
          if (page.rect().contains(px, py)) least = std::min(least, qGray(page.pixel(px, py)));
      return least;
    };
    for (int i = 0; i < CPagesView::kStrips; ++i) {
      const double across = (offX + at.x + i * CPagesView::kStripStep + CPagesView::kStripWidth / 2.0) * scale;
      EXPECT_LT(darkest(across, (offY + at.y + 300) * scale), 230) << "upright strip " << i;
      const double down = (offY + at.y + i * CPagesView::kStripStep + CPagesView::kStripWidth / 2.0) * scale;
      EXPECT_LT(darkest((offX + at.x + 2300) * scale, down), 230) << "strip across " << i;
    }
  }
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  CPagesView::s_strips = false;
}

TEST_F(PrintingTest, PrintFromPreviewEndsPreviewAndPrints) {
  m_frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  auto* preview = dynamic_cast<CPreviewView*>(m_frame->GetActiveView());
  ASSERT_NE(preview, nullptr);
  m_view->m_log.clear();
  EXPECT_EQ(PrintToPdf(AFX_ID_PREVIEW_PRINT), 3);
  EXPECT_EQ(m_view->m_endPreviews, 1);
  EXPECT_EQ(m_frame->GetActiveView(), m_view);
  EXPECT_EQ(m_view->m_log.front(), "end");
  EXPECT_EQ(m_view->m_log.back(), "end");
}

TEST_F(PrintingTest, PrintSetupKeepsTheApplicationsPrinter) {
  const std::vector<CString> printers = CPrintDialog::GetPrinters();
  CModalResponder::ExpectCommonDialog("print-setup", [](CCommonDialogRequest&) { return TRUE; });
  m_app.OnFilePrintSetup();
  EXPECT_EQ(m_app.m_strPrinterDevice, printers.empty() ? CString() : printers.front());
}

// Print setup's paper and orientation are a PDF file's too, and its
// preview's: the box on the screen chooses them, the PDF's pages have that
// size (as pdfinfo reads it) and the preview that sheet.
TEST_F(PrintingTest, PrintSetupChoosesThePdfFilesPaperAndOrientation) {
  struct Case {
    const char* paper;
    bool landscape;
    double wide, high;  // the sheet in points
  };
  const Case cases[] = {{"Letter", true, 792, 612}, {"A5", false, 420, 595}, {"A4", true, 842, 595}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    CModalResponder::Uninstall();  // the box on the screen
    bool seen = false;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll]() {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!box) return;
      poll->stop();
      poll->deleteLater();
      seen = true;
      auto* paper = box->findChild<QComboBox*>("paper");
      ASSERT_NE(paper, nullptr);
      paper->setCurrentIndex(paper->findText(c.paper));
      for (auto* radio : box->findChildren<QRadioButton*>())
        if (radio->text().startsWith(QString::fromUtf8(c.landscape ? "橫向" : "直向"))) radio->click();
      box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    poll->start(10);
    m_app.OnFilePrintSetup();
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    ASSERT_TRUE(seen);

    ASSERT_EQ(PrintToPdf(), 3);
    QProcess info;
    info.start("pdfinfo", {m_dir.filePath("out.pdf")});
    ASSERT_TRUE(info.waitForFinished(30000)) << "pdfinfo (poppler-utils) is needed";
    const QString said = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch size = QRegularExpression("Page size: +([0-9.]+) x ([0-9.]+) pts").match(said);
    ASSERT_TRUE(size.hasMatch()) << said.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), c.wide, 1) << said.toStdString();
    EXPECT_NEAR(size.captured(2).toDouble(), c.high, 1) << said.toStdString();
    if (CPrintDialog::GetPrinters().empty()) {
      m_frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
      auto* preview = dynamic_cast<CPreviewView*>(m_frame->GetActiveView());
      ASSERT_NE(preview, nullptr);
      EXPECT_NEAR(preview->GetPage().paperWidth, c.wide / 72 * 600, 10);
      EXPECT_NEAR(preview->GetPage().paperHeight, c.high / 72 * 600, 10);
      preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    }
  }
}

TEST_F(PrintingTest, EscapeEndsPreview) {
  m_frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  auto* preview = dynamic_cast<CPreviewView*>(m_frame->GetActiveView());
  ASSERT_NE(preview, nullptr);
  CWnd* button = preview->GetDlgItem(AFX_ID_PREVIEW_NEXT);
  ASSERT_NE(button, nullptr);
  MSG msg{};
  msg.hwnd = button->m_hWnd;
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_ESCAPE;
  EXPECT_TRUE(m_app.PreTranslateMessage(&msg));
  EXPECT_EQ(m_view->m_endPreviews, 1);
  EXPECT_EQ(m_frame->GetActiveView(), m_view);
}

// The button strip's mnemonics are pressed from the keyboard as a dialog's
// are: Alt+C (Close) ends the preview, whether the focus is on the preview
// or on one of its buttons.
TEST_F(PrintingTest, AltCClosesPreview) {
  for (UINT focus : {0u, UINT(AFX_ID_PREVIEW_NEXT)}) {
    m_frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    auto* preview = dynamic_cast<CPreviewView*>(m_frame->GetActiveView());
    ASSERT_NE(preview, nullptr);
    CWnd* target = focus ? preview->GetDlgItem(int(focus)) : preview;
    ASSERT_NE(target, nullptr);
    target->SetFocus();
    const int ended = m_view->m_endPreviews;
    QTest::keyClick(target->GetQWidget(), Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(m_view->m_endPreviews, ended + 1) << "focus on " << focus;
    EXPECT_EQ(m_frame->GetActiveView(), m_view);
  }
}

}  // namespace printing_test
