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
//
// Then whole forms, each opened in the designer's view of a 1,200 x 800
// window and painted there at 100 %, at 400 % scrolled to the form's far
// corner, in preview, and as print preview draws the window's part of a
// page at its largest zoom, against a plain form of a label and a picture:
// a label of 1 MB of words in a box of 2,000 x 32,767 and of 32,767 x
// 32,767, the tall one again placed off the window at x = 30,000, a
// picture of 3,000 x 3,000 pixels at 16 bits a channel (72 MB decoded) in
// a small object, one of 4,096 x 4,096 in an object as large, a label
// turned, a zig-zag of 2,000 points drawn with a pen 40 wide, and eight
// edit boxes whose faces show a line of 1.5 MB each. Prints
// each ratio of a round, its slowest step (the opening with the first
// paint, or one of the others) in CPU time and the most resident memory a
// round added, and ends with a failure when a form passes a second a step
// or 100 MB (bench_hostilerun holds the user program to the same). Forms
// past what a form may hold (a label of 60 MB, 200,000 and 60,000
// labels), opened from their designer data files, must be refused within
// the same budget with a message naming the file and the bound.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "bench/PreviewPage.h"
#include "bench/RatioReporter.h"
#include "bench/hostiledraw/HostileForms.h"
#include "designer/VwObs.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormModelRegistry.h"
#include "formmodel/VyrDoc.h"
#include "trimvel/DrawObs.h"
#include "trimvel/Trimvel.h"
#include "ui/CreateContext.h"
#include "ui/DC.h"
#include "ui/GdiObject.h"
#include "ui/MessageLoop.h"
#include "ui/PrintInfo.h"
#include "velmora/Velmora.h"
#include "vyrapp/VyrApp.h"
#include "vyrapp/VyrView.h"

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

// A picture of w x h, one bit a pixel as scanned pages and drawings are
// kept: stripes, so that it compresses as such pictures do.
void PaintPicture(benchmark::State& state, int w, int h) {
  QImage image(w, h, QImage::Format_Mono);
  image.fill(1);
  for (int y = 0; y < h; y += 16)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, 0);
  const QByteArray png = hostile::Png(image);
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
void LongLabel(benchmark::State& state) { PaintLabel(state, hostile::Words(1 << 20)); }
void ShortLabel(benchmark::State& state) { PaintLabel(state, hostile::Words(400)); }

// ---- whole forms ----

std::vector<hostile::CFormCase>& FormCases() {
  static std::vector<hostile::CFormCase> cases = hostile::MakeFormCases();
  return cases;
}
std::map<const CByteArray*, hostile::CCost>& FormCosts() {
  static std::map<const CByteArray*, hostile::CCost> costs;
  return costs;
}

// One open and paint of a form as a designer window shows it: opened,
// painted at 100 %, at 400 % at its far corner, in preview, and the
// window's part of its first page as print preview draws it at its largest
// zoom (a printer page of 600 dots an inch, 4 times the page fitted to the
// window: about 6 of its pixels a form unit).
void OpenAndPaint(const CByteArray& bytes) {
  hostile::CCost& cost = FormCosts()[&bytes];
  cost.Begin();
  const auto step = [&] { cost.Step(); };
  static CWnd* pParent = [] {
    auto* p = new CWnd;
    p->CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1220, 820), nullptr, 0);
    return p;
  }();
  CVyrDoc doc;
  doc.m_bAutoDelete = FALSE;
  if (!doc.LoadArchive(bytes.GetData(), size_t(bytes.GetSize()))) {
    // A form that did not open is a failure, not a round of no cost.
    cost.bFailed = true;
    return;
  }
  CCreateContext ctx;
  ctx.m_pCurrentDoc = &doc;
  auto* view = new CVyrView;
  view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 800), pParent, 1, &ctx);
  view->OnInitialUpdate();
  AfxPumpMessages();
  const auto paint = [&] { view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN); };
  paint();
  step();
  view->SetZoom(400);
  const CSize total = view->GetTotalSize();
  view->ScrollToPosition(CPoint(total.cx, total.cy));
  paint();
  step();
  view->SetZoom(100);
  view->ScrollToPosition(CPoint(0, 0));
  view->SetEditMode(FALSE);
  paint();
  step();
  DrawPreviewPage(view, {-600, -400});
  step();
  cost.End();
  view->DestroyWindow();
  AfxPumpMessages();
  doc.DeleteContents();
}

void FormCase(benchmark::State& state, const CByteArray* pBytes) {
  for (auto _ : state) OpenAndPaint(*pBytes);
}

// A round of a form past what a form may hold, opened from its file as the
// designer opens one: refused, with a message naming the file and the bound.
std::map<std::string, hostile::CCost>& RefusedCosts() {
  static std::map<std::string, hostile::CCost> costs;
  return costs;
}
void RefusedCase(benchmark::State& state, std::string name, std::string path, CString strLimit) {
  for (auto _ : state) {
    hostile::CCost& cost = RefusedCosts()[name];
    hostile::RefusedRound(cost, path, strLimit, [&] {
      CVyrDoc doc;
      doc.m_bAutoDelete = FALSE;
      const bool bOpened = doc.OnOpenDocument(path.c_str());
      doc.DeleteContents();
      return bOpened;
    });
    if (cost.bFailed) state.SkipWithError("the form was not refused with its message");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  QApplication qt(argc, argv);
  PlxInitModule(TRUE);
  WqnInitModule();
  FormModelRegisterClasses();
  vyr::RegisterFormObjectClasses();
  CVyrApp app;
  // Forms open without their servers: nothing here waits on one.
  FormModelSetHost(nullptr);
  FormCases();
  const std::pair<const char*, void (*)(benchmark::State&)> runs[] = {
      {"ZigZag", &ZigZag},         {"QtZigZag", &QtZigZag},         {"ZigZagBack", &ZigZagBack},
      {"QtZigZagBack", &QtZigZagBack}, {"LargePicture", &LargePicture}, {"FittingPicture", &FittingPicture},
      {"LongLabel", &LongLabel},   {"ShortLabel", &ShortLabel}};
  for (const auto& [name, fn] : runs)
    benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->MinTime(0.2);
  // What the first form costs the process once (fonts, the view's
  // classes) is no form's own.
  OpenAndPaint(FormCases().front().bytes);
  FormCosts().clear();
  for (const hostile::CFormCase& c : FormCases())
    benchmark::RegisterBenchmark(c.name, FormCase, &c.bytes)->Unit(benchmark::kMillisecond)->MinTime(0.2);
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("hostiledraw-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(folder);
  std::vector<std::pair<std::string, std::string>> refused;
  for (const hostile::CRefusedCase& c : hostile::MakeRefusedCases()) {
    const std::string path = folder + "/" + c.name + ".qoj";
    std::ofstream(path, std::ios::binary) << c.qoj;
    refused.emplace_back(c.name, path);
    benchmark::RegisterBenchmark(c.name, RefusedCase, std::string(c.name), path, c.strLimit)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.2);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("ZigZag", "QtZigZag", " (goal at most 2)");
  reporter.PrintRatio("ZigZagBack", "QtZigZagBack", " (goal at most 2)");
  reporter.PrintRatio("LargePicture", "FittingPicture", " (goal at most 2)");
  reporter.PrintRatio("LongLabel", "ShortLabel", " (goal at most 2)");
  bool bWithin = true;
  for (const hostile::CFormCase& c : FormCases()) {
    if (!FormCosts().count(&c.bytes)) continue;
    if (std::strcmp(c.name, "PlainForm") != 0) reporter.PrintRatio(c.name, "PlainForm");
    bWithin = hostile::ReportCost("designer", c.name, FormCosts()[&c.bytes]) && bWithin;
  }
  for (const auto& [name, path] : refused)
    if (RefusedCosts().count(name))
      bWithin = hostile::ReportCost("designer", name.c_str(), RefusedCosts()[name]) && bWithin;
  std::filesystem::remove_all(folder);
  benchmark::Shutdown();
  return bWithin ? 0 : 1;
}
