// The hostile forms of bench_hostiledraw opened in the user program: each
// form's file opened through the program's own document template, its run
// view built with live windows and painted at 100 %, at 400 % scrolled to
// the form's far corner, and as print preview draws the window's part of a
// page at its largest zoom, against the plain form. Then the value viewer:
// a picture value of 3,000 x 3,000 pixels at 16 bits a channel (a PNG of a
// few kilobytes) read from its file, drawn at a window's size at its start
// and scrolled to its far corner, and shrunk into a small window, and one
// of 3,900 x 3,900, which the viewer refuses. Prints
// each case's slowest step in CPU time and the most resident memory a
// round added, and ends with a failure when one passes a second a step or
// 100 MB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QPainter>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "../FormProgram.h"
#include "bench/PreviewPage.h"
#include "bench/RatioReporter.h"
#include "bench/hostiledraw/HostileForms.h"
#include "ombrel/Ombrel.h"
#include "ui/CreateContext.h"
#include "ui/DC.h"
#include "ui/GdiObject.h"
#include "ui/ModalResponder.h"
#include "ui/PrintInfo.h"
#include "win32/MessageBoxResponder.h"

namespace {

FormProgram* g_program = nullptr;
std::map<std::string, hostile::CCost> g_costs;

// A round of a form as the user program's window shows it.
void OpenAndPaint(const std::string& name, const std::string& path, benchmark::State* pState) {
  hostile::CCost& cost = g_costs[name];
  cost.Begin();
  auto* doc = dynamic_cast<COrlundDoc*>(g_program->app->OpenDocumentFile(path.c_str()));
  AfxPumpMessages();
  COrlundView* view = doc ? doc->GetFormView() : nullptr;
  if (!view) {
    if (pState) pState->SkipWithError("the form did not open");
    return;
  }
  const auto paint = [&] {
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    cost.Step();
  };
  paint();
  view->SetZoom(400);
  const CSize total = view->GetTotalSize();
  view->ScrollToPosition(CPoint(total.cx, total.cy));
  paint();
  view->SetZoom(100);
  view->ScrollToPosition(CPoint(0, 0));
  paint();
  DrawPreviewPage(view, {-600, -400});
  cost.Step();
  cost.End();
  doc->OnCloseDocument();
  AfxPumpMessages();
}

void FormCase(benchmark::State& state, std::string name, std::string path) {
  for (auto _ : state) OpenAndPaint(name, path, &state);
}

// A memory DC over a bitmap, as a window's surface is drawn on.
class CCanvas {
 public:
  CCanvas(int w, int h) {
    m_dc.CreateCompatibleDC(nullptr);
    m_bmp.CreateCompatibleBitmap(&m_dc, w, h);
    m_old = m_dc.SelectObject(&m_bmp);
  }
  ~CCanvas() { m_dc.SelectObject(m_old); }
  CDC& DC() { return m_dc; }

 private:
  CDC m_dc;
  CBitmap m_bmp;
  CBitmap* m_old = nullptr;
};

// A round of the value viewer's picture: read (or refused, past what the
// viewer decodes), drawn at a window's size from its start and from its
// far corner, and shrunk into a small window.
void PictureValue(benchmark::State& state, std::string name, std::string path, bool bReads) {
  for (auto _ : state) {
    hostile::CCost& cost = g_costs[name];
    cost.Begin();
    COmbrel picture;
    if (bool(picture.ReadFile(path.c_str())) != bReads) {
      state.SkipWithError(bReads ? "the picture did not read" : "the picture was not refused");
      return;
    }
    cost.Step();
    CCanvas window(1200, 800), small(300, 200);
    picture.Draw(&window.DC(), 0, 0, 1200, 800, 0, 0);
    cost.Step();
    picture.Draw(&window.DC(), 0, 0, 1200, 800, picture.GetWidth() - 1200, picture.GetHeight() - 800);
    cost.Step();
    picture.DrawStretch(&small.DC(), 0, 0, 300, 200);
    cost.Step();
    cost.End();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  QApplication qt(argc, argv);
  // A box no one answers is written out and answered as the responder does.
  SetUnexpectedMessageBoxHandler([](const std::string& problem) { std::fprintf(stderr, "%s\n", problem.c_str()); });
  CModalResponder::Install([](const CString& what) { std::fprintf(stderr, "dialog: %s\n", what.GetString()); });
  const std::string forms =
      (std::filesystem::temp_directory_path() / ("hostilerun-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(forms);
  formbuild::Initialise();
  std::vector<std::pair<std::string, std::string>> cases;
  // The forms' server: an embedded one on a folder of its own, with no
  // tables (the forms read none).
  const std::string data = forms + "/data";
  std::filesystem::create_directories(data);
  for (const hostile::CFormCase& c : hostile::MakeFormCases("HOSTILE")) {
    const std::string path = forms + "/" + c.name + ".vyr";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.GetData()), std::streamsize(c.bytes.GetSize()));
    cases.emplace_back(c.name, path);
  }
  // Pictures of 16 bits a channel: 72 MB decoded, and 122 MB, which the
  // viewer refuses.
  const std::string picturePath = forms + "/deep.png", refusedPath = forms + "/deeper.png";
  for (const auto& [path, side] : {std::pair(picturePath, 3000), std::pair(refusedPath, 3900)}) {
    const QByteArray png = hostile::Png(hostile::Stripes(side, side, QImage::Format_RGBX64));
    std::ofstream(path, std::ios::binary).write(png.constData(), png.size());
  }
  bool bWithin = true;
  {
    FormProgram program;
    if (!program.StartApp("hostilerun", {},
                          [&] {
                            std::ofstream(program.config + "/kolt-servers.def")
                                << "[server HOSTILE]\ndriver = sqlite\nlocation = " << data << "\n";
                          }) ||
        !program.OpenForm(cases.front().second)) {
      std::fprintf(stderr, "the user program did not open the plain form\n");
      return 1;
    }
    program.view->GetOrlundDoc()->OnCloseDocument();
    AfxPumpMessages();
    g_program = &program;
    // What the first form costs the process once (fonts, the view's
    // classes) is no form's own.
    OpenAndPaint(cases.front().first, cases.front().second, nullptr);
    g_costs.clear();
    for (const auto& [name, path] : cases)
      benchmark::RegisterBenchmark(name.c_str(), FormCase, name, path)->Unit(benchmark::kMillisecond)->MinTime(0.2);
    for (const auto& [name, path, bReads] : {std::tuple(std::string("DeepPictureValue"), picturePath, true),
                                             std::tuple(std::string("RefusedPictureValue"), refusedPath, false)})
      benchmark::RegisterBenchmark(name.c_str(), PictureValue, name, path, bReads)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.2);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [name, path] : cases) {
      if (name == "PlainForm" || !g_costs.count(name)) continue;
      reporter.PrintRatio(name, "PlainForm");
      bWithin = hostile::ReportCost("user program", name.c_str(), g_costs[name]) && bWithin;
    }
    for (const char* name : {"DeepPictureValue", "RefusedPictureValue"})
      if (g_costs.count(name)) bWithin = hostile::ReportCost("user program", name, g_costs[name]) && bWithin;
    std::fflush(stdout);
    g_program = nullptr;
  }
  std::filesystem::remove_all(forms);
  benchmark::Shutdown();
  return bWithin ? 0 : 1;
}
