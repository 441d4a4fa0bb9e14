// Decoding RTF pictures for display, with bounds on what bad data may ask for.
#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <cstring>

#include "ui/RtfPicture.h"

namespace {
// Larger pictures are kept but not drawn: a picture in a value is rarely
// bigger, and a few bytes of compressed data must not ask for gigabytes.
// The limits are a form's picture object's: pixels, and what the reader may
// take to decode them in their own format.
constexpr int kMaxSide = 16384;
constexpr qint64 kMaxPixels = 16LL << 20;
constexpr int kMaxDecodedMb = 80;

quint32 Le32(const QByteArray& b, int at) {
  quint32 v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
  return v;
}
void PutLe32(QByteArray& b, quint32 v) {
  for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF);
}

// A device-independent bitmap in RTF lacks the file header that image
// readers expect; the header only needs the offset of the pixel bits.
QByteArray DibAsBmpFile(const QByteArray& dib) {
  if (dib.size() < 40) return {};
  quint32 headerSize = Le32(dib, 0);
  if (headerSize < 40 || headerSize > 256 || headerSize > quint32(dib.size())) return {};
  quint32 bitCount = quint8(dib[14]) | (quint32(quint8(dib[15])) << 8);
  quint32 compression = Le32(dib, 16);
  quint32 colorsUsed = Le32(dib, 32);
  if (colorsUsed > 256) return {};
  quint32 palette = colorsUsed ? colorsUsed : (bitCount <= 8 ? 1u << bitCount : 0);
  quint32 offset = 14 + headerSize + palette * 4 + (compression == 3 && headerSize == 40 ? 12 : 0);
  QByteArray file = "BM";
  PutLe32(file, quint32(14 + dib.size()));
  PutLe32(file, 0);
  PutLe32(file, offset);
  return file + dib;
}
}  // namespace

QImage AfxDecodeRtfPicture(const QByteArray& kind, const QByteArray& bytes) {
  QByteArray data = kind == "dib" ? DibAsBmpFile(bytes) : bytes;
  if (data.isEmpty() || (kind != "png" && kind != "jpeg" && kind != "dib")) return {};
  // Data that is plainly not of its kind is not handed to the image readers.
  if ((kind == "png" && !data.startsWith("\x89PNG")) || (kind == "jpeg" && !data.startsWith("\xFF\xD8"))) return {};
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, kind == "dib" ? QByteArray("bmp") : kind);
  QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide ||
      qint64(size.width()) * size.height() > kMaxPixels)
    return {};
  reader.setAllocationLimit(kMaxDecodedMb);
  QImage image;
  if (!reader.read(&image)) return {};
  return image;
}

QImage AfxRtfPlaceholder() {
  QImage box(32, 32, QImage::Format_ARGB32);
  box.fill(QColor(240, 240, 240));
  QPainter p(&box);
  p.setPen(QColor(128, 128, 128));
  p.drawRect(0, 0, 31, 31);
  p.drawLine(0, 0, 31, 31);
  p.drawLine(0, 31, 31, 0);
  return box;
}
