// COmbrel: the five picture formats through Qt's image readers; drawing
// through a memory DC, so that the device context's mapping, clipping and
// raster operation apply as to any bitmap.
#include "ombrel/Ombrel.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <vector>

#include "ui/DC.h"
#include "ui/GdiObject.h"
#include "ui/PictureBudget.h"
#include "ui/WinGdi.h"

// The picture's bytes and size; its pixels are kept within the program's
// picture budget, and decoded again from the bytes when they were let go.
struct COmbrel::Data {
  QByteArray bytes;
  int nFormat = OMBREL_FORMAT_NONE;
  QSize size{0, 0};
  QImage image;  // ARGB32 premultiplied when it has transparency, else RGB32; null when let go

  ~Data() { CPictureBudget::Forget(this); }
  // The pixels, decoded again when the budget let them go; null when they
  // will not decode. A picture larger than the whole budget is not kept:
  // the caller's copy (sharing the pixels) is the only one.
  QImage Pixels();
  // The pixels decoded now enter the budget, or are let go past it.
  void Keep() {
    Data* pData = this;
    if (!CPictureBudget::Keep(pData, image.sizeInBytes(), [pData] { pData->image = QImage(); })) image = QImage();
  }
};

namespace {

int SniffPictureFormat(const QByteArray& b) {
  auto at = [&](int i) { return i < b.size() ? uchar(b[i]) : 0; };
  if (b.startsWith("BM")) return OMBREL_FORMAT_BMP;
  if (b.startsWith("\x89PNG\r\n\x1a\n")) return OMBREL_FORMAT_PNG;
  if (at(0) == 0xFF && at(1) == 0xD8 && at(2) == 0xFF) return OMBREL_FORMAT_JPG;
  // Icon directory: reserved 0, type 1 (icon) or 2 (cursor), at least one image.
  if (b.size() >= 6 && at(0) == 0 && at(1) == 0 && at(3) == 0 && (at(4) || at(5))) {
    if (at(2) == 1) return OMBREL_FORMAT_ICO;
    if (at(2) == 2) return OMBREL_FORMAT_CUR;
  }
  return OMBREL_FORMAT_NONE;
}

int FormatOfReadFormat(int nRead) {
  switch (nRead) {
    case OMBREL_READ_BMP: return OMBREL_FORMAT_BMP;
    case OMBREL_READ_PNG: return OMBREL_FORMAT_PNG;
    case OMBREL_READ_JPG: return OMBREL_FORMAT_JPG;
    case OMBREL_READ_ICO: return OMBREL_FORMAT_ICO;
    case OMBREL_READ_CUR: return OMBREL_FORMAT_CUR;
    default: return OMBREL_FORMAT_NONE;
  }
}

const char* QtFormatName(int nFormat) {
  switch (nFormat) {
    case OMBREL_FORMAT_BMP: return "bmp";
    case OMBREL_FORMAT_JPG: return "jpeg";
    case OMBREL_FORMAT_PNG: return "png";
    case OMBREL_FORMAT_ICO: return "ico";
    case OMBREL_FORMAT_CUR: return "cur";
    default: return "";
  }
}

// The most a picture may take decoded (in its own format, 8 bytes a pixel
// at 16 bits a channel) and its most pixels, as a form's picture object
// has them: a few kilobytes of value must not ask for gigabytes.
constexpr qint64 kMaxPictureBytes = 80LL << 20;
constexpr qint64 kMaxPicturePixels = 16LL << 20;

// The picture in bytes of a known format; an icon file's largest image.
QImage DecodePicture(QByteArray& bytes, int nFormat) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, QtFormatName(nFormat));
  reader.setDecideFormatFromContent(false);
  reader.setAutoTransform(true);
  reader.setAllocationLimit(int(kMaxPictureBytes >> 20));
  const QSize size = reader.size();
  if (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels) return QImage();
  // What other pictures keep makes room for the pixels decoded, in the
  // reader's format or at 32 bits a pixel, which it widens some formats to.
  if (size.isValid()) {
    const QImage::Format format = reader.imageFormat();
    const int nBits = std::max(32, format == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(format).bitsPerPixel());
    CPictureBudget::MakeRoom(qint64(size.width()) * size.height() * nBits / 8);
  }
  QImage best;
  int count = std::max(1, reader.imageCount());
  // An icon directory holds 16 bytes an image after its 6: a damaged one
  // may claim thousands its bytes cannot hold, each sought and read in vain.
  if (nFormat == OMBREL_FORMAT_ICO || nFormat == OMBREL_FORMAT_CUR)
    count = int(std::clamp<qint64>((qint64(bytes.size()) - 6) / 16, 1, count));
  for (int i = 0; i < count; ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    QImage img = reader.read();
    if (img.isNull()) continue;
    if (best.isNull() || qint64(img.width()) * img.height() > qint64(best.width()) * best.height() ||
        (img.size() == best.size() && img.depth() > best.depth()))
      best = img;
  }
  if (best.isNull() || best.width() > 0xFFFF || best.height() > 0xFFFF ||
      qint64(best.width()) * best.height() > kMaxPicturePixels)
    return QImage();
  // Converted where the pixels lie when the new format takes no more room.
  best.convertTo(best.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  return best;
}

// The pixels in part of src scaled to size by the GDI stretch mode.
// Enlarging repeats pixels (HALFTONE interpolates); shrinking merges the
// source pixels that fall on one destination pixel by the mode. Only the
// part is made: a picture stretched over a huge control costs what shows.
QImage ScaleByStretchMode(const QImage& src, QSize size, const QRect& part, int nMode) {
  bool shrinkX = size.width() < src.width(), shrinkY = size.height() < src.height();
  if (src.size() == size || nMode == HALFTONE || nMode == COLORONCOLOR || (!shrinkX && !shrinkY) ||
      (nMode != BLACKONWHITE && nMode != WHITEONBLACK))
    return AfxScaledPart(src, size, part, nMode == HALFTONE);
  const QRect want = part & QRect(QPoint(0, 0), size);
  const bool keepDark = nMode == BLACKONWHITE;
  QImage out(want.size(), src.format());
  const int sw = src.width(), sh = src.height(), dw = size.width(), dh = size.height();
  for (int dy = want.top(); dy <= want.bottom(); ++dy) {
    int y0 = int(qint64(dy) * sh / dh), y1 = std::max(y0 + 1, int(qint64(dy + 1) * sh / dh));
    if (!shrinkY) y1 = y0 + 1;
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(dy - want.top()));
    for (int dx = want.left(); dx <= want.right(); ++dx) {
      int x0 = int(qint64(dx) * sw / dw), x1 = std::max(x0 + 1, int(qint64(dx + 1) * sw / dw));
      if (!shrinkX) x1 = x0 + 1;
      int a = keepDark ? 255 : 0, r = a, g = a, b = a;
      int alpha = keepDark ? 255 : 0;
      for (int y = y0; y < y1 && y < sh; ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = x0; x < x1 && x < sw; ++x) {
          QRgb p = s[x];
          if (keepDark) {
            r = std::min(r, qRed(p)); g = std::min(g, qGreen(p)); b = std::min(b, qBlue(p));
            alpha = std::min(alpha, qAlpha(p));
          } else {
            r = std::max(r, qRed(p)); g = std::max(g, qGreen(p)); b = std::max(b, qBlue(p));
            alpha = std::max(alpha, qAlpha(p));
          }
        }
      }
      if (src.format() == QImage::Format_ARGB32_Premultiplied) {
        r = std::min(r, alpha); g = std::min(g, alpha); b = std::min(b, alpha);
      } else {
        alpha = 255;
      }
      line[dx - want.left()] = qRgba(r, g, b, alpha);
    }
  }
  return out;
}

// Clamps a source rectangle to the picture; -1 sizes run to its edges.
QRect SourceRect(const QSize& size, int x, int y, int w, int h) {
  if (w < 0) w = size.width() - x;
  if (h < 0) h = size.height() - y;
  return QRect(x, y, w, h).intersected(QRect(QPoint(0, 0), size));
}

}  // namespace

QImage COmbrel::Data::Pixels() {
  if (!image.isNull()) {
    CPictureBudget::Used(this);
    return image;
  }
  if (bytes.isEmpty()) return image;
  QImage decoded = DecodePicture(bytes, nFormat);
  if (decoded.size() != size) return QImage();
  image = decoded;
  Keep();
  return decoded;
}

COmbrel::COmbrel() : m_d(std::make_unique<Data>()) {}
COmbrel::~COmbrel() = default;

int COmbrel::ReadFile(LPCTSTR lpszPath, int nReadFormat) {
  CPictureBudget::Forget(m_d.get());
  m_d->bytes.clear();
  m_d->nFormat = OMBREL_FORMAT_NONE;
  m_d->size = QSize(0, 0);
  m_d->image = QImage();
  m_nFormat = OMBREL_FORMAT_NONE;
  if (!lpszPath || !*lpszPath) return 0;
  QFile file(QString::fromUtf8(lpszPath));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  QByteArray bytes = file.readAll();
  int nFormat = SniffPictureFormat(bytes);
  if (nFormat == OMBREL_FORMAT_NONE) return 0;
  if (nReadFormat != OMBREL_READ_AUTO && FormatOfReadFormat(nReadFormat) != nFormat) return 0;
  QImage image = DecodePicture(bytes, nFormat);
  if (image.isNull()) return 0;
  m_d->bytes = std::move(bytes);
  m_d->nFormat = nFormat;
  m_d->size = image.size();
  m_d->image = std::move(image);
  m_d->Keep();
  m_nFormat = nFormat;
  return 1;
}

WORD COmbrel::GetWidth() const { return WORD(m_d->size.width()); }
WORD COmbrel::GetHeight() const { return WORD(m_d->size.height()); }

BOOL COmbrel::Draw(CDC* pDC, int x, int y, int nWidth, int nHeight, int xSrc, int ySrc) {
  QRect src = SourceRect(m_d->size, xSrc, ySrc, nWidth, nHeight);
  if (src.isEmpty()) return !m_d->size.isEmpty();
  return DrawStretch(pDC, x, y, src.width(), src.height(), src.x(), src.y(), src.width(), src.height());
}

BOOL COmbrel::DrawStretch(CDC* pDC, int x, int y, int nWidth, int nHeight, int xSrc, int ySrc, int nSrcWidth,
                          int nSrcHeight) {
  if (!pDC || !pDC->GetSafeHdc() || m_d->size.isEmpty()) return FALSE;
  QRect src = SourceRect(m_d->size, xSrc, ySrc, nSrcWidth, nSrcHeight);
  if (src.isEmpty()) return TRUE;
  if (nWidth < 0) nWidth = src.width();
  if (nHeight < 0) nHeight = src.height();
  if (nWidth == 0 || nHeight == 0) return TRUE;
  // Only the part of the destination that can be painted is made.
  CRect shown;
  if (pDC->GetClipBox(&shown) == ERROR) return FALSE;
  const CRect whole(x, y, x + nWidth, y + nHeight);
  if (!shown.IntersectRect(&shown, &whole)) return TRUE;
  const QImage image = m_d->Pixels();
  if (image.isNull()) return FALSE;
  // The source part read where it lies: no copy of the picture a paint.
  const QImage source = src == image.rect() ? image
                                            : QImage(image.constScanLine(src.top()) + qsizetype(src.left()) * 4,
                                                     src.width(), src.height(), image.bytesPerLine(), image.format());
  const QImage part = ScaleByStretchMode(source, QSize(nWidth, nHeight),
                                         QRect(shown.left - x, shown.top - y, shown.Width(), shown.Height()), m_nStretchMode);
  const int w = shown.Width(), h = shown.Height();

  CDC mem;
  CBitmap bitmap;
  if (!mem.CreateCompatibleDC(pDC) || !bitmap.CreateBitmap(w, h, 1, 32, nullptr)) return FALSE;
  CBitmap* pOld = mem.SelectObject(&bitmap);
  QImage pixels(w, h, QImage::Format_RGB32);
  if (part.hasAlphaChannel()) {
    // Transparent pixels must leave the destination alone: over a copy of
    // it for SRCCOPY, over black (which XOR leaves unchanged) for SRCINVERT.
    pixels.fill(Qt::black);
    if (m_dwRop == SRCCOPY && mem.BitBlt(0, 0, w, h, pDC, shown.left, shown.top, SRCCOPY))
      bitmap.GetBitmapBits(DWORD(pixels.sizeInBytes()), pixels.bits());
    QPainter painter(&pixels);
    painter.drawImage(0, 0, part);
  } else {
    pixels = part.convertToFormat(QImage::Format_RGB32);
  }
  bitmap.SetBitmapBits(DWORD(pixels.sizeInBytes()), pixels.constBits());
  BOOL ok = pDC->BitBlt(shown.left, shown.top, w, h, &mem, 0, 0, m_dwRop);
  mem.SelectObject(pOld);
  return ok;
}
