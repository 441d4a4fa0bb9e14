// The picture library read and drawn: every format from its bytes whatever
// the file is called, the read format's filter, natural-size and stretched
// drawing with the stretch modes and raster operations, checked on pixels.
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <optional>

#include "../PeakMemory.h"
#include "UiTest.h"
#include "ombrel/Ombrel.h"

namespace ombrel_test {

constexpr COLORREF kBack = RGB(10, 200, 30);

// A picture of four quadrants: red, green / blue, white.
QImage Quadrants(int w, int h, bool alphaCorner = false) {
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool right = x >= w / 2, bottom = y >= h / 2;
      QRgb c = !bottom ? (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0)) : (right ? qRgb(255, 255, 255) : qRgb(0, 0, 255));
      img.setPixel(x, y, c);
    }
  if (alphaCorner) img.setPixel(0, 0, qRgba(0, 0, 0, 0));
  return img;
}

// An icon file's bytes turned into a cursor file's (the directory's type
// word 2; the hot spot stands where the icon keeps planes and bit count).
QByteArray AsCursor(QByteArray ico) {
  ico[2] = 2;
  ico[10] = 1;  // hot spot (1, 1)
  ico[11] = 0;
  ico[12] = 1;
  ico[13] = 0;
  return ico;
}

class OmbrelTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    m_dc.CreateCompatibleDC(nullptr);
    m_bmp.CreateCompatibleBitmap(&m_dc, 64, 48);
    m_old = m_dc.SelectObject(&m_bmp);
    m_dc.FillSolidRect(0, 0, 64, 48, kBack);
  }
  void TearDown() override {
    m_dc.SelectObject(m_old);
    UiTest::TearDown();
  }
  // Writes the picture in a Qt format under a name that says nothing of it.
  CString Write(const QImage& img, const char* qtFormat, const char* name) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buf, qtFormat, qtFormat == QByteArray("jpeg") ? 100 : -1));
    return WriteBytes(bytes, name);
  }
  CString WriteBytes(const QByteArray& bytes, const char* name) {
    QString path = m_dir.filePath(QString::fromUtf8(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return CString(path.toUtf8().constData());
  }
  QByteArray Bytes(const QImage& img, const char* qtFormat) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, qtFormat);
    return bytes;
  }
  COLORREF At(int x, int y) { return m_dc.GetPixel(x, y); }

  QTemporaryDir m_dir;
  CDC m_dc;
  CBitmap m_bmp;
  CBitmap* m_old = nullptr;
};

bool Near(COLORREF a, COLORREF b, int tol = 24) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tol && std::abs(GetGValue(a) - GetGValue(b)) <= tol &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tol;
}

TEST_F(OmbrelTest, EveryFormatIsReadByItsBytesAndDrawnAtNaturalSize) {
  QImage pic = Quadrants(16, 12);
  QByteArray ico = Bytes(pic, "ico");
  struct Row {
    const char* name;
    CString path;
    int format;
    int readFormat;
  } rows[] = {
      {"bmp", Write(pic, "bmp", "p1.lob"), OMBREL_FORMAT_BMP, OMBREL_READ_BMP},
      {"jpeg", Write(pic, "jpeg", "p2.png"), OMBREL_FORMAT_JPG, OMBREL_READ_JPG},
      {"png", Write(pic, "png", "p3.bmp"), OMBREL_FORMAT_PNG, OMBREL_READ_PNG},
      {"ico", WriteBytes(ico, "p4.tmp"), OMBREL_FORMAT_ICO, OMBREL_READ_ICO},
      {"cur", WriteBytes(AsCursor(ico), "p5"), OMBREL_FORMAT_CUR, OMBREL_READ_CUR},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (int readFormat : {OMBREL_READ_AUTO, row.readFormat}) {
      COmbrel pic2;
      ASSERT_EQ(pic2.ReadFile(row.path, readFormat), 1);
      EXPECT_EQ(pic2.GetFormat(), row.format);
      EXPECT_EQ(pic2.GetWidth(), 16);
      EXPECT_EQ(pic2.GetHeight(), 12);
      m_dc.FillSolidRect(0, 0, 64, 48, kBack);
      ASSERT_TRUE(pic2.Draw(&m_dc, 4, 2));
      EXPECT_TRUE(Near(At(5, 3), RGB(255, 0, 0)));
      EXPECT_TRUE(Near(At(18, 3), RGB(0, 255, 0)));
      EXPECT_TRUE(Near(At(5, 12), RGB(0, 0, 255)));
      EXPECT_TRUE(Near(At(18, 12), RGB(255, 255, 255)));
      EXPECT_EQ(At(20, 3), kBack);  // nothing beyond the picture
      EXPECT_EQ(At(5, 14), kBack);
    }
    // Any other read format refuses the file.
    COmbrel other;
    int wrong = row.readFormat == OMBREL_READ_PNG ? OMBREL_READ_BMP : OMBREL_READ_PNG;
    EXPECT_EQ(other.ReadFile(row.path, wrong), 0);
    EXPECT_EQ(other.GetFormat(), OMBREL_FORMAT_NONE);
  }
}

TEST_F(OmbrelTest, WhatIsNoPictureIsRefusedAndDropsTheLastOne) {
  COmbrel pic;
  ASSERT_EQ(pic.ReadFile(Write(Quadrants(8, 8), "png", "a.png")), 1);
  QByteArray truncated = Bytes(Quadrants(8, 8), "png").left(30);
  for (const CString& path : {WriteBytes("hello, world", "t.txt"), WriteBytes(truncated, "cut.png"),
                              WriteBytes(QByteArray("GIF89a\1\0\1\0", 10), "g.gif"), CString("/no/such/file.png"),
                              CString("")}) {
    SCOPED_TRACE(path.GetString());
    EXPECT_EQ(pic.ReadFile(path), 0);
    EXPECT_EQ(pic.GetFormat(), OMBREL_FORMAT_NONE);
    EXPECT_EQ(pic.GetWidth(), 0);
    EXPECT_FALSE(pic.Draw(&m_dc, 0, 0));
  }
}

TEST_F(OmbrelTest, PartsAndStretchingFollowTheSourceAndDestinationRectangles) {
  COmbrel pic;
  ASSERT_EQ(pic.ReadFile(Write(Quadrants(16, 12), "png", "q")), 1);
  // The lower right quadrant only, from its source point to the end.
  ASSERT_TRUE(pic.Draw(&m_dc, 0, 0, -1, -1, 8, 6));
  EXPECT_EQ(At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(At(7, 5), RGB(255, 255, 255));
  EXPECT_EQ(At(8, 0), kBack);
  EXPECT_EQ(At(0, 6), kBack);
  // Twice as large: each quadrant covers 16 x 12.
  m_dc.FillSolidRect(0, 0, 64, 48, kBack);
  ASSERT_TRUE(pic.DrawStretch(&m_dc, 0, 0, 32, 24));
  EXPECT_EQ(At(15, 11), RGB(255, 0, 0));
  EXPECT_EQ(At(16, 11), RGB(0, 255, 0));
  EXPECT_EQ(At(15, 12), RGB(0, 0, 255));
  EXPECT_EQ(At(31, 23), RGB(255, 255, 255));
  EXPECT_EQ(At(32, 23), kBack);
  // The left half stretched over the whole bitmap.
  ASSERT_TRUE(pic.DrawStretch(&m_dc, 0, 0, 64, 48, 0, 0, 8, -1));
  EXPECT_EQ(At(63, 0), RGB(255, 0, 0));
  EXPECT_EQ(At(63, 47), RGB(0, 0, 255));
}

TEST_F(OmbrelTest, StretchModesDecideWhatShrinkingKeeps) {
  // Black and white columns, shrunk to half their width.
  QImage stripes(16, 4, QImage::Format_RGB32);
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 4; ++y) stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  COmbrel pic;
  ASSERT_EQ(pic.ReadFile(Write(stripes, "bmp", "s")), 1);
  struct Row {
    BYTE mode;
    COLORREF expected;
  } rows[] = {{BLACKONWHITE, RGB(0, 0, 0)}, {WHITEONBLACK, RGB(255, 255, 255)}};
  for (const Row& row : rows) {
    pic.SetStretchMode(row.mode);
    m_dc.FillSolidRect(0, 0, 64, 48, kBack);
    ASSERT_TRUE(pic.DrawStretch(&m_dc, 0, 0, 8, 4));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(x, 1), row.expected) << int(row.mode) << " at " << x;
  }
  // Halftone averages to grey.
  pic.SetStretchMode(HALFTONE);
  ASSERT_TRUE(pic.DrawStretch(&m_dc, 0, 0, 8, 4));
  EXPECT_TRUE(Near(At(3, 1), RGB(128, 128, 128), 40));
}

// A picture stretched far beyond the bitmap (a huge control) draws the
// part that shows as the whole stretch puts it, whatever the stretch mode.
TEST_F(OmbrelTest, AStretchFarBeyondTheBitmapDrawsWhatShows) {
  COmbrel pic;
  ASSERT_EQ(pic.ReadFile(Write(Quadrants(16, 12), "png", "q")), 1);
  const COLORREF quadrant[2][2] = {{RGB(255, 0, 0), RGB(0, 255, 0)}, {RGB(0, 0, 255), RGB(255, 255, 255)}};
  const CPoint at(30000 - 32, 20000 - 24);
  ASSERT_TRUE(pic.DrawStretch(&m_dc, -at.x, -at.y, 60000, 40000));
  int differ = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) differ += At(x, y) != quadrant[at.y + y >= 20000][at.x + x >= 30000];
  EXPECT_EQ(differ, 0);
  // Black columns kept as they shrink across, stretched far down.
  QImage stripes(16, 4, QImage::Format_RGB32);
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 4; ++y) stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  ASSERT_EQ(pic.ReadFile(Write(stripes, "bmp", "s")), 1);
  pic.SetStretchMode(BLACKONWHITE);
  m_dc.FillSolidRect(0, 0, 64, 48, kBack);
  ASSERT_TRUE(pic.DrawStretch(&m_dc, 0, -50000, 8, 60000));
  for (int x = 0; x < 8; ++x) EXPECT_EQ(At(x, 40), RGB(0, 0, 0)) << x;
  EXPECT_EQ(At(8, 40), kBack);
}

// A value's picture is decoded within the limits a form's picture has (its
// pixels, and what they take in their own format), and a paint of part of
// it reads that part where it lies instead of copying it.
TEST_F(OmbrelTest, APictureIsDecodedWithinItsLimitsAndDrawnWithoutACopy) {
  // A header of 3,900 x 3,900 at 16 bits a channel: 116 MB to decode.
  QImage deep(16, 16, QImage::Format_RGBX64);
  deep.fill(Qt::white);
  QByteArray png = Bytes(deep, "png");
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = char(3900u >> (24 - 8 * i));
    png[20 + i] = char(3900u >> (24 - 8 * i));
  }
  uint32_t crc = 0xFFFFFFFFu;
  for (int i = 12; i < 29; ++i) {
    crc ^= uchar(png[i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) png[29 + i] = char(crc >> (24 - 8 * i));
  const CString deepPath = WriteBytes(png, "deep");
  COmbrel pic;
  int nRead = -1;
  const std::optional<long> rise = PeakRiseKb([&] { nRead = pic.ReadFile(deepPath); });
  EXPECT_EQ(nRead, 0);
  if (rise) {
    EXPECT_LT(*rise, 16 * 1024);
  }
  // 2,000 x 2,000: 16 MB at 32 bits a pixel, drawn a part at a time.
  ASSERT_EQ(pic.ReadFile(Write(Quadrants(2000, 2000), "png", "large")), 1);
  const std::optional<long> paints = PeakRiseKb([&] {
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(pic.Draw(&m_dc, -980, -980, -1, -1, 10 + i, 10));
  });
  if (paints) {
    EXPECT_LT(*paints, 8 * 1024) << "a copy of the part drawn from takes 16 MB";
  }
  EXPECT_EQ(At(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(At(30, 30), RGB(255, 255, 255));
}

TEST_F(OmbrelTest, InvertingDrawsTwiceBackToTheBackgroundAndTransparencyKeepsIt) {
  COmbrel pic;
  ASSERT_EQ(pic.ReadFile(WriteBytes(Bytes(Quadrants(16, 12, true), "ico"), "i")), 1);
  pic.SetROPMode(SRCINVERT);
  ASSERT_TRUE(pic.Draw(&m_dc, 0, 0));
  EXPECT_EQ(At(1, 1), RGB(255 ^ 10, 200, 30));
  EXPECT_EQ(At(0, 0), kBack);  // transparent: XOR with nothing
  ASSERT_TRUE(pic.DrawStretch(&m_dc, 0, 0, 16, 12));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(At(x, y), kBack) << x << "," << y;
  pic.SetROPMode(SRCCOPY);
  ASSERT_TRUE(pic.DrawStretch(&m_dc, 0, 0, 32, 24));
  EXPECT_EQ(At(0, 0), kBack);
  EXPECT_EQ(At(1, 1), kBack);  // the transparent pixel stretched to 2 x 2
  EXPECT_EQ(At(2, 2), RGB(255, 0, 0));
}

TEST_F(OmbrelTest, AnIconFileGivesItsLargestImage) {
  // Two images in one directory: 8 x 8 first, 20 x 20 second.
  QByteArray small = Bytes(Quadrants(8, 8), "ico"), large = Bytes(Quadrants(20, 20), "ico");
  auto u32 = [](const QByteArray& b, int at) {
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16 |
           quint32(uchar(b[at + 3])) << 24;
  };
  QByteArray imgSmall = small.mid(int(u32(small, 18)), int(u32(small, 14)));
  QByteArray imgLarge = large.mid(int(u32(large, 18)), int(u32(large, 14)));
  QByteArray both("\0\0\1\0\2\0", 6);
  auto entry = [&](const QByteArray& one, quint32 offset) {
    QByteArray e = one.mid(6, 16);
    for (int i = 0; i < 4; ++i) e[12 + i] = char((offset >> (8 * i)) & 0xFF);
    return e;
  };
  both += entry(small, 6 + 32);
  both += entry(large, 6 + 32 + quint32(imgSmall.size()));
  both += imgSmall + imgLarge;
  COmbrel pic;
  ASSERT_EQ(pic.ReadFile(WriteBytes(both, "two.ico")), 1);
  EXPECT_EQ(pic.GetWidth(), 20);
  EXPECT_EQ(pic.GetHeight(), 20);
}

TEST_F(OmbrelTest, AnIconDirectoryClaimingMoreImagesThanItsBytesHoldIsReadWithinThem) {
  QByteArray ico = Bytes(Quadrants(8, 8), "ico");
  ico[4] = char(0xFF);  // 65,535 images
  ico[5] = char(0xFF);
  static int messages;
  messages = 0;
  const QtMessageHandler was = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) { ++messages; });
  COmbrel pic;
  const int read = pic.ReadFile(WriteBytes(ico, "many.ico"));
  qInstallMessageHandler(was);
  ASSERT_EQ(read, 1);
  EXPECT_EQ(pic.GetWidth(), 8);
  // What the bytes cannot hold is not sought: a few complaints, not one per claimed image.
  EXPECT_LE(messages, ico.size() / 16);
}

}  // namespace ombrel_test
