// CDC over QPainter. Drawing goes to an image (a window's surface, a memory
// DC's bitmap) through a painter opened per operation, or to a painter lent
// for owner drawing. One-pixel pens are rasterised here with GDI's rules
// (last point excluded, exact spans), so the raster operations of SetROP2
// touch each pixel once and XOR/NOT drawing undoes itself.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QBuffer>
#include <QFile>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <array>
#include <climits>
#include <limits>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ui/DC.h"
#include "ui/GdiData.h"
#include "ui/PdfCharacterNames.h"
#include "ui/WndState.h"

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

struct CDCState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;
  COLORREF text = RGB(0, 0, 0);
  COLORREF bk = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  UINT align = TA_LEFT | TA_TOP;
  int polyFill = ALTERNATE;
  int stretch = BLACKONWHITE;
  POINT cur{0, 0};
  int mapMode = MM_TEXT;
  POINT winOrg{0, 0}, vpOrg{0, 0};
  SIZE winExt{1, 1}, vpExt{1, 1};
  bool hasClip = false;
  QRegion clip;  // device coordinates
};

struct CDCData {
  CDCState st;
  std::vector<CDCState> saved;
  QImage* image = nullptr;  // the target pixels
  QImage scratch;           // target when there is nothing to draw on
  QPainter* lent = nullptr;
  QPoint origin;            // device (0,0) inside the target
  bool hasSysClip = false;
  QRegion sysClip;          // the update region of a paint DC
  HWND hwnd = nullptr;
  bool memory = false;
  bool printing = false;
  std::optional<AFX_PRINTER_PAGE> page;  // printer and preview DCs
  std::unique_ptr<QPrinter> printer;
  // A PDF is made in memory and written whole when it ends: a write that
  // fails is known, with its reason, and leaves no part of a file behind.
  std::unique_ptr<QBuffer> pdfBytes;
  std::unique_ptr<QPdfWriter> pdfWriter;
  std::unique_ptr<QSaveFile> pdfFile;
  std::unique_ptr<QPainter> docPainter;  // open between StartDoc and EndDoc
  QString outputFile;
  QString docProblem;  // why the document could not be made, for the user
  // The faces a PDF was printed in, and what its text's names are mended to.
  mutable QSet<QString> pdfFonts;
  mutable PdfCharacterNames pdfNames;
  int pagesEnded = 0;
  bool inPage = false;
  bool flushWidget = false;  // a client DC of a custom window: show on release
  CDC* owner = nullptr;
  CDC* wrapper = nullptr;
};

namespace {
std::unordered_map<HDC, CDCData*>& Dcs() {
  // Never destroyed: handles stay valid until the process ends.
  static auto* map = new std::unordered_map<HDC, CDCData*>;
  return *map;
}

CDCData* Data(HDC h) {
  auto it = Dcs().find(h);
  return it == Dcs().end() ? nullptr : it->second;
}

HBITMAP StockBitmap() {
  static HBITMAP h = nullptr;
  if (!h) {
    h = ::CreateBitmap(1, 1, 1, 1, nullptr);
    AfxMarkStockObject(h);
  }
  return h;
}

HDC NewDC(CDCData* d) {
  d->st.pen = static_cast<HPEN>(::GetStockObject(BLACK_PEN));
  d->st.brush = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  d->st.font = static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
  d->st.bitmap = StockBitmap();
  HDC h = reinterpret_cast<HDC>(d);
  Dcs()[h] = d;
  return h;
}

void FreeDC(HDC h) {
  CDCData* d = Data(h);
  if (!d) return;
  Dcs().erase(h);
  if (d->wrapper) {
    d->wrapper->m_hDC = d->wrapper->m_hAttribDC = nullptr;
    delete d->wrapper;
  }
  if (d->owner) d->owner->m_hDC = d->owner->m_hAttribDC = nullptr;
  if (d->flushWidget) {
    if (CWndState* s = AfxStateOf(d->hwnd); s && s->client) s->client->update();
  }
  delete d;
}

// The part of a window's client area that its pixels are kept for, in
// client coordinates. A window up to the size of a large screen keeps all
// of them; a larger one (a control stretched by a damaged form) keeps what
// can show of it and what is to be drawn now (need), so that a window far
// larger than any screen costs what its shown part costs.
QRect SurfaceArea(const CWndState& s, const QRect& need) {
  constexpr long long kWholeUpTo = 1LL << 24;  // pixels
  constexpr int kSideUpTo = 1 << 14;
  const QRect cr = s.ClientRect();
  const QRect all(0, 0, std::max(cr.width(), 1), std::max(cr.height(), 1));
  if ((long long)all.width() * all.height() <= kWholeUpTo && all.width() <= kSideUpTo && all.height() <= kSideUpTo)
    return all;
  QRect shown;
  if (s.client) shown = s.client->visibleRegion().boundingRect().translated(-s.ClientOffset());
  // A pixel of its own when nothing shows, so that drawing has a target.
  QRect area = (shown | need) & all;
  return area.isEmpty() ? QRect(0, 0, 1, 1) : area;
}

// The window's surface, made to hold what SurfaceArea says; pixels kept
// where the old surface had them, and the rest to be drawn.
QImage* EnsureSurface(CWndState& s, const QRect& need = QRect()) {
  const QRect area = SurfaceArea(s, need);
  const QRect held(s.surfaceAt, s.surface.size());
  // A large window keeps the part it holds while that still covers what
  // is asked for and lies within the window.
  const QRect all(QPoint(0, 0), s.ClientRect().size());
  const bool keep = held == area || (held.contains(area) && all.contains(held));
  if (s.surface.isNull() || !keep) {
    QImage img(area.size(), QImage::Format_RGB32);
    img.fill(AfxQColor(::GetSysColor(COLOR_WINDOW)));
    if (!s.surface.isNull()) {
      QPainter p(&img);
      p.drawImage(s.surfaceAt - area.topLeft(), s.surface);
    }
    s.surface = img;
    s.surfaceAt = area.topLeft();
    // As when the window is resized: all of it is drawn again.
    s.invalid = QRegion(area);
  }
  return &s.surface;
}

// A window DC: custom windows draw on their surface; other windows have no
// surface to share, so drawing goes to a scratch image.
HDC WindowDC(HWND hWnd, bool flush) {
  auto* d = new CDCData;
  d->hwnd = hWnd;
  CWndState* s = AfxStateOf(hWnd);
  if (s && s->proc && s->proc->IsCustom() && s->client) {
    d->image = EnsureSurface(*s);
    d->origin = -s->surfaceAt;
    d->flushWidget = flush;
  } else {
    const QRect area = s ? SurfaceArea(*s, QRect()) : QRect(0, 0, 1, 1);
    d->scratch = QImage(area.size(), QImage::Format_RGB32);
    d->scratch.fill(Qt::white);
    d->image = &d->scratch;
    d->origin = -area.topLeft();
  }
  if (s && s->font) d->st.font = s->font;
  return NewDC(d);
}

long long ScaleLong(long long v, long long num, long long den) {
  if (den == 0) return v;
  __int128 r = (__int128)v * num, half = std::llabs(den) / 2;
  r = r >= 0 ? (r + half) / den : (r - half) / den;
  return (long long)std::clamp<__int128>(r, LLONG_MIN / 4, LLONG_MAX / 4);
}
// Coordinates far beyond any surface saturate instead of wrapping.
int Saturate(long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); }
int Scale(int v, int num, int den) { return Saturate(ScaleLong(v, num, den)); }

QPoint ToDevice(const CDCState& st, int x, int y) {
  return QPoint(Saturate(ScaleLong((long long)x - st.winOrg.x, st.vpExt.cx, st.winExt.cx) + st.vpOrg.x),
                Saturate(ScaleLong((long long)y - st.winOrg.y, st.vpExt.cy, st.winExt.cy) + st.vpOrg.y));
}
QPoint ToLogical(const CDCState& st, int x, int y) {
  return QPoint(Saturate(ScaleLong((long long)x - st.vpOrg.x, st.winExt.cx, st.vpExt.cx) + st.winOrg.x),
                Saturate(ScaleLong((long long)y - st.vpOrg.y, st.winExt.cy, st.vpExt.cy) + st.winOrg.y));
}
// Device rectangle [left, right) x [top, bottom), normalised. Edges are
// kept within a range no surface reaches, so that width and height cannot
// overflow; what is cut off lies outside every surface.
QRect ToDeviceRect(const CDCState& st, int l, int t, int r, int b) {
  static constexpr int kFar = 1 << 29;
  QPoint a = ToDevice(st, l, t), c = ToDevice(st, r, b);
  auto far = [](int v) { return std::clamp(v, -kFar, kFar); };
  int x0 = far(std::min(a.x(), c.x())), x1 = far(std::max(a.x(), c.x()));
  int y0 = far(std::min(a.y(), c.y())), y1 = far(std::max(a.y(), c.y()));
  return QRect(x0, y0, x1 - x0, y1 - y0);
}
// The least logical length whose device length (of the extents' ratio) is
// at least v device pixels, signed as the mapping turns it.
int LogicalCeil(int v, int win, int vp) {
  if (vp == 0 || win == 0) return v;
  const long long den = std::llabs(vp), r = ((long long)std::abs(v) * std::llabs(win) + den - 1) / den;
  return Saturate(((win < 0) != (vp < 0)) != (v < 0) ? -r : r);
}
int ScaleY(const CDCState& st, int v) { return std::abs(Scale(v, st.vpExt.cy, st.winExt.cy)); }
int ScaleX(const CDCState& st, int v) { return std::abs(Scale(v, st.vpExt.cx, st.winExt.cx)); }
// A length measured on the device (a text's extent in the font as the
// device draws it) in logical units, as GDI reports measures: a printer's
// page laid out in screen units gets the printer's own measure, scaled.
int LogicalX(const CDCState& st, int v) {
  return st.mapMode == MM_TEXT ? v : std::abs(Scale(v, st.winExt.cx, st.vpExt.cx));
}
int LogicalY(const CDCState& st, int v) {
  return st.mapMode == MM_TEXT ? v : std::abs(Scale(v, st.winExt.cy, st.vpExt.cy));
}

QPainter::CompositionMode Rop2Mode(int rop2) {
  switch (rop2) {
    case R2_BLACK: return QPainter::RasterOp_ClearDestination;
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    case R2_WHITE: return QPainter::RasterOp_SetDestination;
    default: return QPainter::CompositionMode_Source;
  }
}

// A painter for one operation, set up for device coordinates and clipping.
class Paint {
public:
  explicit Paint(CDCData* d) {
    if (!d) return;
    if (d->lent) {
      m_p = d->lent;
      m_p->save();
      m_saved = true;
    } else if (d->image && !d->image->isNull()) {
      m_own.emplace(d->image);
      m_p = &*m_own;
    } else {
      return;
    }
    // A page drawn smaller than its device (print preview shows a page of
    // the printer's dots on the screen): shapes are drawn by coverage, and
    // rectangles and pens take at least a pixel (Fill, PenFor), so that an
    // edge a few dots wide shows wherever it falls between the pixels.
    const QTransform& t = m_p->worldTransform();
    m_shrunk = d->lent && (std::abs(t.m11()) + std::abs(t.m21()) < 0.999 ||
                           std::abs(t.m22()) + std::abs(t.m12()) < 0.999);
    m_p->setRenderHint(QPainter::Antialiasing, m_shrunk);
    m_p->setRenderHint(QPainter::TextAntialiasing, true);
    m_p->translate(d->origin);
    QRegion clip;
    bool any = false;
    if (d->hasSysClip) { clip = d->sysClip; any = true; }
    if (d->st.hasClip) { clip = any ? clip.intersected(d->st.clip) : d->st.clip; any = true; }
    if (any) m_p->setClipRegion(clip, d->lent ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  ~Paint() {
    if (m_saved) m_p->restore();
  }
  explicit operator bool() const { return m_p != nullptr; }
  QPainter* operator->() { return m_p; }
  QPainter& operator*() { return *m_p; }

  // Fills device rectangle r. On a page drawn smaller than its device a
  // side narrower than a pixel there is widened about its middle to one
  // pixel, drawn by coverage: the edges of an edit box or a grid's lines,
  // a fraction of a pixel on the screen, show as strongly as a line of the
  // screen wherever they fall between the pixels, and stay where the page
  // has them.
  void Fill(const QRectF& r, const QBrush& brush) {
    const QTransform t = m_p->worldTransform();
    if (!m_shrunk || t.type() > QTransform::TxScale) {
      m_p->fillRect(r, brush);
      return;
    }
    QRectF on = t.mapRect(r);
    if (on.width() < 1) on = QRectF(on.center().x() - 0.5, on.top(), 1, on.height());
    if (on.height() < 1) on = QRectF(on.left(), on.center().y() - 0.5, on.width(), 1);
    // A pattern keeps the page's scale; only the rectangle grows.
    QBrush b(brush);
    if (b.style() != Qt::SolidPattern) b.setTransform(b.transform() * QTransform::fromScale(t.m11(), t.m22()));
    m_p->save();
    m_p->setWorldTransform(QTransform());
    m_p->setBrushOrigin(t.map(QPointF(0, 0)));
    m_p->fillRect(on, b);
    m_p->restore();
  }
  // A pen of width device units (0: the thinnest), at least a pixel wide
  // on a page drawn smaller than its device.
  QPen PenFor(const QColor& color, int width, Qt::PenCapStyle cap = Qt::SquareCap,
              Qt::PenJoinStyle join = Qt::BevelJoin) const {
    QPen pen(color, width, Qt::SolidLine, cap, join);
    const QTransform& t = m_p->worldTransform();
    if (m_shrunk && width * std::min(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22())) < 1) {
      pen.setWidth(1);
      pen.setCosmetic(true);
    }
    return pen;
  }

private:
  QPainter* m_p = nullptr;
  std::optional<QPainter> m_own;
  bool m_saved = false;
  bool m_shrunk = false;
};

QColor Color(COLORREF c) { return AfxQColor(c); }

QFont FontOf(const CDCData* d) {
  CGdiData* f = AfxGdiData(d->st.font);
  if (!f || f->type != OBJ_FONT) f = AfxGdiData(::GetStockObject(SYSTEM_FONT));
  if (!f->hasQFont) {
    f->qfont = AfxQFont(f->font);
    f->hasQFont = true;
  }
  QFont q = f->qfont;
  if (d->st.mapMode != MM_TEXT) {
    int px = ScaleY(d->st, q.pixelSize());
    q.setPixelSize(std::max(px, 1));
  }
  // On paper, text that needs no shaping is set glyph for glyph: the PDF
  // writer cannot name the characters of glyphs a font substitutes (the
  // digits after a letter in the CJK faces), and a PDF's text would lose
  // them.
  if (d->printing) q.setStyleStrategy(QFont::StyleStrategy(q.styleStrategy() | QFont::PreferNoShaping));
  if (d->printer && d->printer->outputFormat() == QPrinter::PdfFormat && !d->pdfFonts.contains(q.key())) {
    d->pdfFonts.insert(q.key());
    AfxAddRadicalIdeographs(q, d->pdfNames);
  }
  return q;
}

int Escapement(const CDCData* d) {
  CGdiData* f = AfxGdiData(d->st.font);
  return f && f->type == OBJ_FONT ? int(f->font.lfEscapement) : 0;
}

// The symbol font the system draws arrows and marks with has no face on
// this desktop: its glyphs are drawn as shapes, one square cell each.
bool IsMarlett(const CDCData* d) {
  CGdiData* f = AfxGdiData(d->st.font);
  return f && f->type == OBJ_FONT && qstricmp(f->font.lfFaceName, "Marlett") == 0;
}
int MarlettCell(const CDCData* d) {
  CGdiData* f = AfxGdiData(d->st.font);
  int h = f ? int(std::abs(f->font.lfHeight)) : 13;
  return std::max(ScaleY(d->st, h ? h : 13), 4);
}
void DrawMarlettGlyph(QPainter& p, QChar c, const QRect& cell, const QColor& color) {
  QRectF r = QRectF(cell).adjusted(cell.width() * 0.25, cell.height() * 0.25, -cell.width() * 0.25, -cell.height() * 0.25);
  QPolygonF poly;
  switch (c.toLatin1()) {
    case '3': poly << QPointF(r.right(), r.top()) << QPointF(r.left(), r.center().y()) << QPointF(r.right(), r.bottom()); break;
    case '4': poly << QPointF(r.left(), r.top()) << QPointF(r.right(), r.center().y()) << QPointF(r.left(), r.bottom()); break;
    case '5': poly << QPointF(r.left(), r.bottom()) << QPointF(r.center().x(), r.top()) << QPointF(r.right(), r.bottom()); break;
    case '6': poly << QPointF(r.left(), r.top()) << QPointF(r.center().x(), r.bottom()) << QPointF(r.right(), r.top()); break;
    case 'a': {
      QPen pen(color, std::max(1.0, cell.width() / 8.0));
      p.setPen(pen);
      p.drawPolyline(QPolygonF() << QPointF(r.left(), r.center().y()) << QPointF(r.left() + r.width() / 3, r.bottom())
                                 << QPointF(r.right(), r.top()));
      return;
    }
    case 'r': {
      QPen pen(color, std::max(1.0, cell.width() / 8.0));
      p.setPen(pen);
      p.drawLine(r.topLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomLeft());
      return;
    }
    default: return;
  }
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(poly);
}
void DrawMarlett(CDCData* d, const QString& text, QRect box, UINT fmt) {
  int cell = MarlettCell(d);
  int w = cell * int(text.size());
  int x = box.left(), y = box.top();
  if (fmt & DT_CENTER) x = box.left() + (box.width() - w) / 2;
  else if (fmt & DT_RIGHT) x = box.left() + box.width() - w;
  if (fmt & DT_VCENTER) y = box.top() + (box.height() - cell) / 2;
  else if (fmt & DT_BOTTOM) y = box.top() + box.height() - cell;
  Paint p(d);
  if (!p) return;
  p->setRenderHint(QPainter::Antialiasing, true);
  if (d->st.bkMode == OPAQUE) p->fillRect(QRect(x, y, w, cell), Color(d->st.bk));
  for (int i = 0; i < text.size(); ++i) DrawMarlettGlyph(*p, text[i], QRect(x + i * cell, y, cell, cell), Color(d->st.text));
}

// Fills device rectangle r with the brush (or a colour) under a mode.
void FillDevice(CDCData* d, const QRect& r, const QBrush& brush, QPainter::CompositionMode mode) {
  if (r.isEmpty() || brush.style() == Qt::NoBrush) return;
  Paint p(d);
  if (!p) return;
  p->setCompositionMode(mode);
  p->setBrushOrigin(0, 0);
  p.Fill(r, brush);
}

// The pen's pattern for styled one-pixel lines: on/off run lengths.
std::vector<int> PenPattern(UINT style) {
  switch (style & PS_STYLE_MASK) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    default: return {};
  }
}

struct PenInfo {
  bool null = false;
  int width = 1;  // device pixels
  UINT style = PS_SOLID;
  QColor color;
};

PenInfo PenOf(const CDCData* d) {
  PenInfo pi;
  CGdiData* p = AfxGdiData(d->st.pen);
  if (!p || p->type != OBJ_PEN) return pi;
  pi.style = p->pen.lopnStyle;
  pi.null = (pi.style & PS_STYLE_MASK) == PS_NULL;
  pi.width = std::max(1, ScaleX(d->st, int(p->pen.lopnWidth.x)));
  pi.color = Color(p->pen.lopnColor);
  return pi;
}

QBrush BrushOf(const CDCData* d) { return AfxQBrush(AfxGdiData(d->st.brush)); }

// The target's pixels in device coordinates: a lent painter's device (a
// widget's painter paints on its window's backing store, where the device
// transform leads; a printer's on its page), else the image; empty without
// either.
QRect TargetRect(const CDCData* d) {
  if (d->lent) {
    const QPaintEngine* engine = d->lent->paintEngine();
    const QPaintDevice* dev = engine && engine->paintDevice() ? engine->paintDevice() : d->lent->device();
    if (!dev) return {};
    QTransform t = d->lent->deviceTransform();
    t.translate(d->origin.x(), d->origin.y());
    bool invertible = false;
    const QTransform back = t.inverted(&invertible);
    if (!invertible) return {};
    // A pixel of slack for the rounding of scaled painters.
    QRect r = back.mapRect(QRect(0, 0, dev->width(), dev->height())).adjusted(-1, -1, 1, 1);
    if (d->lent->hasClipping())
      r &= d->lent->clipBoundingRect().toAlignedRect().translated(-d->origin).adjusted(-1, -1, 1, 1);
    return r;
  }
  if (d->image && !d->image->isNull()) return QRect(-d->origin, d->image->size());
  return {};
}

// Where drawing can land, in device coordinates: the target's pixels less
// the clip. One-pixel lines are cut to it before they are walked, so that
// what lies outside costs neither time nor memory.
QRect Reach(const CDCData* d) {
  QRect r = TargetRect(d);
  if (d->hasSysClip) r &= d->sysClip.boundingRect();
  if (d->st.hasClip) r &= d->st.clip.boundingRect();
  return r;
}

// Visits the pixels of a one-pixel line from a to b, without b (Bresenham),
// that lie inside reach, each with its index along the line; returns the
// line's pixel count. The steps before the reach are not walked: after k
// steps along the longer axis the shorter one has moved
// floor((2 k short + long) / (2 long)) times, and the error term follows
// from both counts, so the walk starts where the line enters the reach.
template <class Visit>
long long WalkLine(QPoint a, QPoint b, const QRect& reach, Visit&& visit) {
  const long long x0 = a.x(), y0 = a.y(), x1 = b.x(), y1 = b.y();
  const long long dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  const long long n = std::max(dx, dy);
  if (n == 0 || reach.isEmpty()) return n;
  const bool xMajor = dx >= dy;
  const long long major0 = xMajor ? x0 : y0;
  const long long lo = xMajor ? reach.left() : reach.top(), hi = xMajor ? reach.right() : reach.bottom();
  const bool forward = (xMajor ? sx : sy) > 0;
  const long long from = std::max(forward ? lo - major0 : major0 - hi, 0LL);
  const long long to = std::min(forward ? hi - major0 : major0 - lo, n - 1);
  if (from > to) return n;
  const long long longer = xMajor ? dx : dy, shorter = xMajor ? dy : dx;
  const long long moved = (long long)(((__int128)2 * from * shorter + longer) / (2 * longer));
  const long long stepsX = xMajor ? from : moved, stepsY = xMajor ? moved : from;
  long long x = x0 + sx * stepsX, y = y0 + sy * stepsY;
  long long err = (long long)((__int128)dx - dy - (__int128)stepsX * dy + (__int128)stepsY * dx);
  for (long long k = from; k <= to; ++k) {
    if (x >= reach.left() && x <= reach.right() && y >= reach.top() && y <= reach.bottom())
      visit(QPoint(int(x), int(y)), k);
    const long long e2 = 2 * err;
    if (e2 >= -dy) { err -= dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
  return n;
}

// A raster operation of SetROP2 on one 32-bit pixel: pen s over
// destination d. The alpha byte stays opaque, as Qt's raster operations
// keep it on RGB32 images.
template <int Rop>
inline QRgb Rop2Pixel(QRgb s, QRgb d) {
  QRgb v;
  switch (Rop) {
    case R2_BLACK: v = 0; break;
    case R2_NOTMERGEPEN: v = ~(s | d); break;
    case R2_MASKNOTPEN: v = ~s & d; break;
    case R2_NOTCOPYPEN: v = ~s; break;
    case R2_MASKPENNOT: v = s & ~d; break;
    case R2_NOT: v = ~d; break;
    case R2_XORPEN: v = s ^ d; break;
    case R2_NOTMASKPEN: v = ~(s & d); break;
    case R2_MASKPEN: v = s & d; break;
    case R2_NOTXORPEN: v = ~(s ^ d); break;
    case R2_NOP: v = d; break;
    case R2_MERGENOTPEN: v = ~s | d; break;
    case R2_MERGEPEN: v = s | d; break;
    case R2_MERGEPENNOT: v = s | ~d; break;
    case R2_WHITE: v = 0xffffff; break;
    default: v = s; break;  // R2_COPYPEN
  }
  return v | 0xff000000u;
}

// n pixels from p on, step apart (1 along a row, the line length down a
// column), under the raster operation.
template <int Rop>
void Rop2Run(QRgb* p, qsizetype step, int n, QRgb s) {
  for (int i = 0; i < n; ++i, p += step) *p = Rop2Pixel<Rop>(s, *p);
}
using Rop2RunFn = void (*)(QRgb*, qsizetype, int, QRgb);
Rop2RunFn Rop2RunFor(int rop) {
  switch (rop) {
    case R2_BLACK: return &Rop2Run<R2_BLACK>;
    case R2_NOTMERGEPEN: return &Rop2Run<R2_NOTMERGEPEN>;
    case R2_MASKNOTPEN: return &Rop2Run<R2_MASKNOTPEN>;
    case R2_NOTCOPYPEN: return &Rop2Run<R2_NOTCOPYPEN>;
    case R2_MASKPENNOT: return &Rop2Run<R2_MASKPENNOT>;
    case R2_NOT: return &Rop2Run<R2_NOT>;
    case R2_XORPEN: return &Rop2Run<R2_XORPEN>;
    case R2_NOTMASKPEN: return &Rop2Run<R2_NOTMASKPEN>;
    case R2_MASKPEN: return &Rop2Run<R2_MASKPEN>;
    case R2_NOTXORPEN: return &Rop2Run<R2_NOTXORPEN>;
    case R2_NOP: return &Rop2Run<R2_NOP>;
    case R2_MERGENOTPEN: return &Rop2Run<R2_MERGENOTPEN>;
    case R2_MERGEPEN: return &Rop2Run<R2_MERGEPEN>;
    case R2_MERGEPENNOT: return &Rop2Run<R2_MERGEPENNOT>;
    case R2_WHITE: return &Rop2Run<R2_WHITE>;
    default: return &Rop2Run<R2_COPYPEN>;
  }
}

// Whether drawing the same pixels twice under the operation leaves what
// drawing them once does.
bool Rop2Idempotent(int rop) {
  switch (rop) {
    case R2_BLACK: case R2_WHITE: case R2_NOP: case R2_COPYPEN: case R2_NOTCOPYPEN:
    case R2_MASKPEN: case R2_MERGEPEN: case R2_MASKNOTPEN: case R2_MERGENOTPEN:
      return true;
    default:
      return false;
  }
}

// The pen's lines, drawn as they come. One-pixel lines are walked and their
// visible pixels drawn as runs along the longer axis (a run per row of a
// flat line, per column of a steep one), split where the pen's dashes and
// gaps change; the pattern runs on along consecutive lines. On an image
// with a simple clip the runs are written into its pixels at once; other
// targets get them through one painter in batches of bounded size. Either
// way memory stays that of a batch however many lines there are, and time
// follows the pixels that show. Wider lines are stroked through the
// painter. A line drawn again (a zig-zag over the same two corners) under
// an operation that gives the same pixels twice as once is skipped.
class PenPixels {
public:
  PenPixels(CDCData* d, const PenInfo& pen)
      : m_d(d), m_pen(pen), m_reach(Reach(d)), m_pattern(PenPattern(pen.style)) {
    for (int v : m_pattern) m_period += v;
    // Gaps drawn in the background colour would make the order of the
    // lines matter where they cross.
    m_bSkipRepeats = Rop2Idempotent(d->st.rop2) && (m_pattern.empty() || d->st.bkMode != OPAQUE);
    if (pen.width <= 1 && !d->lent && d->image && !d->image->isNull() &&
        (d->image->format() == QImage::Format_RGB32 || d->image->format() == QImage::Format_ARGB32)) {
      // Where the runs may land, in device coordinates: few rectangles, or
      // the painter sorts them out.
      QRegion where(m_reach);
      if (d->hasSysClip) where &= d->sysClip;
      if (d->st.hasClip) where &= d->st.clip;
      if (where.rectCount() <= 8) {
        m_clip.assign(where.begin(), where.end());
        m_image = d->image;
        m_run = Rop2RunFor(d->st.rop2);
      }
    }
  }
  ~PenPixels() { Flush(); }
  PenPixels(const PenPixels&) = delete;
  PenPixels& operator=(const PenPixels&) = delete;

  void Line(QPoint a, QPoint b) {
    if (m_pen.null || a == b) return;
    if (IsRepeat(a, b)) return;
    if (m_pen.width > 1) {
      Stroke(a, b);
      return;
    }
    const bool xMajor = std::llabs((long long)b.x() - a.x()) >= std::llabs((long long)b.y() - a.y());
    m_phase += WalkLine(a, b, m_reach, [&](QPoint p, long long k) {
      const bool on = IsDash(m_phase + k);
      const int minor = xMajor ? p.y() : p.x();
      if (m_cur.count && on == m_cur.on && minor == m_cur.minor && k == m_cur.lastK + 1) {
        m_cur.last = p;
        m_cur.lastK = k;
        ++m_cur.count;
        return;
      }
      EndRun();
      m_cur = Run{p, p, k, minor, 1, on};
    });
    EndRun();
  }
  // Draws what is still held. The destructor does too.
  void Flush() {
    const bool any = !m_onPoints.isEmpty() || !m_onRuns.empty() || !m_offPoints.isEmpty() || !m_offRuns.empty();
    if (any && m_d->st.rop2 != R2_NOP && Painter()) {
      Paint& p = *m_paint;
      DrawRuns(p, m_pen.color, m_onPoints, m_onRuns);
      if (m_d->st.bkMode == OPAQUE) DrawRuns(p, Color(m_d->st.bk), m_offPoints, m_offRuns);
    }
    m_onPoints.clear();
    m_offPoints.clear();
    m_onRuns.clear();
    m_offRuns.clear();
  }

private:
  struct Run {
    QPoint first, last;
    long long lastK = 0;
    int minor = 0;
    int count = 0;
    bool on = true;
  };
  // Runs held for the painter before they are drawn: enough that its work
  // per call is small beside the pixels, few enough to stay in the cache.
  static constexpr int kBatch = 2048;
  // Lines remembered to skip repeats: a zig-zag that comes back within this
  // many lines costs its lines once.
  static constexpr size_t kRecent = 4096;
  struct Seen {
    QPoint a, b;
    long long phase = -1;
  };

  bool IsDash(long long index) const {
    if (!m_period) return true;
    long long pos = index % m_period, acc = 0;
    for (size_t i = 0; i < m_pattern.size(); ++i) {
      acc += m_pattern[i];
      if (pos < acc) return i % 2 == 0;
    }
    return true;
  }
  // Whether the line from a to b was drawn before at the same place in the
  // pen's pattern; a repeat moves the pattern on as drawing it would.
  bool IsRepeat(QPoint a, QPoint b) {
    if (!m_bSkipRepeats) return false;
    // A line or two need no memory of lines.
    if (++m_nLines < 4) return false;
    if (m_recent.empty()) m_recent.resize(kRecent);
    const long long phase = m_period ? m_phase % m_period : 0;
    const size_t h = (size_t(uint32_t(a.x())) * 0x9E3779B1u ^ size_t(uint32_t(a.y())) * 0x85EBCA77u ^
                      size_t(uint32_t(b.x())) * 0xC2B2AE3Du ^ size_t(uint32_t(b.y())) * 0x27D4EB2Fu ^ size_t(phase)) %
                     kRecent;
    Seen& seen = m_recent[h];
    if (seen.a == a && seen.b == b && seen.phase == phase) {
      if (m_pen.width <= 1)
        m_phase += std::max(std::llabs((long long)b.x() - a.x()), std::llabs((long long)b.y() - a.y()));
      return true;
    }
    seen = Seen{a, b, phase};
    return false;
  }
  void EndRun() {
    if (!m_cur.count) return;
    const Run run = m_cur;
    m_cur.count = 0;
    if (!run.on && m_d->st.bkMode != OPAQUE) return;
    const QRect r(QPoint(std::min(run.first.x(), run.last.x()), std::min(run.first.y(), run.last.y())),
                  QPoint(std::max(run.first.x(), run.last.x()), std::max(run.first.y(), run.last.y())));
    if (m_image) {
      Write(r, run.on ? m_pen.color.rgb() : Color(m_d->st.bk).rgb());
      return;
    }
    if (run.count == 1) (run.on ? m_onPoints : m_offPoints) << run.first;
    else (run.on ? m_onRuns : m_offRuns).push_back(r);
    if (m_onPoints.size() + m_offPoints.size() + qsizetype(m_onRuns.size() + m_offRuns.size()) >= kBatch) Flush();
  }
  // A run straight into the image's pixels, within the clip.
  void Write(const QRect& r, QRgb color) {
    const QPoint o = m_d->origin;
    for (const QRect& c : m_clip) {
      const QRect part = r & c;
      if (part.isEmpty()) continue;
      const qsizetype stride = m_image->bytesPerLine() / qsizetype(sizeof(QRgb));
      QRgb* p = reinterpret_cast<QRgb*>(m_image->scanLine(part.top() + o.y())) + part.left() + o.x();
      if (part.height() == 1) m_run(p, 1, part.width(), color);
      else m_run(p, stride, part.height(), color);
    }
  }
  QPainter* Painter() {
    if (!m_paint) {
      m_paint.emplace(m_d);
      if (*m_paint) (*m_paint)->setCompositionMode(Rop2Mode(m_d->st.rop2));
    }
    return *m_paint ? &**m_paint : nullptr;
  }
  static void DrawRuns(Paint& p, const QColor& color, const QPolygon& points, const std::vector<QRect>& runs) {
    if (!points.isEmpty()) {
      p->setPen(p.PenFor(color, 1));
      p->drawPoints(points);
    }
    for (const QRect& r : runs) p.Fill(r, color);
  }
  void Stroke(QPoint a, QPoint b) {
    if (m_d->st.rop2 == R2_NOP || m_reach.isEmpty()) return;
    // Only the part of the line within half the pen of the reach can show:
    // the rest is cut off before the painter strokes it, and a line wholly
    // outside costs nothing.
    const int nSpare = m_pen.width / 2 + 2;
    const QRect near = m_reach.adjusted(-nSpare, -nSpare, nSpare, nSpare);
    const bool bWhole = near.contains(a) && near.contains(b);
    QLineF part(a, b);
    if (!bWhole && !ClipLine(near, part)) return;
    if (!Painter()) return;
    QPainter& p = **m_paint;
    p.setPen(m_paint->PenFor(m_pen.color, m_pen.width, Qt::RoundCap, Qt::RoundJoin));
    if (bWhole) p.drawLine(a, b);
    else p.drawLine(part);
  }
  // Cuts line to r (Liang-Barsky); false when nothing of it lies within.
  static bool ClipLine(const QRect& r, QLineF& line) {
    const double x0 = line.x1(), y0 = line.y1(), dx = line.dx(), dy = line.dy();
    double t0 = 0, t1 = 1;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {x0 - r.left(), r.right() + 1.0 - x0, y0 - r.top(), r.bottom() + 1.0 - y0};
    for (int i = 0; i < 4; ++i) {
      if (p[i] == 0) {
        if (q[i] < 0) return false;
        continue;
      }
      const double t = q[i] / p[i];
      if (p[i] < 0) t0 = std::max(t0, t);
      else t1 = std::min(t1, t);
      if (t0 > t1) return false;
    }
    line = QLineF(x0 + t0 * dx, y0 + t0 * dy, x0 + t1 * dx, y0 + t1 * dy);
    return true;
  }

  CDCData* m_d;
  PenInfo m_pen;
  QRect m_reach;
  std::vector<int> m_pattern;
  int m_period = 0;
  long long m_phase = 0;
  Run m_cur;
  // Writing into the image: its clip and the operation's run.
  QImage* m_image = nullptr;
  std::vector<QRect> m_clip;
  Rop2RunFn m_run = nullptr;
  // Drawing through a painter.
  QPolygon m_onPoints, m_offPoints;
  std::vector<QRect> m_onRuns, m_offRuns;
  std::optional<Paint> m_paint;
  bool m_bSkipRepeats = false;
  long long m_nLines = 0;
  std::vector<Seen> m_recent;
};

// A one-pixel frame of device rectangle r, each pixel once.
void FrameDevice(CDCData* d, const QRect& r, const QBrush& brush, QPainter::CompositionMode mode) {
  if (r.isEmpty()) return;
  int l = r.left(), t = r.top(), w = r.width(), h = r.height();
  FillDevice(d, QRect(l, t, w, 1), brush, mode);
  if (h > 1) FillDevice(d, QRect(l, t + h - 1, w, 1), brush, mode);
  if (h > 2) {
    FillDevice(d, QRect(l, t + 1, 1, h - 2), brush, mode);
    if (w > 1) FillDevice(d, QRect(l + w - 1, t + 1, 1, h - 2), brush, mode);
  }
}

// Shapes outlined with the pen and filled with the brush, through a path.
void DrawShape(CDCData* d, const QPainterPath& path, bool fill) {
  PenInfo pen = PenOf(d);
  Paint p(d);
  if (!p || d->st.rop2 == R2_NOP) return;
  p->setCompositionMode(Rop2Mode(d->st.rop2));
  p->setBrushOrigin(0, 0);
  p->setBrush(fill ? BrushOf(d) : QBrush(Qt::NoBrush));
  p->setPen(pen.null ? QPen(Qt::NoPen) : p.PenFor(pen.color, pen.width <= 1 ? 0 : pen.width));
  p->drawPath(path);
}

TEXTMETRIC Metrics(const QFont& f, const LOGFONT* lf) {
  QFontMetrics fm(f);
  TEXTMETRIC tm{};
  tm.tmAscent = fm.ascent();
  tm.tmDescent = fm.descent();
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - f.pixelSize());
  tm.tmExternalLeading = std::max(0, fm.leading());
  tm.tmAveCharWidth = fm.averageCharWidth();
  tm.tmMaxCharWidth = fm.maxWidth();
  tm.tmWeight = lf ? (lf->lfWeight ? lf->lfWeight : FW_NORMAL) : FW_NORMAL;
  tm.tmItalic = lf ? lf->lfItalic : 0;
  tm.tmUnderlined = lf ? lf->lfUnderline : 0;
  tm.tmStruckOut = lf ? lf->lfStrikeOut : 0;
  tm.tmCharSet = lf ? lf->lfCharSet : DEFAULT_CHARSET;
  tm.tmFirstChar = ' ';
  tm.tmLastChar = '~';
  tm.tmDefaultChar = '?';
  tm.tmBreakChar = ' ';
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  // The "fixed pitch" bit is set for variable-pitch fonts, as in GDI; an
  // outline font is a vector (and TrueType) font, which can be rotated.
  const QFontInfo info(f);
  const bool outline = QFontDatabase::isSmoothlyScalable(info.family(), info.styleName());
  tm.tmPitchAndFamily = BYTE((info.fixedPitch() ? 0 : TMPF_FIXED_PITCH) | (outline ? TMPF_VECTOR | TMPF_TRUETYPE : 0) |
                             (lf ? (lf->lfPitchAndFamily & 0xF0) : 0));
  return tm;
}

// The characters handed to the font engine as runs to measure or draw:
// what text cost, counted where it is spent.
long long g_nCharsShaped = 0;
long long g_nTextBytesRead = 0;
int Advance(const QFontMetrics& fm, const QString& s) {
  g_nCharsShaped += s.size();
  return fm.horizontalAdvance(s);
}
template <class Point>
void DrawRun(QPainter& p, const Point& at, const QString& s) {
  g_nCharsShaped += s.size();
  p.drawText(at, s);
}

// A line longer than this is measured and drawn by its characters' own
// advances, set without kerning or shaping (which would take the whole
// line): only the characters that can meet what shows are drawn, so a line
// of a megabyte costs what a window shows of it, whoever draws it.
constexpr qsizetype kLongLine = 2048;
// Such a line is drawn in pieces that start at fixed places, so that
// paints of parts of it meet where they join.
constexpr qsizetype kLinePiece = 256;

bool IsLongLine(const QString& line) { return line.size() > kLongLine; }

// The font a long line is set in: each character at its own advance.
QFont LongLineFont(QFont f) {
  f.setKerning(false);
  f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
  return f;
}

// The advances of a font's characters, each looked up once.
class CCharAdvances {
public:
  explicit CCharAdvances(const QFont& f) : m_fm(LongLineFont(f)) { m_ascii.fill(-1); }
  // The advance of the character at i (a surrogate pair counts as one); i
  // moves past it.
  qreal Next(const QString& s, qsizetype& i) {
    const QChar c = s[i++];
    if (c.unicode() < m_ascii.size()) {
      qreal& a = m_ascii[c.unicode()];
      if (a < 0) a = m_fm.horizontalAdvance(c);
      return a;
    }
    if (c.isHighSurrogate() && i < s.size() && s[i].isLowSurrogate()) return m_fm.horizontalAdvance(s.mid(++i - 2, 2));
    const auto it = m_other.find(c.unicode());
    if (it != m_other.end()) return it->second;
    return m_other[c.unicode()] = m_fm.horizontalAdvance(c);
  }
  qreal Width(const QString& s) {
    qreal w = 0;
    for (qsizetype i = 0; i < s.size();) w += Next(s, i);
    return w;
  }
  // Room on either side for glyphs that reach past their advance.
  qreal Margin() const { return 2 * m_fm.height(); }

private:
  QFontMetricsF m_fm;
  std::array<qreal, 128> m_ascii;
  std::unordered_map<char16_t, qreal> m_other;
};

// Long lines as text, with their widths in the fonts they were measured
// in, kept for the last few: a control's face or a turned label hands the
// same megabyte over at every paint, and converting and measuring it all
// costs far more than drawing what shows of it. A line is found again by
// its bytes, which costs a small part of converting them; its width by
// the text itself (the kept one, shared with whoever was handed it).
struct CKeptLine {
  QByteArray bytes;
  QString text;
  std::vector<std::pair<QString, qreal>> widths;  // by font key
};
std::vector<std::unique_ptr<CKeptLine>>& KeptLines() {
  static std::vector<std::unique_ptr<CKeptLine>> kept;  // the last used first
  return kept;
}
// The text of UTF-8 bytes p of n.
QString LineText(const char* p, qsizetype n) {
  // Lines longer than this are kept, up to this many bytes each.
  constexpr qsizetype kKeptFrom = kLongLine, kKeptTo = qsizetype(2) << 20;
  constexpr size_t kKept = 3;
  g_nTextBytesRead += n;
  if (n <= kKeptFrom || n > kKeptTo) return QString::fromUtf8(p, n);
  auto& kept = KeptLines();
  for (size_t i = 0; i < kept.size(); ++i) {
    const CKeptLine& k = *kept[i];
    if (k.bytes.size() != n || std::memcmp(k.bytes.constData(), p, size_t(n)) != 0) continue;
    std::rotate(kept.begin(), kept.begin() + qsizetype(i), kept.begin() + qsizetype(i) + 1);
    return kept.front()->text;
  }
  auto k = std::make_unique<CKeptLine>();
  k->bytes = QByteArray(p, n);
  k->text = QString::fromUtf8(k->bytes);
  kept.insert(kept.begin(), std::move(k));
  if (kept.size() > kKept) kept.pop_back();
  return kept.front()->text;
}

// The width of one line as it is drawn: a long line's as the sum of its
// characters' advances, which it is placed by.
qreal LineWidthF(const QString& line, const QFont& f, const QFontMetrics& fm) {
  if (!IsLongLine(line)) return Advance(fm, line);
  for (const auto& k : KeptLines()) {
    if (k->text.constData() != line.constData() || k->text.size() != line.size()) continue;
    const QString font = f.key();
    for (const auto& [key, width] : k->widths)
      if (key == font) return width;
    const qreal width = CCharAdvances(f).Width(line);
    // A few fonts a line (a view's zooms), the last ones.
    if (k->widths.size() >= 8) k->widths.erase(k->widths.begin());
    k->widths.emplace_back(font, width);
    return width;
  }
  return CCharAdvances(f).Width(line);
}
int LineWidth(const QString& line, const QFont& f, const QFontMetrics& fm) {
  return int(std::ceil(LineWidthF(line, f, fm)));
}

// The part of a long line that can meet what shows, lo to hi pixels along
// the line from its start: the characters [from, to), starting x pixels
// along.
struct CLinePiece {
  qsizetype from = 0, to = 0;
  qreal x = 0;
};
CLinePiece PieceWithin(const QString& line, CCharAdvances& advances, qreal lo, qreal hi) {
  CLinePiece piece;
  lo -= advances.Margin();
  hi += advances.Margin();
  qsizetype i = 0;
  qreal x = 0;
  bool bStarted = false;
  while (i < line.size() && x <= hi) {
    // One piece: from i to the next fixed place (a pair is not split).
    const qsizetype start = i;
    const qreal xStart = x;
    qsizetype end = std::min(line.size(), (i / kLinePiece + 1) * kLinePiece);
    while (i < end) x += advances.Next(line, i);
    if (x < lo) continue;
    if (!bStarted) {
      bStarted = true;
      piece.from = start;
      piece.x = xStart;
    }
    piece.to = i;
  }
  return piece;
}

// How many characters at the end of a long line reach past width (a
// surrogate pair is not split).
qsizetype EndWithin(const QString& line, CCharAdvances& advances, qreal width) {
  qsizetype i = line.size();
  for (qreal x = 0; i > 0 && x <= width + advances.Margin();) {
    qsizetype at = i - 1;
    if (at > 0 && line[at].isLowSurrogate() && line[at - 1].isHighSurrogate()) --at;
    qsizetype next = at;
    x += advances.Next(line, next);
    i = at;
  }
  return line.size() - i;
}

// The stretch lo to hi along a line that starts at device point (x, y) and
// runs at the escapement (tenths of a degree) which the rectangle covers.
std::pair<qreal, qreal> StretchAlong(const QRect& r, qreal x, qreal y, int esc) {
  const double a = esc / 10.0 * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  qreal lo = std::numeric_limits<qreal>::max(), hi = std::numeric_limits<qreal>::lowest();
  for (const QPoint& corner : {r.topLeft(), r.topRight() + QPoint(1, 0), r.bottomLeft() + QPoint(0, 1),
                               r.bottomRight() + QPoint(1, 1)}) {
    // The line runs along (cos a, -sin a) on the device.
    const qreal t = (corner.x() - x) * c - (corner.y() - y) * s;
    lo = std::min(lo, t);
    hi = std::max(hi, t);
  }
  return {lo, hi};
}

// Draws text at device position (x, y) = top-left of the text cell (a long
// line's x may lie between pixels, where its advances put it); width is the
// text's, for the opaque background. A long line draws only what can meet
// the reach.
void DrawTextAt(CDCData* d, const QFont& f, qreal x, int y, const QString& text, const QRect* clip, bool opaque,
                int width) {
  const bool bLong = IsLongLine(text);
  const QFont font = bLong ? LongLineFont(f) : f;
  QFontMetrics fm(font);
  Paint p(d);
  if (!p) return;
  if (clip) p->setClipRect(*clip, Qt::IntersectClip);
  QRect reach = Reach(d);
  if (clip) reach &= *clip;
  const int esc = Escapement(d);
  const auto [lo, hi] = StretchAlong(reach, x, y, esc);
  if (esc) {
    p->translate(x, y);
    p->rotate(-esc / 10.0);
    x = y = 0;
  }
  if (opaque) p.Fill(QRectF(x, y, width, fm.ascent() + fm.descent()), Color(d->st.bk));
  p->setFont(font);
  p->setPen(Color(d->st.text));
  if (!bLong) {
    DrawRun(*p, QPointF(x, y + fm.ascent()), text);
    return;
  }
  if (reach.isEmpty()) return;
  CCharAdvances advances(f);
  const CLinePiece piece = PieceWithin(text, advances, lo, hi);
  if (piece.to > piece.from)
    DrawRun(*p, QPointF(x + piece.x, y + fm.ascent()), text.mid(piece.from, piece.to - piece.from));
}
}  // namespace

// ---- Paint support for the event translation ----
CDC* AfxBeginEventPaint(CWndState& s, QWidget*, QPaintEvent* e) {
  if (!s.proc->IsCustom()) return nullptr;
  EnsureSurface(s, e ? e->rect().translated(-s.ClientOffset()) : QRect());
  if (s.invalid.isEmpty()) return nullptr;
  auto* d = new CDCData;
  d->hwnd = s.hwnd;
  d->image = &s.surface;
  d->origin = -s.surfaceAt;
  d->hasSysClip = true;
  d->sysClip = s.invalid;
  HDC h = NewDC(d);
  return CDC::FromHandle(h);
}

void AfxEndEventPaint(CWndState&, CDC* dc) {
  if (dc) FreeDC(dc->m_hDC);
}

void AfxSetPaintEvent(CWndState& s, QWidget* target, QPaintEvent* e) {
  if (target) {
    s.inPaint = true;
    if (s.proc->IsCustom()) {
      EnsureSurface(s, e ? e->rect().translated(-s.ClientOffset()) : QRect());
      s.paintRegion = s.invalid;
      s.invalid = QRegion();
    }
    return;
  }
  s.inPaint = false;
  s.paintRegion = QRegion();
  // Show the surface: the paint handler has drawn what was invalid.
  if (s.proc->IsCustom() && s.client) {
    // Nothing to do here: the widget's paint shows the surface below.
  }
}

void AfxShowSurface(CWndState& s, QWidget* target, QPaintEvent* e) {
  if (s.surface.isNull()) return;
  QPainter p(target);
  p.drawImage(e->rect(), s.surface, e->rect().translated(-s.surfaceAt));
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT ps) {
  CWndState* s = AfxStateOf(hWnd);
  auto* d = new CDCData;
  d->hwnd = hWnd;
  QRegion region;
  if (s && s->proc->IsCustom() && s->client) {
    d->image = EnsureSurface(*s);
    d->origin = -s->surfaceAt;
    region = s->inPaint ? s->paintRegion : s->invalid;
    s->invalid = QRegion();
    d->hasSysClip = true;
    d->sysClip = region;
  } else {
    d->scratch = QImage(1, 1, QImage::Format_RGB32);
    d->image = &d->scratch;
  }
  if (s && s->font) d->st.font = s->font;
  HDC h = NewDC(d);
  if (ps) {
    std::memset(ps, 0, sizeof(*ps));
    ps->hdc = h;
    ps->fErase = FALSE;
    QRect b = region.boundingRect();
    ps->rcPaint = region.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  }
  return h;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (ps) FreeDC(ps->hdc);
  return TRUE;
}

HDC GetDC(HWND hWnd) { return WindowDC(hWnd, true); }
HDC GetWindowDC(HWND hWnd) { return WindowDC(hWnd, true); }
int ReleaseDC(HWND, HDC hDC) {
  if (!Data(hDC)) return 0;
  FreeDC(hDC);
  return 1;
}

HDC CreateCompatibleDC(HDC) {
  auto* d = new CDCData;
  d->memory = true;
  HDC h = NewDC(d);
  d->image = &AfxGdiData(d->st.bitmap)->image;
  return h;
}
BOOL DeleteDC(HDC hdc) {
  if (!Data(hdc)) return FALSE;
  FreeDC(hdc);
  return TRUE;
}

// A DC over a painter the layer lends (owner drawing in list views etc.).
HDC AfxCreatePainterDC(QPainter* painter, QPoint origin, HWND hwnd) {
  auto* d = new CDCData;
  d->lent = painter;
  d->origin = origin;
  d->hwnd = hwnd;
  if (CWndState* s = AfxStateOf(hwnd); s && s->font) d->st.font = s->font;
  return NewDC(d);
}
// A DC over an image the caller owns (tests, print previews).
HDC AfxCreateImageDC(QImage* image) {
  auto* d = new CDCData;
  d->image = image;
  return NewDC(d);
}
void AfxDeleteDC(HDC h) { FreeDC(h); }

void AfxRenderWidget(HDC hdc, QWidget* widget, bool children) {
  CDCData* d = Data(hdc);
  if (!d || !widget) return;
  QPoint p = ToDevice(d->st, 0, 0);
  Paint painter(d);
  if (!painter) return;
  painter->translate(p);
  // The window's pixels are logical units of a DC with a mapping mode (a
  // printer's page laid out in screen units), as its other drawing is.
  if (d->st.mapMode != MM_TEXT && d->st.winExt.cx && d->st.winExt.cy)
    painter->scale(double(d->st.vpExt.cx) / d->st.winExt.cx, double(d->st.vpExt.cy) / d->st.winExt.cy);
  QWidget::RenderFlags flags = QWidget::DrawWindowBackground;
  if (children) flags |= QWidget::DrawChildren;
  widget->render(&*painter, QPoint(0, 0), QRegion(), flags);
}

void AfxDrawImage(HDC hdc, int x, int y, const QImage& image) {
  CDCData* d = Data(hdc);
  if (!d || image.isNull()) return;
  QPoint p = ToDevice(d->st, x, y);
  Paint painter(d);
  if (!painter) return;
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->drawImage(p, image);
}

void AfxForgetSelectedObject(HGDIOBJ h) {
  for (auto& [k, d] : Dcs()) {
    if (d->st.pen == h) d->st.pen = static_cast<HPEN>(::GetStockObject(BLACK_PEN));
    if (d->st.brush == h) d->st.brush = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    if (d->st.font == h) d->st.font = static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
    if (d->st.bitmap == h) {
      d->st.bitmap = StockBitmap();
      if (d->memory) d->image = &AfxGdiData(d->st.bitmap)->image;
    }
  }
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  CDCData* d = Data(hdc);
  CGdiData* g = AfxGdiData(h);
  if (!d || !g) return nullptr;
  HGDIOBJ old = nullptr;
  switch (g->type) {
    case OBJ_PEN: old = d->st.pen; d->st.pen = static_cast<HPEN>(h); break;
    case OBJ_BRUSH: old = d->st.brush; d->st.brush = static_cast<HBRUSH>(h); break;
    case OBJ_FONT: old = d->st.font; d->st.font = static_cast<HFONT>(h); break;
    case OBJ_BITMAP:
      if (!d->memory) return nullptr;
      old = d->st.bitmap;
      d->st.bitmap = static_cast<HBITMAP>(h);
      d->image = &g->image;
      break;
    case OBJ_REGION:
      // Selecting a region sets the clip region; the result is its kind.
      d->st.hasClip = true;
      d->st.clip = g->region;
      return reinterpret_cast<HGDIOBJ>(intptr_t(g->region.isEmpty() ? NULLREGION : g->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION));
    default: return nullptr;
  }
  return old;
}

// ---- CDC ----
CDC::CDC() = default;
CDC::~CDC() {
  if (m_hDC) {
    CDCData* d = Data(m_hDC);
    if (d && d->owner == this) {
      d->owner = nullptr;
      FreeDC(m_hDC);
    }
  }
}

CDC* CDC::FromHandle(HDC hDC) {
  CDCData* d = Data(hDC);
  if (!d) return nullptr;
  if (d->owner) return d->owner;
  if (!d->wrapper) {
    d->wrapper = new CDC;
    d->wrapper->m_hDC = d->wrapper->m_hAttribDC = hDC;
  }
  return d->wrapper;
}

BOOL CDC::Attach(HDC hDC) {
  CDCData* d = Data(hDC);
  if (!d || m_hDC) return FALSE;
  d->owner = this;
  m_hDC = m_hAttribDC = hDC;
  return TRUE;
}
HDC CDC::Detach() {
  HDC h = m_hDC;
  if (CDCData* d = Data(h); d && d->owner == this) d->owner = nullptr;
  m_hDC = m_hAttribDC = nullptr;
  return h;
}
BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr)); }
BOOL CDC::CreateDC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR, const void*) {
  // A named device other than the display is a printer.
  bool display = !lpszDeviceName || !*lpszDeviceName || (lpszDriverName && qstricmp(lpszDriverName, "DISPLAY") == 0);
  if (!display) {
    HDC printer = AfxCreatePrinterDC(lpszDeviceName, nullptr, 1);
    if (!printer) return FALSE;
    m_bPrinting = TRUE;
    return Attach(printer);
  }
  // The display: an image to measure and draw into.
  auto* d = new CDCData;
  d->scratch = QImage(1, 1, QImage::Format_RGB32);
  d->image = &d->scratch;
  return Attach(NewDC(d));
}
BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  HDC h = Detach();
  return ::DeleteDC(h);
}
int CDC::SaveDC() {
  CDCData* d = Data(m_hDC);
  if (!d) return 0;
  d->saved.push_back(d->st);
  return int(d->saved.size());
}
BOOL CDC::RestoreDC(int n) {
  CDCData* d = Data(m_hDC);
  if (!d || d->saved.empty()) return FALSE;
  size_t idx = n < 0 ? d->saved.size() + size_t(n) : size_t(n - 1);
  if (idx >= d->saved.size()) return FALSE;
  d->st = d->saved[idx];
  d->saved.resize(idx);
  if (d->memory) d->image = &AfxGdiData(d->st.bitmap) ->image;
  return TRUE;
}
BOOL CDC::IsPrinting() const { CDCData* d = Data(m_hDC); return m_bPrinting || (d && d->printing); }

namespace {
AFX_PRINTER_PAGE PageOf(QPrinter& printer) {
  AFX_PRINTER_PAGE p;
  int res = printer.resolution();
  p.dpiX = p.dpiY = res;
  QRect paint = printer.pageLayout().paintRectPixels(res);
  QRect full = printer.pageLayout().fullRectPixels(res);
  p.width = paint.width();
  p.height = paint.height();
  p.paperWidth = full.width();
  p.paperHeight = full.height();
  p.offsetX = paint.left() - full.left();
  p.offsetY = paint.top() - full.top();
  return p;
}

// The sheet of a DMPAPER_ size; invalid for 0 or a size not offered.
QPageSize PaperSize(short paper) {
  switch (paper) {
    case DMPAPER_LETTER: return QPageSize(QPageSize::Letter);
    case DMPAPER_LEGAL: return QPageSize(QPageSize::Legal);
    case DMPAPER_A3: return QPageSize(QPageSize::A3);
    case DMPAPER_A4: return QPageSize(QPageSize::A4);
    case DMPAPER_A5: return QPageSize(QPageSize::A5);
    default: return QPageSize();
  }
}

// A PDF file's sheet: the paper chosen (A4 unless one was) at 600 dots an
// inch, with the writer's margins.
void SetUpPdf(QPrinter& printer, const QString& file, short orientation, short paper) {
  const QPageSize size = PaperSize(paper);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(600);
  printer.setPageSize(size.isValid() ? size : QPageSize(QPageSize::A4));
  printer.setOutputFileName(file);
  printer.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}
}  // namespace

AFX_PRINTER_PAGE AfxDefaultPrinterPage(short orientation, short paper) {
  // Without a printer, print goes to a PDF file: its sheet is the page.
  QPrinter printer(QPrinter::HighResolution);
  SetUpPdf(printer, QString(), orientation, paper);
  return PageOf(printer);
}

HDC AfxCreatePrinterDC(LPCSTR device, LPCSTR outputFile, short orientation, short paper) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (outputFile && *outputFile) {
    SetUpPdf(*printer, QString::fromUtf8(outputFile), orientation, paper);
  } else {
    QString name = device && *device ? QString::fromUtf8(device) : QPrinterInfo::defaultPrinterName();
    if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull()) return nullptr;
    printer->setPrinterName(name);
    if (!printer->isValid()) return nullptr;
    if (const QPageSize size = PaperSize(paper); size.isValid()) printer->setPageSize(size);
  }
  printer->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
  auto* d = new CDCData;
  d->printing = true;
  d->page = PageOf(*printer);
  d->outputFile = printer->outputFileName();
  d->printer = std::move(printer);
  d->scratch = QImage(1, 1, QImage::Format_RGB32);
  d->image = &d->scratch;
  return NewDC(d);
}

BOOL AfxGetPrinterPage(HDC hdc, AFX_PRINTER_PAGE* page) {
  CDCData* d = Data(hdc);
  if (!d || !d->page) return FALSE;
  if (page) *page = *d->page;
  return TRUE;
}

long long AfxTextCharsShaped() { return g_nCharsShaped; }
long long AfxTextBytesRead() { return g_nTextBytesRead; }

std::vector<int> AfxCharacterEnds(LPCSTR s, int nBytes) {
  std::vector<int> ends;
  if (!s || nBytes <= 0) return ends;
  // The text decoded a code point at a time, with the byte offset of each
  // UTF-16 unit, so that the finder's boundaries map back to bytes.
  QString text;
  std::vector<int> at;
  text.reserve(nBytes);
  at.reserve(size_t(nBytes) + 1);
  const auto* b = reinterpret_cast<const unsigned char*>(s);
  for (int i = 0; i < nBytes;) {
    const unsigned char c = b[i];
    const int n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = n > 0 && i + n <= nBytes;
    for (int k = 1; ok && k < n; ++k) {
      ok = (b[i + k] & 0xC0) == 0x80;
      cp = (cp << 6) | (b[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    ok = ok && cp >= kLeast[n] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    const int len = ok ? n : 1;
    const QString unit = ok ? QString::fromUcs4(&cp, 1) : QString(QChar(0xFFFD));
    for (qsizetype k = 0; k < unit.size(); ++k) at.push_back(i);
    text += unit;
    i += len;
  }
  at.push_back(nBytes);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary()) ends.push_back(at[size_t(p)]);
  if (ends.empty() || ends.back() != nBytes) ends.push_back(nBytes);
  return ends;
}

HDC AfxCreatePreviewDC(QPainter* painter, const AFX_PRINTER_PAGE& page) {
  auto* d = new CDCData;
  d->lent = painter;
  d->printing = true;
  d->page = page;
  return NewDC(d);
}

int CDC::StartDoc(LPCSTR lpszDocName) {
  DOCINFO di{};
  di.cbSize = sizeof di;
  di.lpszDocName = lpszDocName;
  return StartDoc(&di);
}

int CDC::StartDoc(LPDOCINFO lpDocInfo) {
  CDCData* d = Data(m_hDC);
  if (!d || !d->printer || d->docPainter) return SP_ERROR;
  d->docProblem.clear();
  if (lpDocInfo && lpDocInfo->lpszDocName) d->printer->setDocName(QString::fromUtf8(lpDocInfo->lpszDocName));
  if (lpDocInfo && lpDocInfo->lpszOutput && *lpDocInfo->lpszOutput) {
    d->printer->setOutputFormat(QPrinter::PdfFormat);
    d->printer->setOutputFileName(QString::fromUtf8(lpDocInfo->lpszOutput));
    d->outputFile = d->printer->outputFileName();
  }
  QPagedPaintDevice* device = d->printer.get();
  if (d->printer->outputFormat() == QPrinter::PdfFormat) {
    // Opened now, so that a file that cannot be made is said before any
    // page; written only when the document is whole.
    auto file = std::make_unique<QSaveFile>(d->outputFile);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
      d->docProblem = file->errorString();
      return SP_ERROR;
    }
    d->pdfFile = std::move(file);
    d->pdfBytes = std::make_unique<QBuffer>();
    d->pdfBytes->open(QIODevice::WriteOnly);
    d->pdfWriter = std::make_unique<QPdfWriter>(d->pdfBytes.get());
    d->pdfWriter->setResolution(d->printer->resolution());
    d->pdfWriter->setPageLayout(d->printer->pageLayout());
    d->pdfWriter->setTitle(d->printer->docName());
    d->pdfWriter->setCreator(d->printer->creator());
    device = d->pdfWriter.get();
  }
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(device)) {
    d->pdfWriter.reset();
    d->pdfBytes.reset();
    d->pdfFile.reset();
    return SP_ERROR;
  }
  d->docPainter = std::move(painter);
  d->pagesEnded = 0;
  d->inPage = false;
  return 1;
}

int CDC::StartPage() {
  CDCData* d = Data(m_hDC);
  if (!d || !d->docPainter || d->inPage) return SP_ERROR;
  // The painter opens on the first sheet; each later page takes a new one.
  if (d->pagesEnded > 0) {
    const bool ok = d->pdfWriter ? d->pdfWriter->newPage() : d->printer->newPage();
    if (!ok) return SP_ERROR;
  }
  d->inPage = true;
  d->lent = d->docPainter.get();
  return 1;
}

int CDC::EndPage() {
  CDCData* d = Data(m_hDC);
  if (!d || !d->inPage) return SP_ERROR;
  d->inPage = false;
  d->lent = nullptr;
  ++d->pagesEnded;
  return 1;
}

int CDC::EndDoc() {
  CDCData* d = Data(m_hDC);
  if (!d || !d->docPainter) return SP_ERROR;
  if (d->inPage) EndPage();
  bool ok = d->docPainter->end();
  d->docPainter.reset();
  if (d->pdfFile) {
    d->pdfWriter.reset();
    QByteArray bytes = d->pdfBytes->data();
    d->pdfBytes.reset();
    AfxMendPdfCharacterNames(bytes, d->pdfNames);
    std::unique_ptr<QSaveFile> file = std::move(d->pdfFile);
    // A file that could not be written whole is not made (or kept).
    if (ok && (file->write(bytes) != bytes.size() || file->error() != QFileDevice::NoError || !file->commit())) {
      ok = false;
      d->docProblem = file->errorString();
    }
    if (!ok) file->cancelWriting();
  }
  return ok ? 1 : SP_ERROR;
}

int CDC::AbortDoc() {
  CDCData* d = Data(m_hDC);
  if (!d || !d->docPainter) return SP_ERROR;
  d->inPage = false;
  d->lent = nullptr;
  if (!d->pdfWriter) d->printer->abort();
  if (d->docPainter->isActive()) d->docPainter->end();
  d->docPainter.reset();
  // Nothing of an abandoned document is written.
  d->pdfWriter.reset();
  d->pdfBytes.reset();
  if (d->pdfFile) d->pdfFile->cancelWriting();
  d->pdfFile.reset();
  return 1;
}

CString AfxGetDocProblem(HDC hdc) {
  CDCData* d = Data(hdc);
  return d ? AfxCString(d->docProblem) : CString();
}
CWnd* CDC::GetWindow() const { CDCData* d = Data(m_hDC); return d ? CWnd::FromHandle(d->hwnd) : nullptr; }
int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }
int GetDeviceCaps(HDC hdc, int index) {
  CDCData* d = Data(hdc);
  if (d && d->page) {
    const AFX_PRINTER_PAGE& p = *d->page;
    switch (index) {
      case LOGPIXELSX: return p.dpiX;
      case LOGPIXELSY: return p.dpiY;
      case HORZRES: return p.width;
      case VERTRES: return p.height;
      case HORZSIZE: return Scale(p.width, 254, p.dpiX * 10);
      case VERTSIZE: return Scale(p.height, 254, p.dpiY * 10);
      case PHYSICALWIDTH: return p.paperWidth;
      case PHYSICALHEIGHT: return p.paperHeight;
      case PHYSICALOFFSETX: return p.offsetX;
      case PHYSICALOFFSETY: return p.offsetY;
      default: break;
    }
  }
  switch (index) {
    case LOGPIXELSX: case LOGPIXELSY: return 96;
    case HORZRES: return d && d->image ? d->image->width() : ::GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return d && d->image ? d->image->height() : ::GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case TECHNOLOGY: return d && d->printing ? DT_RASPRINTER : DT_RASDISPLAY;
    case RASTERCAPS: return 0x0001 | 0x0008 | 0x0800;
    default: return 0;
  }
}

CPen* CDC::SelectObject(CPen* p) { return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, p ? p->m_hObject : nullptr))); }
CBrush* CDC::SelectObject(CBrush* p) { return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, p ? p->m_hObject : nullptr))); }
CFont* CDC::SelectObject(CFont* p) { return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, p ? p->m_hObject : nullptr))); }
CBitmap* CDC::SelectObject(CBitmap* p) { return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, p ? p->m_hObject : nullptr))); }
int CDC::SelectObject(CRgn* p) { return SelectClipRgn(p); }
CGdiObject* CDC::SelectObject(CGdiObject* p) { return CGdiObject::FromHandle(::SelectObject(m_hDC, p ? p->m_hObject : nullptr)); }
CGdiObject* CDC::SelectStockObject(int nIndex) { return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex))); }
CPen* CDC::GetCurrentPen() const { CDCData* d = Data(m_hDC); return d ? CPen::FromHandle(d->st.pen) : nullptr; }
CBrush* CDC::GetCurrentBrush() const { CDCData* d = Data(m_hDC); return d ? CBrush::FromHandle(d->st.brush) : nullptr; }
CFont* CDC::GetCurrentFont() const { CDCData* d = Data(m_hDC); return d ? CFont::FromHandle(d->st.font) : nullptr; }
CBitmap* CDC::GetCurrentBitmap() const { CDCData* d = Data(m_hDC); return d ? CBitmap::FromHandle(d->st.bitmap) : nullptr; }

#define DC_SET(field, value) \
  CDCData* d = Data(m_hDC); \
  if (!d) return {}; \
  auto old = d->st.field; \
  d->st.field = value; \
  return old;
COLORREF CDC::SetTextColor(COLORREF c) { DC_SET(text, c) }
COLORREF CDC::GetTextColor() const { CDCData* d = Data(m_hDC); return d ? d->st.text : 0; }
COLORREF CDC::SetBkColor(COLORREF c) { DC_SET(bk, c) }
COLORREF CDC::GetBkColor() const { CDCData* d = Data(m_hDC); return d ? d->st.bk : 0; }
int CDC::SetBkMode(int m) { DC_SET(bkMode, m) }
int CDC::GetBkMode() const { CDCData* d = Data(m_hDC); return d ? d->st.bkMode : 0; }
int CDC::SetROP2(int m) { DC_SET(rop2, m) }
int CDC::GetROP2() const { CDCData* d = Data(m_hDC); return d ? d->st.rop2 : 0; }
UINT CDC::SetTextAlign(UINT f) { DC_SET(align, f) }
UINT CDC::GetTextAlign() const { CDCData* d = Data(m_hDC); return d ? d->st.align : 0; }
int CDC::SetStretchBltMode(int m) { DC_SET(stretch, m) }
int CDC::GetStretchBltMode() const { CDCData* d = Data(m_hDC); return d ? d->st.stretch : 0; }
int CDC::SetPolyFillMode(int m) { DC_SET(polyFill, m) }
int CDC::SetTextCharacterExtra(int) { return 0; }
COLORREF SetTextColor(HDC hdc, COLORREF c) { CDC* dc = CDC::FromHandle(hdc); return dc ? dc->SetTextColor(c) : CLR_INVALID; }
COLORREF SetBkColor(HDC hdc, COLORREF c) { CDC* dc = CDC::FromHandle(hdc); return dc ? dc->SetBkColor(c) : CLR_INVALID; }
int SetBkMode(HDC hdc, int m) { CDC* dc = CDC::FromHandle(hdc); return dc ? dc->SetBkMode(m) : 0; }
int SetROP2(HDC hdc, int m) { CDC* dc = CDC::FromHandle(hdc); return dc ? dc->SetROP2(m) : 0; }

COLORREF CDC::GetPixel(int x, int y) const {
  CDCData* d = Data(m_hDC);
  if (!d || !d->image || d->lent) return CLR_INVALID;
  QPoint p = ToDevice(d->st, x, y) + d->origin;
  if (!d->image->rect().contains(p)) return CLR_INVALID;
  return AfxColorRef(QColor(d->image->pixel(p)));
}
COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
  CDCData* d = Data(m_hDC);
  if (!d) return CLR_INVALID;
  QPoint p = ToDevice(d->st, x, y);
  if (!d->lent && d->image && !d->image->isNull()) {
    // Straight into the image: a painter for each pixel (the designer's
    // grid dots) would cost a thousand times as much.
    if ((d->hasSysClip && !d->sysClip.contains(p)) || (d->st.hasClip && !d->st.clip.contains(p))) return CLR_INVALID;
    const QPoint at = p + d->origin;
    if (!d->image->rect().contains(at)) return CLR_INVALID;
    d->image->setPixel(at, Color(c).rgb());
    return c;
  }
  FillDevice(d, QRect(p, QSize(1, 1)), QBrush(Color(c)), QPainter::CompositionMode_Source);
  return c;
}
COLORREF GetPixel(HDC hdc, int x, int y) { CDC* dc = CDC::FromHandle(hdc); return dc ? dc->GetPixel(x, y) : CLR_INVALID; }
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c) { CDC* dc = CDC::FromHandle(hdc); return dc ? dc->SetPixel(x, y, c) : CLR_INVALID; }

// ---- Mapping ----
int CDC::SetMapMode(int nMapMode) {
  CDCData* d = Data(m_hDC);
  if (!d) return 0;
  int old = d->st.mapMode;
  d->st.mapMode = nMapMode;
  // Device units per logical unit at the device's resolution (96 dpi on
  // screen); y grows upwards except MM_TEXT.
  int dx = d->page ? d->page->dpiX : 96, dy = d->page ? d->page->dpiY : 96;
  switch (nMapMode) {
    case MM_TEXT: d->st.winExt = {1, 1}; d->st.vpExt = {1, 1}; break;
    case MM_LOMETRIC: d->st.winExt = {254, 254}; d->st.vpExt = {dx, -dy}; break;
    case MM_HIMETRIC: d->st.winExt = {2540, 2540}; d->st.vpExt = {dx, -dy}; break;
    case MM_LOENGLISH: d->st.winExt = {100, 100}; d->st.vpExt = {dx, -dy}; break;
    case MM_HIENGLISH: d->st.winExt = {1000, 1000}; d->st.vpExt = {dx, -dy}; break;
    case MM_TWIPS: d->st.winExt = {1440, 1440}; d->st.vpExt = {dx, -dy}; break;
    default: break;  // MM_ISOTROPIC / MM_ANISOTROPIC keep the extents
  }
  return old;
}
int CDC::GetMapMode() const { CDCData* d = Data(m_hDC); return d ? d->st.mapMode : 0; }
CPoint CDC::SetWindowOrg(int x, int y) { CDCData* d = Data(m_hDC); if (!d) return {}; CPoint o(d->st.winOrg); d->st.winOrg = {x, y}; return o; }
CPoint CDC::GetWindowOrg() const { CDCData* d = Data(m_hDC); return d ? CPoint(d->st.winOrg) : CPoint(); }
CPoint CDC::OffsetWindowOrg(int w, int h) { CPoint o = GetWindowOrg(); SetWindowOrg(o.x + w, o.y + h); return o; }
CPoint CDC::SetViewportOrg(int x, int y) { CDCData* d = Data(m_hDC); if (!d) return {}; CPoint o(d->st.vpOrg); d->st.vpOrg = {x, y}; return o; }
CPoint CDC::GetViewportOrg() const { CDCData* d = Data(m_hDC); return d ? CPoint(d->st.vpOrg) : CPoint(); }
CPoint CDC::OffsetViewportOrg(int w, int h) { CPoint o = GetViewportOrg(); SetViewportOrg(o.x + w, o.y + h); return o; }
CSize CDC::SetWindowExt(int cx, int cy) {
  CDCData* d = Data(m_hDC);
  if (!d) return {};
  CSize o(d->st.winExt);
  if ((d->st.mapMode == MM_ISOTROPIC || d->st.mapMode == MM_ANISOTROPIC) && cx && cy) d->st.winExt = {cx, cy};
  return o;
}
CSize CDC::GetWindowExt() const { CDCData* d = Data(m_hDC); return d ? CSize(d->st.winExt) : CSize(); }
CSize CDC::SetViewportExt(int cx, int cy) {
  CDCData* d = Data(m_hDC);
  if (!d) return {};
  CSize o(d->st.vpExt);
  if ((d->st.mapMode == MM_ISOTROPIC || d->st.mapMode == MM_ANISOTROPIC) && cx && cy) {
    d->st.vpExt = {cx, cy};
    if (d->st.mapMode == MM_ISOTROPIC) {
      // Same scale on both axes: shrink the larger one.
      double sx = double(cx) / d->st.winExt.cx, sy = double(cy) / d->st.winExt.cy;
      if (std::abs(sx) < std::abs(sy)) d->st.vpExt.cy = LONG(std::lround(d->st.winExt.cy * std::abs(sx) * (sy < 0 ? -1 : 1)));
      else d->st.vpExt.cx = LONG(std::lround(d->st.winExt.cx * std::abs(sy) * (sx < 0 ? -1 : 1)));
    }
  }
  return o;
}
CSize CDC::GetViewportExt() const { CDCData* d = Data(m_hDC); return d ? CSize(d->st.vpExt) : CSize(); }
void CDC::LPtoDP(LPPOINT p, int n) const {
  CDCData* d = Data(m_hDC);
  if (!d) return;
  for (int i = 0; i < n; ++i) { QPoint q = ToDevice(d->st, p[i].x, p[i].y); p[i] = POINT{q.x(), q.y()}; }
}
void CDC::LPtoDP(LPRECT r) const { LPtoDP(reinterpret_cast<LPPOINT>(r), 2); }
void CDC::LPtoDP(LPSIZE s) const {
  CDCData* d = Data(m_hDC);
  if (!d) return;
  s->cx = ScaleX(d->st, s->cx);
  s->cy = ScaleY(d->st, s->cy);
}
void CDC::DPtoLP(LPPOINT p, int n) const {
  CDCData* d = Data(m_hDC);
  if (!d) return;
  for (int i = 0; i < n; ++i) { QPoint q = ToLogical(d->st, p[i].x, p[i].y); p[i] = POINT{q.x(), q.y()}; }
}
void CDC::DPtoLP(LPRECT r) const { DPtoLP(reinterpret_cast<LPPOINT>(r), 2); }
void CDC::DPtoLP(LPSIZE s) const {
  CDCData* d = Data(m_hDC);
  if (!d) return;
  s->cx = std::abs(Scale(s->cx, d->st.winExt.cx, d->st.vpExt.cx));
  s->cy = std::abs(Scale(s->cy, d->st.winExt.cy, d->st.vpExt.cy));
}
void CDC::HIMETRICtoDP(LPSIZE s) const { s->cx = Scale(s->cx, 96, 2540); s->cy = Scale(s->cy, 96, 2540); }
void CDC::DPtoHIMETRIC(LPSIZE s) const { s->cx = Scale(s->cx, 2540, 96); s->cy = Scale(s->cy, 2540, 96); }

// ---- Clipping ----
int CDC::SelectClipRgn(CRgn* pRgn) {
  CDCData* d = Data(m_hDC);
  if (!d) return ERROR;
  CGdiData* g = pRgn ? AfxGdiData(pRgn->m_hObject) : nullptr;
  if (!g) {
    d->st.hasClip = false;
    d->st.clip = QRegion();
    return SIMPLEREGION;
  }
  d->st.hasClip = true;
  d->st.clip = g->region;
  return g->region.isEmpty() ? NULLREGION : g->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
int CDC::SelectClipRgn(CRgn* pRgn, int nMode) {
  CDCData* d = Data(m_hDC);
  if (!d) return ERROR;
  if (nMode == RGN_COPY) return SelectClipRgn(pRgn);
  CGdiData* g = pRgn ? AfxGdiData(pRgn->m_hObject) : nullptr;
  if (!g) return ERROR;
  QRegion cur = d->st.hasClip ? d->st.clip : QRegion(d->image ? d->image->rect().translated(-d->origin) : QRect(0, 0, 1 << 20, 1 << 20));
  switch (nMode) {
    case RGN_AND: cur = cur.intersected(g->region); break;
    case RGN_OR: cur = cur.united(g->region); break;
    case RGN_XOR: cur = cur.xored(g->region); break;
    case RGN_DIFF: cur = cur.subtracted(g->region); break;
    default: return ERROR;
  }
  d->st.hasClip = true;
  d->st.clip = cur;
  return cur.isEmpty() ? NULLREGION : SIMPLEREGION;
}
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
  CDCData* d = Data(m_hDC);
  if (!d) return ERROR;
  QRect r = ToDeviceRect(d->st, x1, y1, x2, y2);
  d->st.clip = d->st.hasClip ? d->st.clip.intersected(r) : QRegion(r);
  d->st.hasClip = true;
  return d->st.clip.isEmpty() ? NULLREGION : SIMPLEREGION;
}
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
  CDCData* d = Data(m_hDC);
  if (!d) return ERROR;
  QRect r = ToDeviceRect(d->st, x1, y1, x2, y2);
  QRegion base = d->st.hasClip ? d->st.clip : QRegion(d->image ? d->image->rect().translated(-d->origin) : QRect(0, 0, 1 << 20, 1 << 20));
  d->st.clip = base.subtracted(r);
  d->st.hasClip = true;
  return d->st.clip.isEmpty() ? NULLREGION : COMPLEXREGION;
}
int CDC::GetClipBox(LPRECT lpRect) const {
  CDCData* d = Data(m_hDC);
  if (!d) return ERROR;
  // A printer's page is its lent painter's, not the stand-in image it
  // measures with.
  const QRect target = TargetRect(d);
  QRegion r(d->lent || d->image ? target : QRect(0, 0, 1 << 16, 1 << 16));
  if (d->hasSysClip) r = r.intersected(d->sysClip);
  if (d->st.hasClip) r = r.intersected(d->st.clip);
  QRect b = r.boundingRect();
  QPoint a = ToLogical(d->st, b.left(), b.top()), c = ToLogical(d->st, b.left() + b.width(), b.top() + b.height());
  *lpRect = RECT{std::min(a.x(), c.x()), std::min(a.y(), c.y()), std::max(a.x(), c.x()), std::max(a.y(), c.y())};
  return r.isEmpty() ? NULLREGION : r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
BOOL CDC::PtVisible(int x, int y) const {
  CRect box;
  GetClipBox(&box);
  return box.PtInRect(CPoint(x, y));
}
BOOL CDC::RectVisible(LPCRECT r) const {
  CRect box, i;
  GetClipBox(&box);
  return i.IntersectRect(&box, r);
}
int SelectClipRgn(HDC hdc, HRGN hrgn) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->SelectClipRgn(hrgn ? CRgn::FromHandle(hrgn) : nullptr) : ERROR;
}
int IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->IntersectClipRect(l, t, r, b) : ERROR;
}

// ---- Lines and shapes ----
CPoint CDC::MoveTo(int x, int y) {
  CDCData* d = Data(m_hDC);
  if (!d) return {};
  CPoint old(d->st.cur);
  d->st.cur = POINT{x, y};
  return old;
}
CPoint CDC::GetCurrentPosition() const { CDCData* d = Data(m_hDC); return d ? CPoint(d->st.cur) : CPoint(); }
BOOL CDC::LineTo(int x, int y) {
  CDCData* d = Data(m_hDC);
  if (!d) return FALSE;
  {
    PenPixels pen(d, PenOf(d));
    pen.Line(ToDevice(d->st, d->st.cur.x, d->st.cur.y), ToDevice(d->st, x, y));
  }
  d->st.cur = POINT{x, y};
  return TRUE;
}
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc) return FALSE;
  CPoint o = dc->MoveTo(x, y);
  if (lppt) *lppt = o;
  return TRUE;
}
BOOL LineTo(HDC hdc, int x, int y) { CDC* dc = CDC::FromHandle(hdc); return dc ? dc->LineTo(x, y) : FALSE; }

BOOL CDC::Polyline(const POINT* pts, int n) {
  CDCData* d = Data(m_hDC);
  if (!d || n < 2) return FALSE;
  PenPixels pen(d, PenOf(d));
  for (int i = 0; i + 1 < n; ++i)
    pen.Line(ToDevice(d->st, pts[i].x, pts[i].y), ToDevice(d->st, pts[i + 1].x, pts[i + 1].y));
  return TRUE;
}
BOOL CDC::PolyPolyline(const POINT* pts, const DWORD* counts, int n) {
  for (int i = 0; i < n; ++i) {
    Polyline(pts, int(counts[i]));
    pts += counts[i];
  }
  return TRUE;
}
BOOL CDC::Polygon(const POINT* pts, int n) {
  CDCData* d = Data(m_hDC);
  if (!d || n < 2) return FALSE;
  QPolygon poly;
  for (int i = 0; i < n; ++i) poly << ToDevice(d->st, pts[i].x, pts[i].y);
  QPainterPath path;
  path.setFillRule(d->st.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  path.addPolygon(poly);
  path.closeSubpath();
  DrawShape(d, path, true);
  return TRUE;
}
BOOL CDC::PolyPolygon(const POINT* pts, const INT* counts, int n) {
  for (int i = 0; i < n; ++i) {
    Polygon(pts, counts[i]);
    pts += counts[i];
  }
  return TRUE;
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
  CDCData* d = Data(m_hDC);
  if (!d) return FALSE;
  QRect r = ToDeviceRect(d->st, x1, y1, x2, y2);
  PenInfo pen = PenOf(d);
  QBrush brush = BrushOf(d);
  QPainter::CompositionMode mode = Rop2Mode(d->st.rop2);
  if (d->st.rop2 == R2_NOP) return TRUE;
  if (pen.null) {
    // Without a pen the filled area is one pixel smaller, as in GDI.
    FillDevice(d, r.adjusted(0, 0, -1, -1), brush, mode);
    return TRUE;
  }
  if (pen.width <= 1 && PenPattern(pen.style).empty()) {
    FrameDevice(d, r, QBrush(pen.color), mode);
    FillDevice(d, r.adjusted(1, 1, -1, -1), brush, mode);
    return TRUE;
  }
  if (pen.width <= 1) {
    FillDevice(d, r.adjusted(1, 1, -1, -1), brush, mode);
    const QPoint corners[5] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()};
    PenPixels pixels(d, pen);
    for (int i = 0; i < 4; ++i) pixels.Line(corners[i], corners[i + 1]);
    return TRUE;
  }
  int w = pen.width;
  FillDevice(d, r.adjusted(w / 2, w / 2, -(w - w / 2), -(w - w / 2)), brush, mode);
  QRect inner = r.adjusted(w / 2, w / 2, -(w - w / 2), -(w - w / 2));
  Paint p(d);
  if (!p) return FALSE;
  p->setCompositionMode(mode);
  p->setPen(p.PenFor(pen.color, w, Qt::SquareCap, Qt::MiterJoin));
  p->setBrush(Qt::NoBrush);
  p->drawRect(QRectF(inner).adjusted(0, 0, 0, 0));
  return TRUE;
}
BOOL Rectangle(HDC hdc, int l, int t, int r, int b) { CDC* dc = CDC::FromHandle(hdc); return dc ? dc->Rectangle(l, t, r, b) : FALSE; }

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  CDCData* d = Data(m_hDC);
  if (!d) return FALSE;
  QRect r = ToDeviceRect(d->st, x1, y1, x2, y2);
  QPainterPath path;
  path.addRoundedRect(QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1), ScaleX(d->st, x3) / 2.0,
                      ScaleY(d->st, y3) / 2.0);
  DrawShape(d, path, true);
  return TRUE;
}
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) {
  CDCData* d = Data(m_hDC);
  if (!d) return FALSE;
  QRect r = ToDeviceRect(d->st, x1, y1, x2, y2);
  QPainterPath path;
  path.addEllipse(QRectF(r.left(), r.top(), r.width() - 1, r.height() - 1));
  DrawShape(d, path, true);
  return TRUE;
}
namespace {
double AngleOf(const QRectF& r, QPoint p) {
  QPointF c = r.center();
  return std::atan2(-(p.y() - c.y()) * r.width(), (p.x() - c.x()) * r.height()) * 180.0 / M_PI;
}
}  // namespace
BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  CDCData* d = Data(m_hDC);
  if (!d) return FALSE;
  QRectF r = QRectF(ToDeviceRect(d->st, x1, y1, x2, y2)).adjusted(0, 0, -1, -1);
  double a0 = AngleOf(r, ToDevice(d->st, x3, y3)), a1 = AngleOf(r, ToDevice(d->st, x4, y4));
  double span = a1 - a0;
  if (span <= 0) span += 360;
  QPainterPath path;
  path.arcMoveTo(r, a0);
  path.arcTo(r, a0, span);
  DrawShape(d, path, false);
  return TRUE;
}
BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  CDCData* d = Data(m_hDC);
  if (!d) return FALSE;
  QRectF r = QRectF(ToDeviceRect(d->st, x1, y1, x2, y2)).adjusted(0, 0, -1, -1);
  double a0 = AngleOf(r, ToDevice(d->st, x3, y3)), a1 = AngleOf(r, ToDevice(d->st, x4, y4));
  double span = a1 - a0;
  if (span <= 0) span += 360;
  QPainterPath path;
  path.moveTo(r.center());
  path.arcTo(r, a0, span);
  path.closeSubpath();
  DrawShape(d, path, true);
  return TRUE;
}

void CDC::FillRect(LPCRECT r, CBrush* pBrush) {
  CDCData* d = Data(m_hDC);
  if (!d || !r) return;
  FillDevice(d, ToDeviceRect(d->st, r->left, r->top, r->right, r->bottom),
             AfxQBrush(AfxGdiData(pBrush ? pBrush->m_hObject : nullptr)), QPainter::CompositionMode_Source);
}
int FillRect(HDC hDC, const RECT* r, HBRUSH hbr) {
  CDC* dc = CDC::FromHandle(hDC);
  if (!dc) return 0;
  // A brush may also be given as COLOR_x + 1.
  uintptr_t v = reinterpret_cast<uintptr_t>(hbr);
  if (v > 0 && v <= 31) hbr = ::GetSysColorBrush(int(v - 1));
  dc->FillRect(r, CBrush::FromHandle(hbr));
  return 1;
}
void CDC::FillSolidRect(LPCRECT r, COLORREF clr) {
  CDCData* d = Data(m_hDC);
  if (!d || !r) return;
  d->st.bk = clr;  // the framework fills through the background colour
  FillDevice(d, ToDeviceRect(d->st, r->left, r->top, r->right, r->bottom), QBrush(Color(clr)), QPainter::CompositionMode_Source);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  CRect r(x, y, x + cx, y + cy);
  r.NormalizeRect();
  FillSolidRect(&r, clr);
}
void CDC::FrameRect(LPCRECT r, CBrush* pBrush) {
  CDCData* d = Data(m_hDC);
  if (!d || !r) return;
  FrameDevice(d, ToDeviceRect(d->st, r->left, r->top, r->right, r->bottom),
              AfxQBrush(AfxGdiData(pBrush ? pBrush->m_hObject : nullptr)), QPainter::CompositionMode_Source);
}
int FrameRect(HDC hDC, const RECT* r, HBRUSH hbr) {
  CDC* dc = CDC::FromHandle(hDC);
  if (!dc) return 0;
  dc->FrameRect(r, CBrush::FromHandle(hbr));
  return 1;
}
void CDC::InvertRect(LPCRECT r) {
  CDCData* d = Data(m_hDC);
  if (!d || !r) return;
  FillDevice(d, ToDeviceRect(d->st, r->left, r->top, r->right, r->bottom), QBrush(Qt::white),
             QPainter::RasterOp_NotDestination);
}
BOOL InvertRect(HDC hDC, const RECT* r) { CDC* dc = CDC::FromHandle(hDC); if (!dc) return FALSE; dc->InvertRect(r); return TRUE; }
BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush) {
  CDCData* d = Data(m_hDC);
  CGdiData* g = pRgn ? AfxGdiData(pRgn->m_hObject) : nullptr;
  if (!d || !g) return FALSE;
  Paint p(d);
  if (!p) return FALSE;
  p->setClipRegion(g->region, Qt::IntersectClip);
  p->fillRect(g->region.boundingRect(), AfxQBrush(AfxGdiData(pBrush ? pBrush->m_hObject : nullptr)));
  return TRUE;
}
BOOL CDC::PaintRgn(CRgn* pRgn) { return FillRgn(pRgn, GetCurrentBrush()); }
BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int w, int h) {
  CDCData* d = Data(m_hDC);
  CGdiData* g = pRgn ? AfxGdiData(pRgn->m_hObject) : nullptr;
  if (!d || !g) return FALSE;
  QRegion inner = g->region.translated(w, 0).intersected(g->region.translated(-w, 0))
                      .intersected(g->region.translated(0, h)).intersected(g->region.translated(0, -h));
  QRegion frame = g->region.subtracted(inner);
  Paint p(d);
  if (!p) return FALSE;
  p->setClipRegion(frame, Qt::IntersectClip);
  p->fillRect(frame.boundingRect(), AfxQBrush(AfxGdiData(pBrush ? pBrush->m_hObject : nullptr)));
  return TRUE;
}
BOOL CDC::InvertRgn(CRgn* pRgn) {
  CDCData* d = Data(m_hDC);
  CGdiData* g = pRgn ? AfxGdiData(pRgn->m_hObject) : nullptr;
  if (!d || !g) return FALSE;
  for (const QRect& r : g->region) FillDevice(d, r, QBrush(Qt::white), QPainter::RasterOp_NotDestination);
  return TRUE;
}

void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br) {
  Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
  COLORREF bk = GetBkColor();
  FillSolidRect(x, y, cx - 1, 1, tl);
  FillSolidRect(x, y, 1, cy - 1, tl);
  FillSolidRect(x + cx, y, -1, cy, br);
  FillSolidRect(x, y + cy, cx, -1, br);
  SetBkColor(bk);
}

BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) {
  CRect r(lpRect);
  COLORREF bk = GetBkColor();
  auto line = [&](COLORREF tl, COLORREF br) {
    if (nFlags & BF_MONO) tl = br = ::GetSysColor(COLOR_WINDOWFRAME);
    if (nFlags & BF_LEFT) FillSolidRect(r.left, r.top, 1, r.Height(), tl);
    if (nFlags & BF_TOP) FillSolidRect(r.left, r.top, r.Width(), 1, tl);
    if (nFlags & BF_RIGHT) FillSolidRect(r.right - 1, r.top, 1, r.Height(), br);
    if (nFlags & BF_BOTTOM) FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, br);
    if (nFlags & BF_LEFT) r.left++;
    if (nFlags & BF_TOP) r.top++;
    if (nFlags & BF_RIGHT) r.right--;
    if (nFlags & BF_BOTTOM) r.bottom--;
  };
  if (nEdge & BDR_OUTER) {
    if (nEdge & BDR_RAISEDOUTER) line(::GetSysColor(COLOR_3DLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
    else line(::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHILIGHT));
  }
  if (nEdge & BDR_INNER) {
    if (nEdge & BDR_RAISEDINNER) line(::GetSysColor(COLOR_3DHILIGHT), ::GetSysColor(COLOR_3DSHADOW));
    else line(::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_3DLIGHT));
  }
  if (nFlags & BF_MIDDLE) FillSolidRect(&r, ::GetSysColor(COLOR_3DFACE));
  if (nFlags & BF_ADJUST) *lpRect = r;
  SetBkColor(bk);
  return TRUE;
}
BOOL DrawEdge(HDC hdc, LPRECT r, UINT edge, UINT flags) { CDC* dc = CDC::FromHandle(hdc); return dc ? dc->DrawEdge(r, edge, flags) : FALSE; }

void CDC::DrawFocusRect(LPCRECT r) {
  CDCData* d = Data(m_hDC);
  if (!d || !r) return;
  QRect dr = ToDeviceRect(d->st, r->left, r->top, r->right, r->bottom);
  if (dr.isEmpty()) return;
  // Every other pixel of the frame, inverted: a second call removes it.
  // Only the part within reach is walked.
  const QRect reach = Reach(d);
  QPolygon pts;
  const int l = dr.left(), t = dr.top(), rr = dr.right(), b = dr.bottom();
  const auto on = [&](int x, int y) { return reach.contains(x, y) && (((long long)x - l + y - t) & 1) == 0; };
  for (int x = std::max(l, reach.left()), xEnd = std::min(rr, reach.right()); x <= xEnd; ++x) {
    if (on(x, t)) pts << QPoint(x, t);
    if (b != t && on(x, b)) pts << QPoint(x, b);
  }
  for (int y = std::max(t + 1, reach.top()), yEnd = std::min(b - 1, reach.bottom()); y <= yEnd; ++y) {
    if (on(l, y)) pts << QPoint(l, y);
    if (rr != l && on(rr, y)) pts << QPoint(rr, y);
  }
  Paint p(d);
  if (!p) return;
  p->setCompositionMode(QPainter::RasterOp_NotDestination);
  p->setPen(QPen(Qt::white, 1));
  p->drawPoints(pts);
}
BOOL DrawFocusRect(HDC hDC, const RECT* r) { CDC* dc = CDC::FromHandle(hDC); if (!dc) return FALSE; dc->DrawFocusRect(r); return TRUE; }

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIconEx(m_hDC, x, y, hIcon, 0, 0, 0, nullptr, 0x0003); }
BOOL DrawIconEx(HDC hdc, int x, int y, HICON hIcon, int cx, int cy, UINT, HBRUSH, UINT) {
  QPixmap pm = AfxIconPixmap(hIcon);
  if (pm.isNull()) return FALSE;
  QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
  if (cx > 0 && cy > 0 && img.size() != QSize(cx, cy)) img = img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  AfxDrawImage(hdc, x, y, img);
  return TRUE;
}

namespace {
// The disabled look of an image: its shape embossed, in the highlight colour
// one pixel down and right, then in the shadow colour. The shape is what the
// image covers: opaque pixels of an icon, pixels of a bitmap that are not
// white (the system makes a monochrome copy in a fresh memory DC, whose
// background colour is white).
void DrawDisabledShape(HDC hdc, int x, int y, const QImage& source, bool byAlpha) {
  QImage src = source.convertToFormat(QImage::Format_ARGB32);
  const QRgb bk = qRgb(255, 255, 255);
  QImage shape(src.size(), QImage::Format_ARGB32);
  auto paint = [&](COLORREF c) {
    QRgb ink = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    for (int j = 0; j < src.height(); ++j) {
      const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(j));
      QRgb* out = reinterpret_cast<QRgb*>(shape.scanLine(j));
      for (int i = 0; i < src.width(); ++i) {
        bool covered = byAlpha ? qAlpha(in[i]) >= 128 : (in[i] & 0xFFFFFF) != (bk & 0xFFFFFF);
        out[i] = covered ? ink : 0;
      }
    }
  };
  paint(::GetSysColor(COLOR_3DHILIGHT));
  AfxDrawImage(hdc, x + 1, y + 1, shape);
  paint(::GetSysColor(COLOR_3DSHADOW));
  AfxDrawImage(hdc, x, y, shape);
}
}  // namespace

BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH) {
  CGdiData* g = AfxGdiData(hBitmap);
  if (!g || g->type != OBJ_BITMAP) return FALSE;
  int w = size.cx ? size.cx : g->image.width(), h = size.cy ? size.cy : g->image.height();
  if (nFlags & DSS_DISABLED) {
    DrawDisabledShape(m_hDC, pt.x, pt.y, g->image.copy(0, 0, w, h), false);
    return TRUE;
  }
  CDC mem;
  if (!mem.CreateCompatibleDC(this)) return FALSE;
  CBitmap* old = mem.SelectObject(CBitmap::FromHandle(hBitmap));
  BitBlt(pt.x, pt.y, w, h, &mem, 0, 0, SRCCOPY);
  mem.SelectObject(old);
  return TRUE;
}
BOOL CDC::DrawState(CPoint pt, CSize size, CBitmap* pBitmap, UINT nFlags, CBrush* pBrush) {
  return DrawState(pt, size, pBitmap ? static_cast<HBITMAP>(pBitmap->m_hObject) : nullptr, nFlags,
                   pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}
BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, CBrush*) {
  if (nFlags & DSS_DISABLED) {
    QPixmap pm = AfxIconPixmap(hIcon);
    if (pm.isNull()) return FALSE;
    QImage img = pm.toImage();
    if (size.cx > 0 && size.cy > 0 && img.size() != QSize(size.cx, size.cy))
      img = img.scaled(size.cx, size.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    DrawDisabledShape(m_hDC, pt.x, pt.y, img, true);
    return TRUE;
  }
  return ::DrawIconEx(m_hDC, pt.x, pt.y, hIcon, size.cx, size.cy, 0, nullptr, 0x0003);
}
BOOL DrawStateA(HDC hdc, HBRUSH, DRAWSTATEPROC, LPARAM lData, WPARAM wData, int x, int y, int cx, int cy,
                UINT uFlags) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc) return FALSE;
  switch (uFlags & 0x000F) {
    case DST_ICON: return dc->DrawState(CPoint(x, y), CSize(cx, cy), reinterpret_cast<HICON>(lData), uFlags);
    case DST_BITMAP: return dc->DrawState(CPoint(x, y), CSize(cx, cy), reinterpret_cast<HBITMAP>(lData), uFlags);
    case DST_TEXT:
    case DST_PREFIXTEXT:
      return dc->DrawState(CPoint(x, y), CSize(cx, cy), reinterpret_cast<LPCSTR>(lData), uFlags,
                           (uFlags & 0x000F) == DST_PREFIXTEXT, int(wData));
    default: return FALSE;
  }
}
BOOL CDC::DrawState(CPoint pt, CSize size, LPCSTR text, UINT nFlags, BOOL bPrefixText, int nTextLen, CBrush*) {
  CString s = nTextLen > 0 ? CString(text, nTextLen) : CString(text);
  CSize ext = GetTextExtent(s);
  CRect r(pt, CSize(size.cx ? size.cx : ext.cx, size.cy ? size.cy : ext.cy));
  UINT fmt = DT_LEFT | DT_TOP | DT_SINGLELINE | (bPrefixText ? 0 : DT_NOPREFIX);
  int mode = SetBkMode(TRANSPARENT);
  COLORREF tc = GetTextColor();
  if (nFlags & DSS_DISABLED) {
    SetTextColor(::GetSysColor(COLOR_3DHILIGHT));
    CRect r1 = r;
    r1.OffsetRect(1, 1);
    DrawText(s, &r1, fmt);
    SetTextColor(::GetSysColor(COLOR_3DSHADOW));
  }
  DrawText(s, &r, fmt);
  SetTextColor(tc);
  SetBkMode(mode);
  return TRUE;
}
BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState) {
  CRect r(lpRect);
  if (nType == DFC_BUTTON && (nState & 0x00FF) == DFCS_BUTTONPUSH) {
    FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
    DrawEdge(&r, (nState & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    return TRUE;
  }
  if (nType == DFC_BUTTON) {
    FillSolidRect(&r, ::GetSysColor(COLOR_WINDOW));
    DrawEdge(&r, EDGE_SUNKEN, BF_RECT);
    if (nState & DFCS_CHECKED) {
      CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT));
      CPen* old = SelectObject(&pen);
      for (int i = 0; i < 3; ++i) {
        MoveTo(r.left + 3, r.top + r.Height() / 2 - 1 + i);
        LineTo(r.left + 5, r.top + r.Height() / 2 + 1 + i);
        LineTo(r.right - 3, r.top + 3 + i);
      }
      SelectObject(old);
    }
    return TRUE;
  }
  FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
  DrawEdge(&r, (nState & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  return TRUE;
}

// ---- Bitmaps ----
namespace {
bool Rop3Mode(DWORD rop, QPainter::CompositionMode& mode, bool& usesSource, bool& usesBrush) {
  usesSource = true;
  usesBrush = false;
  switch (rop) {
    case SRCCOPY: mode = QPainter::CompositionMode_Source; return true;
    case SRCPAINT: mode = QPainter::RasterOp_SourceOrDestination; return true;
    case SRCAND: mode = QPainter::RasterOp_SourceAndDestination; return true;
    case SRCINVERT: mode = QPainter::RasterOp_SourceXorDestination; return true;
    case SRCERASE: mode = QPainter::RasterOp_SourceAndNotDestination; return true;
    case NOTSRCCOPY: mode = QPainter::RasterOp_NotSource; return true;
    case NOTSRCERASE: mode = QPainter::RasterOp_NotSourceAndNotDestination; return true;
    case MERGEPAINT: mode = QPainter::RasterOp_NotSourceOrDestination; return true;
    case MERGECOPY: mode = QPainter::RasterOp_SourceAndDestination; return true;
    case DSTINVERT: usesSource = false; mode = QPainter::RasterOp_NotDestination; return true;
    case BLACKNESS: usesSource = false; mode = QPainter::RasterOp_ClearDestination; return true;
    case WHITENESS: usesSource = false; mode = QPainter::RasterOp_SetDestination; return true;
    case PATCOPY: usesSource = false; usesBrush = true; mode = QPainter::CompositionMode_Source; return true;
    case PATINVERT: usesSource = false; usesBrush = true; mode = QPainter::RasterOp_SourceXorDestination; return true;
    case PATPAINT: usesSource = false; usesBrush = true; mode = QPainter::RasterOp_SourceOrDestination; return true;
    default: return false;
  }
}
}  // namespace

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
  CDCData* d = Data(m_hDC);
  QPainter::CompositionMode mode;
  bool src, brush;
  if (!d || !Rop3Mode(rop, mode, src, brush) || src) return FALSE;
  CRect r(x, y, x + w, y + h);
  r.NormalizeRect();
  FillDevice(d, ToDeviceRect(d->st, r.left, r.top, r.right, r.bottom), brush ? BrushOf(d) : QBrush(Qt::white), mode);
  return TRUE;
}
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) { CDC* dc = CDC::FromHandle(hdc); return dc ? dc->PatBlt(x, y, w, h, rop) : FALSE; }

QImage AfxScaledPart(const QImage& image, const QSize& size, const QRect& part, bool smooth) {
  const QRect want = part & QRect(QPoint(0, 0), size);
  if (image.isNull() || want.isEmpty()) return {};
  if (image.size() == size) return image.copy(want);
  // A whole of modest size is scaled whole, as it always was; beyond, each
  // pixel of the part is made from where it lies in the whole.
  constexpr qint64 kWhole = qint64(4096) * 4096;
  const Qt::TransformationMode mode = smooth ? Qt::SmoothTransformation : Qt::FastTransformation;
  if (qint64(size.width()) * size.height() <= kWhole) return image.scaled(size, Qt::IgnoreAspectRatio, mode).copy(want);
  const bool alpha = image.hasAlphaChannel();
  const QImage src = image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  QImage out(want.size(), src.format());
  if (smooth) {
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(-want.x(), -want.y());
    p.scale(double(size.width()) / src.width(), double(size.height()) / src.height());
    p.drawImage(0, 0, src);
    return out;
  }
  // Nearest: the source pixel under each pixel's centre. A picture
  // stretched far gives long runs of one pixel and rows alike: a run is
  // filled, a row like the one above is copied.
  const qint64 sw = src.width(), sh = src.height(), dw = size.width(), dh = size.height();
  std::vector<int> columns(size_t(want.width()));
  for (int i = 0; i < want.width(); ++i) columns[size_t(i)] = int((2 * qint64(want.x() + i) + 1) * sw / (2 * dw));
  int lastRow = -1;
  for (int j = 0; j < want.height(); ++j) {
    const int row = int((2 * qint64(want.y() + j) + 1) * sh / (2 * dh));
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(j));
    if (row == lastRow) {
      std::memcpy(line, out.constScanLine(j - 1), size_t(want.width()) * sizeof(QRgb));
      continue;
    }
    lastRow = row;
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(row));
    for (int i = 0; i < want.width();) {
      const int column = columns[size_t(i)];
      int end = i + 1;
      while (end < want.width() && columns[size_t(end)] == column) ++end;
      std::fill(line + i, line + end, in[column]);
      i = end;
    }
  }
  return out;
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* pSrcDC, int xs, int ys, int ws, int hs, DWORD rop) {
  CDCData* d = Data(m_hDC);
  QPainter::CompositionMode mode;
  bool src, brush;
  if (!d || !Rop3Mode(rop, mode, src, brush)) return FALSE;
  if (!src) return PatBlt(x, y, w, h, rop);
  CDCData* s = pSrcDC ? Data(pSrcDC->m_hDC) : nullptr;
  if (!s || !s->image || s->image->isNull()) return FALSE;
  QRect dr = ToDeviceRect(d->st, x, y, x + w, y + h);
  QRect sr = ToDeviceRect(s->st, xs, ys, xs + ws, ys + hs).translated(s->origin);
  if (dr.isEmpty() || sr.isEmpty()) return TRUE;
  // A copy of the source when it is the destination itself; otherwise the
  // source's pixels as they are, when the whole is drawn.
  QImage source = s->image == d->image || sr != s->image->rect() ? s->image->copy(sr) : *s->image;
  if (source.format() != QImage::Format_RGB32) source = source.convertToFormat(QImage::Format_RGB32);
  bool flipX = (w < 0) != (ws < 0), flipY = (h < 0) != (hs < 0);
  if (flipX || flipY) source = source.mirrored(flipX, flipY);
  Paint p(d);
  if (!p) return FALSE;
  p->setCompositionMode(mode);
  if (dr.size() == source.size()) {
    p->drawImage(dr.topLeft(), source);
    return TRUE;
  }
  // Scaled for the part that can show: a picture stretched over a huge
  // object costs what is painted of it.
  const QRect shown = dr & Reach(d);
  if (shown.isEmpty()) return TRUE;
  p->drawImage(shown.topLeft(), AfxScaledPart(source, dr.size(), shown.translated(-dr.topLeft()), d->st.stretch == HALFTONE));
  return TRUE;
}
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* pSrcDC, int xs, int ys, DWORD rop) {
  return StretchBlt(x, y, w, h, pSrcDC, xs, ys, w, h, rop);
}
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->BitBlt(x, y, cx, cy, CDC::FromHandle(src), x1, y1, rop) : FALSE;
}
BOOL StretchBlt(HDC hd, int xd, int yd, int wd, int hd2, HDC hs, int xs, int ys, int ws, int hs2, DWORD rop) {
  CDC* dc = CDC::FromHandle(hd);
  return dc ? dc->StretchBlt(xd, yd, wd, hd2, CDC::FromHandle(hs), xs, ys, ws, hs2, rop) : FALSE;
}

// ---- Text ----
BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const {
  CDCData* d = Data(m_hDC);
  if (!d || !tm) return FALSE;
  CGdiData* f = AfxGdiData(d->st.font);
  *tm = Metrics(FontOf(d), f && f->type == OBJ_FONT ? &f->font : nullptr);
  if (d->st.mapMode != MM_TEXT) {
    for (LONG* v : {&tm->tmAscent, &tm->tmDescent, &tm->tmInternalLeading, &tm->tmExternalLeading})
      *v = LogicalY(d->st, int(*v));
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmAveCharWidth = LogicalX(d->st, int(tm->tmAveCharWidth));
    tm->tmMaxCharWidth = LogicalX(d->st, int(tm->tmMaxCharWidth));
  }
  return TRUE;
}
BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRIC tm) { CDC* dc = CDC::FromHandle(hdc); return dc ? dc->GetTextMetrics(tm) : FALSE; }

CSize CDC::GetTextExtent(LPCSTR s, int n) const {
  CDCData* d = Data(m_hDC);
  if (!d || !s) return CSize();
  const QString text = LineText(s, n < 0 ? qsizetype(std::strlen(s)) : n);
  if (IsMarlett(d))
    return CSize(LogicalX(d->st, MarlettCell(d) * int(text.size())), LogicalY(d->st, MarlettCell(d)));
  QFont f = FontOf(d);
  QFontMetrics fm(f);
  return CSize(LogicalX(d->st, LineWidth(text, f, fm)), LogicalY(d->st, fm.ascent() + fm.descent()));
}
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR s, int c, LPSIZE sz) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc || !sz) return FALSE;
  *sz = dc->GetTextExtent(s, c);
  return TRUE;
}
CSize CDC::GetTabbedTextExtent(LPCSTR s, int n, int, LPINT) const {
  CString t(s, n);
  t.Replace("\t", "        ");
  return GetTextExtent(t);
}
BOOL CDC::GetCharWidth(UINT first, UINT last, LPINT buf) const {
  CDCData* d = Data(m_hDC);
  if (!d || !buf) return FALSE;
  QFontMetrics fm(FontOf(d));
  for (UINT c = first; c <= last; ++c) buf[c - first] = LogicalX(d->st, fm.horizontalAdvance(QChar(char16_t(c))));
  return TRUE;
}
int CDC::GetTextFace(int n, LPSTR face) const {
  CDCData* d = Data(m_hDC);
  CGdiData* f = d ? AfxGdiData(d->st.font) : nullptr;
  if (!f || !face || n <= 0) return 0;
  std::strncpy(face, f->font.lfFaceName, size_t(n - 1));
  face[n - 1] = '\0';
  return int(std::strlen(face));
}

BOOL CDC::TextOut(int x, int y, LPCSTR s, int n) { return ExtTextOut(x, y, 0, nullptr, s, UINT(n < 0 ? 0 : n), nullptr); }
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR s, int c) { CDC* dc = CDC::FromHandle(hdc); return dc ? dc->TextOut(x, y, s, c) : FALSE; }

BOOL CDC::ExtTextOut(int x, int y, UINT opts, LPCRECT lpRect, LPCSTR s, UINT n, LPINT) {
  CDCData* d = Data(m_hDC);
  if (!d) return FALSE;
  const QString text = s ? LineText(s, qsizetype(n)) : QString();
  QFont f = FontOf(d);
  QFontMetrics fm(f);
  if ((opts & ETO_OPAQUE) && lpRect)
    FillDevice(d, ToDeviceRect(d->st, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom), QBrush(Color(d->st.bk)),
               QPainter::CompositionMode_Source);
  if (text.isEmpty()) return TRUE;
  if (IsMarlett(d)) {
    QPoint p = ToDevice(d->st, x, y);
    int cell = MarlettCell(d);
    DrawMarlett(d, text, QRect(p, QSize(cell * int(text.size()), cell)), DT_LEFT | DT_TOP);
    return TRUE;
  }
  UINT align = d->st.align;
  POINT pos = (align & TA_UPDATECP) ? d->st.cur : POINT{x, y};
  QPoint dp = ToDevice(d->st, pos.x, pos.y);
  // A long line left-aligned on a transparent background needs no width.
  const bool bOpaque = d->st.bkMode == OPAQUE && !(opts & ETO_OPAQUE);
  const bool bLong = IsLongLine(text);
  const qreal widthF = !bLong || bOpaque || (align & (TA_CENTER | TA_RIGHT | TA_UPDATECP)) ? LineWidthF(text, f, fm) : 0;
  const int width = int(std::ceil(widthF));
  // A long line is placed by its advances, to the fraction of a pixel.
  qreal dx = dp.x();
  int dy = dp.y();
  if ((align & TA_CENTER) == TA_CENTER) dx -= bLong ? widthF / 2 : width / 2;
  else if (align & TA_RIGHT) dx -= bLong ? widthF : width;
  if ((align & TA_BASELINE) == TA_BASELINE) dy -= fm.ascent();
  else if (align & TA_BOTTOM) dy -= fm.ascent() + fm.descent();
  QRect clip;
  bool clipped = (opts & ETO_CLIPPED) && lpRect;
  if (clipped) clip = ToDeviceRect(d->st, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
  DrawTextAt(d, f, dx, dy, text, clipped ? &clip : nullptr, bOpaque, width);
  if (align & TA_UPDATECP) {
    if ((align & TA_CENTER) != TA_CENTER) d->st.cur.x += (align & TA_RIGHT) ? -width : width;
  }
  return TRUE;
}

CSize CDC::TabbedTextOut(int x, int y, LPCSTR s, int n, int, LPINT, int) {
  CString t(s, n);
  t.Replace("\t", "        ");
  TextOut(x, y, t);
  return GetTextExtent(t);
}

namespace {
// Removes '&' prefixes ("&&" is a literal '&'); underline marks the next char.
QString StripPrefix(const QString& in, int* underline) {
  QString out;
  *underline = -1;
  for (int i = 0; i < in.size(); ++i) {
    if (in[i] == QLatin1Char('&') && i + 1 < in.size()) {
      ++i;
      if (in[i] != QLatin1Char('&')) *underline = int(out.size());
    }
    out += in[i];
  }
  return out;
}

// Breaks a paragraph into lines no wider than width: at blanks, or between
// any two characters for CJK text and for a word longer than the line.
// Stops once out holds nMaxLines lines. Each line's end is guessed from the
// characters' own advances and then found against the measured text in
// steps that double away from the guess and halve back: a line costs a few
// measurements, however far the guess is off, not one per character.
// Returns whether the whole paragraph was laid out.
bool WrapLine(const QString& para, const QFontMetrics& fm, const QFontMetricsF& fmf, int width, QStringList& out,
              qsizetype nMaxLines) {
  if (para.isEmpty()) { out << QString(); return true; }
  const auto fits = [&](qsizetype from, qsizetype n) { return Advance(fm, para.mid(from, n)) <= width; };
  // Advances of the characters most text is made of, looked up once; a
  // measured text's width is the sum of its advances, rounded.
  std::array<qreal, 128> ascii;
  ascii.fill(-1);
  const auto advance = [&](QChar c) {
    if (c.unicode() >= ascii.size()) return fmf.horizontalAdvance(c);
    qreal& a = ascii[c.unicode()];
    if (a < 0) a = fmf.horizontalAdvance(c);
    return a;
  };
  const qreal limit = width + 0.5;
  const qsizetype nSize = para.size();
  qsizetype start = 0;
  while (start < nSize && out.size() < nMaxLines) {
    // guess: the first character past start that no longer fits by the
    // characters' advances (the line holds at least one).
    qsizetype guess = start;
    for (qreal sum = 0; guess < nSize; ++guess) {
      sum += advance(para[guess]);
      if (sum >= limit && guess > start) break;
    }
    // end: past the most characters that fit as measured, one at least.
    qsizetype lo, hi;  // lo - start characters fit (or lo is start + 1); hi - start do not, or hi is past the end
    if (fits(start, guess - start)) {
      lo = guess;
      hi = nSize + 1;
      for (qsizetype step = 1; lo < nSize; step *= 2) {
        const qsizetype t = std::min(nSize, lo + step);
        if (!fits(start, t - start)) { hi = t; break; }
        lo = t;
      }
    } else {
      hi = guess;
      lo = start + 1;
      for (qsizetype step = 1; hi - step > start + 1; step *= 2) {
        const qsizetype t = hi - step;
        if (fits(start, t - start)) { lo = t; break; }
        hi = t;
      }
    }
    while (hi - lo > 1) {
      const qsizetype mid = lo + (hi - lo) / 2;
      (fits(start, mid - start) ? lo : hi) = mid;
    }
    const qsizetype end = std::min(lo, nSize);
    if (end >= para.size()) { out << para.mid(start); return true; }
    // The last place before end the line may break at.
    qsizetype lastBreak = -1;
    for (qsizetype i = end - 1; i >= start; --i) {
      const QChar c = para[i];
      if (c == QLatin1Char(' ')) { lastBreak = i; break; }
      if (c.unicode() >= 0x2E80) { lastBreak = i - 1 >= start ? i - 1 : -1; break; }
    }
    qsizetype cut;
    if (para[end] == QLatin1Char(' ')) cut = end;
    else if (para[end].unicode() >= 0x2E80) cut = end - 1;
    else cut = lastBreak >= start ? lastBreak : end - 1;
    QString line = para.mid(start, cut - start + 1);
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    out << line;
    start = cut + 1;
    while (start < para.size() && para[start] == QLatin1Char(' ')) ++start;
  }
  return start >= para.size();
}

constexpr qsizetype kAllLines = std::numeric_limits<qsizetype>::max() / 2;

// DrawText's text as it is laid out: tabs expanded (stops counted from the
// start of the piece), '&' prefixes taken out, underline the place of the
// character the last one marks (-1: none).
QString LaidOutText(const char* p, qsizetype n, UINT fmt, int* underline) {
  QString text = QString::fromUtf8(p, n);
  if ((fmt & DT_EXPANDTABS) && text.contains(QLatin1Char('\t'))) {
    int tab = (fmt & DT_TABSTOP) ? int((fmt >> 8) & 0xFF) : 8;
    if (tab <= 0) tab = 8;
    QString e;
    for (QChar c : text) {
      if (c == QLatin1Char('\t')) { int n = tab - int(e.size() % tab); e += QString(n, QLatin1Char(' ')); }
      else e += c;
    }
    text = e;
  }
  *underline = -1;
  if (!(fmt & DT_NOPREFIX)) text = StripPrefix(text, underline);
  return text;
}

// The lines DrawText shows the UTF-8 text p of n bytes in: paragraphs at
// line ends, each wrapped to width with DT_WORDBREAK; no more than
// nMaxLines. A paragraph is made text a piece at a time, each piece twice
// the last, until the lines are filled or the paragraph is used up: a long
// text costs about the lines laid out, not its length. *pRead is how much
// of the text the lines depend on: n when they depend on where the text
// ends, else the bytes looked at, so that any text that begins with those
// bytes and goes on past them has the same lines.
QStringList TextLines(const char* p, qsizetype n, UINT fmt, const QFontMetrics& fm, const QFontMetricsF& fmf, int width,
                      qsizetype nMaxLines, int* underline, qsizetype* pRead) {
  QStringList lines;
  *underline = -1;
  *pRead = n;
  if (fmt & DT_SINGLELINE) {
    QString one = LaidOutText(p, n, fmt, underline);
    one.replace(QLatin1String("\r\n"), QLatin1String(" "));
    lines << one;
    return lines;
  }
  qsizetype nRead = 0;
  const auto looked = [&](qsizetype i) { nRead = std::max(nRead, i < n ? i + 1 : n); };
  const auto result = [&] {
    *pRead = nRead;
    return lines;
  };
  const bool bPieces = (fmt & DT_WORDBREAK) && nMaxLines < kAllLines;
  for (qsizetype from = 0; lines.size() < nMaxLines;) {
    qsizetype nPiece = bPieces ? 4096 : n - from;
    for (;;) {
      // The paragraph's end, looked for within the piece.
      qsizetype end = from;
      const qsizetype nLook = std::min(n, from + nPiece);
      while (end < nLook && p[end] != '\r' && p[end] != '\n') ++end;
      looked(end);
      const bool bWhole = end < nLook || nLook == n;
      if (!bWhole) {
        while (end < n && (BYTE(p[end]) & 0xC0) == 0x80) ++end;  // a whole UTF-8 character
        looked(end);
      }
      int u = -1;
      const QString para = LaidOutText(p + from, end - from, fmt, &u);
      if (from == 0) *underline = u;
      const qsizetype nBefore = lines.size();
      bool bAll = true;
      if (fmt & DT_WORDBREAK) bAll = WrapLine(para, fm, fmf, std::max(width, 1), lines, nMaxLines);
      else lines << para;
      if (bWhole || !bAll) {
        if (!bWhole || end >= n) return result();
        if (p[end] == '\r') looked(end + 1);
        from = end + (p[end] == '\r' && end + 1 < n && p[end + 1] == '\n' ? 2 : 1);
        break;
      }
      // The piece ran out before the lines did: a larger one, as large as
      // the lines still wanted take at the length of those it gave.
      const qsizetype nGot = std::max<qsizetype>(lines.size() - nBefore - 1, 1);
      const double wanted = double(nMaxLines - nBefore) / double(nGot) * double(nPiece) * 1.25 + 4096;
      lines.erase(lines.begin() + nBefore, lines.end());
      // A piece cut at the text's end depends on where it ends.
      if (wanted > double(n - from + 1)) nRead = n;
      nPiece = std::max(nPiece * 2, qsizetype(std::min(wanted, double(n - from + 1))));
    }
  }
  return result();
}

// The lines a text is laid out in and their widths, each measured when it
// is first asked for.
struct TextLayout {
  QStringList lines;
  std::vector<int> widths;  // -1: not measured yet
  int underline = -1;
  qsizetype nMaxLines = 0;  // the lines asked for when laid out
  int Width(int i, const QFont& f, const QFontMetrics& fm) {
    if (widths[size_t(i)] < 0) widths[size_t(i)] = LineWidth(lines[i], f, fm);
    return widths[size_t(i)];
  }
  // The widest line's width when every line was measured, else past any.
  int Widest() const {
    int w = 0;
    for (int v : widths) {
      if (v < 0) return INT_MAX;
      w = std::max(w, v);
    }
    return w;
  }
};

// The layout of a text as DrawText makes it. A long one is kept, with a
// few others: a form paints a label's text again and again (measured for
// its box, then drawn in the rectangle the measure gave, at every repaint),
// and laying out thousands of lines costs far more than drawing the few
// that show. A layout serves any width from its widest line up to the
// width it was made for: each line is the longest that fits, and one that
// fits the narrower width ends where it ends at the wider. It is kept with
// the bytes its lines depend on, and found again by them alone: the lines
// of a megabyte's first screen are matched by their few kilobytes, not by
// the whole text at every paint. What the kept layouts hold is bounded by
// bytes as well as by number: a short text, or one whose layout alone
// passes the bound (a line of megabytes), is laid out into the caller's
// own, which goes when the call ends.
TextLayout& LayOutText(const char* p, qsizetype n, UINT fmt, const QFont& f, const QFontMetrics& fm, int width,
                       qsizetype nMaxLines, TextLayout& own) {
  struct Kept {
    QByteArray bytes;     // those the lines depend on
    bool bToEnd = false;  // the lines depend on where the text ends: it is all of bytes
    QString font;
    UINT fmt = 0;
    int width = 0;
    TextLayout layout;
    // Whether a text has the lines kept.
    bool Matches(const char* p, qsizetype n) const {
      const qsizetype nBytes = bytes.size();
      if (bToEnd ? n != nBytes : n <= nBytes) return false;
      g_nTextBytesRead += nBytes;
      return std::memcmp(bytes.constData(), p, size_t(nBytes)) == 0;
    }
    qsizetype nHeld = 0;  // about the memory it holds
  };
  static std::vector<std::unique_ptr<Kept>> kept;  // the last used first
  constexpr qsizetype kLong = 4096;
  constexpr size_t kKept = 8;
  constexpr qsizetype kKeptBytes = 16 << 20;
  qsizetype nRead = n;
  const auto layOut = [&](TextLayout& layout) {
    layout.lines = TextLines(p, n, fmt, fm, QFontMetricsF(f), width, nMaxLines, &layout.underline, &nRead);
    g_nTextBytesRead += nRead;
    layout.widths.assign(size_t(layout.lines.size()), -1);
    layout.nMaxLines = nMaxLines;
  };
  const auto keep = [&](Kept& k) {
    k.bToEnd = nRead >= n;
    k.bytes = QByteArray(p, k.bToEnd ? n : nRead);
    k.nHeld = k.bytes.size() + qsizetype(k.layout.widths.size() * sizeof(int));
    for (const QString& line : k.layout.lines) k.nHeld += line.size() * qsizetype(sizeof(QChar)) + 32;
  };
  if (n < kLong) {
    layOut(own);
    return own;
  }
  const QString font = f.key();
  const UINT nFmtBits =
      fmt & (DT_WORDBREAK | DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | DT_NOPREFIX | ((fmt & DT_TABSTOP) ? 0xFF00u : 0u));
  bool bFound = false;
  for (size_t i = 0; i < kept.size(); ++i) {
    Kept& k = *kept[i];
    if (k.fmt != nFmtBits || k.font != font || !k.Matches(p, n)) continue;
    // Laid out for as many lines as now asked for, or to the end.
    const bool bEnough = k.layout.nMaxLines >= nMaxLines || k.layout.lines.size() < k.layout.nMaxLines;
    if (k.width != width && !(bEnough && width < k.width && (nFmtBits & DT_WORDBREAK) && k.layout.Widest() <= width))
      continue;
    std::rotate(kept.begin(), kept.begin() + qsizetype(i), kept.begin() + qsizetype(i) + 1);
    bFound = true;
    if (!bEnough) {
      layOut(k.layout);
      keep(k);
    }
    break;
  }
  if (!bFound) {
    auto k = std::make_unique<Kept>();
    k->font = font;
    k->fmt = nFmtBits;
    k->width = width;
    layOut(k->layout);
    keep(*k);
    kept.insert(kept.begin(), std::move(k));
  }
  if (kept.front()->nHeld > kKeptBytes) {
    own = std::move(kept.front()->layout);
    kept.erase(kept.begin());
    return own;
  }
  // The layouts used longest ago go past the number or the bytes kept.
  qsizetype nBytes = 0;
  size_t nKeep = 0;
  while (nKeep < kept.size() && nKeep < kKept && (nBytes += kept[nKeep]->nHeld) <= kKeptBytes) ++nKeep;
  kept.resize(nKeep);
  return kept.front()->layout;
}

}  // namespace

int CDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT fmt) {
  return DrawTextLines(lpszString, nCount, lpRect, fmt, (fmt & DT_CALCRECT) ? kAllLines : -1);
}

int CDC::MeasureTextWithin(const CString& str, LPRECT lpRect, UINT fmt) {
  return DrawTextLines(str.GetString(), str.GetLength(), lpRect, fmt | DT_CALCRECT, 0);
}

// nMaxLines: the lines to lay out at most; -1 those that can show of a
// drawing, 0 those the rectangle holds and one more.
int CDC::DrawTextLines(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT fmt, long long nMaxLines) {
  CDCData* d = Data(m_hDC);
  if (!d || !lpRect || !lpszString) return 0;
  const qsizetype nBytes = nCount < 0 ? qsizetype(std::strlen(lpszString)) : nCount;
  if (IsMarlett(d)) {
    const QString text = QString::fromUtf8(lpszString, nBytes);
    int cell = MarlettCell(d);
    if (fmt & DT_CALCRECT) {
      lpRect->right = lpRect->left + cell * int(text.size());
      lpRect->bottom = lpRect->top + cell;
    } else {
      DrawMarlett(d, text, ToDeviceRect(d->st, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom), fmt);
    }
    return cell;
  }
  QFont f = FontOf(d);
  QFontMetrics fm(f);
  int lineH = fm.ascent() + fm.descent() + ((fmt & DT_EXTERNALLEADING) ? std::max(0, fm.leading()) : 0);

  // Rectangle in device units.
  QRect box = ToDeviceRect(d->st, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
  if (nMaxLines <= 0) {
    // The lines that start at or above the lowest row the text can show on.
    const bool bWithin = nMaxLines == 0;
    QRect shown = bWithin ? box : Reach(d);
    if (!bWithin && !(fmt & DT_NOCLIP)) shown &= box;
    nMaxLines = 0;
    if (!shown.isEmpty() && shown.bottom() >= box.top())
      nMaxLines = ((long long)shown.bottom() - box.top()) / std::max(lineH, 1) + 1;
    if (bWithin) ++nMaxLines;
  }
  const qsizetype nLines = qsizetype(std::min<long long>(nMaxLines, kAllLines));
  TextLayout own;
  TextLayout& layout = LayOutText(lpszString, nBytes, fmt, f, fm, box.width(), nLines, own);
  // A layout kept from an earlier call may hold more lines than asked for.
  const int nShown = int((fmt & DT_SINGLELINE) ? layout.lines.size() : std::min(layout.lines.size(), nLines));
  const int underline = layout.underline;
  QStringList elided;
  bool ellipsis = fmt & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
  if (ellipsis && !(fmt & DT_CALCRECT)) {
    elided = layout.lines.mid(0, nShown);
    for (QString& l : elided) {
      // Of a long line only what reaches past the box matters: its start,
      // and for a path its end as well.
      if (IsLongLine(l)) {
        CCharAdvances advances(f);
        const qsizetype nStart = PieceWithin(l, advances, 0, box.width()).to;
        const qsizetype nEnd = (fmt & DT_PATH_ELLIPSIS) ? EndWithin(l, advances, box.width()) : 0;
        if (nStart + nEnd < l.size()) l = l.left(nStart) + l.right(nEnd);
      }
      if (LineWidth(l, f, fm) <= box.width()) continue;
      Qt::TextElideMode mode = (fmt & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight;
      g_nCharsShaped += l.size();
      QString e = fm.elidedText(l, mode, box.width());
      if (mode == Qt::ElideRight) {
        // GDI writes three periods.
        if (e.endsWith(QChar(0x2026))) { e.chop(1); e += QLatin1String("..."); }
        while (Advance(fm, e) > box.width() && e.size() > 3) e.remove(e.size() - 4, 1);
      }
      l = e;
    }
  }
  const auto lineAt = [&](int i) -> const QString& { return ellipsis && !(fmt & DT_CALCRECT) ? elided[i] : layout.lines[i]; };
  const auto widthAt = [&](int i) {
    return ellipsis && !(fmt & DT_CALCRECT) ? LineWidth(elided[i], f, fm) : layout.Width(i, f, fm);
  };
  int totalH = lineH * nShown;

  if (fmt & DT_CALCRECT) {
    int maxW = 0;
    for (int i = 0; i < nShown; ++i) maxW = std::max(maxW, widthAt(i));
    int w = (fmt & DT_SINGLELINE) || !(fmt & DT_WORDBREAK) ? maxW : std::max(maxW, 0);
    if (!(fmt & DT_SINGLELINE) && (fmt & DT_WORDBREAK)) w = std::min(std::max(maxW, 0), std::max(box.width(), maxW));
    // In logical units rounded up: wherever the rectangle is drawn, it is at
    // least as many device pixels as the text was measured in, so the text
    // breaks where it was measured to break (rounded down, a printer's page
    // laid out in screen units would wrap a label's last word out of it).
    const int dx = LogicalCeil(w, d->st.winExt.cx, d->st.vpExt.cx);
    const int dy = LogicalCeil(totalH, d->st.winExt.cy, d->st.vpExt.cy);
    lpRect->right = lpRect->left + dx;
    lpRect->bottom = lpRect->top + dy;
    return std::abs(dy);
  }

  int y = box.top();
  if (fmt & DT_SINGLELINE) {
    if (fmt & DT_VCENTER) y = box.top() + (box.height() - lineH) / 2;
    else if (fmt & DT_BOTTOM) y = box.top() + box.height() - lineH;
  }
  Paint p(d);
  if (!p) return 0;
  if (!(fmt & DT_NOCLIP)) p->setClipRect(box, Qt::IntersectClip);
  p->setFont(f);
  // Of many lines, those above or below what can show are not drawn, as
  // those below were not laid out.
  QRect reach = Reach(d);
  const bool bCull = !(fmt & DT_SINGLELINE);
  if (!(fmt & DT_NOCLIP)) reach &= box;
  for (int i = 0; i < nShown; ++i) {
    const int ly = y + i * lineH;
    if (bCull && ly > reach.bottom()) break;
    if (bCull && ly + lineH <= reach.top()) continue;
    const QString& l = lineAt(i);
    int w = widthAt(i);
    int x = box.left();
    if (fmt & DT_CENTER) x = box.left() + (box.width() - w) / 2;
    else if (fmt & DT_RIGHT) x = box.left() + box.width() - w;
    if (d->st.bkMode == OPAQUE) p.Fill(QRect(x, ly, w, fm.ascent() + fm.descent()), Color(d->st.bk));
    p->setPen(Color(d->st.text));
    if (IsLongLine(l)) {
      // What of a long line can meet the reach, in its own font, placed by
      // its advances to the fraction of a pixel.
      CCharAdvances advances(f);
      const qreal wF = (fmt & (DT_CENTER | DT_RIGHT)) ? advances.Width(l) : 0;
      const qreal xF = (fmt & DT_CENTER) ? box.left() + (box.width() - wF) / 2
                       : (fmt & DT_RIGHT) ? box.left() + box.width() - wF : qreal(box.left());
      const CLinePiece piece = PieceWithin(l, advances, reach.left() - xF, reach.right() + 1 - xF);
      if (piece.to > piece.from) {
        p->setFont(LongLineFont(f));
        DrawRun(*p, QPointF(xF + piece.x, ly + fm.ascent()), l.mid(piece.from, piece.to - piece.from));
        p->setFont(f);
      }
    } else {
      DrawRun(*p, QPoint(x, ly + fm.ascent()), l);
    }
    if (i == 0 && underline >= 0 && underline < l.size() && !(fmt & DT_HIDEPREFIX)) {
      int ux = x + LineWidth(l.left(underline), f, fm);
      int uw = Advance(fm, l.mid(underline, 1));
      p.Fill(QRect(ux, ly + fm.ascent() + 1, uw, 1), Color(d->st.text));
    }
  }
  if (fmt & DT_SINGLELINE) return lineH;
  return totalH;
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
  return DrawText(str.GetString(), str.GetLength(), lpRect, nFormat);
}
int DrawTextA(HDC hdc, LPCSTR s, int n, LPRECT r, UINT fmt) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->DrawText(s, n, r, fmt) : 0;
}

// ---- Paint, client and window DCs ----
CPaintDC::CPaintDC(CWnd* pWnd) {
  m_hWnd = pWnd ? pWnd->m_hWnd : nullptr;
  Attach(::BeginPaint(m_hWnd, &m_ps));
}
CPaintDC::~CPaintDC() {
  HDC h = Detach();
  m_ps.hdc = h;
  ::EndPaint(m_hWnd, &m_ps);
}
CClientDC::CClientDC(CWnd* pWnd) {
  m_hWnd = pWnd ? pWnd->m_hWnd : nullptr;
  Attach(::GetDC(m_hWnd));
}
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }
CWindowDC::CWindowDC(CWnd* pWnd) {
  m_hWnd = pWnd ? pWnd->m_hWnd : nullptr;
  Attach(::GetWindowDC(m_hWnd));
}
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }
