// Objects that a form file of a few kilobytes can make costly to draw,
// painted at their own zoom into a memory DC as a view paints them, against
// the plain work of drawing what shows of them:
// - a one-pixel zig-zag poly-line across a 1,200 x 800 window, of 20,000
//   points that each go somewhere else, against Qt drawing the same
//   poly-line (its cost follows the pixels drawn, so should ours);
// - the same with 100,000 points going back and forth between two corners
//   (1.7 KB compressed in a form file), against Qt drawing it;
// - a picture of 4,000 x 4,000 pixels in a 200 x 150 object, painted again,
//   against a picture of the object's own size in it;
// - a label holding 1 MB of text, against the label holding what shows.
// Prints each ratio; the goal for each is at most 2.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/RatioReporter.h"
#include "designer/VwObs.h"
#include "trimvel/DrawObs.h"
#include "trimvel/Trimvel.h"
#include "ui/DC.h"
#include "ui/GdiObject.h"
#include "velmora/Velmora.h"

namespace {

constexpr int kWidth = 1200, kHeight = 800;

// A memory DC over a bitmap, as a window's surface is drawn on.
class CCanvas {
public:
  CCanvas(int w, int h) {
    m_dc.CreateCompatibleDC(nullptr);
    m_bmp.CreateCompatibleBitmap(&m_dc, w, h);
    m_old = m_dc.SelectObject(&m_bmp);
    m_dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
  }
  ~CCanvas() { m_dc.SelectObject(m_old); }
  CDC& DC() { return m_dc; }

private:
  CDC m_dc;
  CBitmap m_bmp;
  CBitmap* m_old = nullptr;
};

std::vector<CPoint> VariedZigZag() {
  std::vector<CPoint> pts(20000);
  for (size_t i = 0; i < pts.size(); ++i) pts[i] = CPoint(LONG(i * 7919 % kWidth), i % 2 ? kHeight - 1 : 0);
  return pts;
}
std::vector<CPoint> RepeatedZigZag() {
  std::vector<CPoint> pts(100000);
  for (size_t i = 0; i < pts.size(); ++i) pts[i] = i % 2 ? CPoint(kWidth - 1, kHeight - 1) : CPoint(0, 0);
  return pts;
}

void PaintPolyLine(benchmark::State& state, const std::vector<CPoint>& pts) {
  vyr::CVwPolyLineOb line;
  line.SetPoints(pts.data(), int(pts.size()));
  CCanvas canvas(kWidth, kHeight);
  for (auto _ : state) line.Paint(&canvas.DC());
}
void QtPolyLine(benchmark::State& state, const std::vector<CPoint>& pts) {
  QPolygon polygon;
  for (const CPoint& p : pts) polygon << QPoint(p.x, p.y);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (auto _ : state) {
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 0));
    p.drawPolyline(polygon);
  }
}
void ZigZag(benchmark::State& state) { PaintPolyLine(state, VariedZigZag()); }
void QtZigZag(benchmark::State& state) { QtPolyLine(state, VariedZigZag()); }
void ZigZagBack(benchmark::State& state) { PaintPolyLine(state, RepeatedZigZag()); }
void QtZigZagBack(benchmark::State& state) { QtPolyLine(state, RepeatedZigZag()); }

QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A picture of w x h, one bit a pixel as scanned pages and drawings are
// kept: stripes, so that it compresses as such pictures do.
void PaintPicture(benchmark::State& state, int w, int h) {
  QImage image(w, h, QImage::Format_Mono);
  image.fill(1);
  for (int y = 0; y < h; y += 16)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, 0);
  const QByteArray png = Png(image);
  vyr::CVwBitmapOb picture;
  picture.m_data.SetSize(png.size());
  std::memcpy(picture.m_data.GetData(), png.constData(), size_t(png.size()));
  picture.SetRect(CRect(10, 10, 210, 160));
  CCanvas canvas(220, 170);
  for (auto _ : state) picture.Paint(&canvas.DC());
}
void LargePicture(benchmark::State& state) { PaintPicture(state, 4000, 4000); }
void FittingPicture(benchmark::State& state) { PaintPicture(state, 200, 150); }

void PaintLabel(benchmark::State& state, const CString& text) {
  vyr::CVwTextOb label;
  label.SetText(text);
  label.SetRect(CRect(10, 10, 310, 110));
  CCanvas canvas(320, 120);
  for (auto _ : state) label.Paint(&canvas.DC());
}
CString Words(size_t nBytes) {
  std::string text;
  text.reserve(nBytes);
  for (size_t i = 0; text.size() < nBytes; ++i) text += i % 7 ? "word " : "longer words ";
  return CString(text.c_str());
}
void LongLabel(benchmark::State& state) { PaintLabel(state, Words(1 << 20)); }
void ShortLabel(benchmark::State& state) { PaintLabel(state, Words(400)); }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  QApplication qt(argc, argv);
  PlxInitModule(TRUE);
  WqnInitModule();
  const std::pair<const char*, void (*)(benchmark::State&)> runs[] = {
      {"ZigZag", &ZigZag},         {"QtZigZag", &QtZigZag},         {"ZigZagBack", &ZigZagBack},
      {"QtZigZagBack", &QtZigZagBack}, {"LargePicture", &LargePicture}, {"FittingPicture", &FittingPicture},
      {"LongLabel", &LongLabel},   {"ShortLabel", &ShortLabel}};
  for (const auto& [name, fn] : runs)
    benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->MinTime(0.2);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("ZigZag", "QtZigZag", " (goal at most 2)");
  reporter.PrintRatio("ZigZagBack", "QtZigZagBack", " (goal at most 2)");
  reporter.PrintRatio("LargePicture", "FittingPicture", " (goal at most 2)");
  reporter.PrintRatio("LongLabel", "ShortLabel", " (goal at most 2)");
  benchmark::Shutdown();
  return 0;
}
