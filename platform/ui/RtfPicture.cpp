// Decoding RTF pictures for display, with bounds on what bad data may ask for.
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QAbstractTextDocumentLayout>
#include <QPixmap>
#include <QPointer>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "ui/PictureBudget.h"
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

namespace {
// A reader of the picture's bytes when they are of a kind drawn and their
// header gives a size within the limits.
bool OpenPicture(const QByteArray& kind, QByteArray& data, QBuffer& buffer, QImageReader& reader, QSize* pSize) {
  if (kind == "dib") data = DibAsBmpFile(data);
  if (data.isEmpty() || (kind != "png" && kind != "jpeg" && kind != "dib")) return false;
  // Data that is plainly not of its kind is not handed to the image readers.
  if ((kind == "png" && !data.startsWith("\x89PNG")) || (kind == "jpeg" && !data.startsWith("\xFF\xD8"))) return false;
  buffer.setBuffer(&data);
  buffer.open(QIODevice::ReadOnly);
  reader.setDevice(&buffer);
  reader.setFormat(kind == "dib" ? QByteArray("bmp") : kind);
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide ||
      qint64(size.width()) * size.height() > kMaxPixels)
    return false;
  *pSize = size;
  return true;
}
}  // namespace

QSize AfxRtfPictureSize(const QByteArray& kind, const QByteArray& bytes) {
  QByteArray data = bytes;
  QBuffer buffer;
  QImageReader reader;
  QSize size;
  return OpenPicture(kind, data, buffer, reader, &size) ? size : QSize();
}

QImage AfxDecodeRtfPicture(const QByteArray& kind, const QByteArray& bytes) {
  QByteArray data = bytes;
  QBuffer buffer;
  QImageReader reader;
  QSize size;
  if (!OpenPicture(kind, data, buffer, reader, &size)) return {};
  // What is kept makes room for the pixels decoded, in the reader's format
  // or at 32 bits a pixel, which readers widen some formats to.
  const QImage::Format format = reader.imageFormat();
  const int nBits = std::max(32, format == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(format).bitsPerPixel());
  CPictureBudget::MakeRoom(qint64(size.width()) * size.height() * nBits / 8);
  reader.setAllocationLimit(kMaxDecodedMb);
  QImage image;
  if (!reader.read(&image)) return {};
  return image;
}

namespace {
// The document's pictures laid out at the size their format gives, and
// drawn from the pixels it keeps: laying out a document decodes no
// picture, and drawing one copies none.
class CRtfPictureObjects : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

public:
  explicit CRtfPictureObjects(QObject* parent) : QObject(parent) {}
  QSizeF intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) override {
    const QTextImageFormat f = format.toImageFormat();
    QSizeF size(f.width(), f.height());
    if (!f.hasProperty(QTextFormat::ImageWidth) || !f.hasProperty(QTextFormat::ImageHeight)) {
      // An image that came in otherwise: its own size where the format gives none.
      const QSizeF own = Image(doc, f).size();
      const double aspect = own.height() > 0 ? own.width() / own.height() : 1;
      if (!f.hasProperty(QTextFormat::ImageWidth)) size.setWidth(f.hasProperty(QTextFormat::ImageHeight) ? size.height() * aspect : own.width());
      if (!f.hasProperty(QTextFormat::ImageHeight)) size.setHeight(aspect > 0 ? size.width() / aspect : own.height());
    }
    return size;
  }
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int, const QTextFormat& format) override {
    painter->drawImage(rect, Image(doc, format.toImageFormat()));
  }

private:
  static QImage Image(QTextDocument* doc, const QTextImageFormat& f) {
    const QVariant v = doc->resource(QTextDocument::ImageResource, QUrl(f.name()));
    QImage image = v.userType() == QMetaType::QPixmap ? v.value<QPixmap>().toImage() : v.value<QImage>();
    return image.isNull() ? AfxRtfPlaceholder() : image;
  }
};

// The pictures of one document by name: their bytes, and their pixels at
// the size kept while the program's picture budget holds them. A document
// of many large pictures keeps the pixels of those shown last, and decodes
// the others again when they show.
class CRtfPictures : public QObject {
public:
  explicit CRtfPictures(QTextDocument* doc) : QObject(doc) {
    doc->documentLayout()->registerHandler(QTextFormat::ImageObject, new CRtfPictureObjects(this));
    QPointer<CRtfPictures> self(this);
    doc->setResourceProvider([self](const QUrl& url) { return self ? self->Image(url.toString()) : QVariant(); });
  }
  ~CRtfPictures() override {
    for (auto& [name, p] : m_pictures) CPictureBudget::Forget(p.get());
  }
  void Add(const QString& name, const QByteArray& kind, const QByteArray& bytes, QSize keep) {
    auto& p = m_pictures[name];
    if (!p) p = std::make_unique<CPicture>(CPicture{kind, bytes, keep, {}, false});
  }

private:
  struct CPicture {
    QByteArray kind, bytes;
    QSize keep;
    QImage image;  // null: not decoded, or let go
    bool bFailed;
  };
  QVariant Image(const QString& name) {
    const auto it = m_pictures.find(name);
    if (it == m_pictures.end()) return {};
    CPicture* p = it->second.get();
    if (!p->image.isNull()) {
      CPictureBudget::Used(p);
      return p->image;
    }
    if (p->bFailed) return AfxRtfPlaceholder();
    QImage image = AfxDecodeRtfPicture(p->kind, p->bytes);
    if (image.isNull()) {
      p->bFailed = true;
      return AfxRtfPlaceholder();
    }
    if (qint64(p->keep.width()) * p->keep.height() < qint64(image.width()) * image.height())
      image = image.scaled(p->keep, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // In the format painting takes as it is, not copied at every paint.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // Past the whole budget the pixels serve this paint only.
    p->image = image;
    if (!CPictureBudget::Keep(p, image.sizeInBytes(), [p] { p->image = QImage(); })) p->image = QImage();
    return image;
  }
  std::unordered_map<QString, std::unique_ptr<CPicture>> m_pictures;
};
}  // namespace

void AfxKeepRtfPicture(QTextDocument* doc, const QString& name, const QByteArray& kind, const QByteArray& bytes,
                       QSize keep) {
  CRtfPictures* pictures = nullptr;
  for (QObject* child : doc->children())
    if ((pictures = dynamic_cast<CRtfPictures*>(child))) break;
  if (!pictures) pictures = new CRtfPictures(doc);
  pictures->Add(name, kind, bytes, keep);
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

#include "RtfPicture.moc"
