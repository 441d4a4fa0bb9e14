// The RTF reader and writer on pictures, tables, symbols and lists: what other word
// processors write comes in whole, goes back out with the same picture bytes
// and table cells, and bad input neither crashes nor eats the text after it.
#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "UiTest.h"
#include "ui/PictureBudget.h"
#include "ui/Rtf.h"
#include "ui/RtfPicture.h"

namespace rtf_test {
// The buffer writes straight into the returned array. A format that can't be encoded leaves it
// empty rather than failing here, which is why the picture test asserts that its PNG and JPEG are
// not empty before using them.
QByteArray Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}
// One colour all over, so a later pixel check gives the same answer wherever in the picture it
// looks. Four bytes a pixel also makes the memory use easy to work out for the budget test.
QImage Filled(int w, int h, QColor c) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(c);
  return image;
}
// A 2x2 24-bit bitmap as RTF's \dibitmap holds it: the info header, then rows.
QByteArray Dib() {
  // The header starts as 40 zero bytes, so fields that are not put below, such as compression and
  // image size, stay zero, which is valid for an uncompressed bitmap.
  QByteArray d(40, '\0');
  // Writes the low bytes of the value first, as the bitmap format wants, whatever the byte order
  // of the machine running the test.
  auto put = [&d](int at, quint32 v, int size) {
    for (int i = 0; i < size; ++i) d[at + i] = char((v >> (8 * i)) & 0xFF);
  };
  // In order: header size 40, width 2, height 2, one plane, 24 bits a pixel. The last two fields
  // are two bytes wide and lie side by side at 12 and 14.
  put(0, 40, 4);
  put(4, 2, 4);
  put(8, 2, 4);
  put(12, 1, 2);
  put(14, 24, 2);
  // Two pixels of three bytes make 6, and rows are padded to a multiple of 4, hence 8. The
  // explicit length is needed because the data begins with a NUL, which would otherwise end the
  // string at once. Pixels are stored blue, green, red.
  for (int row = 0; row < 2; ++row) d += QByteArray("\x00\x00\xff\x00\x00\xff\x00\x00", 8);  // red pixels, padded rows
  return d;
}

// Each call reads into a new, empty document. The caller must keep the returned document alive
// while it uses tables, blocks or cursors taken from it, since those point into it.
std::unique_ptr<QTextDocument> Read(const QByteArray& rtf) {
  auto doc = std::make_unique<QTextDocument>();
  AfxReadRtf(rtf, QTextCursor(doc.get()));
  return doc;
}
// A cursor can only be made on a non-const document. The cast is used just to select the whole
// content, tables included, and hand that selection to the writer.
QByteArray Write(const QTextDocument& doc) {
  QTextCursor all(const_cast<QTextDocument*>(&doc));
  all.select(QTextCursor::Document);
  return AfxWriteRtf(all, false);
}
// Walks the blocks in document order, those in table cells too, and copies the formats, so the
// result may outlive the document. Neighbouring pictures with equal formats can share one
// fragment, so a fragment is counted once for each character in it rather than once in all.
std::vector<QTextImageFormat> Images(const QTextDocument& doc) {
  std::vector<QTextImageFormat> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())
        for (int k = 0; k < it.fragment().length(); ++k) out.push_back(it.fragment().charFormat().toImageFormat());
  return out;
}

// The flow of a frame as text: paragraphs joined by '~', a table as
// [cell|cell/next row], a cell covered by the one above as '^', a picture as
// '#'; cells that only fill the grid are left out.
std::string Flow(QTextFrame::iterator it, QTextFrame::iterator end);
// TableText and Flow call each other, so a table nested in a cell comes out in brackets inside
// that cell's text, to whatever depth it goes.
std::string TableText(QTextTable* t) {
  std::string out = "[";
  for (int r = 0; r < t->rows(); ++r) {
    if (r) out += '/';
    bool firstCell = true;
    for (int c = 0; c < t->columns(); ++c) {
      QTextTableCell cell = t->cellAt(r, c);
      // For a position covered by a merged cell, cellAt returns the cell that covers it. A
      // different column means the cell was already written further left in this row, so it is
      // skipped. This test comes before the row test, so a cell merged both ways gives one '^' a
      // row.
      if (cell.column() != c || cell.format().boolProperty(kRtfCellFiller)) continue;
      if (!firstCell) out += '|';
      firstCell = false;
      out += cell.row() != r ? std::string("^") : Flow(cell.begin(), cell.end());
    }
  }
  return out + "]";
}
// The separator goes between items, so an empty paragraph still shows as nothing between two
// marks. Qt keeps a paragraph before and after a table, so a document that is one table with "a"
// in it reads "~[a]~".
std::string Flow(QTextFrame::iterator it, QTextFrame::iterator end) {
  std::string out;
  bool firstItem = true;
  for (; it != end; ++it) {
    if (!firstItem) out += '~';
    firstItem = false;
    // For a child frame that is not a table the iterator has no valid block, so that frame counts
    // as an empty item and its content is not shown.
    if (auto* t = qobject_cast<QTextTable*>(it.currentFrame())) out += TableText(t);
    else out += it.currentBlock().text().replace(QChar(0xFFFC), QLatin1Char('#')).toStdString();
  }
  return out;
}
std::string Structure(const QTextDocument& doc) { return Flow(doc.rootFrame()->begin(), doc.rootFrame()->end()); }
// Looks only at the direct children of the root frame, so a nested table is not found by itself.
// Gives null when there is no table, which the tests that inspect formats assert against first.
QTextTable* FirstTable(const QTextDocument& doc) {
  for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it)
    if (auto* t = qobject_cast<QTextTable*>(it.currentFrame())) return t;
  return nullptr;
}

class RtfTest : public UiTest {};

// Each row is read from hand-written RTF, checked, written, and read again, so one set of
// expectations covers the reader and the writer's output alike.
TEST_F(RtfTest, PicturesKeepTheirBytesKindAndSize) {
  QByteArray png = Encode(Filled(40, 20, Qt::blue), "PNG");
  QByteArray jpeg = Encode(Filled(30, 30, Qt::green), "JPEG");
  // Too short to be drawn as a metafile. The test wants these bytes carried through untouched,
  // with a placeholder on the screen.
  QByteArray wmf = QByteArray::fromHex("010009000003b4000000");
  QByteArray dib = Dib();
  // Kept at the size it shows, not at its own 2,000 x 2,000.
  QByteArray large = Encode(Filled(2000, 2000, Qt::blue), "PNG");
  ASSERT_FALSE(png.isEmpty());
  ASSERT_FALSE(jpeg.isEmpty());
  // The size shown is in pixels at 96 to the inch while RTF counts 1,440 twips to the inch, so 15
  // twips make a pixel.
  struct Row {
    const char* name;
    QByteArray pict;  // between "before" and "after"
    QByteArray bytes;
    const char* kind;  // written back
    double w, h;       // shown, pixels
    bool drawn;
  };
  // Goal sizes are twips: 1500 by 750 is 100 by 50 pixels. With scaling, 3000 at 50% is 1500, or
  // 100 pixels, and 1500 at 20% is 300, or 20 pixels. Without a goal the picture's own size
  // counts. The metafile's 2540 by 1270 are hundredths of a millimetre, one inch by half an inch,
  // so 96 by 48. Binary data may hold braces and backslashes, so it has to be taken by count and
  // not parsed.
  const Row rows[] = {
      {"png goal size", "{\\pict\\pngblip\\picw40\\pich20\\picwgoal1500\\pichgoal750 " + png.toHex() + "}", png, "\\pngblip", 100, 50, true},
      {"png binary, scaled", "{\\pict\\pngblip\\picwgoal3000\\pichgoal1500\\picscalex50\\picscaley20\\bin" + QByteArray::number(png.size()) + " " + png + "}",
       png, "\\pngblip", 100, 20, true},
      {"png natural size", "{\\pict\\pngblip\r\n" + png.toHex().insert(10, "\r\n ") + "}", png, "\\pngblip", 40, 20, true},
      {"jpeg stays jpeg", "{\\pict\\jpegblip\\picwgoal450\\pichgoal450 " + jpeg.toHex() + "}", jpeg, "\\jpegblip", 30, 30, true},
      {"metafile kept", "{\\pict\\wmetafile8\\picw2540\\pich1270 " + wmf.toHex() + "}", wmf, "\\wmetafile8\\picw2540\\pich1270", 96, 48, false},
      {"emf kept", "{\\pict\\emfblip\\picwgoal600\\pichgoal300 " + wmf.toHex() + "}", wmf, "\\emfblip", 40, 20, false},
      {"large png shown small", "{\\pict\\pngblip\\picwgoal1500\\pichgoal750 " + large.toHex() + "}", large, "\\pngblip", 100, 50, true},
      {"dib drawn", "{\\pict\\dibitmap0\\picw2\\pich2\\picwgoal300\\pichgoal300 " + dib.toHex() + "}", dib, "\\dibitmap0", 20, 20, true},
      {"png, bad data", "{\\pict\\pngblip\\picwgoal300\\pichgoal300 0102030405}", QByteArray::fromHex("0102030405"), "\\pngblip", 20, 20, false},
      {"shape picture, not its duplicate",
       "{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}\\pngblip{\\*\\blipuid 00ff}\\picwgoal1500\\pichgoal750 " + png.toHex() +
           "}}{\\nonshppict{\\pict\\wmetafile8 " + wmf.toHex() + "}}",
       png, "\\pngblip", 100, 50, true},
      {"object's result", "{\\object\\objemb{\\*\\objclass Sketch}\\objw100{\\*\\objdata 0102}{\\result{\\pict\\pngblip " + png.toHex() + "}}}", png,
       "\\pngblip", 40, 20, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto doc = Read("{\\rtf1\\ansi before" + r.pict + "after}");
    // The first pass checks the reader on foreign RTF, the second checks it on what Write made of
    // the first document.
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass);
      // A picture occupies one object replacement character. Finding just that between the two
      // words also shows that no hex digits, class names or duplicate pictures leaked in as text.
      EXPECT_EQ(doc->toPlainText(), QStringLiteral("before\uFFFCafter"));
      std::vector<QTextImageFormat> images = Images(*doc);
      ASSERT_EQ(images.size(), 1u);
      const QTextImageFormat& f = images[0];
      EXPECT_EQ(f.property(kRtfPictBytes).toByteArray(), r.bytes);
      EXPECT_NEAR(f.width(), r.w, 0.01);
      EXPECT_NEAR(f.height(), r.h, 0.01);
      // The picture's name is the key of its resource, so this gets the pixels the same way the
      // document's layout would.
      QImage shown = doc->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
      ASSERT_FALSE(shown.isNull());
      // A picture that can't be decoded must still show something, and that is the placeholder.
      // The comparison is of pixels, so a picture that was really drawn must differ from it.
      EXPECT_EQ(shown == AfxRtfPlaceholder(), !r.drawn);
      if (r.drawn) {
        // What is kept in memory is no larger than what is shown: the 2,000 by 2,000 PNG may take
        // up at most 100 by 50 here, while its original bytes were compared in full above.
        // Rounding up allows for sizes that are not whole pixels.
        EXPECT_LE(shown.width(), std::ceil(r.w));
        EXPECT_LE(shown.height(), std::ceil(r.h));
      }
      QByteArray out = Write(*doc);
      EXPECT_TRUE(out.contains(r.kind)) << out.left(200).toStdString();
      // The fallback picture of a \nonshppict group must be dropped and not written beside the
      // real one.
      EXPECT_EQ(out.count("{\\pict"), 1);
      doc = Read(out);
    }
  }
}

TEST_F(RtfTest, PicturesShownAreKeptWithinTheOnePictureBudget) {
  const QColor colors[] = {Qt::red, Qt::blue};
  QByteArray rtf = "{\\rtf1\\ansi ";
  for (const QColor& c : colors) rtf += "{\\pict\\pngblip " + Encode(Filled(1024, 1024, c), "PNG").toHex() + "}x";
  auto doc = Read(rtf + "}");
  const std::vector<QTextImageFormat> images = Images(*doc);
  ASSERT_EQ(images.size(), 2u);
  // Asking for the resource is what makes the document decode the picture. Checking size and
  // colour on each call proves that a picture decoded again is the right one, and the byte count
  // returned is what the budget should charge for it.
  const auto show = [&](size_t i) {
    const QImage image = doc->resource(QTextDocument::ImageResource, QUrl(images[i].name())).value<QImage>();
    EXPECT_EQ(image.size(), QSize(1024, 1024));
    EXPECT_EQ(image.pixelColor(7, 7), colors[i]);
    return image.sizeInBytes();
  };
  // Another keeper holds nearly all the budget: showing the pictures lets
  // it go, and what is kept stays within the budget.
  int nAll = 0;
  // The budget is shared by the whole process, so earlier tests may have left something in it.
  // Taking all of it pushes other keepers out, and forgetting that claim leaves the count at zero
  // for the sums below.
  ASSERT_TRUE(CPictureBudget::Keep(&nAll, CPictureBudget::kBytes, nullptr));
  CPictureBudget::Forget(&nAll);
  bool bLetGo = false;
  // Leaves 6 MiB free. A picture of 1024 by 1024 at four bytes a pixel takes 4 MiB, so the first
  // fits and the second brings the need to 8 MiB. The variable's address names the keeper and the
  // callback sets it when the budget takes the space back.
  ASSERT_TRUE(CPictureBudget::Keep(&bLetGo, CPictureBudget::kBytes - 6 * (1 << 20), [&] { bLetGo = true; }));
  const long long nOne = show(0);
  EXPECT_EQ(CPictureBudget::Kept(), CPictureBudget::kBytes - 6 * (1 << 20) + nOne) << "the pixels shown are the budget's";
  show(1);
  EXPECT_TRUE(bLetGo);
  // The other keeper alone was let go: both pictures are still held, so the first was not thrown
  // out to fit the second.
  EXPECT_EQ(CPictureBudget::Kept(), 2 * nOne);
  // A decode as large as the budget makes room first; the document's
  // pictures are decoded again when they next show.
  CPictureBudget::MakeRoom(CPictureBudget::kBytes);
  EXPECT_EQ(CPictureBudget::Kept(), 0);
  // Only the second picture is asked for, so only its pixels return to the count.
  show(1);
  EXPECT_EQ(CPictureBudget::Kept(), nOne);
  doc.reset();
  EXPECT_EQ(CPictureBudget::Kept(), 0) << "a document takes its pixels with it";
}

TEST_F(RtfTest, TableKeepsCellsWidthsAndBorders) {
  // Border words describe the side named last, so each \clbrdr word must come just before its own
  // style and width. The bottom differs from the other sides and the right alone has a colour, so
  // sides that got mixed up would show.
  const QByteArray borders = "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrdb\\brdrw30\\clbrdrr\\brdrs\\brdrw10\\brdrcf1";
  // Cell properties apply to the next \cellx: the background belongs to the second cell and the
  // vertical centring to the third. The \cellx values are right edges and not widths.
  const QByteArray def = "\\trowd\\trgaph108\\trleft-108\\trqc" + borders + "\\cellx1000" + borders + "\\clcbpat2\\cellx2500" + borders +
                         "\\clvertalc\\cellx4500\r\n";
  // The lone semicolon that opens the colour table is entry 0, the automatic colour, so red is 1
  // and green is 2. The last row ends with an empty cell, which has to survive as a cell.
  QByteArray rtf = "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}before\\par\r\n" + def +
                   "\\pard\\intbl{\\b one}\\cell\\pard\\intbl\\qc two\\par second line\\cell\\pard\\intbl three\\cell\\row\r\n" + def +
                   "\\pard\\intbl four\\cell five\\cell\\cell\\row\r\n\\pard after}";
  auto doc = Read(rtf);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(Structure(*doc), "before~[one|two~second line|three/four|five|]~after");
    QTextTable* t = FirstTable(*doc);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->columns(), 3);
    QTextTableFormat tf = t->format();
    EXPECT_EQ(tf.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // \trgaph is the padding on one side of a cell, so 108 twips become 7.2 pixels.
    EXPECT_NEAR(tf.cellPadding(), 108 / 15.0, 0.01);
    // Differences between neighbouring edges, beginning at \trleft: 1000 - (-108) = 1108, 2500 -
    // 1000 = 1500, 4500 - 2500 = 2000.
    const double widths[] = {1108, 1500, 2000};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(tf.columnWidthConstraints().at(c).rawValue(), widths[c] / 15, 0.01) << c;
    QTextTableCellFormat first = t->cellAt(0, 0).format().toTableCellFormat();
    EXPECT_NEAR(first.topBorder(), 10 / 15.0, 0.01);
    EXPECT_EQ(first.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Double);
    EXPECT_NEAR(first.bottomBorder(), 2.0, 0.01);
    EXPECT_EQ(first.rightBorderBrush().color(), QColor(255, 0, 0));
    // No colour was named for the left side, so it must be black and must not pick up the red of
    // the right side.
    EXPECT_EQ(first.leftBorderBrush().color(), QColor(Qt::black));
    EXPECT_EQ(t->cellAt(1, 1).format().background().color(), QColor(0, 128, 0));
    EXPECT_EQ(t->cellAt(0, 2).format().verticalAlignment(), QTextCharFormat::AlignMiddle);
    // Formats inside the cells come along.
    QTextCursor one = t->cellAt(0, 0).firstCursorPosition();
    // A cursor reports the format of the character before it, so it has to step past the first
    // letter to see that letter's bold.
    one.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(one.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(t->cellAt(0, 1).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QByteArray out = Write(*doc);
    // Edges are written back as absolute positions that start from the same negative left edge.
    // Rounding that added up across the pixel conversion would move the last one away from 4500.
    EXPECT_TRUE(out.contains("\\trleft-108"));
    EXPECT_TRUE(out.contains("\\cellx1000")) << out.toStdString();
    EXPECT_TRUE(out.contains("\\cellx4500"));
    EXPECT_EQ(out.count("\\row"), 2);
    doc = Read(out);
  }
}

TEST_F(RtfTest, TableWideBordersFrameCellsWithoutTheirOwn) {
  // Outside borders from \trbrdrt/l/b/r, inside ones from \trbrdrh/v; a
  // cell's own border wins on its side.
  QByteArray rtf =
      "{\\rtf1\\ansi\\trowd\\trbrdrt\\brdrs\\brdrw30\\trbrdrl\\brdrs\\brdrw30\\trbrdrb\\brdrs\\brdrw30"
      "\\trbrdrr\\brdrs\\brdrw30\\trbrdrh\\brdrs\\brdrw10\\trbrdrv\\brdrdot\\brdrw10"
      "\\cellx1000\\clbrdrr\\brdrdb\\brdrw45\\cellx2000\\cellx3000"
      "\\pard\\intbl a\\cell b\\cell c\\cell\\row\\pard after}";
  auto doc = Read(rtf);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    QTextTable* t = FirstTable(*doc);
    ASSERT_NE(t, nullptr);
    // A single row of three cells touches the top and bottom edges everywhere, and only its first
    // and last cells touch the sides. Outer borders are 30 twips, or 2 pixels, and inner ones 10
    // twips, about 0.67, so the width tells which one was used.
    QTextTableCellFormat a = t->cellAt(0, 0).format().toTableCellFormat();
    QTextTableCellFormat b = t->cellAt(0, 1).format().toTableCellFormat();
    QTextTableCellFormat c = t->cellAt(0, 2).format().toTableCellFormat();
    EXPECT_NEAR(a.topBorder(), 2.0, 0.01);
    EXPECT_NEAR(a.leftBorder(), 2.0, 0.01) << "the table's left edge";
    EXPECT_EQ(a.rightBorderStyle(), QTextFrameFormat::BorderStyle_Dotted) << "between cells";
    EXPECT_EQ(b.rightBorderStyle(), QTextFrameFormat::BorderStyle_Double) << "the cell's own";
    EXPECT_NEAR(c.rightBorder(), 2.0, 0.01) << "the table's right edge";
    EXPECT_NEAR(c.bottomBorder(), 2.0, 0.01);
    doc = Read(Write(*doc));
  }
}

TEST_F(RtfTest, BorderWordsAfterARowDescribeTheRowsToComeNotTheRowRead) {
  // The row's top border is named before \row and described after it, once
  // \trgaph has given the rows to come a definition of their own; after the
  // table has gone, a width word again (it once wrote into a freed row).
  QByteArray rtf = "{\\rtf1\\ansi\\trowd\\cellx1000\\trbrdrt\\pard\\intbl a\\cell\\row"
                   "\\trgaph0\\brdrs\\brdrw60\\pard\\intbl b\\cell\\row\\pard after\\par\\brdrw30 end}";
  auto doc = Read(rtf);
  EXPECT_EQ(Structure(*doc), "~[a/b]~after~end");
  QTextTable* t = FirstTable(*doc);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->rows(), 2);
  // The first row keeps one pixel because it had no width word before its \row. The 60 twips that
  // follow belong to the second row, as 60 / 15 = 4 pixels.
  EXPECT_NEAR(t->cellAt(0, 0).format().toTableCellFormat().topBorder(), 1.0, 0.01);
  EXPECT_NEAR(t->cellAt(1, 0).format().toTableCellFormat().topBorder(), 4.0, 0.01);
}

TEST_F(RtfTest, TablesOfEveryShapeKeepTheirText) {
  struct Row {
    const char* name;
    QByteArray body;
    const char* structure;
  };
  // Rows whose edges disagree share one grid, so "wide" and "right" have filler cells beside them,
  // which the expected text leaves out. In the nested rows, \nestcell and \nestrow close cells and
  // rows, and the definition comes after the cells. The \nonesttables groups are for readers
  // without nesting: had they been read, tabs and extra paragraphs would show up. In the merged
  // rows, each '^' stands for a position taken by the cell above it.
  const Row rows[] = {
      {"rows that disagree",
       "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl a\\cell b\\cell c\\cell\\row"
       "\\trowd\\cellx3000\\pard\\intbl wide\\cell\\row"
       "\\trowd\\trleft1000\\cellx2000\\pard\\intbl right\\cell\\row"
       "\\trowd\\cellx1500\\cellx3000\\cellx4000\\pard\\intbl x\\cell y\\cell z\\cell\\row\\pard after",
       "~[a|b|c/wide/right/x|y|z]~after"},
      {"more cells than boundaries", "\\trowd\\cellx1000\\pard\\intbl a\\cell b\\cell c\\cell\\row\\pard after", "~[a|b|c]~after"},
      {"row definition after the cells", "\\pard\\intbl a\\cell b\\cell\\trowd\\cellx1000\\cellx2000\\row\\pard after", "~[a|b]~after"},
      {"no \\intbl, only \\trowd", "\\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row\\pard after", "~[a|b]~after"},
      {"nested, as word processors write it",
       "\\trowd\\cellx3000\\cellx6000\\pard\\intbl\\itap1 outer\\par"
       "\\pard\\intbl\\itap2 n1\\nestcell{\\nonesttables\\tab}n2\\nestcell{\\nonesttables\\tab}"
       "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
       "\\pard\\intbl\\itap2 n3\\nestcell{\\nonesttables\\tab}n4\\nestcell{\\nonesttables\\tab}"
       "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
       "\\pard\\intbl\\itap1 tail\\cell\\pard\\intbl\\itap1 last\\cell\\trowd\\cellx3000\\cellx6000\\row\\pard after",
       "~[outer~[n1|n2/n3|n4]~tail|last]~after"},
      {"nested table opening a cell",
       "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell\\pard\\intbl\\itap2 n\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}"
       "\\pard\\intbl\\itap1\\cell\\row",
       "~[a|~[n]~]~"},
      {"vertically merged",
       "\\trowd\\clvmgf\\cellx1000\\cellx2000\\pard\\intbl tall\\cell b\\cell\\row"
       "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl\\cell c\\cell\\row"
       "\\trowd\\clvmrg\\cellx1000\\clvmrg\\cellx2000\\pard\\intbl\\cell\\cell\\row\\pard after",
       "~[tall|b/^|c/^|^]~after"},
      {"table first, text after", "\\trowd\\cellx1000\\pard\\intbl only\\cell\\row\\pard after", "~[only]~after"},
      {"two tables", "\\trowd\\cellx1000\\pard\\intbl a\\cell\\row\\pard\\par\\trowd\\cellx1000\\pard\\intbl b\\cell\\row\\pard end",
       "~[a]~~[b]~end"},
      {"picture in a cell", "\\trowd\\cellx1000\\pard\\intbl x{\\pict\\emfblip 0102}y\\cell\\row\\pard after", "~[x#y]~after"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto doc = Read("{\\rtf1\\ansi " + r.body + "}");
    EXPECT_EQ(Structure(*doc), r.structure);
    QByteArray out = Write(*doc);
    EXPECT_EQ(Structure(*Read(out)), r.structure) << out.toStdString();
  }
  // Text typed into the space beside a short row is written as a cell of its own.
  auto doc = Read("{\\rtf1 \\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row\\trowd\\cellx1000\\pard\\intbl c\\cell\\row}");
  // The second row has a single boundary, so this position is filler and would be left out on
  // writing. Text in it has to turn it into a real cell, or the text would be lost.
  FirstTable(*doc)->cellAt(1, 1).firstCursorPosition().insertText("typed");
  EXPECT_EQ(Structure(*Read(Write(*doc))), "~[a|b/c|typed]~");
}

TEST_F(RtfTest, BadInputKeepsTheTextAroundIt) {
  struct Row {
    const char* name;
    QByteArray rtf;
    std::string structure;
  };
  // Begins with the innermost table and wraps it seven times, giving eight levels. That is where
  // \itap99999 is expected to stop. Each outer cell has an empty paragraph before and after its
  // nested table.
  std::string deep = "[deep]";
  for (int level = 2; level <= 8; ++level) deep = "[~" + deep + "~]";
  // 256 boundaries, then 1,000 times \row made by replacing each four letters with the four
  // characters of that word. Taken literally, that is a table of 256,000 cells from about 4,000
  // bytes of rows. The expected result has no table at all, only the text.
  QByteArray wide = "{\\rtf1 \\trowd";
  for (int c = 1; c <= 256; ++c) wide += "\\cellx" + QByteArray::number(c * 20);
  wide += "\\pard\\intbl x\\cell" + QByteArray(4000, 'w').replace("wwww", "\\row") + "\\pard after}";
  const Row rows[] = {
      {"a wide row definition repeated by bare \\row", wide, "x~after"},
      {"huge \\bin count", "{\\rtf1 a{\\pict\\pngblip\\bin99999999999 xyz}b}", "a#"},
      {"negative \\bin count", "{\\rtf1 a{\\pict\\pngblip\\bin-5 }b}", "a#b"},
      {"\\bin outside a picture", "{\\rtf1 a{\\*\\x\\bin3 }}}}b}", "ab"},
      {"odd and stray hex digits", "{\\rtf1 a{\\pict\\pngblip 0g1z2}b}", "a#b"},
      {"zero and negative sizes", "{\\rtf1 a{\\pict\\wmetafile8\\picw0\\pich-5\\picwgoal0\\pichgoal-100\\picscalex-3 00}b}", "a#b"},
      {"absurd sizes", "{\\rtf1 a{\\pict\\emfblip\\picwgoal2147483647\\pichgoal99999999999\\picscalex2147483647 00}b}", "a#b"},
      {"picture never closed", "{\\rtf1 a{\\pict\\pngblip 0102", "a#"},
      {"\\cell outside a table", "{\\rtf1 a\\cell b}", "a~[]~b"},
      {"\\row without \\trowd or cells", "{\\rtf1 a\\row b\\nestrow c}", "abc"},
      {"\\intbl without \\cell or \\row", "{\\rtf1 \\pard\\intbl x\\pard after}", "~[x]~after"},
      {"table never closed", "{\\rtf1 \\trowd\\cellx100\\pard\\intbl x\\cell y", "~[x|y]~"},
      {"boundaries backwards and negative", "{\\rtf1 \\trowd\\cellx-500\\cellx-1000\\cellx0\\pard\\intbl a\\cell b\\cell c\\cell\\row}", "~[a|b|c]~"},
      {"nesting level beyond reason", "{\\rtf1 \\pard\\intbl\\itap99999 deep\\nestcell\\nestrow\\pard after}", "~" + deep + "~after"},
      {"\\u without its fallback character", "{\\rtf1 a\\u20013\\par b\\u25991\\u25991?c}", "a\u4E2D~b\u6587\u6587c"},
      {"\\u in a skipped group", "{\\rtf1 {\\*\\x \\u1234 zz}text}", "text"},
      {"picture in a skipped group", "{\\rtf1 {\\*\\x {\\pict\\pngblip 00}}after}", "after"},
      {"table words in a skipped group", "{\\rtf1 {\\*\\oldtprops\\trowd\\cellx100\\cell\\row}after}", "after"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto doc = Read(r.rtf);
    EXPECT_EQ(Structure(*doc), r.structure);
    // What was made of bad input must itself be well formed: writing it and reading it back gives
    // the same structure.
    EXPECT_EQ(Structure(*Read(Write(*doc))), r.structure);
    for (const QTextImageFormat& f : Images(*doc)) {
      // Zero and negative sizes must end up at one pixel or more, and the sizes near the integer
      // limit must be cut down to 16384 without overflowing on the way.
      EXPECT_GE(f.width(), 1);
      EXPECT_LE(f.height(), 16384);
    }
  }
}

TEST_F(RtfTest, ContentMadeElsewhereIsWrittenToo) {
  // A document built by code rather than read: a plain frame, a table with
  // the default format and an image that exists only as a resource.
  QTextDocument doc;
  QTextCursor cur(&doc);
  cur.insertText("a");
  // The cursor is left inside the new frame, as it is later inside the new table, so each is
  // followed by a move to the end. Without that, the next insertion would land within it.
  cur.insertFrame(QTextFrameFormat())->firstCursorPosition().insertText("framed");
  cur.movePosition(QTextCursor::End);
  QTextTable* t = cur.insertTable(1, 2);
  t->cellAt(0, 0).firstCursorPosition().insertText("x");
  t->cellAt(0, 1).firstCursorPosition().insertText("y");
  cur.movePosition(QTextCursor::End);
  doc.addResource(QTextDocument::ImageResource, QUrl("made:image"), Filled(8, 4, Qt::red));
  QTextImageFormat image;
  image.setName("made:image");
  cur.insertImage(image);

  QByteArray out = Write(doc);
  // RTF has no counterpart here for the plain frame, so its text comes back as an ordinary
  // paragraph and the frame itself is gone.
  auto back = Read(out);
  EXPECT_EQ(Structure(*back), "a~framed~~[x|y]~#") << out.toStdString();  // Qt ends a frame with a paragraph
  // A new Qt table has an outset border one pixel wide, which is 15 twips, and it must be written
  // on the cells.
  EXPECT_TRUE(out.contains("\\clbrdrt\\brdroutset\\brdrw15")) << "the table's own border";
  std::vector<QTextImageFormat> images = Images(*back);
  ASSERT_EQ(images.size(), 1u);
  // The format named no size, so the width written is the image's own 8 pixels. The exact red
  // below also requires that the picture was encoded without loss.
  EXPECT_NEAR(images[0].width(), 8, 0.01);
  QImage shown = back->resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(RtfTest, SymbolWordsAndAssociatedPropertiesKeepTheirText) {
  // The space after each symbol word only ends the word and is not text, so the expected string
  // has no spaces.
  auto doc = Read("{\\rtf1 a\\bullet b\\emdash c\\endash d\\lquote e\\rquote f\\ldblquote g\\rdblquote h}");
  EXPECT_EQ(Structure(*doc), "a\u2022b\u2014c\u2013d\u2018e\u2019f\u201Cg\u201Dh");

  // Bold and a face set for the double-byte characters only, as word
  // processors write Traditional Chinese: the Latin letters stay plain.
  auto mixed = Read(
      "{\\rtf1\\ansi\\ansicpg950{\\fonttbl{\\f0 Arial;}{\\f1 MingLiU;}}"
      "{\\rtlch\\ab0\\af0 \\ltrch\\loch\\af0\\hich\\af0\\dbch\\ab\\af1\\afs32 ab\\'a4\\'a4\\'a4\\'e5 cd}"
      "{\\plain\\dbch\\ai \\u20013?}}");
  QTextBlock b = mixed->begin();
  ASSERT_EQ(b.text(), QString::fromUtf8("ab中文 cd中"));
  // Gives the format at a text index. Fragment positions count from the start of the document,
  // which matches here because the block is the first one. In "ab中文 cd中" the Chinese characters
  // are at 2, 3 and 7.
  auto at = [&](int pos) {
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (pos >= it.fragment().position() && pos < it.fragment().position() + it.fragment().length()) return it.fragment().charFormat();
    return QTextCharFormat();
  };
  EXPECT_NE(at(0).fontWeight(), QFont::Bold) << "Latin text keeps its own weight";
  EXPECT_EQ(at(2).fontWeight(), QFont::Bold);
  EXPECT_EQ(at(3).fontFamilies().toStringList(), QStringList{"MingLiU"});
  // \afs counts half points, so 32 is 16 points.
  EXPECT_DOUBLE_EQ(at(3).fontPointSize(), 16);
  EXPECT_NE(at(5).fontWeight(), QFont::Bold);
  EXPECT_TRUE(at(7).fontItalic()) << "\\plain ends the group's associated bold; \\ai starts italics";
  EXPECT_NE(at(7).fontWeight(), QFont::Bold);
  // Written and read back, the bold Chinese stays bold.
  auto back = Read(Write(*mixed));
  QTextBlock bb = back->begin();
  for (auto it = bb.begin(); !it.atEnd(); ++it)
    if (it.fragment().text().contains(QString::fromUtf8("中文"))) {
      EXPECT_EQ(it.fragment().charFormat().fontWeight(), QFont::Bold);
    }
}

TEST_F(RtfTest, ListsComeInAsListsAndGoBackOutAsLists) {
  // A numbered list and a bullet list as word processors write them: the
  // list table, the overrides, and a \listtext marker before each paragraph.
  const QByteArray rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f3 Symbol;}}"
      "{\\*\\listtable"
      "{\\list\\listtemplateid7{\\listlevel\\levelnfc0\\levelnfcn0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}"
      "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}}{\\listname ;}\\listid100}"
      "{\\list\\listtemplateid8{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}\\f3}"
      "{\\listlevel\\levelnfc23{\\leveltext\\'01o;}{\\levelnumbers;}}\\listid200}}"
      "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}{\\listoverride\\listid200\\ls2}}"
      "{\\listtext 1.\\tab}\\pard\\ls1\\ilvl0 one\\par"
      "{\\listtext a.\\tab}\\pard\\ls1\\ilvl1 sub\\par"
      "{\\listtext 2.\\tab}\\pard\\ls1\\ilvl0 two\\par"
      "\\pard plain\\par"
      "{\\listtext\\f3 \\'b7\\tab}\\pard\\ls2 dot\\par"
      "{\\listtext o\\tab}\\pard\\ls2\\ilvl1 ring\\par"
      "\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}old\\par}";
  // Style 0 means not in a list, since Qt's own list styles are all negative. An empty marker
  // means that the marker is not compared, as for bullets.
  struct Para { const char* text; int style; int indent; const char* marker; };
  const Para want[] = {
      {"one", QTextListFormat::ListDecimal, 1, "1."},      {"sub", QTextListFormat::ListLowerAlpha, 2, "a."},
      {"two", QTextListFormat::ListDecimal, 1, "2."},      {"plain", 0, 0, ""},
      {"dot", QTextListFormat::ListDisc, 1, ""},           {"ring", QTextListFormat::ListCircle, 2, ""},
      {"old", QTextListFormat::ListDecimal, 1, "1."},
  };
  // Runs on both the first reading and the written copy. An assertion that fails in here leaves
  // only this lambda, so the test goes on to its next step.
  auto check = [&](const QTextDocument& doc, const QByteArray& source) {
    QTextBlock b = doc.begin();
    for (const Para& p : want) {
      SCOPED_TRACE(p.text);
      ASSERT_TRUE(b.isValid()) << source.toStdString();
      EXPECT_EQ(b.text().toStdString(), p.text) << "the \\listtext marker is not text";
      QTextList* l = b.textList();
      EXPECT_EQ(l ? int(l->format().style()) : 0, p.style);
      if (l) {
        EXPECT_EQ(l->format().indent(), p.indent);
        if (*p.marker) {
          EXPECT_EQ(l->itemText(b).toStdString(), p.marker);
        }
      }
      b = b.next();
    }
  };
  auto doc = Read(rtf);
  check(*doc, rtf);
  QByteArray out = Write(*doc);
  EXPECT_TRUE(out.contains("\\listtable")) << out.toStdString();
  EXPECT_TRUE(out.contains("{\\listtext 2.\\tab}")) << "readers without lists still see the marker";
  check(*Read(out), out);

  // The old paragraph numbering: a \pn group with its \pntext marker.
  auto old = Read("{\\rtf1 \\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}first\\par"
                  "\\pard{\\pntext 2.\\tab}{\\*\\pn\\pnlvlbody\\pndec}second\\par}");
  QTextBlock first = old->begin();
  ASSERT_NE(first.textList(), nullptr);
  EXPECT_EQ(first.text().toStdString(), "first");
  // Each paragraph brings a \pn group of its own. If each group began a new list, the second
  // paragraph would be numbered "1." again.
  EXPECT_EQ(first.textList(), first.next().textList()) << "consecutive \\pn paragraphs share one list";
  EXPECT_EQ(first.textList()->itemText(first.next()).toStdString(), "2.");
}

// Each paragraph in document order, cells' included: its text, and after
// '=' its list marker when it is in a list; paragraphs joined by '|'.
std::string ListItems(const QTextDocument& doc) {
  std::string out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (b != doc.begin()) out += '|';
    out += b.text().toStdString();
    if (QTextList* l = b.textList()) out += "=" + l->itemText(b).toStdString();
  }
  return out;
}

// The document deletes a list whose last paragraph goes; the reader makes
// paragraphs go (an empty one before a table) and takes them out of lists
// (each new paragraph). A list's paragraphs are numbered on through
// tables, their cells and tables nested in them.
TEST_F(RtfTest, ListsAroundTablesAndEmptiedParagraphsKeepTheirText) {
  // Left open on purpose: each row adds its body and the closing brace. Level one counts in
  // numbers and level two in letters.
  const QByteArray head =
      "{\\rtf1\\ansi{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
      "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01.;}}\\listid100}}"
      "{\\*\\listoverridetable{\\listoverride\\listid100\\ls1}}";
  struct Row {
    const char* name;
    QByteArray body;
    const char* structure;
    const char* items;
  };
  // In the last row the numbers go a, b, n1, e, g as 1 to 5 and the letters c, n2, d, f as a to d.
  // Each level keeps one list from start to end, so the letters run on even where a numbered item
  // comes between them.
  const Row rows[] = {
      {"an empty item before a table, the list continued after it",
       "\\pard\\ls1 one\\par\\pard\\ls1\\par\\trowd\\cellx1000\\pard\\intbl x\\cell\\row\\pard\\ls1 three\\par\\pard end",
       "one~~[x]~three~end", "one=1.|=2.|x|three=3.|end"},
      {"a lone empty item before a table",
       "\\pard\\ls1\\par\\trowd\\cellx1000\\pard\\intbl x\\cell\\row\\pard\\ls1 two\\par\\pard end",
       "~[x]~two~end", "=1.|x|two=2.|end"},
      {"an empty item in a cell before a nested table",
       "\\trowd\\cellx3000\\pard\\intbl\\itap1\\ls1\\par\\pard\\intbl\\itap2 n\\nestcell"
       "{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}\\pard\\intbl\\itap1\\ls1 after\\cell\\row\\pard end",
       "~[~[n]~after]~end", "|=1.|n|after=2.|end"},
      {"levels across cells, a nested table and the frame around them",
       "\\pard\\ls1 a\\par\\trowd\\cellx3000\\cellx6000\\pard\\intbl\\itap1\\ls1 b\\par\\ls1\\ilvl1 c\\par"
       "\\pard\\intbl\\itap2\\ls1 n1\\nestcell\\ls1\\ilvl1 n2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
       "\\pard\\intbl\\itap1\\ls1\\ilvl1 d\\cell\\pard\\intbl\\ls1 e\\cell\\row\\pard\\ls1\\ilvl1 f\\par\\ls1 g}",
       "a~[b~c~[n1|n2]~d|e]~f~g", "a=1.|b=2.|c=a.|n1=3.|n2=b.|d=c.|e=4.|f=d.|g=e."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto doc = Read(head + r.body + "}");
    EXPECT_EQ(Structure(*doc), r.structure);
    EXPECT_EQ(ListItems(*doc), r.items);
    QByteArray out = Write(*doc);
    EXPECT_EQ(Structure(*Read(out)), r.structure) << out.toStdString();
  }

  // Read into a frame of a document made elsewhere, after its text.
  QTextDocument framed;
  QTextCursor at(&framed);
  at.insertText("a");
  QTextFrame* frame = at.insertFrame(QTextFrameFormat());
  // The cursor must be put in the frame before reading, for the reader inserts at it. The first
  // list paragraph then joins the "in " already there, which becomes item 1.
  at = frame->firstCursorPosition();
  at.insertText("in ");
  AfxReadRtf(head + "\\pard\\ls1\\par\\trowd\\cellx1000\\pard\\intbl\\ls1 x\\cell\\row\\pard\\ls1 y}", at);
  EXPECT_EQ(Flow(frame->begin(), frame->end()), "in ~[x]~y");
  // The last '|' is followed by the empty paragraph that Qt keeps after the frame.
  EXPECT_EQ(ListItems(framed), "a|in =1.|x=2.|y=3.|");

  // Damaged bytes that once made the reader add a paragraph to a list the
  // document had deleted.
  const QByteArray damaged = QByteArray::fromBase64(
      "e1xydGYxXGFuc2l7XGNvbG9ydGJsO1xyZWQyNTVcZ3JlZW4wXGJsdWUwO31iZWZvcmVccGFyDQpc"
      "dHJvd2RcdHJnYXBoMTA4XHRybGVmdC0xMDhcdHJxY1xjbGJyZHJ0XGJyZHJzXGJyZHJ3MTBcY2xi"
      "cmRyYlyHAAAAAAAAAHJkcnczMFxicmRyY2YxXGNsdmVydGFsY1xjZWxseDEwMDBcY2xjYnBhdDFc"
      "Y2VsbHgyNTAwDQpccGFyZFxpbnRibHtcYiBvbi5lfVxjZWxsXHBhcmRcaW50YjFsXGxzMDggdHdv"
      "XHBhciBtb3JlXGNlbGxccm93DQpcdHJvd2RcdHIAAAAAAAAAbGVmdDUwMFxjZWxseDI1MDBccGFy"
      "ZFxpbnRibCB3aWRlXGNlbGxccm93XHBhcmQgYWZ0ZXJ9");
  // Guards the long literal: a character lost in editing would change the damage and leave the
  // rest of the test checking something else.
  ASSERT_EQ(damaged.size(), 318);
  auto doc = Read(damaged);
  std::string text = Structure(*doc);
  // The expected text is a C string, which would end at its first NUL, so the NULs are made
  // visible before comparing.
  std::replace(text.begin(), text.end(), '\0', '@');  // the bytes hold NULs
  // Control words broken by the damage turn up as text, and the rows come apart into two tables,
  // but "before", "more", "wide" and "after" are all still there.
  EXPECT_EQ(text, "before~[@@@@@@@rdrw30on.e|]~ltwo~more~[|/@@@@@@@left500wide]~after");
  EXPECT_EQ(Structure(*Read(Write(*doc))), Structure(*doc));
}

}  // namespace rtf_test
