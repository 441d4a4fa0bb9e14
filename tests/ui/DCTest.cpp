// Drawing checked on pixels: the raster operations trackers rely on undo
// themselves exactly, GDI's rectangle and line rules, DrawText's alignment,
// measuring and ellipsis, mapping modes and clipping.
#include <QImage>
#include <QString>

#include <malloc.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../PeakMemory.h"
#include "UiTest.h"
#include "ui/GdiData.h"
#include "ui/IconFromBitmaps.h"

namespace d_c_test {
// A memory DC over a 120 x 80 bitmap with a non-uniform background.
class Canvas {
public:
  Canvas(int w = 120, int h = 80) : m_w(w), m_h(h) {
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateCompatibleBitmap(&dc, w, h);
    old = dc.SelectObject(&bmp);
    for (int y = 0; y < h; y += 4)
      for (int x = 0; x < w; x += 4) dc.FillSolidRect(x, y, 4, 4, RGB(x * 2, y * 3, (x + y) % 256));
  }
  ~Canvas() { dc.SelectObject(old); }
  std::vector<BYTE> Bits() {
    std::vector<BYTE> v(size_t(m_w) * size_t(m_h) * 4);
    bmp.GetBitmapBits(DWORD(v.size()), v.data());
    return v;
  }
  void Clear(COLORREF c) { dc.FillSolidRect(0, 0, m_w, m_h, c); }
  // Bounding box of pixels that differ from c.
  CRect InkBox(COLORREF c) {
    CRect box(m_w, m_h, -1, -1);
    for (int y = 0; y < m_h; ++y)
      for (int x = 0; x < m_w; ++x)
        if (dc.GetPixel(x, y) != c) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }
  CDC dc;
  CBitmap bmp;
  CBitmap* old = nullptr;
  int m_w, m_h;
};

class DCTest : public UiTest {};

TEST_F(DCTest, InvertingOperationsDrawnTwiceLeaveTheImageUnchanged) {
  struct Row {
    const char* name;
    std::function<void(CDC&)> draw;
  };
  CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
  CBrush hatch(HS_DIAGCROSS, RGB(255, 0, 0));
  CBrush solid(RGB(90, 160, 30));
  const Row rows[] = {
      {"R2_NOT rectangle", [](CDC& dc) { dc.SetROP2(R2_NOT); dc.SelectStockObject(NULL_BRUSH); dc.Rectangle(10, 10, 70, 50); }},
      {"R2_XORPEN lines", [](CDC& dc) {
         CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
         CPen* o = dc.SelectObject(&pen);
         dc.SetROP2(R2_XORPEN);
         POINT pts[] = {{5, 5}, {100, 60}, {100, 5}, {5, 60}, {5, 5}};
         dc.Polyline(pts, 5);
         dc.SelectObject(o);
       }},
      {"R2_NOTXORPEN tracker", [](CDC& dc) {
         dc.SetROP2(R2_NOTXORPEN);
         dc.SelectStockObject(NULL_BRUSH);
         dc.Rectangle(3, 4, 90, 70);
         dc.MoveTo(3, 40);
         dc.LineTo(90, 41);
       }},
      {"R2_XORPEN filled", [&solid](CDC& dc) {
         dc.SetROP2(R2_XORPEN);
         CBrush* o = dc.SelectObject(&solid);
         dc.Rectangle(20, 20, 60, 60);
         dc.SelectObject(o);
       }},
      {"dotted pen R2_NOT", [&dotted](CDC& dc) {
         dc.SetROP2(R2_NOT);
         CPen* o = dc.SelectObject(&dotted);
         dc.MoveTo(0, 30);
         dc.LineTo(119, 30);
         dc.MoveTo(60, 0);
         dc.LineTo(61, 79);
         dc.SelectObject(o);
       }},
      {"DrawFocusRect", [](CDC& dc) { CRect r(7, 9, 77, 39); dc.DrawFocusRect(&r); }},
      {"InvertRect", [](CDC& dc) { CRect r(1, 2, 33, 44); dc.InvertRect(&r); }},
      {"PATINVERT", [&hatch](CDC& dc) { CBrush* o = dc.SelectObject(&hatch); dc.PatBlt(10, 10, 50, 30, PATINVERT); dc.SelectObject(o); }},
      {"DSTINVERT", [](CDC& dc) { dc.PatBlt(0, 0, 60, 60, DSTINVERT); }},
  };
  for (const Row& r : rows) {
    Canvas c;
    std::vector<BYTE> before = c.Bits();
    r.draw(c.dc);
    EXPECT_NE(c.Bits(), before) << r.name << ": drawing once must change the image";
    r.draw(c.dc);
    EXPECT_EQ(c.Bits(), before) << r.name << ": drawing twice must restore the image";
    c.dc.SetROP2(R2_COPYPEN);
  }
}

TEST_F(DCTest, SourceInvertBlitTwiceRestores) {
  Canvas dst, src;
  std::vector<BYTE> before = dst.Bits();
  dst.dc.BitBlt(5, 5, 60, 40, &src.dc, 10, 10, SRCINVERT);
  EXPECT_NE(dst.Bits(), before);
  dst.dc.BitBlt(5, 5, 60, 40, &src.dc, 10, 10, SRCINVERT);
  EXPECT_EQ(dst.Bits(), before);
}

TEST_F(DCTest, GdiPixelRules) {
  Canvas c;
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  c.Clear(white);
  // Rectangle: the outline is inside [left, right) x [top, bottom).
  c.dc.SelectStockObject(BLACK_PEN);
  c.dc.SelectStockObject(NULL_BRUSH);
  c.dc.Rectangle(10, 10, 20, 15);
  EXPECT_EQ(c.InkBox(white), CRect(10, 10, 20, 15));
  // LineTo leaves out its end point.
  c.Clear(white);
  c.dc.MoveTo(5, 5);
  c.dc.LineTo(15, 5);
  EXPECT_EQ(c.InkBox(white), CRect(5, 5, 15, 6));
  EXPECT_EQ(c.dc.GetPixel(14, 5), black);
  EXPECT_EQ(c.dc.GetPixel(15, 5), white);
  // FillRect and FrameRect cover exactly the rectangle; FillSolidRect sets the background colour.
  c.Clear(white);
  CBrush red(RGB(255, 0, 0));
  CRect r(30, 30, 40, 36);
  c.dc.FrameRect(&r, &red);
  EXPECT_EQ(c.InkBox(white), r);
  EXPECT_EQ(c.dc.GetPixel(35, 33), white);
  c.dc.FillSolidRect(&r, RGB(1, 2, 3));
  EXPECT_EQ(c.dc.GetBkColor(), RGB(1, 2, 3));
  // Draw3dRect: light top-left, dark bottom-right.
  c.Clear(white);
  c.dc.Draw3dRect(50, 50, 10, 10, RGB(255, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.dc.GetPixel(50, 50), RGB(255, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(59, 59), RGB(0, 0, 255));
  EXPECT_EQ(c.dc.GetPixel(55, 55), white);
}

TEST_F(DCTest, ClippingAndMappingModes) {
  Canvas c;
  const COLORREF white = RGB(255, 255, 255);
  c.Clear(white);
  c.dc.IntersectClipRect(10, 10, 30, 20);
  c.dc.FillSolidRect(0, 0, 120, 80, RGB(0, 0, 0));
  EXPECT_EQ(c.InkBox(white), CRect(10, 10, 30, 20));
  c.dc.SelectClipRgn(nullptr);
  CRect box;
  c.dc.GetClipBox(&box);
  EXPECT_EQ(box, CRect(0, 0, 120, 80));

  // Window origin moves the drawing; MM_LOENGLISH turns y upwards.
  c.Clear(white);
  c.dc.SetWindowOrg(-20, -10);
  c.dc.FillSolidRect(0, 0, 5, 5, RGB(0, 0, 0));
  c.dc.SetWindowOrg(0, 0);
  EXPECT_EQ(c.InkBox(white), CRect(20, 10, 25, 15));
  c.dc.SetMapMode(MM_LOENGLISH);
  CPoint p(100, -50);  // one inch right, half an inch down
  c.dc.LPtoDP(&p);
  EXPECT_EQ(p, CPoint(96, 48));
  c.dc.DPtoLP(&p);
  EXPECT_EQ(p, CPoint(100, -50));
  c.dc.SetMapMode(MM_TEXT);

  // Pixels set one by one follow the origin and the clip, and none lands
  // outside the surface.
  c.Clear(white);
  c.dc.SetViewportOrg(5, 3);
  c.dc.IntersectClipRect(0, 0, 10, 10);
  for (CPoint at : {CPoint(0, 0), CPoint(9, 9), CPoint(10, 5), CPoint(-6, -4), CPoint(200, 200)})
    c.dc.SetPixel(at, RGB(0, 0, 0));
  c.dc.SetViewportOrg(0, 0);
  c.dc.SelectClipRgn(nullptr);
  EXPECT_EQ(c.InkBox(white), CRect(5, 3, 15, 13));
  EXPECT_EQ(c.dc.GetPixel(5, 3), RGB(0, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(14, 12), RGB(0, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(15, 8), white);
}

// One-pixel lines are cut to the surface before they are walked: a window
// onto a drawing shows exactly the pixels of the drawing made whole, dash
// phases included, and lines reaching billions of pixels beyond the surface
// draw their visible part at once.
TEST_F(DCTest, LinesCutToTheSurfaceDrawAsTheWholeDrawing) {
  const COLORREF white = RGB(255, 255, 255);
  struct Row {
    const char* name;
    int style;
    std::function<void(CDC&)> draw;
  };
  const Row rows[] = {
      {"dotted diagonals", PS_DOT, [](CDC& dc) {
         dc.MoveTo(3, 7), dc.LineTo(397, 251);
         dc.MoveTo(390, 5), dc.LineTo(20, 290);
         dc.MoveTo(150, 2), dc.LineTo(171, 297);
       }},
      {"dashed polyline", PS_DASH, [](CDC& dc) {
         POINT pts[] = {{5, 290}, {120, 10}, {260, 200}, {395, 150}, {300, 3}};
         dc.Polyline(pts, 5);
       }},
      {"dash-dot rectangle", PS_DASHDOT, [](CDC& dc) { dc.Rectangle(17, 23, 383, 277); }},
      {"solid steep lines", PS_SOLID, [](CDC& dc) {
         dc.MoveTo(210, 299), dc.LineTo(230, 0);
         dc.MoveTo(399, 299), dc.LineTo(0, 280);
       }},
      {"focus rectangle", PS_SOLID, [](CDC& dc) {
         CRect r(11, 13, 388, 286);
         dc.DrawFocusRect(&r);
       }},
  };
  // Windows onto the 400 x 300 drawing: origin and, optionally, a clip.
  const struct {
    CPoint at;
    CRect clip;
  } windows[] = {{{0, 0}, {}}, {{170, 110}, {}}, {{333, 241}, {}}, {{90, 40}, {7, 5, 50, 31}}};
  for (const Row& row : rows) {
    Canvas whole(400, 300);
    whole.Clear(white);
    CPen pen(row.style, 1, RGB(0, 0, 0));
    whole.dc.SelectObject(&pen);
    whole.dc.SelectStockObject(NULL_BRUSH);
    row.draw(whole.dc);
    for (const auto& w : windows) {
      Canvas part(67, 59);
      part.Clear(white);
      CPen partPen(row.style, 1, RGB(0, 0, 0));
      part.dc.SelectObject(&partPen);
      part.dc.SelectStockObject(NULL_BRUSH);
      if (!w.clip.IsRectEmpty()) part.dc.IntersectClipRect(w.clip);
      part.dc.SetViewportOrg(-w.at.x, -w.at.y);
      row.draw(part.dc);
      part.dc.SetViewportOrg(0, 0);
      int differ = 0;
      for (int y = 0; y < 59; ++y)
        for (int x = 0; x < 67; ++x) {
          const bool inClip = w.clip.IsRectEmpty() || w.clip.PtInRect(CPoint(x, y));
          const COLORREF want = inClip ? whole.dc.GetPixel(w.at.x + x, w.at.y + y) : white;
          differ += part.dc.GetPixel(x, y) != want;
        }
      EXPECT_EQ(differ, 0) << row.name << " at " << w.at.x << "," << w.at.y;
    }
  }
  // Far ends: the visible dots stand where the whole line's pattern puts them.
  const long long far = 2000000000;
  const struct {
    CPoint from, to;
    std::function<bool(int x, int y)> on;  // whether the whole line's dot covers the pixel
  } farLines[] = {
      {{int(-far), 10}, {int(far), 10}, [&](int x, int y) { return y == 10 && (x + far) % 6 < 3; }},
      {{30, int(far)}, {30, int(-far)}, [&](int x, int y) { return x == 30 && (far - y) % 6 < 3; }},
      {{int(-far), int(-far) + 40}, {int(far), int(far) + 40}, [&](int x, int y) { return y == x + 40 && (x + far) % 6 < 3; }},
  };
  for (const auto& line : farLines) {
    Canvas c(120, 80);
    c.Clear(white);
    CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
    c.dc.SelectObject(&dotted);
    c.dc.MoveTo(line.from);
    c.dc.LineTo(line.to);
    int differ = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 120; ++x) differ += (c.dc.GetPixel(x, y) != white) != line.on(x, y);
    EXPECT_EQ(differ, 0) << line.from.x << "," << line.from.y;
  }
}

// A one-pixel poly-line of many long lines (a zig-zag across the window,
// as a damaged form may hold) is drawn as it is walked: memory does not
// grow with its pixels. Lines drawn again are drawn as often as an
// operation that does not give the same pixels twice needs, whether the
// pixels go straight into the image or through a painter (a clip of many
// rectangles).
TEST_F(DCTest, APolylineOfManyLinesDrawsAsItGoes) {
  const COLORREF white = RGB(255, 255, 255);
  std::vector<POINT> across(5000);
  for (size_t i = 0; i < across.size(); ++i) across[i] = {LONG(i * 7919 % 1200), i % 2 ? 799 : 0};
  Canvas whole(1200, 800);
  whole.Clear(white);
  const std::optional<long> rise = PeakRiseKb([&] { whole.dc.Polyline(across.data(), int(across.size())); });
  if (rise) {
    EXPECT_LT(*rise, 16 * 1024) << "4 million pixels kept would take 32 MB";
  }
  EXPECT_EQ(whole.InkBox(white), CRect(0, 0, 1200, 800));

  // Back and forth between three corners, then once more elsewhere.
  std::vector<POINT> zigzag;
  for (int i = 0; i < 30; ++i) zigzag.push_back(i % 3 == 0 ? POINT{3, 4} : i % 3 == 1 ? POINT{110, 70} : POINT{60, 2});
  zigzag.push_back({5, 77});
  CRgn many;
  many.CreateRectRgn(0, 0, 0, 0);
  for (int k = 0; k < 12; ++k) {
    CRgn piece;
    piece.CreateRectRgn(k * 10, k * 6, k * 10 + 7, k * 6 + 30);
    many.CombineRgn(&many, &piece, RGN_OR);
  }
  auto draw = [&](Canvas& c, int rop, bool bClipped, bool bPolyline) {
    CPen pen(PS_SOLID, 1, RGB(40, 200, 90));
    CPen* pOld = c.dc.SelectObject(&pen);
    c.dc.SetROP2(rop);
    if (bClipped) c.dc.SelectClipRgn(&many);
    if (bPolyline) {
      c.dc.Polyline(zigzag.data(), int(zigzag.size()));
    } else {
      for (size_t i = 0; i + 1 < zigzag.size(); ++i) {
        c.dc.MoveTo(zigzag[i].x, zigzag[i].y);
        c.dc.LineTo(zigzag[i + 1].x, zigzag[i + 1].y);
      }
    }
    c.dc.SelectClipRgn(nullptr);
    c.dc.SetROP2(R2_COPYPEN);
    c.dc.SelectObject(pOld);
  };
  for (int rop : {R2_COPYPEN, R2_MASKPEN, R2_MERGENOTPEN, R2_XORPEN, R2_NOT, R2_NOTXORPEN}) {
    Canvas poly, lines, clipped, untouched;
    draw(poly, rop, false, true);
    draw(lines, rop, false, false);
    draw(clipped, rop, true, true);
    EXPECT_EQ(poly.Bits(), lines.Bits()) << "operation " << rop;
    int differ = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 120; ++x)
        differ += clipped.dc.GetPixel(x, y) != (many.PtInRegion(x, y) ? poly : untouched).dc.GetPixel(x, y);
    EXPECT_EQ(differ, 0) << "operation " << rop << " clipped";
  }
}

// A wide pen's line reaching far beyond the surface is cut to what can
// show before it is stroked: it draws there as the same line ending just
// past the surface does.
TEST_F(DCTest, WideLinesFarBeyondTheSurfaceDrawWhatShows) {
  const struct {
    POINT a, b, nearA, nearB;
  } lines[] = {{{-1000000, 40}, {1000000, 40}, {-20, 40}, {140, 40}},
               {{60, -900000}, {60, 900000}, {60, -20}, {60, 100}},
               {{-30000, -20000}, {30000, 20000}, {-30, -20}, {150, 100}}};
  for (const auto& l : lines) {
    Canvas far, near;
    for (Canvas* c : {&far, &near}) {
      CPen pen(PS_SOLID, 9, RGB(20, 30, 200));
      CPen* pOld = c->dc.SelectObject(&pen);
      const bool bFar = c == &far;
      c->dc.MoveTo(bFar ? l.a : l.nearA);
      c->dc.LineTo(bFar ? l.b : l.nearB);
      c->dc.SelectObject(pOld);
    }
    int differ = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 120; ++x) differ += far.dc.GetPixel(x, y) != near.dc.GetPixel(x, y);
    EXPECT_LE(differ, 4) << l.a.x << "," << l.a.y;
    EXPECT_EQ(far.dc.GetPixel(60, 40), RGB(20, 30, 200));
  }
}

// A long text in a small box: drawing lays out the lines down to the
// box's bottom (or the surface's, without clipping) and no further, and the
// measure for a box stops one line past it; a text that fits measures as
// DT_CALCRECT measures it.
TEST_F(DCTest, LongTextsAreLaidOutDownToWhereTheyShow) {
  Canvas c(200, 60);
  CFont font;
  font.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  c.dc.SelectObject(&font);
  TEXTMETRIC tm;
  ASSERT_TRUE(c.dc.GetTextMetrics(&tm));
  const int lineH = tm.tmHeight;
  std::string words;
  while (words.size() < 200000) words += "word more words ";
  const CString text(words.c_str());
  const CRect box(10, 5, 110, 45);
  const UINT fmt = DT_WORDBREAK | DT_NOPREFIX;
  CRect rc = box;
  EXPECT_LE(c.dc.DrawText(text, &rc, fmt), (box.Height() / lineH + 1) * lineH);
  rc = box;
  EXPECT_LE(c.dc.DrawText(text, &rc, fmt | DT_NOCLIP), ((60 - box.top) / lineH + 1) * lineH);
  CRect within = box;
  const int h = c.dc.MeasureTextWithin(text, &within, fmt);
  EXPECT_GT(h, box.Height());
  EXPECT_LE(h, box.Height() + 2 * lineH);
  EXPECT_EQ(within.Height(), h);
  for (const char* fits : {"word", "word more words\r\nand one more", ""}) {
    CRect measured = box, calc = box;
    EXPECT_EQ(c.dc.MeasureTextWithin(fits, &measured, fmt), c.dc.DrawText(fits, -1, &calc, fmt | DT_CALCRECT)) << fits;
    EXPECT_EQ(measured, calc) << fits;
  }
}

// A long text's layout is kept with the bytes its lines depend on and found
// again by them: a repaint of a megabyte reads a few kilobytes of it, and
// any text that begins with those bytes shows the same lines, while one
// that differs within them, or ends within them, is laid out afresh and
// shows what a first paint of it shows.
TEST_F(DCTest, AKeptLayoutServesTheTextsThatBeginWithWhatItRead) {
  Canvas c(200, 60);
  CFont font;
  font.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  c.dc.SelectObject(&font);
  c.dc.SetBkMode(TRANSPARENT);
  const CRect box(10, 5, 190, 55);
  const UINT fmt = DT_WORDBREAK | DT_NOPREFIX;
  // Measured for the box, then drawn, as a label paints.
  const auto paint = [&](const std::string& text) {
    c.Clear(RGB(255, 255, 255));
    const CString s(text.c_str());
    CRect calc = box;
    c.dc.MeasureTextWithin(s, &calc, fmt);
    CRect rc = box;
    c.dc.DrawText(s, &rc, fmt);
    return c.Bits();
  };
  // Its first paint: every layout kept before it pushed out by others.
  const auto firstPaint = [&](const std::string& text) {
    for (int i = 0; i < 10; ++i) paint("other text " + std::to_string(i) + std::string(5000, 'o'));
    return paint(text);
  };
  std::string text = "First line\r\nsecond paragraph ";
  while (text.size() < (1u << 20)) text += "word more words ";
  const std::vector<BYTE> shown = firstPaint(text);
  const long long nBefore = AfxTextBytesRead();
  EXPECT_EQ(paint(text), shown);
  EXPECT_LT(AfxTextBytesRead() - nBefore, 65536) << "a repaint reads what shows";
  std::string tail = text;
  tail[tail.size() - 3] = 'X';
  const long long nTailBefore = AfxTextBytesRead();
  EXPECT_EQ(paint(tail), shown) << "another end";
  EXPECT_LT(AfxTextBytesRead() - nTailBefore, 65536) << "another end";
  std::string changed = text;
  changed[3] = 'X';
  const std::vector<BYTE> changedShown = firstPaint(changed);
  EXPECT_NE(changedShown, shown);
  paint(text);
  EXPECT_EQ(paint(changed), changedShown) << "a change in the first line";
  // Cut at places about where the first lines' reading stops.
  std::vector<size_t> cuts;
  for (size_t n = 4090; n <= 4130; n += 2) cuts.push_back(n);
  for (size_t n : {size_t(8200), size_t(16400)}) cuts.push_back(n);
  for (size_t n : cuts) {
    const std::string cut = text.substr(0, n) + "\r\nEND";
    const std::vector<BYTE> cutShown = firstPaint(cut);
    paint(text);
    EXPECT_EQ(paint(cut), cutShown) << n;
    const std::string bare = text.substr(0, n);
    const std::vector<BYTE> bareShown = firstPaint(bare);
    paint(text);
    EXPECT_EQ(paint(bare), bareShown) << n << " bare";
  }
}

// The layouts kept between paints hold a bounded number of bytes: eight
// single lines of 2 MB, each laid out whole, are not all kept after the
// paint, and each still paints as it first did.
TEST_F(DCTest, KeptLayoutsHoldABoundedNumberOfBytes) {
  Canvas c(200, 30);
  CFont font;
  font.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  c.dc.SelectObject(&font);
  c.dc.SetBkMode(TRANSPARENT);
  const auto paint = [&](const CString& text) {
    c.Clear(RGB(255, 255, 255));
    CRect rc(5, 5, 195, 25);
    c.dc.DrawText(text, &rc, DT_SINGLELINE | DT_NOPREFIX);
    return c.Bits();
  };
  std::vector<CString> lines;
  for (int i = 0; i < 8; ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    while (line.size() < (2u << 20)) line += "word more words ";
    lines.emplace_back(line.c_str());
  }
  const std::vector<BYTE> first = paint(lines[0]);
  malloc_trim(0);
  const long nBeforeKb = peak_memory::StatusKb("VmRSS");
  for (const CString& line : lines) paint(line);
  malloc_trim(0);
  // The address sanitizer keeps freed blocks resident in its quarantine:
  // what stays kept is measured with the C library's own allocator.
#if defined(__SANITIZE_ADDRESS__)
  constexpr bool kPlainHeap = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  constexpr bool kPlainHeap = false;
#else
  constexpr bool kPlainHeap = true;
#endif
#else
  constexpr bool kPlainHeap = true;
#endif
  if (kPlainHeap) {
    EXPECT_LT(peak_memory::StatusKb("VmRSS") - nBeforeKb, 20 << 10) << "kB kept after the paint";
  }
  EXPECT_EQ(paint(lines[0]), first);
}

// Word wrapping breaks each line where the measured text stops fitting,
// as a walk one character at a time finds it, however far the characters'
// own advances put the first guess (kerned pairs, wide and narrow letters,
// CJK text, words longer than the line, runs of blanks).
TEST_F(DCTest, WrappedLinesBreakWhereTheMeasuredTextStopsFitting) {
  Canvas c(200, 60);
  CFont font;
  font.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  c.dc.SelectObject(&font);
  const auto fits = [&](const QString& s, int width) {
    return c.dc.GetTextExtent(CString(s.toUtf8().constData())).cx <= width;
  };
  // The lines by the walk: the longest start that fits, one character at
  // least; cut at the last blank (or before a CJK character) within it.
  const auto reference = [&](const QString& para, int width, int* maxW) {
    int nLines = 0;
    *maxW = 0;
    qsizetype start = 0;
    while (start < para.size()) {
      qsizetype end = start + 1;
      while (end < para.size() && fits(para.mid(start, end - start + 1), width)) ++end;
      QString line;
      if (end >= para.size()) {
        line = para.mid(start);
        start = para.size();
      } else {
        qsizetype cut = end - 1;
        if (para[end] == QLatin1Char(' ')) cut = end;
        else if (para[end].unicode() >= 0x2E80) cut = end - 1;
        else
          for (qsizetype i = end - 1; i >= start; --i) {
            if (para[i] == QLatin1Char(' ')) { cut = i; break; }
            if (para[i].unicode() >= 0x2E80) { cut = i - 1 >= start ? i - 1 : end - 1; break; }
          }
        line = para.mid(start, cut - start + 1);
        while (line.endsWith(QLatin1Char(' '))) line.chop(1);
        start = cut + 1;
        while (start < para.size() && para[start] == QLatin1Char(' ')) ++start;
      }
      ++nLines;
      *maxW = std::max<int>(*maxW, c.dc.GetTextExtent(CString(line.toUtf8().constData())).cx);
    }
    return nLines;
  };
  QString words, kerned, blanks;
  for (int i = 0; i < 40; ++i) words += i % 5 ? "iii WWW " : "illuminating ";
  for (int i = 0; i < 60; ++i) kerned += i % 7 ? "AVAT" : "AV. To, ";
  for (int i = 0; i < 30; ++i) blanks += i % 3 ? "a    " : "Wide   ";
  const QString cjk = QString::fromUtf8("控制項的文字很長，換行時在任兩個字之間斷開。").repeated(6);
  const QString longWord = QString("x").repeated(150) + " and" + QString("m").repeated(90);
  TEXTMETRIC tm;
  ASSERT_TRUE(c.dc.GetTextMetrics(&tm));
  for (const QString& text : {words, kerned, blanks, cjk, longWord}) {
    for (int width : {9, 37, 100, 333, 1200}) {
      int maxW = 0;
      const int nLines = reference(text, width, &maxW);
      CRect calc(0, 0, width, 0);
      const QByteArray utf8 = text.toUtf8();
      const int h = c.dc.DrawText(utf8.constData(), int(utf8.size()), &calc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      EXPECT_EQ(h, nLines * tm.tmHeight) << text.left(12).toStdString() << " at " << width;
      EXPECT_EQ(calc.Width(), maxW) << text.left(12).toStdString() << " at " << width;
    }
  }
}

// A bitmap stretched far beyond the surface (a picture object of a huge
// form) draws the part that shows as the whole stretch puts it, and only
// within the clip.
TEST_F(DCTest, AStretchFarBeyondTheSurfaceDrawsWhatShows) {
  const COLORREF back = RGB(1, 2, 3), quadrant[2][2] = {{RGB(255, 0, 0), RGB(0, 255, 0)}, {RGB(0, 0, 255), RGB(255, 255, 255)}};
  Canvas src(8, 6);
  for (int q = 0; q < 4; ++q) src.dc.FillSolidRect(q % 2 * 4, q / 2 * 3, 4, 3, quadrant[q / 2][q % 2]);
  // 7500 times as large; the surface shows the middle, where the quadrants meet.
  const CPoint at(30000 - 32, 20000 - 24);
  for (const CRect clip : {CRect(), CRect(10, 5, 40, 30)}) {
    Canvas c(64, 48);
    c.Clear(back);
    if (!clip.IsRectEmpty()) c.dc.IntersectClipRect(clip);
    c.dc.SetStretchBltMode(COLORONCOLOR);
    ASSERT_TRUE(c.dc.StretchBlt(-at.x, -at.y, 60000, 40000, &src.dc, 0, 0, 8, 6, SRCCOPY));
    int differ = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool inClip = clip.IsRectEmpty() || clip.PtInRect(CPoint(x, y));
        differ += c.dc.GetPixel(x, y) != (inClip ? quadrant[at.y + y >= 20000][at.x + x >= 30000] : back);
      }
    EXPECT_EQ(differ, 0) << clip.left;
  }
  // Halftone: in the middle of the first source pixel, its colour.
  Canvas c(64, 48);
  c.Clear(back);
  c.dc.SetStretchBltMode(HALFTONE);
  ASSERT_TRUE(c.dc.StretchBlt(-3750 + 32, -3333 + 24, 60000, 40000, &src.dc, 0, 0, 8, 6, SRCCOPY));
  EXPECT_EQ(c.dc.GetPixel(32, 24), quadrant[0][0]);
  EXPECT_EQ(c.dc.GetPixel(0, 0), quadrant[0][0]);
}

// Each LOGFONT is turned into its Qt font once: every field the font is
// made from tells two fonts apart, and asking again answers the same font.
TEST_F(DCTest, FontsMadeOnceKeepEveryFieldTheyAreMadeFrom) {
  LOGFONT base{};
  base.lfHeight = -14;
  base.lfWeight = FW_NORMAL;
  std::strcpy(base.lfFaceName, "MS Sans Serif");
  const std::vector<std::function<void(LOGFONT&)>> changes = {
      [](LOGFONT& f) { f.lfHeight = -15; },
      [](LOGFONT& f) { f.lfHeight = 14; },
      [](LOGFONT& f) { f.lfWidth = 20; },
      [](LOGFONT& f) { f.lfWeight = FW_BOLD; },
      [](LOGFONT& f) { f.lfItalic = 1; },
      [](LOGFONT& f) { f.lfUnderline = 1; },
      [](LOGFONT& f) { f.lfStrikeOut = 1; },
      [](LOGFONT& f) { f.lfQuality = 3; },
      [](LOGFONT& f) { std::strcpy(f.lfFaceName, "Courier New"); },
      [](LOGFONT& f) {
        std::strcpy(f.lfFaceName, "No Such Face");
        f.lfCharSet = CHINESEBIG5_CHARSET;
      },
  };
  const QFont first = AfxQFont(base);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    LOGFONT other = base;
    changes[i](other);
    const QFont changed = AfxQFont(other);
    EXPECT_FALSE(changed == first) << "change " << i;
    EXPECT_TRUE(AfxQFont(other) == changed) << "change " << i;
    EXPECT_TRUE(AfxQFont(base) == first) << "change " << i;
  }
  // Bytes after the face's end are not part of it.
  LOGFONT padded = base;
  padded.lfFaceName[LF_FACESIZE - 1] = 'x';
  EXPECT_TRUE(AfxQFont(padded) == first);
}

TEST_F(DCTest, DrawTextAlignsMeasuresAndShortens) {
  Canvas c(200, 60);
  const COLORREF white = RGB(255, 255, 255);
  CFont font;
  font.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  c.dc.SelectObject(&font);
  c.dc.SetBkMode(TRANSPARENT);
  TEXTMETRIC tm;
  ASSERT_TRUE(c.dc.GetTextMetrics(&tm));
  CSize ext = c.dc.GetTextExtent("MMM");
  EXPECT_EQ(ext.cy, tm.tmHeight);

  CRect area(10, 5, 190, 55);
  struct Row { UINT fmt; const char* what; };
  const Row rows[] = {
      {DT_LEFT | DT_TOP | DT_SINGLELINE, "left top"},
      {DT_CENTER | DT_VCENTER | DT_SINGLELINE, "centre"},
      {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, "right bottom"},
  };
  for (const Row& r : rows) {
    c.Clear(white);
    CRect rc = area;
    int h = c.dc.DrawText("MMM", -1, &rc, r.fmt | DT_NOPREFIX);
    EXPECT_EQ(h, tm.tmHeight) << r.what;
    CRect ink = c.InkBox(white);
    ASSERT_FALSE(ink.IsRectEmpty()) << r.what;
    // The ink lies inside the cell the flags select.
    int cellLeft = (r.fmt & DT_CENTER) ? area.left + (area.Width() - ext.cx) / 2
                   : (r.fmt & DT_RIGHT) ? area.right - ext.cx : area.left;
    int cellTop = (r.fmt & DT_VCENTER) ? area.top + (area.Height() - tm.tmHeight) / 2
                  : (r.fmt & DT_BOTTOM) ? area.bottom - tm.tmHeight : area.top;
    EXPECT_GE(ink.left, cellLeft - 1) << r.what;
    EXPECT_LE(ink.right, cellLeft + ext.cx + 1) << r.what;
    EXPECT_GE(ink.top, cellTop) << r.what;
    EXPECT_LE(ink.bottom, cellTop + tm.tmHeight) << r.what;
  }

  // DT_CALCRECT measures without drawing.
  c.Clear(white);
  CRect calc(0, 0, 0, 0);
  c.dc.DrawText("MMM", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(calc, CRect(0, 0, ext.cx, tm.tmHeight));
  EXPECT_TRUE(c.InkBox(white).IsRectEmpty());
  // Word breaks: as many lines as needed at the given width.
  CRect wrap(0, 0, ext.cx + 2, 0);
  int h = c.dc.DrawText("MMM MMM MMM", -1, &wrap, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(h, 3 * tm.tmHeight);
  EXPECT_EQ(wrap.Height(), 3 * tm.tmHeight);
  // An ellipsis keeps the text inside the rectangle.
  c.Clear(white);
  CRect narrow(0, 0, ext.cx, 30);
  c.dc.DrawText("MMMMMMMMMMMM", -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  EXPECT_LE(c.InkBox(white).right, ext.cx + 1);
  // A prefix '&' is not drawn; "&&" is one ampersand.
  CRect a(0, 0, 0, 0), b(0, 0, 0, 0);
  c.dc.DrawText("&File", -1, &a, DT_CALCRECT | DT_SINGLELINE);
  c.dc.DrawText("File", -1, &b, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(a.Width(), b.Width());
}

// A line of a megabyte shows what the same line cut to a few thousand
// characters shows wherever it is drawn: from the left, right-aligned
// (against its end), turned, cut short with dots (at its end, or in its
// middle against its start and end), and painted in parts that meet where
// a whole paint has them. The DC lays out and draws only what can show of
// it: what it hands the font engine is a few thousand characters, not the
// megabyte, and measuring the line hands it none.
TEST_F(DCTest, ALongLineShowsWhatItsShowingPartShows) {
  const COLORREF white = RGB(255, 255, 255);
  std::string line;
  while (line.size() < (1u << 20)) line += "0123456789 Mixed words, ";
  line += "THE END";
  const CString whole(line.c_str()), start(line.substr(0, 3000).c_str()),
      end(line.substr(line.size() - 3000).c_str());
  const auto pixels = [&](int w, int h, int nEscapement, const std::function<void(CDC&)>& draw) {
    Canvas c(w, h);
    c.Clear(white);
    CFont font;
    font.CreateFont(-14, 0, nEscapement, nEscapement, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    CFont* pOld = c.dc.SelectObject(&font);
    c.dc.SetBkMode(TRANSPARENT);
    draw(c.dc);
    c.dc.SelectObject(pOld);
    return c.Bits();
  };
  const auto textOut = [](int x, int y, UINT align, const CString& text) {
    return [=](CDC& dc) {
      dc.SetTextAlign(align);
      dc.TextOut(x, y, text);
    };
  };
  const auto drawText = [](UINT fmt, const CString& text) {
    return [=](CDC& dc) {
      CRect rc(5, 5, 195, 25);
      dc.DrawText(text, &rc, fmt | DT_NOPREFIX);
    };
  };
  struct Row {
    const char* what;
    int w, h, nEscapement;
    std::function<void(CDC&)> drawWhole, drawPart;
  } rows[] = {
      {"from the left", 200, 30, 0, textOut(10, 5, TA_LEFT | TA_TOP, whole), textOut(10, 5, TA_LEFT | TA_TOP, start)},
      {"from far to the left", 200, 30, 0, textOut(-20000, 5, TA_LEFT | TA_TOP, whole),
       textOut(-20000, 5, TA_LEFT | TA_TOP, start)},
      {"right-aligned", 200, 30, 0, textOut(190, 5, TA_RIGHT | TA_TOP, whole), textOut(190, 5, TA_RIGHT | TA_TOP, end)},
      {"turned upwards", 30, 200, 900, textOut(5, 190, TA_LEFT | TA_TOP, whole),
       textOut(5, 190, TA_LEFT | TA_TOP, start)},
      {"in a box", 200, 30, 0, drawText(DT_SINGLELINE | DT_VCENTER, whole), drawText(DT_SINGLELINE | DT_VCENTER, start)},
      {"in a box, right", 200, 30, 0, drawText(DT_SINGLELINE | DT_RIGHT, whole), drawText(DT_SINGLELINE | DT_RIGHT, end)},
      {"with dots", 200, 30, 0, drawText(DT_SINGLELINE | DT_END_ELLIPSIS, whole),
       drawText(DT_SINGLELINE | DT_END_ELLIPSIS, start)},
      {"with dots in the middle", 200, 30, 0, drawText(DT_SINGLELINE | DT_PATH_ELLIPSIS, whole),
       drawText(DT_SINGLELINE | DT_PATH_ELLIPSIS, start + end)},
  };
  for (const Row& r : rows) {
    const long long nShapedBefore = AfxTextCharsShaped();
    const std::vector<BYTE> bits = pixels(r.w, r.h, r.nEscapement, r.drawWhole);
    EXPECT_LT(AfxTextCharsShaped() - nShapedBefore, 8192) << r.what;
    EXPECT_EQ(bits, pixels(r.w, r.h, r.nEscapement, r.drawPart)) << r.what;
    EXPECT_NE(bits, pixels(r.w, r.h, r.nEscapement, [](CDC&) {})) << r.what << ": nothing drawn";
    // Two halves, each clipped, make the whole paint.
    EXPECT_EQ(bits, pixels(r.w, r.h, r.nEscapement, [&](CDC& dc) {
      for (const CRect& half : {CRect(0, 0, r.w / 2 + 3, r.h / 2 + 3), CRect(r.w / 2 + 3, r.h / 2 + 3, r.w, r.h),
                                CRect(r.w / 2 + 3, 0, r.w, r.h / 2 + 3), CRect(0, r.h / 2 + 3, r.w / 2 + 3, r.h)}) {
        CRgn rgn;
        rgn.CreateRectRgnIndirect(&half);
        dc.SelectClipRgn(&rgn);
        r.drawWhole(dc);
      }
      dc.SelectClipRgn(nullptr);
    })) << r.what << ": painted in parts";
  }
  // Measured as it is drawn: by its characters' advances.
  Canvas c;
  CFont font;
  font.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  c.dc.SelectObject(&font);
  const CString zeros(std::string(400000, '0').c_str()), half(std::string(200000, '0').c_str());
  const long long nShapedBefore = AfxTextCharsShaped();
  EXPECT_NEAR(c.dc.GetTextExtent(zeros).cx, 2 * c.dc.GetTextExtent(half).cx, 1);
  CRect calc(0, 0, 0, 0);
  c.dc.DrawText(zeros, &calc, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(calc.Width(), c.dc.GetTextExtent(zeros).cx);
  EXPECT_LT(AfxTextCharsShaped() - nShapedBefore, 1024);
}

struct CFontsSeen {
  std::vector<ENUMLOGFONTEX> fonts;
  int stopAfter = 1 << 30;
};
int CALLBACK RecordFont(const LOGFONT* lf, const TEXTMETRIC* tm, DWORD type, LPARAM lParam) {
  auto* seen = reinterpret_cast<CFontsSeen*>(lParam);
  seen->fonts.push_back(*reinterpret_cast<const ENUMLOGFONTEX*>(lf));
  const auto* ntm = reinterpret_cast<const NEWTEXTMETRICEX*>(tm);
  EXPECT_GT(ntm->ntmTm.tmHeight, 0);
  EXPECT_EQ(ntm->ntmTm.tmCharSet, lf->lfCharSet);
  EXPECT_TRUE(type == TRUETYPE_FONTTYPE || type == RASTER_FONTTYPE);
  return int(seen->fonts.size()) < seen->stopAfter;
}

TEST_F(DCTest, FontEnumerationByFaceAndCharacterSet) {
  // The Traditional Chinese face setup-deps installs covers Big5 text.
  LOGFONT lf{};
  lf.lfCharSet = CHINESEBIG5_CHARSET;
  CFontsSeen big5;
  EnumFontFamiliesEx(nullptr, &lf, RecordFont, reinterpret_cast<LPARAM>(&big5), 0);
  ASSERT_FALSE(big5.fonts.empty());
  for (const ENUMLOGFONTEX& f : big5.fonts) EXPECT_EQ(f.elfLogFont.lfCharSet, CHINESEBIG5_CHARSET);

  // One face, every character set it covers; names compare without case.
  CString face = big5.fonts.front().elfLogFont.lfFaceName;
  CString lower = face;
  lower.MakeLower();
  std::strncpy(lf.lfFaceName, lower, LF_FACESIZE - 1);
  lf.lfCharSet = DEFAULT_CHARSET;
  CFontsSeen one;
  EXPECT_EQ(EnumFontFamiliesEx(nullptr, &lf, RecordFont, reinterpret_cast<LPARAM>(&one), 0), 1);
  ASSERT_GE(one.fonts.size(), 2u) << "Latin and Big5 at least";
  for (const ENUMLOGFONTEX& f : one.fonts) EXPECT_STREQ(f.elfLogFont.lfFaceName, face);

  // The callback's zero stops the enumeration and is the answer.
  CFontsSeen first;
  first.stopAfter = 1;
  EXPECT_EQ(EnumFontFamiliesEx(nullptr, &lf, RecordFont, reinterpret_cast<LPARAM>(&first), 0), 0);
  EXPECT_EQ(first.fonts.size(), 1u);
  EXPECT_NE(first.fonts[0].elfLogFont.lfPitchAndFamily & 0x03, 0) << "pitch is known";

  std::strcpy(lf.lfFaceName, "No Such Face 1234");
  CFontsSeen none;
  EXPECT_EQ(EnumFontFamiliesEx(nullptr, &lf, RecordFont, reinterpret_cast<LPARAM>(&none), 0), 1);
  EXPECT_TRUE(none.fonts.empty());
}

// A disabled image is its shape embossed in the 3-D colours: the highlight
// one pixel down and right, the shadow on top; what the image does not
// cover (a bitmap's background-coloured pixels) is left as it was.
TEST_F(DCTest, DisabledIconsAndBitmapsAreEmbossed) {
  const COLORREF hi = GetSysColor(COLOR_3DHILIGHT), shadow = GetSysColor(COLOR_3DSHADOW);
  const COLORREF ground = RGB(10, 120, 200);
  ASSERT_NE(hi, shadow);
  Canvas c;
  c.Clear(ground);

  // An 8 x 8 bitmap: white with a black 4 x 4 square at (2, 2).
  std::vector<DWORD> bits(64, 0xFFFFFF);
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) bits[size_t(y * 8 + x)] = 0;
  CBitmap bmp;
  ASSERT_TRUE(bmp.CreateBitmap(8, 8, 1, 32, bits.data()));
  ASSERT_TRUE(c.dc.DrawState(CPoint(10, 10), CSize(0, 0), &bmp, DST_BITMAP | DSS_DISABLED));
  struct Px { int x, y; COLORREF want; };
  const Px bitmapPixels[] = {
      {10, 10, ground}, {12, 12, shadow}, {15, 15, shadow}, {16, 16, hi}, {16, 13, hi}, {17, 17, ground},
  };
  for (const Px& p : bitmapPixels) EXPECT_EQ(c.dc.GetPixel(p.x, p.y), p.want) << p.x << "," << p.y;

  // An opaque 16 x 16 blue icon, through the free function.
  std::vector<DWORD> blue(256, 0x0000E6);
  CBitmap colour;
  ASSERT_TRUE(colour.CreateBitmap(16, 16, 1, 32, blue.data()));
  ICONINFO info{TRUE, 0, 0, nullptr, colour};
  HICON icon = ::CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(::DrawState(c.dc.m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 40, 20, 0, 0,
                          DST_ICON | DSS_DISABLED));
  const Px iconPixels[] = {{40, 20, shadow}, {55, 35, shadow}, {56, 36, hi}, {48, 36, hi}, {39, 19, ground}};
  for (const Px& p : iconPixels) EXPECT_EQ(c.dc.GetPixel(p.x, p.y), p.want) << p.x << "," << p.y;
  CRect ink = c.InkBox(ground);
  EXPECT_EQ(ink, CRect(12, 12, 57, 37));
  DestroyIcon(icon);

  // Enabled, the icon keeps its colours.
  c.Clear(ground);
  ASSERT_TRUE(c.dc.DrawState(CPoint(0, 0), CSize(0, 0), icon = ::CreateIconIndirect(&info), DST_ICON));
  EXPECT_EQ(c.dc.GetPixel(5, 5), RGB(0, 0, 0xE6));
  DestroyIcon(icon);
}

}  // namespace d_c_test
