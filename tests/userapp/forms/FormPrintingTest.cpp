// Printing a form: pages of 1000 document units, each object on the page of
// its bottom edge, later pages 10 units down, the grid form's status line
// and hidden objects left out; print preview with the program's flag and
// the frame maximized and given back; a real print to a PDF file whose
// pages pdftoppm renders (kept in ORLUND_SCREENSHOT_DIR when it is set).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

#include "../engine/EngineFormFixture.h"
#include "CommandState.h"
#include "formmodel/VyrDoc.h"
#include "ui/DC.h"
#include "ui/FrameWnd.h"
#include "ui/ModalResponder.h"
#include "ui/PreviewView.h"
#include "ui/PrintDialog.h"
#include "ui/PrintInfo.h"
#include "userapp/OrlundView.h"

namespace form_printing_test {
using namespace enginetest;

// Dark pixels of an image inside a rectangle.
int DarkIn(const QImage& image, const QRect& r) {
  int n = 0;
  const QRect clipped = r.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y)
    for (int x = clipped.left(); x <= clipped.right(); ++x) n += qGray(image.pixel(x, y)) < 100;
  return n;
}

class FormPrintingTest : public FormFixture {
protected:
  // Objects in columns of their own: A on page 1, B on page 2, C on page
  // 3, the grid's status line and a hidden field on page 1.
  COrlundView* OpenTallForm() {
    Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))");
    COrlundView* view = OpenForm(
        "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)?\n"
        "label 20 100 120 30 \"MMMMMMMMMM\"\n"
        "name PageOne\n"
        "label 200 1200 120 100 \"MMMMMMMMMM\"\n"
        "name PageTwo\n"
        "label 360 2100 120 100 \"MMMMMMMMMM\"\n"
        "name PageThree\n"
        "label 20 300 120 30 \"MMMMMMMMMM\"\n"
        "name StatusBarForGrid\n"
        "edit 200 400 120 30 STAFF.NAME\n"
        "name Hidden\n",
        [](CVyrDoc& doc) {
          doc.GetViewOb()->m_nHeight = 2500;
          for (INT_PTR i = 0; i < doc.GetObCount(); ++i)
            if (doc.GetOb(i)->GetCode() == "Hidden") doc.GetOb(i)->SetVisibleEx(0L);
        });
    return view;
  }
  // Page n as printed on a page of 96 dots per inch, one pixel a unit.
  static QImage PrintPage(COrlundView& view, UINT n) {
    AFX_PRINTER_PAGE page;
    page.dpiX = page.dpiY = 96;
    page.width = page.paperWidth = 600;
    page.height = page.paperHeight = 1100;
    QImage image(page.width, page.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC dc;
    dc.Attach(AfxCreatePreviewDC(&painter, page));
    dc.m_bPrinting = TRUE;
    CPrintInfo info;
    info.m_nCurPage = n;
    view.OnPrepareDC(&dc, &info);
    view.OnPrint(&dc, &info);
    ::DeleteDC(dc.Detach());
    painter.end();
    return image;
  }
};

TEST_P(FormPrintingTest, EachObjectPrintsOnThePageOfItsBottomEdge) {
  COrlundView* view = OpenTallForm();
  ASSERT_NE(view, nullptr);
  CPrintInfo info;
  info.m_bPreview = TRUE;  // prepared as the preview does: no print box
  CFrameWnd* frame = view->GetParentFrame();
  ASSERT_TRUE(view->OnPreparePrinting(&info));
  EXPECT_EQ(info.GetMaxPage(), 3u) << "2500 units high";
  frame->ShowWindow(SW_RESTORE);

  const QRect columnA(20, 0, 120, 1100), columnB(200, 0, 120, 1100), columnC(360, 0, 120, 1100);
  const QImage one = PrintPage(*view, 1), two = PrintPage(*view, 2), three = PrintPage(*view, 3);
  EXPECT_GT(DarkIn(one, QRect(20, 100, 120, 30)), 20) << "page 1 at its place";
  EXPECT_EQ(DarkIn(one, QRect(20, 131, 120, 1000)), 0) << "no status line of a grid form";
  EXPECT_EQ(DarkIn(one, columnB), 0) << "neither page 2's object nor the hidden field";
  // Page 2: 1200..1300 prints at 210..310.
  EXPECT_GT(DarkIn(two, QRect(200, 210, 120, 100)), 20);
  EXPECT_EQ(DarkIn(two, QRect(200, 0, 120, 209)), 0);
  EXPECT_EQ(DarkIn(two, columnA) + DarkIn(two, columnC), 0);
  // Page 3: 2100..2200 prints at 110..210.
  EXPECT_GT(DarkIn(three, QRect(360, 110, 120, 100)), 20);
  EXPECT_EQ(DarkIn(three, QRect(360, 0, 120, 109)), 0);
  EXPECT_EQ(DarkIn(three, columnA) + DarkIn(three, columnB), 0);
}

TEST_P(FormPrintingTest, PreviewMaximizesTheFrameAndGivesItBack) {
  COrlundView* view = OpenTallForm();
  ASSERT_NE(view, nullptr);
  CFrameWnd* frame = view->GetParentFrame();
  frame->ShowWindow(SW_RESTORE);
  AfxPumpMessages();
  EXPECT_FALSE(frame->IsZoomed());
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  auto* preview = dynamic_cast<CPreviewView*>(frame->GetActiveView());
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(m_app.IsInPrintPreview());
  EXPECT_TRUE(frame->IsZoomed());
  // The open commands wait for the preview to end.
  EXPECT_FALSE(CommandEnabled(&m_app, ID_FILE_OPEN));
  EXPECT_TRUE(preview->HasPage(3));
  EXPECT_FALSE(preview->HasPage(4));
  const QImage page2 = preview->RenderPage(2, 1240);
  EXPECT_GT(DarkIn(page2, page2.rect()), 20);
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  AfxPumpMessages();
  EXPECT_FALSE(m_app.IsInPrintPreview());
  EXPECT_EQ(frame->GetActiveView(), view);
  EXPECT_FALSE(frame->IsZoomed()) << "the frame's placement comes back";
  // Minimized, the form offers no preview.
  frame->ShowWindow(SW_MINIMIZE);
  EXPECT_FALSE(CommandEnabled(view, ID_FILE_PRINT_PREVIEW));
  frame->ShowWindow(SW_RESTORE);
  EXPECT_TRUE(CommandEnabled(view, ID_FILE_PRINT_PREVIEW));
}

TEST_P(FormPrintingTest, ADemoLikeFormPrintsToPdfPagesPdftoppmRenders) {
  Exec("CREATE TABLE " + T("EMPLOYEE") +
       " (EMPNO INTEGER NOT NULL PRIMARY KEY, LASTNAME VARCHAR(30), FIRSTNAME VARCHAR(30), JOB VARCHAR(30))");
  Exec("INSERT INTO " + T("EMPLOYEE") + " VALUES (1001, '王', '大明', '工程師')");
  COrlundView* view = OpenForm(
      "table OWNER.EMPLOYEE primary EMPNO:INTEGER LASTNAME:VARCHAR(30)? FIRSTNAME:VARCHAR(30)? JOB:VARCHAR(30)?\n"
      "label   16  20  80 22 \"員工編號\"\n"
      "edit   104  20 110 22 EMPLOYEE.EMPNO\n"
      "label   16  52  80 22 \"姓\"\n"
      "edit   104  52 110 22 EMPLOYEE.LASTNAME\n"
      "label  222  52  40 22 \"名\"\n"
      "edit   266  52 110 22 EMPLOYEE.FIRSTNAME\n"
      "label   16  84  80 22 \"職稱\"\n"
      "edit   104  84 272 22 EMPLOYEE.JOB\n"
      "label   16 1320 360 22 \"第二頁：以上為員工資料\"\n"
      "button  16 116  72 28 \"搜尋\" Search\n",
      [](CVyrDoc& doc) { doc.GetViewOb()->m_nHeight = 1400; });
  ASSERT_NE(view, nullptr);
  view->Search(-1, FALSE);
  ASSERT_STREQ(Shown(*view, "Edit4"), "王");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath("form.pdf");
  CModalResponder::ExpectCommonDialog("print", [&](CCommonDialogRequest& r) {
    r.chosen = {CString(pdf.toStdString().c_str())};
    return TRUE;
  });
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  ASSERT_TRUE(QFile::exists(pdf));
  // pdftoppm draws each page at 96 dots per inch: a unit is a pixel.
  QProcess render;
  render.start("pdftoppm", {"-r", "96", "-png", pdf, dir.filePath("page")});
  ASSERT_TRUE(render.waitForFinished(60000)) << "pdftoppm (poppler-utils) is needed";
  ASSERT_EQ(render.exitCode(), 0);
  const QStringList pages = QDir(dir.path()).entryList({"page*.png"}, QDir::Files, QDir::Name);
  ASSERT_EQ(pages.size(), 2);
  const QImage first(dir.filePath(pages[0])), second(dir.filePath(pages[1]));
  // Page 1 holds the fields and their values; page 2 only the last line,
  // 1320 - 1000 + 10 units down its printable area (whose margin is less
  // than 40 units).
  EXPECT_GT(DarkIn(first, first.rect()), 200);
  EXPECT_GT(DarkIn(second, QRect(0, 330, second.width(), 60)), 20);
  EXPECT_EQ(DarkIn(second, QRect(0, 0, second.width(), 330)), 0);
  EXPECT_EQ(DarkIn(second, QRect(0, 400, second.width(), second.height() - 400)), 0);
  if (const QString keep = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !keep.isEmpty()) {
    first.save(keep + "/printed-page-1.png");
    second.save(keep + "/printed-page-2.png");
  }
}

// A grid prints at the printer's measure: its header and as many rows as
// its height holds, as on the screen, within its window (a column the
// window cuts is cut on paper too); a Chinese cell whole, one too long for
// its column cut between characters, and the digits after a letter kept:
// the PDF's text holds them all.
// An object wider and taller than the sheet's printable area prints, cut,
// on the pages its parts fall on: the grid's first column's heading and
// rows (its top left) are on paper as well as its last column's.
TEST_P(FormPrintingTest, AGridLargerThanTheSheetPrintsEachPartOnSomePage) {
  Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(60), DEPT CHAR(3))");
  for (int i = 1; i <= 3; ++i)
    Exec("INSERT INTO " + T("STAFF") + " VALUES (" + std::to_string(1000 + i) + ", 'name" + std::to_string(i) +
         "', 'A0" + std::to_string(i) + "')");
  COrlundView* view = OpenForm(
      "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(60)? DEPT:CHAR(3)?\n"
      "grid 16 20 1400 1500 ID=員工編號 NAME=姓名 DEPT=部門\n"
      "select \"SELECT ID, NAME, DEPT FROM OWNER.STAFF ORDER BY ID\"\n",
      [](CVyrDoc& doc) { doc.GetViewOb()->m_nHeight = 1600; });
  ASSERT_NE(view, nullptr);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath("large.pdf");
  CModalResponder::ExpectCommonDialog("print", [&](CCommonDialogRequest& r) {
    r.chosen = {CString(pdf.toStdString().c_str())};
    return TRUE;
  });
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  QProcess text;
  text.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(60000)) << "pdftotext (poppler-utils) is needed";
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  for (const char* part : {"員工編號", "1001", "1003", "部門", "A01"})
    EXPECT_TRUE(printed.contains(QString::fromUtf8(part))) << part << " in:\n" << printed.toStdString();
}

TEST_P(FormPrintingTest, AGridPrintsItsHeaderAndRowsToPdf) {
  Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(60), DEPT CHAR(3))");
  for (int i = 1; i <= 40; ++i) {
    const std::string name = i == 1 ? "王大明" : i == 2 ? "中華民國臺灣省臺北市信義區市府路一號" : "name" + std::to_string(i);
    Exec("INSERT INTO " + T("STAFF") + " VALUES (" + std::to_string(1000 + i) + ", '" + name + "', 'A0" +
         std::to_string(i % 10) + "')");
  }
  COrlundView* view = OpenForm(
      "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(60)? DEPT:CHAR(3)?\n"
      "grid 16 20 200 236 ID=員工編號 NAME=姓名 DEPT=部門\n"
      "select \"SELECT ID, NAME, DEPT FROM OWNER.STAFF ORDER BY ID\"\n"
      "label 16 300 200 22 \"表尾\"\n");
  ASSERT_NE(view, nullptr);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath("grid.pdf");
  CModalResponder::ExpectCommonDialog("print", [&](CCommonDialogRequest& r) {
    r.chosen = {CString(pdf.toStdString().c_str())};
    return TRUE;
  });
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  ASSERT_TRUE(QFile::exists(pdf));
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(60000)) << "pdftotext (poppler-utils) is needed";
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  for (const char* part : {"員工編號", "姓名", "王大明", "name3", "name10"})
    EXPECT_TRUE(printed.contains(QString::fromUtf8(part))) << part << " in:\n" << printed.toStdString();
  EXPECT_FALSE(printed.contains(QChar(0xFFFD))) << printed.toStdString();
  // The long name is cut between characters and marked.
  static const QRegularExpression cut(QString::fromUtf8("中華民國[^ ]*\\.\\.\\."));
  EXPECT_TRUE(cut.match(printed).hasMatch()) << printed.toStdString();
  EXPECT_FALSE(printed.contains(QString::fromUtf8("市府路一號"))) << "cut to its column";
  // About as many rows as the grid shows on the screen: its 236 units
  // hold a header and rows of some 16 to 22 units.
  static const QRegularExpression rowKey("\\b10[0-4][0-9]\\b");
  int nRows = 0;
  for (auto it = rowKey.globalMatch(printed); it.hasNext(); it.next()) ++nRows;
  EXPECT_GE(nRows, 8) << printed.toStdString();
  EXPECT_LE(nRows, 13) << printed.toStdString();

  // The page: the grid within its rectangle (16..216, 20..256, a few
  // units of margin down and right on paper), the label below it.
  QProcess render;
  render.start("pdftoppm", {"-r", "96", "-png", "-f", "1", "-l", "1", pdf, dir.filePath("page")});
  ASSERT_TRUE(render.waitForFinished(60000)) << "pdftoppm (poppler-utils) is needed";
  const QStringList pages = QDir(dir.path()).entryList({"page*.png"}, QDir::Files, QDir::Name);
  ASSERT_EQ(pages.size(), 1);
  const QImage page(dir.filePath(pages[0]));
  if (const QString keep = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !keep.isEmpty())
    page.save(keep + "/printed-grid.png");
  EXPECT_GT(DarkIn(page, QRect(16, 20, 240, 60)), 200) << "header and first rows";
  EXPECT_GT(DarkIn(page, QRect(16, 180, 240, 80)), 100) << "rows down to the grid's bottom";
  EXPECT_EQ(DarkIn(page, QRect(0, 280, page.width(), 20)), 0) << "nothing between the grid and the label";
  EXPECT_GT(DarkIn(page, QRect(0, 300, 300, 50)), 10) << "the label";
  EXPECT_EQ(DarkIn(page, QRect(0, 360, page.width(), page.height() - 360)), 0) << "nothing further down";
  EXPECT_EQ(DarkIn(page, QRect(260, 0, page.width() - 260, page.height())), 0) << "nothing right of the grid";

  // Its lines, as on the screen: one under each row, one right of each
  // column, each a screen unit wide (one of the printer's dots would be
  // next to nothing on paper). Rendered at the printer's measure (the
  // grid's part of the page), a unit is six pixels or so.
  QProcess fine;
  fine.start("pdftoppm", {"-r", "600", "-png", "-f", "1", "-l", "1", "-x", "0", "-y", "0", "-W", "1400", "-H", "1700",
                          pdf, dir.filePath("fine")});
  ASSERT_TRUE(fine.waitForFinished(60000));
  const QStringList fines = QDir(dir.path()).entryList({"fine*.png"}, QDir::Files, QDir::Name);
  ASSERT_EQ(fines.size(), 1);
  const QImage lines(dir.filePath(fines[0]));
  // Runs of pixel rows (columns) inked across most of the grid's width
  // (height): each run is one line, as thick as the run is long.
  struct Lines {
    int count = 0, thinnest = 0;
  };
  const auto findLines = [&](bool across, int from, int to, int spanFrom, int spanTo) {
    Lines found;
    int run = 0;
    for (int at = from; at <= to; ++at) {
      int inked = 0;
      for (int along = spanFrom; at < to && along < spanTo; ++along)
        inked += qGray(across ? lines.pixel(along, at) : lines.pixel(at, along)) < 200;
      if (inked * 10 >= (spanTo - spanFrom) * 9) {
        ++run;
      } else if (run) {
        found.thinnest = found.count++ ? std::min(found.thinnest, run) : run;
        run = 0;
      }
    }
    return found;
  };
  // The grid is at (16, 20) to (216, 256) in screen units (6.25 pixels
  // each here), its rows below a header of some 20 units; the rows' lines
  // lie within.
  const auto px = [](double units) { return int(units * 6.25); };
  const Lines rows = findLines(true, px(45), px(256), px(40), px(200));
  EXPECT_GE(rows.count, 8) << "a line under each row";
  EXPECT_GE(rows.thinnest, 4) << "rows' lines a screen unit wide";
  const Lines columns = findLines(false, px(30), px(216), px(60), px(240));
  EXPECT_GE(columns.count, 3) << "a line right of each column";
  EXPECT_GE(columns.thinnest, 4) << "columns' lines a screen unit wide";
  if (const QString keep = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !keep.isEmpty())
    lines.save(keep + "/printed-grid-lines.png");
}

// The PDF's text, page by page, as pdftotext reads it.
QStringList PdfPages(const QString& pdf) {
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  if (!text.waitForFinished(60000)) return {};
  QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QChar('\f'));
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// A form wider and taller than the sheet, with labels of every width,
// controls across the page breaks and a grid across the first, printed to
// PDF portrait and landscape: every label's whole text is on a page, once,
// and every row the grid shows on the screen.
TEST_P(FormPrintingTest, EveryObjectPrintsWholeOnSomePageInEitherOrientation) {
  Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(60))");
  for (int i = 1; i <= 30; ++i)
    Exec("INSERT INTO " + T("STAFF") + " VALUES (" + std::to_string(1000 + i) + ", 'name" + std::to_string(i) + "')");
  struct Label {
    int x, y, w, h;
    const char* text;
  };
  const Label labels[] = {
      {16, 20, 200, 22, "FIRSTPAGE"},
      {16, 50, 200, 22, "HELLO WORLD"},
      {16, 80, 260, 22, "部門預算 Budget total"},
      {16, 110, 120, 22, "部門編號"},
      {300, 20, 300, 22, "Total amount due"},
      {300, 50, 300, 22, "第二頁：以上為員工資料"},
      {300, 80, 90, 22, "iiiii"},
      {300, 110, 300, 22, "WWW MMM 1234567890"},
      {16, 700, 200, 22, "NEARBOTTOM"},
      {100, 985, 200, 40, "ACROSSFIRST"},
      {16, 1990, 200, 30, "ACROSSSECOND"},
      {900, 300, 160, 22, "FARRIGHT"},
      {1500, 1200, 160, 22, "FARTHERRIGHT"},
      {16, 2600, 200, 22, "FARDOWN"},
  };
  std::string form =
      "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(60)?\n"
      "grid 420 800 200 300 ID=員工編號 NAME=姓名\n"
      "select \"SELECT ID, NAME FROM OWNER.STAFF ORDER BY ID\"\n";
  for (const Label& l : labels)
    form += "label " + std::to_string(l.x) + " " + std::to_string(l.y) + " " + std::to_string(l.w) + " " +
            std::to_string(l.h) + " \"" + l.text + "\"\n";
  COrlundView* view = OpenForm(form, [](CVyrDoc& doc) { doc.GetViewOb()->m_nHeight = 2100; });
  ASSERT_NE(view, nullptr);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const short orientation : {short(1), short(2)}) {
    SCOPED_TRACE(orientation == 2 ? "landscape" : "portrait");
    m_app.m_nPrinterOrientation = orientation;
    const QString pdf = dir.filePath(orientation == 2 ? "landscape.pdf" : "portrait.pdf");
    CModalResponder::ExpectCommonDialog("print", [&](CCommonDialogRequest& r) {
      r.chosen = {CString(pdf.toStdString().c_str())};
      return TRUE;
    });
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    const QStringList pages = PdfPages(pdf);
    ASSERT_FALSE(pages.isEmpty()) << "pdftotext (poppler-utils) is needed";
    const QString all = pages.join(QChar('\f'));
    // The print box offers every page the PDF has.
    CPrintInfo info;
    info.m_bPreview = TRUE;  // prepared as the preview does: no print box
    ASSERT_TRUE(view->OnPreparePrinting(&info));
    view->GetParentFrame()->ShowWindow(SW_RESTORE);
    EXPECT_EQ(info.GetMaxPage(), UINT(pages.size()));
    for (const Label& l : labels) {
      const QString text = QString::fromUtf8(l.text);
      EXPECT_EQ(all.count(text), 1) << l.text << " in:\n" << all.toStdString();
    }
    // The grid whole, on one page: its header and the rows it shows.
    int nGridPages = 0;
    for (const QString& page : pages) {
      if (!page.contains(QString::fromUtf8("姓名"))) continue;
      ++nGridPages;
      for (const char* row : {"1001", "1002", "1008", "1013", "name9", "name13"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(row))) << row << " in:\n" << page.toStdString();
    }
    EXPECT_EQ(nGridPages, 1) << all.toStdString();
    if (const QString keep = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !keep.isEmpty())
      QFile::copy(pdf, keep + "/printed-wide-tall-" + QFileInfo(pdf).fileName());
  }
  m_app.m_nPrinterOrientation = 1;
}

// Ink: pixels darker than light grey (an edit box's outer edge is mid grey).
bool IsInk(QRgb pixel) { return qGray(pixel) < 170; }

// Where ink lies within a part of a page; empty when none does.
QRect InkWithin(const QImage& image, const QRect& part) {
  QRect ink;
  const QRect r = part & image.rect();
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (IsInk(image.pixel(x, y))) ink |= QRect(x, y, 1, 1);
  return ink;
}

// The objects on a page: the bounds of ink lying within kNear pixels of
// each other (a label's letters, an edit box's edges), objects further
// apart than that.
std::vector<QRect> InkObjects(const QImage& image) {
  constexpr int kNear = 12;
  std::vector<QRect> objects;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (!IsInk(image.pixel(x, y))) continue;
      const QRect dot(x, y, 1, 1);
      auto it = std::find_if(objects.begin(), objects.end(), [&](const QRect& r) {
        return r.adjusted(-kNear, -kNear, kNear, kNear).intersects(dot);
      });
      if (it == objects.end()) objects.push_back(dot);
      else *it |= dot;
    }
  // Parts that grew into each other are one object.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < objects.size() && !merged; ++i)
      for (size_t j = i + 1; j < objects.size() && !merged; ++j)
        if (objects[i].adjusted(-kNear, -kNear, kNear, kNear).intersects(objects[j])) {
          objects[i] |= objects[j];
          objects.erase(objects.begin() + std::ptrdiff_t(j));
          merged = true;
        }
  }
  return objects;
}

// The preview shows the pages the PDF holds: the same sheet, margins and
// clip, each object where the PDF has it to within a unit (a pixel at 96
// dots an inch), in portrait and landscape; the label across the first
// band's end on page 2 of both, and the part of a label wider than the
// sheet's printable area that falls into its margin on both.
TEST_P(FormPrintingTest, ThePreviewShowsThePagesThePdfHolds) {
  Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))");
  COrlundView* view = OpenForm(
      "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)?\n"
      "label 16 20 200 22 \"ALPHA\"\n"
      "edit 300 20 160 24 STAFF.NAME\n"
      "label 300 200 200 22 \"部門預算 Budget\"\n"
      "edit 40 330 120 24 STAFF.NAME\n"
      "label 100 985 200 40 \"ACROSS\"\n"
      "edit 400 975 140 50 STAFF.NAME\n"
      "label 40 1500 200 22 \"DELTA\"\n"
      "label 20 1300 1000 22 \"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM\"\n"
      "label 500 400 200 22 \"WIDE\"\n",
      [](CVyrDoc& doc) { doc.GetViewOb()->m_nHeight = 1600; });
  ASSERT_NE(view, nullptr);
  CFrameWnd* frame = view->GetParentFrame();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const short orientation : {short(DMORIENT_PORTRAIT), short(DMORIENT_LANDSCAPE)}) {
    SCOPED_TRACE(orientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait");
    m_app.m_nPrinterOrientation = orientation;
    const QString name = orientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait";
    const QString pdf = dir.filePath(name + ".pdf");
    CModalResponder::ExpectCommonDialog("print", [&](CCommonDialogRequest& r) {
      r.chosen = {CString(pdf.toStdString().c_str())};
      return TRUE;
    });
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    QProcess render;
    render.start("pdftoppm", {"-r", "96", "-png", pdf, dir.filePath(name)});
    ASSERT_TRUE(render.waitForFinished(60000)) << "pdftoppm (poppler-utils) is needed";
    const QStringList pages = QDir(dir.path()).entryList({name + "*.png"}, QDir::Files, QDir::Name);
    ASSERT_GE(pages.size(), 2);
    QProcess text;
    text.start("pdftotext", {"-f", "2", "-l", "2", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains("ACROSS")) << "not on the PDF's page 2";

    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    auto* preview = dynamic_cast<CPreviewView*>(frame->GetActiveView());
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->HasPage(UINT(pages.size())));
    EXPECT_FALSE(preview->HasPage(UINT(pages.size()) + 1));
    for (int n = 0; n < pages.size(); ++n) {
      SCOPED_TRACE(testing::Message() << "page " << n + 1);
      const QImage printed(dir.filePath(pages[n]));
      const QImage shown = preview->RenderPage(UINT(n + 1), printed.width());
      EXPECT_NEAR(shown.width(), printed.width(), 1);
      EXPECT_NEAR(shown.height(), printed.height(), 1);
      // Each object of the PDF's page where the preview's has it, to
      // within a unit, and nothing else there.
      const std::vector<QRect> want = InkObjects(printed), got = InkObjects(shown);
      EXPECT_FALSE(want.empty());
      EXPECT_EQ(got.size(), want.size());
      for (const QRect& object : want) {
        const QRect seen = InkWithin(shown, object.adjusted(-4, -4, 4, 4));
        SCOPED_TRACE(testing::Message() << "the object at " << object.x() << "," << object.y() << " "
                                        << object.width() << "x" << object.height());
        EXPECT_LE(std::abs(seen.left() - object.left()), 1);
        EXPECT_LE(std::abs(seen.top() - object.top()), 1);
        EXPECT_LE(std::abs(seen.right() - object.right()), 1);
        EXPECT_LE(std::abs(seen.bottom() - object.bottom()), 1);
      }
      if (const QString keep = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !keep.isEmpty()) {
        shown.save(keep + QString("/preview-%1-%2.png").arg(name).arg(n + 1));
        printed.save(keep + QString("/printed-%1-%2.png").arg(name).arg(n + 1));
      }
    }
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    AfxPumpMessages();
  }
  m_app.m_nPrinterOrientation = DMORIENT_PORTRAIT;
}

INSTANTIATE_TEST_SUITE_P(Engines, FormPrintingTest, ::testing::Values(Engine::Sqlite), EngineName);

}  // namespace form_printing_test
