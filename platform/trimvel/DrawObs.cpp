// trimvel's drawing objects: stored settings and painting.
#include "trimvel/DrawObs.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "ui/PictureBudget.h"
#include "velmora/CorvelView.h"
#include "velmora/VelmoraRes.h"
#include "win32/Win32.h"

IMPLEMENT_SERIAL(CBorderOb, CCorvelOb, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CTextOb, CBorderOb, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CLineOb, CCorvelOb, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CPolyLineOb, CLineOb, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CConnectOb, CLineOb, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CRectOb, CLineOb, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CCircleOb, CLineOb, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHiliteOb, CCorvelOb, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CBitmapOb, CCorvelOb, VERSIONABLE_SCHEMA | 1)

namespace {
// Serialises one library group of LONG fields.
template <class... F>
void LongGroup(CArchive& ar, CObject* owner, F&... fields) {
  CVersionInfo vi(ar, owner, 1);
  if (ar.IsStoring()) {
    vi.Mark();
    (ar << ... << fields);
  } else if (CorvelReadGroup(ar, vi, 1)) {
    (ar >> ... >> fields);
    CorvelEndGroup(vi);
  }
}

double DistToSegment(CPoint p, CPoint a, CPoint b) {
  double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  double len2 = dx * dx + dy * dy;
  double t = len2 == 0 ? 0 : std::clamp(((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2, 0.0, 1.0);
  double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

// A pen of the object's width at its zoom, selected for the scope.
class ScopedPen {
public:
  ScopedPen(CDC* pDC, int width, COLORREF cr) : m_dc(pDC) {
    m_pen.CreatePen(PS_SOLID, std::max(1, width), cr);
    m_old = pDC->SelectObject(&m_pen);
  }
  ~ScopedPen() { m_dc->SelectObject(m_old); }

private:
  CDC* m_dc;
  CPen m_pen;
  CPen* m_old;
};
}  // namespace

// ---- border and text ----

CCorvelOb& CBorderOb::operator=(const CCorvelOb& src) {
  CCorvelOb::operator=(src);
  if (const CBorderOb* p = DYNAMIC_DOWNCAST(CBorderOb, &src)) m_nBorder = p->m_nBorder;
  return *this;
}

void CBorderOb::Paint(CDC* pDC) {
  if (!pDC) return;
  CRect rc = DocToZoom(m_rect);
  rc.NormalizeRect();
  PaintBackground(pDC, rc);
  int w = ZoomLength(m_nBorder);
  if (m_nBorder > 0 && w < 1) w = 1;
  for (int i = 0; i < w && rc.Width() > 0 && rc.Height() > 0; ++i) {
    pDC->Draw3dRect(&rc, m_crColor, m_crColor);
    rc.DeflateRect(1, 1);
  }
}

void CBorderOb::Serialize(CArchive& ar) {
  LongGroup(ar, this, m_nBorder);
  CCorvelOb::Serialize(ar);
}

BOOL CBorderOb::IsSameAs(const CCorvelOb& other) const {
  const CBorderOb* p = DYNAMIC_DOWNCAST(CBorderOb, &other);
  return p && CCorvelOb::IsSameAs(other) && m_nBorder == p->m_nBorder;
}

CCorvelOb& CTextOb::operator=(const CCorvelOb& src) {
  CBorderOb::operator=(src);
  if (const CTextOb* p = DYNAMIC_DOWNCAST(CTextOb, &src)) {
    m_bAlignTop = p->m_bAlignTop;
    m_nRotation = p->m_nRotation;
    m_rectText = p->m_rectText;
  }
  return *this;
}

CRect CTextOb::GetInnerRect() const {
  CRect rc = m_rect;
  rc.NormalizeRect();
  // The border is kept as a file or a clipboard block gave it: the inside,
  // which the object stores, is worked out wide and kept within what a form
  // holds, so that it reads back as it was laid out.
  const LONGLONG d = LONGLONG(m_nBorder) + 1;
  const auto coord = [](LONGLONG v) { return LONG(std::clamp<LONGLONG>(v, kCorvelMinCoord, kCorvelMaxCoord)); };
  return CRect(coord(rc.left + d), coord(rc.top + d), coord(rc.right - d), coord(rc.bottom - d));
}

void CTextOb::SetRect(const CRect& rect) {
  CBorderOb::SetRect(rect);
  m_rectText = GetInnerRect();
}

void CTextOb::Paint(CDC* pDC) {
  if (!pDC) return;
  CBorderOb::Paint(pDC);
  // The text lies inside the border with one pixel to spare.
  m_rectText = GetInnerRect();
  PaintText(pDC, DocToZoom(m_rectText));
}

CRect CTextOb::GetPaintRect() const {
  // A turned line runs about the centre as far as its text goes; it stops
  // at what can show itself.
  if (m_nRotation % 3600 != 0) return CRect(INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2);
  return CBorderOb::GetPaintRect();
}

void RotMakePts(const CPoint& centre, LONG nAngle, CPoint* pPoints, int nCount) {
  const double a = nAngle / 10.0 * M_PI / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  for (int i = 0; i < nCount; ++i) {
    const double dx = pPoints[i].x - centre.x, dy = pPoints[i].y - centre.y;
    pPoints[i].x = LONG(std::lround(centre.x + dx * c + dy * s));
    pPoints[i].y = LONG(std::lround(centre.y - dx * s + dy * c));
  }
}

void CTextOb::PaintText(CDC* pDC, const CRect& rcText) {
  if (m_strText.IsEmpty()) return;
  LOGFONT lf;
  GetLogFont(&lf);
  lf.lfEscapement = lf.lfOrientation = m_nRotation;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOld = pDC->SelectObject(&font);
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  COLORREF oldColor = pDC->SetTextColor(m_crColor);
  if (m_nRotation % 3600 == 0) {
    UINT fmt = DT_NOPREFIX | DT_WORDBREAK;
    fmt |= m_wAlign == TA_CENTER ? DT_CENTER : m_wAlign == TA_RIGHT ? DT_RIGHT : DT_LEFT;
    CRect rc = rcText;
    if (!m_bAlignTop) {
      // Only a text that fits moves down: its measure stops past the box.
      CRect calc = rcText;
      int h = pDC->MeasureTextWithin(m_strText, &calc, fmt);
      if (h < rc.Height()) rc.top += (rc.Height() - h) / 2;
    }
    pDC->DrawText(m_strText, &rc, fmt);
  } else {
    // One line turned about the text rectangle's centre: start where the
    // turned middle of the line lands on the centre.
    CSize ext = pDC->GetTextExtent(m_strText);
    double a = m_nRotation / 10.0 * M_PI / 180.0;
    double cx = (rcText.left + rcText.right) / 2.0, cy = (rcText.top + rcText.bottom) / 2.0;
    double hx = ext.cx / 2.0, hy = ext.cy / 2.0;
    // Text runs along (cos a, -sin a); its cell grows along (sin a, cos a).
    double x = cx - hx * std::cos(a) - hy * std::sin(a);
    double y = cy + hx * std::sin(a) - hy * std::cos(a);
    pDC->TextOut(int(std::lround(x)), int(std::lround(y)), m_strText);
  }
  pDC->SetTextColor(oldColor);
  pDC->SetBkMode(oldMode);
  pDC->SelectObject(pOld);
}

void CTextOb::PaintLabel(CDC* pDC) {
  if (!pDC) return;
  CBorderOb::Paint(pDC);
  const CRect rcDoc = GetInnerRect();
  m_rectText = rcDoc;
  const CRect inner = DocToZoom(rcDoc);
  if (m_strText.IsEmpty() || inner.IsRectEmpty()) return;

  // Shrunk text is laid out in a bitmap of its own so that no glyph spills
  // over the neighbours; the bitmap holds only the part that is painted.
  CDC memDC;
  CBitmap bmp;
  CBitmap* pOldBmp = nullptr;
  CDC* pOut = pDC;
  CRect clip, shown;
  pDC->GetClipBox(&clip);
  // A target whose pixels cannot be read back (a printer) is drawn on
  // directly.
  if (GetZoom() < 100 && shown.IntersectRect(&inner, &clip) && memDC.CreateCompatibleDC(pDC) &&
      bmp.CreateCompatibleBitmap(pDC, shown.Width(), shown.Height())) {
    pOldBmp = memDC.SelectObject(&bmp);
    memDC.SetMapMode(MM_TEXT);
    if (memDC.BitBlt(0, 0, shown.Width(), shown.Height(), pDC, shown.left, shown.top, SRCCOPY)) {
      memDC.SetViewportOrg(-shown.left, -shown.top);
      pOut = &memDC;
    } else {
      memDC.SelectObject(pOldBmp);
    }
  }

  LOGFONT lf;
  GetLogFont(&lf);
  lf.lfEscapement = lf.lfOrientation = 0;
  auto font = std::make_unique<CFont>();
  font->CreateFontIndirect(&lf);
  CFont* pOldFont = pOut->SelectObject(font.get());
  TEXTMETRIC tm{};
  pOut->GetTextMetrics(&tm);
  const bool bTurned = (tm.tmPitchAndFamily & TMPF_VECTOR) && m_nRotation % 3600 != 0;
  // Unturned, a text as wide as the box or wider counts as the box's width;
  // lines laid out in the box need no width of the whole text.
  const CSize ext = bTurned ? pOut->GetTextExtent(m_strText) : CSize();
  if (bTurned) {
    lf.lfEscapement = lf.lfOrientation = m_nRotation;
    auto turned = std::make_unique<CFont>();
    turned->CreateFontIndirect(&lf);
    pOut->SelectObject(turned.get());
    font = std::move(turned);
  }
  const COLORREF crOld = pOut->SetTextColor(GetEnableEx() ? GetColor() : GetSysColor(COLOR_GRAYTEXT));
  const int nOldMode = pOut->SetBkMode(TRANSPARENT);

  if (lf.lfEscapement != 0) {
    const CPoint c = inner.CenterPoint();
    const int w = std::min<int>(ext.cx, inner.Width());
    const int x = m_wAlign == TA_LEFT ? c.x - inner.Width() / 2 : m_wAlign == TA_RIGHT ? c.x + inner.Width() / 2 - w : c.x - w / 2;
    CPoint origin(x, c.y - ext.cy / 2);
    RotMakePts(c, m_nRotation, &origin, 1);
    // The DC draws what of the line can show.
    pOut->TextOut(origin.x, origin.y, m_strText);
  } else {
    UINT fmt = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
    fmt |= m_wAlign == TA_LEFT ? DT_LEFT : m_wAlign == TA_RIGHT ? DT_RIGHT : DT_CENTER;
    // What lies past the box is cut off: the measure stops there.
    CRect calc = inner;
    pOut->MeasureTextWithin(m_strText, &calc, fmt);
    CRect rc;
    rc.IntersectRect(&calc, &inner);
    if (!IsAlignTop()) rc.OffsetRect(0, inner.top + (inner.Height() - rc.Height()) / 2 - rc.top);
    if (m_wAlign == TA_RIGHT) rc.OffsetRect(inner.right - rc.right, 0);
    else if (m_wAlign != TA_LEFT) rc.OffsetRect(inner.left + (inner.Width() - rc.Width()) / 2 - rc.left, 0);
    pOut->DrawText(m_strText, &rc, fmt);
  }

  pOut->SetBkMode(nOldMode);
  pOut->SetTextColor(crOld);
  pOut->SelectObject(pOldFont);
  if (pOut == &memDC) {
    memDC.SetViewportOrg(0, 0);
    pDC->BitBlt(shown.left, shown.top, shown.Width(), shown.Height(), &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(pOldBmp);
  }
}

void CTextOb::Serialize(CArchive& ar) {
  LONG l = m_rectText.left, t = m_rectText.top, r = m_rectText.right, b = m_rectText.bottom;
  LongGroup(ar, this, m_bAlignTop, m_nRotation, l, t, r, b);
  if (ar.IsLoading()) m_rectText = CorvelRect(CRect(l, t, r, b));
  CBorderOb::Serialize(ar);
}

BOOL CTextOb::IsSameAs(const CCorvelOb& other) const {
  const CTextOb* p = DYNAMIC_DOWNCAST(CTextOb, &other);
  return p && CBorderOb::IsSameAs(other) && m_bAlignTop == p->m_bAlignTop && m_nRotation == p->m_nRotation &&
         m_rectText == p->m_rectText;
}

// ---- lines ----

CCorvelOb& CLineOb::operator=(const CCorvelOb& src) {
  CCorvelOb::operator=(src);
  if (const CLineOb* p = DYNAMIC_DOWNCAST(CLineOb, &src)) m_nPenWidth = p->m_nPenWidth;
  return *this;
}

BOOL CLineOb::HitTest(CPoint pt) const {
  return DistToSegment(pt, m_rect.TopLeft(), m_rect.BottomRight()) <= m_nPenWidth / 2.0 + 2;
}

void CLineOb::Paint(CDC* pDC) {
  if (!pDC) return;
  ScopedPen pen(pDC, ZoomLength(m_nPenWidth), m_crColor);
  CRect rc = DocToZoom(m_rect);
  pDC->MoveTo(rc.left, rc.top);
  pDC->LineTo(rc.right, rc.bottom);
}

CRect CLineOb::GetPaintRect() const {
  CRect rc = CCorvelOb::GetPaintRect();
  const int nPen = ZoomLength(m_nPenWidth);
  rc.InflateRect(nPen, nPen);
  return rc;
}

void CLineOb::Serialize(CArchive& ar) {
  LongGroup(ar, this, m_nPenWidth);
  CCorvelOb::Serialize(ar);
}

BOOL CLineOb::IsSameAs(const CCorvelOb& other) const {
  const CLineOb* p = DYNAMIC_DOWNCAST(CLineOb, &other);
  return p && CCorvelOb::IsSameAs(other) && m_nPenWidth == p->m_nPenWidth;
}

BOOL CPolyLineOb::CanMapToPoly(const CPoint* pPoints, int nCount) {
  if (!pPoints || nCount < 2) return FALSE;
  for (int i = 1; i < nCount; ++i)
    if (pPoints[i] != pPoints[0]) return TRUE;
  return FALSE;
}

BOOL CPolyLineOb::SetPoints(const CPoint* pPoints, int nCount) {
  if (!CanMapToPoly(pPoints, nCount)) return FALSE;
  m_points.RemoveAll();
  const CPoint first = CorvelPoint(pPoints[0]);
  CRect bounds(first, first);
  for (int i = 0; i < nCount; ++i) {
    const CPoint p = CorvelPoint(pPoints[i]);
    m_points.Add(p);
    bounds.left = std::min(bounds.left, p.x);
    bounds.top = std::min(bounds.top, p.y);
    bounds.right = std::max(bounds.right, p.x);
    bounds.bottom = std::max(bounds.bottom, p.y);
  }
  m_rect = bounds;
  return TRUE;
}

CCorvelOb& CPolyLineOb::operator=(const CCorvelOb& src) {
  CLineOb::operator=(src);
  if (const CPolyLineOb* p = DYNAMIC_DOWNCAST(CPolyLineOb, &src)) m_points.Copy(p->m_points);
  return *this;
}

void CPolyLineOb::SetRect(const CRect& rect) {
  CRect from = m_rect;
  CLineOb::SetRect(rect);
  if (from.Width() == 0 && from.Height() == 0) return;
  for (INT_PTR i = 0; i < m_points.GetSize(); ++i) {
    CPoint& p = m_points[i];
    p.x = from.Width() ? rect.left + MulDiv(p.x - from.left, rect.Width(), from.Width()) : p.x - from.left + rect.left;
    p.y = from.Height() ? rect.top + MulDiv(p.y - from.top, rect.Height(), from.Height()) : p.y - from.top + rect.top;
    p = CorvelPoint(p);
  }
}

BOOL CPolyLineOb::HitTest(CPoint pt) const {
  for (INT_PTR i = 1; i < m_points.GetSize(); ++i)
    if (DistToSegment(pt, m_points[i - 1], m_points[i]) <= m_nPenWidth / 2.0 + 2) return TRUE;
  return FALSE;
}

void CPolyLineOb::Paint(CDC* pDC) {
  if (!pDC || m_points.GetSize() < 2) return;
  ScopedPen pen(pDC, ZoomLength(m_nPenWidth), m_crColor);
  // At the zoom a piece at a time, each piece starting where the last one
  // ended: a line of many points takes no copy of them all.
  constexpr INT_PTR kPiece = 4096;
  CPoint pts[kPiece];
  for (INT_PTR from = 0; from + 1 < m_points.GetSize(); from += kPiece - 1) {
    const INT_PTR n = std::min(kPiece, m_points.GetSize() - from);
    for (INT_PTR i = 0; i < n; ++i) pts[i] = DocToZoom(m_points[from + i]);
    pDC->Polyline(pts, int(n));
  }
}

CRect CPolyLineOb::GetPaintRect() const {
  // The points as they are painted: a file may put them anywhere, whatever
  // rectangle it gives the object.
  if (m_points.GetSize() == 0) return CLineOb::GetPaintRect();
  CPoint lo = DocToZoom(m_points[0]), hi = lo;
  for (INT_PTR i = 1; i < m_points.GetSize(); ++i) {
    const CPoint p = DocToZoom(m_points[i]);
    lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y);
    hi.x = std::max(hi.x, p.x), hi.y = std::max(hi.y, p.y);
  }
  const int nSpare = ZoomLength(m_nPenWidth) + std::max(2, ZoomLength(2));
  return CRect(lo.x - nSpare, lo.y - nSpare, hi.x + nSpare + 1, hi.y + nSpare + 1);
}

void CPolyLineOb::Serialize(CArchive& ar) {
  CVersionInfo vi(ar, this, 1);
  if (ar.IsStoring()) {
    vi.Mark();
    ar.WriteCount(DWORD_PTR(m_points.GetSize()));
    for (INT_PTR i = 0; i < m_points.GetSize(); ++i) ar << LONG(m_points[i].x) << LONG(m_points[i].y);
  } else if (CorvelReadGroup(ar, vi, 1)) {
    DWORD_PTR n = ar.ReadCount();
    m_points.RemoveAll();
    for (DWORD_PTR i = 0; i < n; ++i) {
      LONG x, y;
      ar >> x >> y;
      m_points.Add(CorvelPoint(CPoint(x, y)));
    }
    CorvelEndGroup(vi);
  }
  CLineOb::Serialize(ar);
}

BOOL CPolyLineOb::IsSameAs(const CCorvelOb& other) const {
  const CPolyLineOb* p = DYNAMIC_DOWNCAST(CPolyLineOb, &other);
  if (!p || !CLineOb::IsSameAs(other) || m_points.GetSize() != p->m_points.GetSize()) return FALSE;
  for (INT_PTR i = 0; i < m_points.GetSize(); ++i)
    if (m_points[i] != p->m_points[i]) return FALSE;
  return TRUE;
}

CCorvelOb& CConnectOb::operator=(const CCorvelOb& src) {
  CLineOb::operator=(src);
  if (const CConnectOb* p = DYNAMIC_DOWNCAST(CConnectOb, &src)) {
    m_strFrom = p->m_strFrom;
    m_strTo = p->m_strTo;
  }
  return *this;
}

void CConnectOb::Connect(const CCorvelOb* pFrom, const CCorvelOb* pTo) {
  if (!pFrom || !pTo) return;
  m_strFrom = pFrom->GetCode();
  m_strTo = pTo->GetCode();
  CRect a = pFrom->GetRect(), b = pTo->GetRect();
  SetRect(CRect(a.CenterPoint(), b.CenterPoint()));
}

void CConnectOb::Serialize(CArchive& ar) {
  CVersionInfo vi(ar, this, 1);
  if (ar.IsStoring()) {
    vi.Mark();
    ar << m_strFrom << m_strTo;
  } else if (CorvelReadGroup(ar, vi, 1)) {
    ar >> m_strFrom >> m_strTo;
    CorvelEndGroup(vi);
  }
  CLineOb::Serialize(ar);
}

BOOL CConnectOb::IsSameAs(const CCorvelOb& other) const {
  const CConnectOb* p = DYNAMIC_DOWNCAST(CConnectOb, &other);
  return p && CLineOb::IsSameAs(other) && m_strFrom == p->m_strFrom && m_strTo == p->m_strTo;
}

// ---- shapes ----

void CRectOb::Paint(CDC* pDC) {
  if (!pDC) return;
  CRect rc = DocToZoom(m_rect);
  rc.NormalizeRect();
  PaintBackground(pDC, rc);
  int w = std::max(1, ZoomLength(m_nPenWidth));
  for (int i = 0; i < w && rc.Width() > 0 && rc.Height() > 0; ++i) {
    pDC->Draw3dRect(&rc, m_crColor, m_crColor);
    rc.DeflateRect(1, 1);
  }
}

BOOL CCircleOb::HitTest(CPoint pt) const {
  CRect r = m_rect;
  r.NormalizeRect();
  if (r.Width() == 0 || r.Height() == 0) return FALSE;
  double dx = (pt.x - (r.left + r.right) / 2.0) / (r.Width() / 2.0);
  double dy = (pt.y - (r.top + r.bottom) / 2.0) / (r.Height() / 2.0);
  return dx * dx + dy * dy <= 1.0;
}

void CCircleOb::Paint(CDC* pDC) {
  if (!pDC) return;
  CRect rc = DocToZoom(m_rect);
  rc.NormalizeRect();
  ScopedPen pen(pDC, ZoomLength(m_nPenWidth), m_crColor);
  CBrush brush;
  if (m_bFill) brush.CreateSolidBrush(m_crBkgnd);
  CGdiObject* pOld = m_bFill ? static_cast<CGdiObject*>(pDC->SelectObject(&brush)) : pDC->SelectStockObject(NULL_BRUSH);
  pDC->Ellipse(&rc);
  pDC->SelectObject(pOld);
}

CCorvelOb& CHiliteOb::operator=(const CCorvelOb& src) {
  CCorvelOb::operator=(src);
  if (const CHiliteOb* p = DYNAMIC_DOWNCAST(CHiliteOb, &src)) m_bSunken = p->m_bSunken;
  return *this;
}

void CHiliteOb::Paint(CDC* pDC) {
  if (!pDC) return;
  CRect rc = DocToZoom(m_rect);
  rc.NormalizeRect();
  PaintBackground(pDC, rc);
  COLORREF hi = RGB(255, 255, 255), sh = RGB(128, 128, 128);
  if (m_bSunken) std::swap(hi, sh);
  Draw9XButtonRect(pDC, rc, hi, sh);
}

void CHiliteOb::Serialize(CArchive& ar) {
  LongGroup(ar, this, m_bSunken);
  CCorvelOb::Serialize(ar);
}

BOOL CHiliteOb::IsSameAs(const CCorvelOb& other) const {
  const CHiliteOb* p = DYNAMIC_DOWNCAST(CHiliteOb, &other);
  return p && CCorvelOb::IsSameAs(other) && m_bSunken == p->m_bSunken;
}

// ---- picture ----

// What the object's bytes hold: the picture's own size and the bits a pixel
// of its format as its header gives them, and the pixels kept for the size
// last painted.
struct CBitmapOb::CPicture {
  QByteArray bytes;  // those probed, compared where the hash matches
  size_t nHash = 0;
  bool bProbed = false;
  QSize natural;        // invalid: no reader takes the bytes
  int nBitsPixel = 32;  // decoded, in the reader's format (32 when it does not tell)
  bool bFailed = false;  // the header read but the pixels did not
  QSize kept;     // the size the whole is kept at; invalid: none kept
  QRect part;     // the part of it kept
  bool bSmooth = false;
  CBitmap bitmap;  // the pixels kept, 32 bits each

  ~CPicture() { CPictureBudget::Forget(this); }
  void LetGo() {
    CPictureBudget::Forget(this);
    kept = QSize();
    part = QRect();
    bitmap.DeleteObject();
  }
};

CBitmapOb::CBitmapOb() = default;
CBitmapOb::~CBitmapOb() = default;

namespace {
// The most one picture keeps whole at the size it is painted at (32 bits a
// pixel); past it only the part that shows is kept.
constexpr long long kMaxKeptWhole = 16LL << 20;

long long DecodedBytes(const QSize& size, int nBitsPixel) {
  return (long long)size.width() * size.height() * nBitsPixel / 8;
}
bool TooManyPixels(const QSize& size) { return (long long)size.width() * size.height() > CBitmapOb::kMaxPicturePixels; }
bool TooLarge(const QSize& size, int nBitsPixel) {
  return TooManyPixels(size) || DecodedBytes(size, nBitsPixel) > CBitmapOb::kMaxPictureBytes;
}
long long g_nPicturesDecoded = 0;

// The megabytes a reader may take to decode nDecoded bytes of pixels.
int AllocationLimitMb(long long nDecoded) { return int((nDecoded >> 20) + 1); }

QByteArray BytesOf(const CByteArray& data) {
  // Read in place: the reader only reads.
  return QByteArray::fromRawData(reinterpret_cast<const char*>(data.GetData()), qsizetype(data.GetSize()));
}
}  // namespace

CBitmapOb::CPicture& CBitmapOb::Picture() const {
  if (!m_pPicture) m_pPicture = std::make_unique<CPicture>();
  CPicture& pic = *m_pPicture;
  // The bytes are the object's to change at any time: they are known by
  // their hash and, where that matches, by themselves, which cost little
  // beside decoding them.
  const QByteArray bytes = BytesOf(m_data);
  const size_t nHash = qHash(QByteArrayView(bytes));
  if (pic.bProbed && pic.nHash == nHash && pic.bytes == bytes) return pic;
  pic.natural = QSize();
  pic.nBitsPixel = 32;
  pic.bFailed = false;
  pic.LetGo();
  pic.bProbed = true;
  pic.bytes = QByteArray(bytes.constData(), bytes.size());
  pic.nHash = nHash;
  if (bytes.isEmpty()) return pic;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (!reader.canRead()) return pic;
  pic.natural = reader.size();
  if (const QImage::Format format = reader.imageFormat(); format != QImage::Format_Invalid)
    pic.nBitsPixel = QImage::toPixelFormat(format).bitsPerPixel();
  if (!pic.natural.isValid()) {
    // A format that tells its size only by decoding, within the limit.
    reader.setAllocationLimit(AllocationLimitMb(kMaxPictureBytes));
    const QImage image = reader.read();
    pic.natural = image.size();
    if (!image.isNull()) pic.nBitsPixel = image.depth();
  }
  return pic;
}

long long CBitmapOb::PicturesDecoded() { return g_nPicturesDecoded; }

CSize CBitmapOb::GetPictureSize() const {
  const QSize size = Picture().natural;
  return size.isValid() ? CSize(size.width(), size.height()) : CSize(0, 0);
}

CString CBitmapOb::GetRefusal() const {
  const CPicture& pic = Picture();
  if (pic.bytes.isEmpty()) return CString();
  const CString strCode = GetCode();
  CString strFormat, strText;
  if (!pic.natural.isValid() || pic.natural.isEmpty() || pic.bFailed) {
    strFormat.LoadString(IDS_CORVEL_PICTURE_UNREADABLE);
    const char* const args[] = {strCode};
    AfxFormatStrings(strText, strFormat, args, 1);
    return strText;
  }
  if (!TooLarge(pic.natural, pic.nBitsPixel)) return CString();
  CString strWidth, strHeight, strNeed, strMax;
  strWidth.Format("%d", pic.natural.width());
  strHeight.Format("%d", pic.natural.height());
  if (TooManyPixels(pic.natural)) {
    strFormat.LoadString(IDS_CORVEL_PICTURE_TOO_LARGE);
    strMax.Format("%lld", kMaxPicturePixels);
    const char* const args[] = {strCode, strWidth, strHeight, strMax};
    AfxFormatStrings(strText, strFormat, args, 4);
  } else {
    strFormat.LoadString(IDS_CORVEL_PICTURE_TOO_DEEP);
    strNeed.Format("%lld", (DecodedBytes(pic.natural, pic.nBitsPixel) + (1 << 20) - 1) >> 20);
    strMax.Format("%lld", kMaxPictureBytes >> 20);
    const char* const args[] = {strCode, strWidth, strHeight, strNeed, strMax};
    AfxFormatStrings(strText, strFormat, args, 5);
  }
  return strText;
}

BOOL CBitmapOb::LoadFile(LPCTSTR lpszPath) {
  QFile f(QString::fromUtf8(lpszPath ? lpszPath : ""));
  if (!f.open(QIODevice::ReadOnly)) return FALSE;
  QByteArray bytes = f.readAll();
  m_data.SetSize(bytes.size());
  if (bytes.size()) std::memcpy(m_data.GetData(), bytes.constData(), size_t(bytes.size()));
  return TRUE;
}

CCorvelOb& CBitmapOb::operator=(const CCorvelOb& src) {
  CCorvelOb::operator=(src);
  if (const CBitmapOb* p = DYNAMIC_DOWNCAST(CBitmapOb, &src)) m_data.Copy(p->m_data);
  return *this;
}

void CBitmapOb::Paint(CDC* pDC) {
  if (!pDC) return;
  CRect rc = DocToZoom(m_rect);
  rc.NormalizeRect();
  CPicture& pic = Picture();
  const auto emptyFrame = [&] {
    // No picture, bytes no reader takes, or a picture refused.
    PaintBackground(pDC, rc);
    pDC->Draw3dRect(&rc, RGB(128, 128, 128), RGB(128, 128, 128));
  };
  if (!pic.natural.isValid() || pic.natural.isEmpty() || pic.bFailed || TooLarge(pic.natural, pic.nBitsPixel)) {
    emptyFrame();
    return;
  }
  if (rc.IsRectEmpty()) return;
  // The pixels kept, over the rectangle the object is painted in.
  const auto blit = [&] {
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap* pOld = mem.SelectObject(&pic.bitmap);
    if (pic.part.size() == pic.kept)
      pDC->StretchBlt(rc.left, rc.top, rc.Width(), rc.Height(), &mem, 0, 0, pic.kept.width(), pic.kept.height(), SRCCOPY);
    else
      pDC->BitBlt(rc.left + pic.part.left(), rc.top + pic.part.top(), pic.part.width(), pic.part.height(), &mem, 0, 0,
                  SRCCOPY);
    mem.SelectObject(pOld);
  };
  CRect clip, shown;
  if (pDC->GetClipBox(&clip) == ERROR || !shown.IntersectRect(&rc, &clip)) return;
  // Kept at the object's size when that is smaller than the picture, else
  // at the picture's own, which the DC stretches for what shows. Pixels
  // past the share of one picture are kept at the object's size for the
  // part that shows only (a huge picture, or one stretched over a huge
  // object), drawn as they are: the budget holds what all pictures keep.
  const QSize size(rc.Width(), rc.Height());
  const bool bShrunk = (long long)size.width() * size.height() <= (long long)pic.natural.width() * pic.natural.height();
  const auto bytesOf = [](const QSize& s) { return (long long)s.width() * s.height() * 4; };
  const bool bWhole = bytesOf(bShrunk ? size : pic.natural) <= kMaxKeptWhole;
  const QSize keep = bWhole && !bShrunk ? pic.natural : size;
  const QRect need = bWhole ? QRect(QPoint(0, 0), keep) : QRect(shown.left - rc.left, shown.top - rc.top, shown.Width(), shown.Height());
  const bool bSmooth = pDC->GetStretchBltMode() == HALFTONE;
  if (pic.kept != keep || pic.bSmooth != bSmooth || !pic.part.contains(need)) {
    // Of a picture kept in part, what shows with room about it to scroll
    // into, as much as one picture keeps whole: scrolling decodes it again
    // when the part kept runs out, not at every step.
    QRect part = need;
    if (!bWhole && bytesOf(need.size()) > 0) {
      const double grow = std::min(2.0, std::sqrt(double(kMaxKeptWhole) / double(bytesOf(need.size()))));
      if (grow > 1) {
        const int dx = int((grow - 1) * need.width() / 2), dy = int((grow - 1) * need.height() / 2);
        part = need.adjusted(-dx, -dy, dx, dy) & QRect(QPoint(0, 0), keep);
      }
    }
    ++g_nPicturesDecoded;
    pic.LetGo();
    const QByteArray bytes = BytesOf(m_data);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // What the header said is what may be decoded: the picture's pixels in
    // its own format, or at 32 bits a pixel, which readers widen some
    // formats to.
    const long long nDecoded = std::max(DecodedBytes(pic.natural, pic.nBitsPixel), DecodedBytes(pic.natural, 32));
    reader.setAllocationLimit(AllocationLimitMb(nDecoded));
    // A reader that scales as it decodes (a JPEG's) averages, as halftone
    // does: it keeps no more pixels than show.
    const bool bReaderScales = bShrunk && bSmooth && reader.supportsOption(QImageIOHandler::ScaledSize);
    if (bReaderScales) reader.setScaledSize(keep);
    // What other pictures keep makes room for the pixels decoded.
    CPictureBudget::MakeRoom(bReaderScales ? DecodedBytes(keep, 32) : nDecoded);
    QImage image = reader.read();
    if (image.isNull() || image.size() != (bReaderScales ? keep : pic.natural)) {
      // The header read but not the pixels: the view tells, naming the form.
      pic.bFailed = true;
      emptyFrame();
      if (CCorvelRunView* pView = DYNAMIC_DOWNCAST(CCorvelRunView, GetParentView())) pView->RefusalFound();
      return;
    }
    // Scaled in the picture's own format, then made 32-bit in place: a
    // picture of one bit a pixel never takes 32 bits a pixel at its own
    // size, and no picture is copied whole to become the bitmap.
    if (keep != image.size() || part != image.rect()) image = AfxScaledPart(image, keep, part, bSmooth);
    if (!pic.bitmap.Attach(AfxBitmapFromImage(std::move(image)))) {
      emptyFrame();
      return;
    }
    pic.kept = keep;
    pic.part = part;
    pic.bSmooth = bSmooth;
    CPicture* pPic = &pic;
    if (!CPictureBudget::Keep(pPic, bytesOf(part.size()), [pPic] { pPic->LetGo(); })) {
      // More than all pictures may keep: drawn once, and let go.
      blit();
      pic.LetGo();
      return;
    }
  }
  CPictureBudget::Used(&pic);
  blit();
}

void CBitmapOb::Serialize(CArchive& ar) {
  CVersionInfo vi(ar, this, 1);
  if (ar.IsStoring()) {
    vi.Mark();
    CorvelSerializeBytes(ar, m_data);
  } else if (CorvelReadGroup(ar, vi, 1)) {
    CorvelSerializeBytes(ar, m_data);
    CorvelEndGroup(vi);
  }
  CCorvelOb::Serialize(ar);
}

BOOL CBitmapOb::IsSameAs(const CCorvelOb& other) const {
  const CBitmapOb* p = DYNAMIC_DOWNCAST(CBitmapOb, &other);
  return p && CCorvelOb::IsSameAs(other) && m_data.GetSize() == p->m_data.GetSize() &&
         (m_data.GetSize() == 0 || std::memcmp(m_data.GetData(), p->m_data.GetData(), size_t(m_data.GetSize())) == 0);
}

// ---- property lists ----

namespace {
// The text alignment, a 16-bit field of the object.
class CAlignProp : public CPropCombo {
public:
  CAlignProp(UINT nID, CCorvelOb* pOb) : CPropCombo(nID, nullptr), m_pOb(pOb) {
    m_lCur = m_lSaved = LONG(pOb->GetAlign());
    m_strCur = m_strSaved = GetValueText();
    AddElem(IDS_CORVEL_ALIGN_LEFT, TA_LEFT);
    AddElem(IDS_CORVEL_ALIGN_RIGHT, TA_RIGHT);
    AddElem(IDS_CORVEL_ALIGN_CENTER, TA_CENTER);
  }
  void Apply() override {
    m_pOb->SetAlign(WORD(m_lCur));
    CPropCombo::Apply();
  }

private:
  CCorvelOb* m_pOb;
};

// The picture: a file chosen or typed is read into the object; the value
// stays empty while no file was chosen (the object keeps bytes, not a
// path).
class CPictureProp : public CPropFile {
public:
  CPictureProp(UINT nID, CBitmapOb* pOb) : CPropFile(nID, IDS_CORVEL_FILEBUTTON, nullptr), m_pOb(pOb) {}
  BOOL IsValidText(LPCTSTR lpsz) const override {
    if (!lpsz || !*lpsz) return TRUE;
    // A picture too large to show is not taken.
    CBitmapOb probe;
    return probe.LoadFile(lpsz) && probe.GetRefusal().IsEmpty();
  }
  CString GetDisplayText() const override {
    CString s;
    if (m_strCur.IsEmpty() && m_pOb->m_data.GetSize() > 0 && s.LoadString(IDS_CORVEL_PICTURE_HELD)) return s;
    return m_strCur;
  }
  void Apply() override {
    if (!m_strCur.IsEmpty()) m_pOb->LoadFile(m_strCur);
    CPropFile::Apply();
  }

private:
  CBitmapOb* m_pOb;
};
}  // namespace

CPropOb* CBorderOb::GetPropByID(UINT nID, BOOL bCreate) {
  if (bCreate && nID == IDP_CORVEL_BORDERWIDTH) return new CPropNumber(nID, &m_nBorder, 0, 100);
  return CCorvelOb::GetPropByID(nID, bCreate);
}

void CBorderOb::GetPropList(CUIntArray& ids, BOOL bAll) {
  CCorvelOb::GetPropList(ids, bAll);
  ids.Add(IDP_CORVEL_BORDERWIDTH);
}

BOOL CTextOb::OnSelectDblClick(CPoint ptDoc) {
  auto* pView = dynamic_cast<CCorvelView*>(GetParentView());
  return pView && HitTest(ptDoc) && pView->BeginTextEdit(this);
}

CPropOb* CTextOb::GetPropByID(UINT nID, BOOL bCreate) {
  if (!bCreate) return nullptr;
  switch (nID) {
    case IDP_CORVEL_ALIGNMENT: return new CAlignProp(nID, this);
    case IDP_CORVEL_ALIGNTOP: return CorvelNewYesNo(nID, &m_bAlignTop);
    case IDP_CORVEL_ROTATION: return new CPropNumber(nID, &m_nRotation, 0, 3599);
    default: return CBorderOb::GetPropByID(nID, bCreate);
  }
}

void CTextOb::GetPropList(CUIntArray& ids, BOOL bAll) {
  CBorderOb::GetPropList(ids, bAll);
  for (UINT id : {UINT(IDP_CORVEL_ALIGNMENT), UINT(IDP_CORVEL_ALIGNTOP), UINT(IDP_CORVEL_ROTATION)}) ids.Add(id);
}

CPropOb* CLineOb::GetPropByID(UINT nID, BOOL bCreate) {
  if (bCreate && nID == IDP_CORVEL_DRAWWIDTH) return new CPropNumber(nID, &m_nPenWidth, 1, 100);
  return CCorvelOb::GetPropByID(nID, bCreate);
}

void CLineOb::GetPropList(CUIntArray& ids, BOOL bAll) {
  CCorvelOb::GetPropList(ids, bAll);
  ids.Add(IDP_CORVEL_DRAWWIDTH);
}

CPropOb* CConnectOb::GetPropByID(UINT nID, BOOL bCreate) {
  if (bCreate && nID == IDP_CORVEL_CONNECTFROM) return new CPropText(nID, &m_strFrom);
  if (bCreate && nID == IDP_CORVEL_CONNECTTO) return new CPropText(nID, &m_strTo);
  return CLineOb::GetPropByID(nID, bCreate);
}

void CConnectOb::GetPropList(CUIntArray& ids, BOOL bAll) {
  CLineOb::GetPropList(ids, bAll);
  ids.Add(IDP_CORVEL_CONNECTFROM);
  ids.Add(IDP_CORVEL_CONNECTTO);
}

CPropOb* CHiliteOb::GetPropByID(UINT nID, BOOL bCreate) {
  if (bCreate && nID == IDP_CORVEL_SUNKEN) return CorvelNewYesNo(nID, &m_bSunken);
  return CCorvelOb::GetPropByID(nID, bCreate);
}

void CHiliteOb::GetPropList(CUIntArray& ids, BOOL bAll) {
  CCorvelOb::GetPropList(ids, bAll);
  ids.Add(IDP_CORVEL_SUNKEN);
}

CPropOb* CBitmapOb::GetPropByID(UINT nID, BOOL bCreate) {
  if (bCreate && nID == IDP_CORVEL_PICTURE) return new CPictureProp(nID, this);
  return CCorvelOb::GetPropByID(nID, bCreate);
}

void CBitmapOb::GetPropList(CUIntArray& ids, BOOL bAll) {
  CCorvelOb::GetPropList(ids, bAll);
  ids.Add(IDP_CORVEL_PICTURE);
}
