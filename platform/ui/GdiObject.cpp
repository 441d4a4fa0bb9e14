// GDI objects over Qt values: pens, brushes, fonts (LOGFONT to QFont, with
// the faces the system names mapped to the desktop's fonts), bitmaps as RGB32
// images, regions as QRegion.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/GdiData.h"
#include "ui/WndState.h"
#include "ui/DC.h"
#include "ui/Wnd.h"
#include "win32/Resources.h"

// Keeps pens, brushes, fonts, bitmaps and regions as heap records and offers them through
// Win32-style handle functions and the CGdiObject classes. A handle is the address of its CGdiData
// and counts as valid while LiveGdiObjects holds it, which AfxGdiData checks. The creation
// functions fill a record and register it, and the class methods then pass the handle to Attach,
// which enters the object in Owners. That entry decides who deletes: an object holding a stock
// handle, or a wrapper made by FromHandle, has none, so its destructor leaves the handle alone.
// For drawing, AfxQFont and AfxQBrush turn the stored LOGFONT or LOGBRUSH into Qt values.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {
// The table of valid handles. Lookups compare the handle value and never dereference it, so a
// stale or foreign handle is simply not found.
std::unordered_map<HGDIOBJ, CGdiData*>& LiveGdiObjects() {
  // Never destroyed: handles stay valid until the process ends.
  static auto* map = new std::unordered_map<HGDIOBJ, CGdiData*>;
  return *map;
}
// Objects attached to handles, and wrappers made by FromHandle.
std::unordered_map<HGDIOBJ, CGdiObject*>& Owners() {
  // Never destroyed: handles stay valid until the process ends.
  static auto* map = new std::unordered_map<HGDIOBJ, CGdiObject*>;
  return *map;
}
// Objects FromHandle made for handles that had no owner. They belong to this table and are deleted
// by DropWrapper, not by whoever received the pointer.
std::unordered_map<HGDIOBJ, CGdiObject*>& Wrappers() {
  // Never destroyed: handles stay valid until the process ends.
  static auto* map = new std::unordered_map<HGDIOBJ, CGdiObject*>;
  return *map;
}
std::map<UINT, QByteArray>& BitmapResources() {
  // Never destroyed: handles stay valid until the process ends.
  static auto* map = new std::map<UINT, QByteArray>;
  return *map;
}

// Called when a handle dies or gains a real owner. Pointers that FromHandle returned earlier for
// this handle dangle afterwards.
void DropWrapper(HGDIOBJ h) {
  auto it = Wrappers().find(h);
  if (it == Wrappers().end()) return;
  CGdiObject* w = it->second;
  Wrappers().erase(it);
  // With the handle cleared, the destructor has nothing to look up or delete, so dropping a
  // wrapper leaves the GDI object itself alone.
  w->m_hObject = nullptr;
  delete w;
}

}  // namespace

CGdiData* AfxGdiData(HGDIOBJ h) {
  auto it = LiveGdiObjects().find(h);
  return it == LiveGdiObjects().end() ? nullptr : it->second;
}

// Takes ownership of data, which must come from new because DeleteObject frees it with delete. The
// address itself serves as the handle, so it can be handed out again for a later object once this
// one is deleted.
HGDIOBJ AfxNewGdiHandle(CGdiData* data) {
  HGDIOBJ h = data;
  LiveGdiObjects()[h] = data;
  return h;
}

void AfxMarkStockObject(HGDIOBJ h) {
  if (CGdiData* d = AfxGdiData(h)) d->stock = true;
}

// Returns FALSE for a handle that is not live, so a second delete of the same handle does no harm
// as long as its address has not been reused.
BOOL DeleteObject(HGDIOBJ ho) {
  CGdiData* d = AfxGdiData(ho);
  if (!d) return FALSE;
  // Stock objects are shared through GetStockObject's cache, so deleting one reports success and
  // leaves it in place.
  if (d->stock) return TRUE;
  // The order matters: DCs let go of the object while its record still exists, then the wrapper
  // goes, and only then are the table entry and the record removed. A wrapper left behind would be
  // found again by FromHandle if a new object received the same address.
  AfxForgetSelectedObject(ho);
  DropWrapper(ho);
  LiveGdiObjects().erase(ho);
  delete d;
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ h) {
  CGdiData* d = AfxGdiData(h);
  return d ? DWORD(d->type) : 0;
}

// Copies at most c bytes of the structure that fits the object's type and returns the number
// copied. A null pv asks for the size instead. Regions, like dead handles, give 0.
int GetObjectA(HANDLE h, int c, LPVOID pv) {
  CGdiData* d = AfxGdiData(h);
  if (!d) return 0;
  auto copy = [&](const void* src, int size) {
    if (!pv) return size;
    int n = std::min(c, size);
    std::memcpy(pv, src, size_t(n));
    return n;
  };
  switch (d->type) {
    case OBJ_PEN: return copy(&d->pen, sizeof(LOGPEN));
    case OBJ_BRUSH: return copy(&d->brush, sizeof(LOGBRUSH));
    case OBJ_FONT: return copy(&d->font, sizeof(LOGFONT));
    case OBJ_BITMAP: {
      BITMAP bm{};
      bm.bmWidth = d->image.width();
      bm.bmHeight = d->image.height();
      bm.bmPlanes = 1;
      bm.bmBitsPixel = WORD(d->bitsPixel);
      // Rows are counted in whole 16-bit words. A 1-bit bitmap 17 pixels wide gives (17 + 15) / 16
      // = 2 words, so 4 bytes; 5 pixels at 24 bits give (120 + 15) / 16 = 8 words, so 16 bytes.
      bm.bmWidthBytes = ((bm.bmWidth * bm.bmBitsPixel + 15) / 16) * 2;
      return copy(&bm, sizeof(BITMAP));
    }
    default: return 0;
  }
}

// ---- Creation ----
HPEN CreatePenIndirect(const LOGPEN* p) {
  auto* d = new CGdiData;
  d->type = OBJ_PEN;
  d->pen = *p;
  return static_cast<HPEN>(AfxNewGdiHandle(d));
}
HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
  LOGPEN lp{UINT(iStyle), POINT{cWidth, 0}, color};
  return CreatePenIndirect(&lp);
}
// Of the brush only the colour is kept, black when there is none. The custom dash array is
// ignored.
HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD, const DWORD*) {
  LOGPEN lp{UINT(iPenStyle), POINT{LONG(cWidth), 0}, plbrush ? plbrush->lbColor : 0};
  return CreatePenIndirect(&lp);
}
HBRUSH CreateBrushIndirect(const LOGBRUSH* b) {
  auto* d = new CGdiData;
  d->type = OBJ_BRUSH;
  d->brush = *b;
  return static_cast<HBRUSH>(AfxNewGdiHandle(d));
}
HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb{BS_SOLID, color, 0};
  return CreateBrushIndirect(&lb);
}
HBRUSH CreateHatchBrush(int iHatch, COLORREF color) {
  LOGBRUSH lb{BS_HATCHED, color, ULONG_PTR(iHatch)};
  return CreateBrushIndirect(&lb);
}
HBRUSH CreatePatternBrush(HBITMAP hbm) {
  CGdiData* bm = AfxGdiData(hbm);
  if (!bm) return nullptr;
  LOGBRUSH lb{BS_PATTERN, 0, 0};
  HBRUSH h = CreateBrushIndirect(&lb);
  // A deep copy, so the brush keeps its pattern when the bitmap is later drawn on or deleted.
  AfxGdiData(h)->pattern = bm->image.copy();
  return h;
}
HFONT CreateFontIndirectA(const LOGFONT* lplf) {
  if (!lplf) return nullptr;
  auto* d = new CGdiData;
  d->type = OBJ_FONT;
  d->font = *lplf;
  // The caller's face name may fill the whole array; forcing the last byte to NUL lets later
  // readers treat it as a C string.
  d->font.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(AfxNewGdiHandle(d));
}
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT, UINT nBitCount, const void* lpBits) {
  // The product is taken in 64 bits so that it cannot overflow before the check. The limit is
  // 268,435,456 pixels: 16384 by 16384 just passes, 20000 by 20000 does not.
  if (nWidth < 0 || nHeight < 0 || qint64(nWidth) * nHeight > (1 << 28)) return nullptr;
  auto* d = new CGdiData;
  d->type = OBJ_BITMAP;
  d->bitsPixel = nBitCount ? int(nBitCount) : 1;
  d->image = QImage(std::max(nWidth, 1), std::max(nHeight, 1), QImage::Format_RGB32);
  // A bitmap with a zero side still gets a live handle, but its image is null. The pixel copies
  // below and Get/SetBitmapBits test for that.
  if (nWidth == 0 || nHeight == 0) d->image = QImage();
  d->image.fill(nBitCount == 1 ? Qt::black : Qt::black);
  if (lpBits && nBitCount == 1 && !d->image.isNull()) {
    // Monochrome rows padded to 16 bits, 1 = white.
    const auto* bits = static_cast<const BYTE*>(lpBits);
    // For a width of 10 the stride is (25 / 16) * 2 = 2 bytes. Pixel 9 of a row is then in byte 1
    // under mask 0x80 >> 1 = 0x40, the leftmost pixel being the highest bit.
    int stride = ((nWidth + 15) / 16) * 2;
    for (int y = 0; y < nHeight; ++y)
      for (int x = 0; x < nWidth; ++x)
        d->image.setPixel(x, y, (bits[y * stride + x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFF : 0xFF000000);
  } else if (lpBits && nBitCount == 32 && !d->image.isNull()) {
    // RGB32 rows are four bytes a pixel with no padding, so the whole block is copied at once.
    // lpBits must hold width * height * 4 bytes, top row first.
    std::memcpy(d->image.bits(), lpBits, size_t(nWidth) * size_t(nHeight) * 4);
  }
  return static_cast<HBITMAP>(AfxNewGdiHandle(d));
}
// Takes the image by value and converts it to RGB32, the format the other bitmap functions here
// store. A null image gives a null handle.
HBITMAP AfxBitmapFromImage(QImage image) {
  if (image.isNull()) return nullptr;
  image.convertTo(QImage::Format_RGB32);
  auto* d = new CGdiData;
  d->type = OBJ_BITMAP;
  d->bitsPixel = 32;
  d->image = std::move(image);
  return static_cast<HBITMAP>(AfxNewGdiHandle(d));
}
// The DC is not consulted: the result is a 32-bit bitmap, black at first, whatever the device.
HBITMAP CreateCompatibleBitmap(HDC, int cx, int cy) {
  HBITMAP h = CreateBitmap(cx, cy, 1, 32, nullptr);
  return h;
}
HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  auto* d = new CGdiData;
  d->type = OBJ_REGION;
  // Win32 rectangles exclude their right and bottom edges while QRect's corner points are
  // included, hence the - 1. Corners 10,10 and 20,20 become 10..19 each way, 10 pixels a side.
  // Corners may come in either order; equal x or y values make the QRect invalid and the region
  // empty.
  QRect r = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
  d->region = r.isValid() ? QRegion(r) : QRegion();
  return static_cast<HRGN>(AfxNewGdiHandle(d));
}
HRGN CreateRectRgnIndirect(const RECT* r) { return CreateRectRgn(r->left, r->top, r->right, r->bottom); }
HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2) {
  // Makes an empty region first to get a registered record, whose region is then replaced.
  // CreatePolygonRgn and CRgn::CreateRoundRectRgn work the same way.
  HRGN h = CreateRectRgn(0, 0, 0, 0);
  AfxGdiData(h)->region = QRegion(QRect(x1, y1, x2 - x1, y2 - y1), QRegion::Ellipse);
  return h;
}
HRGN CreatePolygonRgn(const POINT* pts, int n, int mode) {
  HRGN h = CreateRectRgn(0, 0, 0, 0);
  QPolygon poly;
  for (int i = 0; i < n; ++i) poly << QPoint(pts[i].x, pts[i].y);
  AfxGdiData(h)->region = QRegion(poly, mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  return h;
}
// The Win32 classification of a region, by how many rectangles Qt needs to describe it. Callers
// return it as their result, so success is told from ERROR by this value.
static int RegionKind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
// The destination must already be a live region. It may also be one of the sources, since each
// result is complete before it is assigned. RGN_COPY does not look at b, which may then be null;
// CRgn::CopyRgn relies on this.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  CGdiData *d = AfxGdiData(dst), *ra = AfxGdiData(a), *rb = AfxGdiData(b);
  if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
  switch (mode) {
    case RGN_AND: d->region = ra->region.intersected(rb->region); break;
    case RGN_OR: d->region = ra->region.united(rb->region); break;
    case RGN_XOR: d->region = ra->region.xored(rb->region); break;
    case RGN_DIFF: d->region = ra->region.subtracted(rb->region); break;
    case RGN_COPY: d->region = ra->region; break;
    default: return ERROR;
  }
  return RegionKind(d->region);
}
BOOL PtInRegion(HRGN h, int x, int y) {
  CGdiData* d = AfxGdiData(h);
  return d && d->region.contains(QPoint(x, y));
}
// Fills r with exclusive right and bottom edges, the reverse of the - 1 in CreateRectRgn, so a
// region made from 10,10,20,20 gives those numbers back. An empty region gives all zeros; on ERROR
// r is left untouched.
int GetRgnBox(HRGN h, LPRECT r) {
  CGdiData* d = AfxGdiData(h);
  if (!d) return ERROR;
  QRect b = d->region.boundingRect();
  *r = d->region.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  return RegionKind(d->region);
}

// A copy of the bytes, kept with the other resources (win32/Resources.h).
BOOL AfxRegisterBitmapResource(UINT nID, const void* pData, UINT cbData) {
  if (!pData || !cbData) return FALSE;
  // This map owns the bytes, and the registered pointer leads into its entry, so the entry has to
  // stay unchanged while it is registered. Registering an id again replaces the bytes and then
  // passes on the new pointer.
  QByteArray& kept = BitmapResources()[nID];
  kept = QByteArray(static_cast<const char*>(pData), int(cbData));
  RegisterResourceData("BITMAP", nID, kept.constData(), size_t(kept.size()));
  return TRUE;
}
// Decodes whatever image format Qt recognises in the resource's bytes. The result is null when the
// resource is not found or cannot be decoded.
HBITMAP LoadBitmapA(HINSTANCE, LPCSTR name) {
  std::string_view bytes;
  if (!FindResourceData("BITMAP", name, bytes)) return nullptr;
  QImage img;
  if (!img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()))) return nullptr;
  HBITMAP h = CreateBitmap(img.width(), img.height(), 1, 32, nullptr);
  CGdiData* d = AfxGdiData(h);
  d->image = img.convertToFormat(QImage::Format_RGB32);
  // The pixels are held as RGB32 whatever the source; this is the depth GetObject reports. Images
  // of up to 8 bits keep their own depth, deeper ones are reported as 24.
  d->bitsPixel = img.depth() <= 8 ? img.depth() : 24;
  return h;
}

namespace {
// Builds a new object on each call; GetStockObject is what makes it one per index. An unknown
// index gives null and is not marked.
HGDIOBJ MakeStock(int i) {
  HGDIOBJ h = nullptr;
  switch (i) {
    case WHITE_BRUSH: h = CreateSolidBrush(RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: h = CreateSolidBrush(RGB(192, 192, 192)); break;
    case GRAY_BRUSH: h = CreateSolidBrush(RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: h = CreateSolidBrush(RGB(64, 64, 64)); break;
    case BLACK_BRUSH: h = CreateSolidBrush(RGB(0, 0, 0)); break;
    case NULL_BRUSH: { LOGBRUSH lb{BS_NULL, 0, 0}; h = CreateBrushIndirect(&lb); break; }
    case WHITE_PEN: h = CreatePen(PS_SOLID, 0, RGB(255, 255, 255)); break;
    case BLACK_PEN: h = CreatePen(PS_SOLID, 0, RGB(0, 0, 0)); break;
    case NULL_PEN: h = CreatePen(PS_NULL, 0, 0); break;
    case OEM_FIXED_FONT: case ANSI_FIXED_FONT: case SYSTEM_FIXED_FONT: {
      LOGFONT lf{};
      lf.lfHeight = -12;
      lf.lfWeight = FW_NORMAL;
      lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      // BuildQFont maps this face to the desktop's monospace family.
      std::strcpy(lf.lfFaceName, "Courier");
      h = CreateFontIndirectA(&lf);
      break;
    }
    case ANSI_VAR_FONT: case SYSTEM_FONT: case DEVICE_DEFAULT_FONT: case DEFAULT_GUI_FONT: {
      LOGFONT lf;
      AfxGetMessageFont(&lf);
      if (i == SYSTEM_FONT) lf.lfWeight = FW_BOLD;
      h = CreateFontIndirectA(&lf);
      break;
    }
    case 18: /* DC_BRUSH */ h = CreateSolidBrush(RGB(255, 255, 255)); break;
    case 19: /* DC_PEN */ h = CreatePen(PS_SOLID, 0, 0); break;
    default: return nullptr;
  }
  // From here on DeleteObject leaves the handle alone, which the cache in GetStockObject depends
  // on.
  AfxMarkStockObject(h);
  return h;
}
}  // namespace

HGDIOBJ GetStockObject(int i) {
  static std::map<int, HGDIOBJ> stock;
  auto it = stock.find(i);
  if (it != stock.end()) return it->second;
  HGDIOBJ h = MakeStock(i);
  // Failures are not cached, so an unknown index is tried again on each call.
  if (h) stock[i] = h;
  return h;
}

// ---- Qt conversions ----
namespace {

QFont BuildQFont(const LOGFONT& lf);

}  // namespace

std::string AfxFontKey(const LOGFONT& lf) {
  // The numeric fields go in as raw bytes, so two fonts differing in any of them get separate
  // keys. The face is added only up to its NUL: what lies behind it in the array may be leftover
  // bytes and would split equal fonts into several entries.
  std::string key(reinterpret_cast<const char*>(&lf), offsetof(LOGFONT, lfFaceName));
  key.append(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  return key;
}

// A window, a device context and a font object each ask for the same few
// fonts again and again, and each answer costs font-configuration matches
// (whether the desktop has the face) and, for a cell height or a width, a
// font loaded at a probe size: each LOGFONT is turned into its Qt font once.
// The desktop's faces do not change while the program runs.
QFont AfxQFont(const LOGFONT& lf) {
  static std::mutex mutex;
  static std::unordered_map<std::string, QFont> made;
  const std::string key = AfxFontKey(lf);
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = made.find(key);
    if (it != made.end()) return it->second;
  }
  // Built outside the lock, so a slow font match does not hold up other threads. Two threads may
  // then build the same font; emplace keeps the first, and both get an equal result.
  QFont f = BuildQFont(lf);
  std::lock_guard<std::mutex> lock(mutex);
  // Bounded: a designer zooming through sizes makes new fonts without end.
  if (made.size() >= 512) made.clear();
  made.emplace(key, f);
  return f;
}

namespace {

QFont BuildQFont(const LOGFONT& lf) {
  QString face = QString::fromUtf8(lf.lfFaceName, int(strnlen(lf.lfFaceName, LF_FACESIZE)));
  QString family;
  static const char* const kSans[] = {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "System", "Tahoma",
                                      "Arial", "Helv", "Microsoft Sans Serif", "Segoe UI", "Verdana"};
  static const char* const kMono[] = {"Courier", "Courier New", "Fixedsys", "Terminal", "Lucida Console"};
  for (const char* n : kSans)
    if (face.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) family = QStringLiteral("sans-serif");
  for (const char* n : kMono)
    if (face.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) family = QStringLiteral("monospace");
  if (family.isEmpty()) {
    // Faces this desktop lacks (the old CJK system faces among them) fall
    // back by character set: Traditional Chinese text needs a TC face.
    if (face.isEmpty() || !QFontDatabase::hasFamily(face)) {
      // The Chinese, Japanese and Korean character sets count, and so does a face name written in
      // such characters, which begin around U+2E80. A fixed-pitch or FF_MODERN request overrides
      // the result with monospace below.
      bool cjk = lf.lfCharSet == CHINESEBIG5_CHARSET || lf.lfCharSet == GB2312_CHARSET ||
                 lf.lfCharSet == SHIFTJIS_CHARSET || lf.lfCharSet == HANGEUL_CHARSET;
      for (QChar c : face)
        if (c.unicode() >= 0x2E80) cjk = true;
      family = cjk ? QStringLiteral("Noto Sans CJK TC") : QStringLiteral("sans-serif");
      if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN)
        family = QStringLiteral("monospace");
    } else {
      family = face;
    }
  }
  QFont f(family);
  if (family == QLatin1String("sans-serif")) f.setStyleHint(QFont::SansSerif);
  if (family == QLatin1String("monospace")) f.setStyleHint(QFont::TypeWriter);
  // Chinese text in a Latin face falls back to the Traditional Chinese face.
  f.setFamilies({family, QStringLiteral("Noto Sans CJK TC")});
  // The pixel size for a zero height. A negative height is the character height itself, so -16
  // gives 16 pixels.
  int px = 12;
  if (lf.lfHeight < 0) {
    px = -lf.lfHeight;
  } else if (lf.lfHeight > 0) {
    // A positive height is the cell height (ascent + descent).
    QFont probe(f);
    probe.setPixelSize(100);
    QFontMetrics fm(probe);
    int cell = fm.ascent() + fm.descent();
    // The font is measured at 100 pixels and scaled back. If its cell there is 117, a height of 16
    // gives 1600 / 117 = 13 pixels, rounded down so that the cell does not outgrow the request,
    // with a minimum of 1.
    px = cell > 0 ? std::max(1, int(lf.lfHeight * 100 / cell)) : int(lf.lfHeight);
  }
  f.setPixelSize(std::max(px, 1));
  // Weight 0 means "don't care" and becomes normal, 400. Other values are brought into 100..900.
  int w = lf.lfWeight == 0 ? 400 : std::clamp(int(lf.lfWeight), 100, 900);
  f.setWeight(QFont::Weight(w));
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  if (lf.lfWidth > 0) {
    QFont probe(f);
    QFontMetrics fm(probe);
    int avg = fm.averageCharWidth();
    // The stretch is a percentage of the font's natural average width, measured at the final size
    // and weight. A width of 9 against an average of 6 gives 150. That is why this comes after the
    // size, weight and style are set.
    if (avg > 0) f.setStretch(std::clamp(int(lf.lfWidth * 100 / avg), 1, 4000));
  }
  if (lf.lfQuality == 3 /* NONANTIALIASED_QUALITY */) f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

}  // namespace

// Null, a record that is not a brush and a null brush all paint nothing, as does a pattern brush
// without an image. Hatch styles not listed become the diagonal cross.
QBrush AfxQBrush(const CGdiData* b) {
  if (!b || b->type != OBJ_BRUSH || b->brush.lbStyle == BS_NULL) return QBrush(Qt::NoBrush);
  QColor c(GetRValue(b->brush.lbColor), GetGValue(b->brush.lbColor), GetBValue(b->brush.lbColor));
  switch (b->brush.lbStyle) {
    case BS_HATCHED: {
      Qt::BrushStyle st = Qt::HorPattern;
      switch (b->brush.lbHatch) {
        case HS_HORIZONTAL: st = Qt::HorPattern; break;
        case HS_VERTICAL: st = Qt::VerPattern; break;
        case HS_FDIAGONAL: st = Qt::FDiagPattern; break;
        case HS_BDIAGONAL: st = Qt::BDiagPattern; break;
        case HS_CROSS: st = Qt::CrossPattern; break;
        default: st = Qt::DiagCrossPattern; break;
      }
      return QBrush(c, st);
    }
    case BS_PATTERN:
      return b->pattern.isNull() ? QBrush(Qt::NoBrush) : QBrush(b->pattern);
    default:
      return QBrush(c);
  }
}

// ---- CGdiObject and kin ----
CGdiObject::~CGdiObject() {
  if (m_hObject) {
    HGDIOBJ h = m_hObject;
    auto it = Owners().find(h);
    // Only the object registered as owner deletes the handle. The entry is removed first, so no
    // lookup can find this half-destroyed object.
    if (it != Owners().end() && it->second == this) {
      Owners().erase(it);
      ::DeleteObject(h);
    }
    m_hObject = nullptr;
  }
}

// An owning object comes first, then an existing wrapper, so repeated calls give the same pointer
// while the handle lives and its ownership does not change. A new wrapper gets the class that fits
// the record's type, so the caller may cast to it.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
  if (!h || !AfxGdiData(h)) return nullptr;
  if (auto it = Owners().find(h); it != Owners().end()) return it->second;
  if (auto it = Wrappers().find(h); it != Wrappers().end()) return it->second;
  CGdiObject* w = nullptr;
  switch (AfxGdiData(h)->type) {
    case OBJ_PEN: w = new CPen; break;
    case OBJ_BRUSH: w = new CBrush; break;
    case OBJ_FONT: w = new CFont; break;
    case OBJ_BITMAP: w = new CBitmap; break;
    case OBJ_REGION: w = new CRgn; break;
    default: w = new CGdiObject; break;
  }
  w->m_hObject = h;
  Wrappers()[h] = w;
  return w;
}

// Takes ownership of the handle. An object that already holds one refuses, so it has to be emptied
// with Detach or DeleteObject before anything is created in it again. A wrapper for the handle is
// deleted, because FromHandle must now answer with this object.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (!hObject || m_hObject) return FALSE;
  DropWrapper(hObject);
  m_hObject = hObject;
  Owners()[hObject] = this;
  return TRUE;
}

// Gives the handle up without deleting it; whoever receives it has to delete it.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h) {
    auto it = Owners().find(h);
    if (it != Owners().end() && it->second == this) Owners().erase(it);
  }
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detaching first removes the owner entry before the record is freed, and leaves this object
  // empty and ready for a new Create call. For a stock object this only lets go of the shared
  // handle.
  HGDIOBJ h = Detach();
  return ::DeleteObject(h);
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }
UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }
BOOL CGdiObject::CreateStockObject(int nIndex) {
  HGDIOBJ h = ::GetStockObject(nIndex);
  if (!h) return FALSE;
  // A stock object is shared: attach without taking ownership.
  m_hObject = h;
  return TRUE;
}

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) { return Attach(::CreatePen(nPenStyle, nWidth, crColor)); }
BOOL CPen::CreatePenIndirect(LOGPEN* p) { return Attach(::CreatePenIndirect(p)); }

CBrush::CBrush(COLORREF c) { CreateSolidBrush(c); }
CBrush::CBrush(int nIndex, COLORREF c) { CreateHatchBrush(nIndex, c); }
CBrush::CBrush(CBitmap* pBitmap) { CreatePatternBrush(pBitmap); }
BOOL CBrush::CreateSolidBrush(COLORREF c) { return Attach(::CreateSolidBrush(c)); }
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF c) { return Attach(::CreateHatchBrush(nIndex, c)); }
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb) { return Attach(::CreateBrushIndirect(lb)); }
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
  return pBitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->m_hObject))) : FALSE;
}
BOOL CBrush::CreateSysColorBrush(int nIndex) { return CreateSolidBrush(::GetSysColor(nIndex)); }

BOOL CFont::CreateFontIndirect(const LOGFONT* lf) { return Attach(::CreateFontIndirectA(lf)); }
BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename) {
  LOGFONT lf{};
  lf.lfHeight = nHeight;
  lf.lfWidth = nWidth;
  lf.lfEscapement = nEscapement;
  lf.lfOrientation = nOrientation;
  lf.lfWeight = nWeight;
  lf.lfItalic = bItalic;
  lf.lfUnderline = bUnderline;
  lf.lfStrikeOut = cStrikeOut;
  lf.lfCharSet = nCharSet;
  lf.lfOutPrecision = nOutPrecision;
  lf.lfClipPrecision = nClipPrecision;
  lf.lfQuality = nQuality;
  lf.lfPitchAndFamily = nPitchAndFamily;
  // The structure was zeroed, so copying one byte less than the array leaves a final NUL even for
  // a name that is too long.
  if (lpszFacename) std::strncpy(lf.lfFaceName, lpszFacename, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}
BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC) {
  LOGFONT lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfHeight = nPointSize;
  if (lpszFaceName) std::strncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
  return CreatePointFontIndirect(&lf, pDC);
}
BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC*) {
  LOGFONT lf = *lpLogFont;
  // Tenths of a point to pixels at 96 dpi, as a character height.
  lf.lfHeight = -int((std::abs(lpLogFont->lfHeight) * 96 + 360) / 720);
  return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) { return Attach(::LoadBitmapA(nullptr, MAKEINTRESOURCE(nIDResource))); }
BOOL CBitmap::LoadBitmap(LPCSTR name) { return Attach(::LoadBitmapA(nullptr, name)); }
BOOL CBitmap::LoadOEMBitmap(UINT) { return Attach(::CreateBitmap(16, 16, 1, 1, nullptr)); }
BOOL CBitmap::CreateBitmap(int w, int h, UINT planes, UINT bits, const void* data) {
  return Attach(::CreateBitmap(w, h, planes, bits, data));
}
BOOL CBitmap::CreateBitmapIndirect(BITMAP* bm) {
  return Attach(::CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits));
}
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int w, int h) {
  return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, w, h));
}
CSize CBitmap::GetBitmapDimension() const {
  CGdiData* d = AfxGdiData(m_hObject);
  return d ? CSize(d->dimension) : CSize();
}
CSize CBitmap::SetBitmapDimension(int w, int h) {
  CGdiData* d = AfxGdiData(m_hObject);
  if (!d) return CSize();
  CSize old(d->dimension);
  d->dimension = SIZE{w, h};
  return old;
}
// Copies from the stored RGB32 pixels, four bytes each, and returns the number of bytes copied. A
// 10 by 10 bitmap has 400, so a larger dwCount is cut to that.
DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const {
  CGdiData* d = AfxGdiData(m_hObject);
  if (!d || d->image.isNull()) return 0;
  DWORD n = std::min<DWORD>(dwCount, DWORD(d->image.sizeInBytes()));
  std::memcpy(lpBits, d->image.constBits(), n);
  return n;
}
DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits) {
  CGdiData* d = AfxGdiData(m_hObject);
  if (!d || d->image.isNull()) return 0;
  DWORD n = std::min<DWORD>(dwCount, DWORD(d->image.sizeInBytes()));
  std::memcpy(d->image.bits(), lpBits, n);
  return n;
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT r) { return Attach(::CreateRectRgnIndirect(r)); }
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT r) { return CreateEllipticRgn(r->left, r->top, r->right, r->bottom); }
BOOL CRgn::CreatePolygonRgn(const POINT* p, int n, int mode) { return Attach(::CreatePolygonRgn(p, n, mode)); }
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
  if (!Attach(::CreateRectRgn(0, 0, 0, 0))) return FALSE;
  QPainterPath path;
  // x3 and y3 are the full width and height of the corner ellipse, while Qt takes radii, hence the
  // halves: 10 becomes 5.
  path.addRoundedRect(QRectF(x1, y1, x2 - x1, y2 - y1), x3 / 2.0, y3 / 2.0);
  AfxGdiData(m_hObject)->region = QRegion(path.toFillPolygon().toPolygon());
  return TRUE;
}
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) {
  if (CGdiData* d = AfxGdiData(m_hObject)) {
    QRect r(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
    d->region = r.isValid() ? QRegion(r) : QRegion();
  }
}
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  return ::CombineRgn(static_cast<HRGN>(m_hObject), a ? static_cast<HRGN>(a->m_hObject) : nullptr,
                      b ? static_cast<HRGN>(b->m_hObject) : nullptr, mode);
}
int CRgn::CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
// Compares the areas covered. If either side has no live region the answer is FALSE, even when
// both lack one.
BOOL CRgn::EqualRgn(const CRgn* o) const {
  CGdiData *a = AfxGdiData(m_hObject), *b = o ? AfxGdiData(o->m_hObject) : nullptr;
  return a && b && a->region == b->region;
}
int CRgn::OffsetRgn(int x, int y) {
  CGdiData* d = AfxGdiData(m_hObject);
  if (!d) return ERROR;
  d->region.translate(x, y);
  return RegionKind(d->region);
}
int CRgn::GetRgnBox(LPRECT r) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), r); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
// TRUE as soon as part of the rectangle overlaps the region; it need not lie wholly inside.
BOOL CRgn::RectInRegion(LPCRECT r) const {
  CGdiData* d = AfxGdiData(m_hObject);
  return d && d->region.intersects(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top));
}

QFont AfxWindowQFont(const CWndState& s) {
  CGdiData* f = AfxGdiData(s.font);
  if (f && f->type == OBJ_FONT) {
    // The Qt font is kept in the GDI record, so painting a window again skips both the key and the
    // locked lookup in AfxQFont. The copy goes away with the font's record.
    if (!f->hasQFont) {
      f->qfont = AfxQFont(f->font);
      f->hasQFont = true;
    }
    return f->qfont;
  }
  // Used when the window has no font or its font has been deleted. It is made from the message
  // font on first use and kept from then on.
  static QFont def = [] {
    LOGFONT lf;
    AfxGetMessageFont(&lf);
    return AfxQFont(lf);
  }();
  return def;
}

QString AfxStripMnemonic(const QString& text) {
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    // Skips the marker and copies the next character as it is, so "&File" gives "File" and "Save
    // && Exit" gives "Save & Exit". A lone & at the end has nothing to mark and is kept.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}
