// The hostile forms of bench_hostiledraw opened in the user program: each
// form's file opened through the program's own document template, its run
// view built with live windows and painted at 100 %, at 400 % scrolled to
// the form's far corner, and as print preview draws the window's part of a
// page at its largest zoom, against the plain form. Then the value viewer:
// a picture value of 3,000 x 3,000 pixels at 16 bits a channel (a PNG of a
// few kilobytes) read from its file, drawn at a window's size at its start
// and scrolled to its far corner, and shrunk into a small window, and one
// of 3,900 x 3,900, which the viewer refuses; a large picture value kept
// while a deep one is decoded beside it; and a rich text value of three
// pictures of 4,000 x 4,000 shown in the value viewer's editor; and forms
// past what a form may hold (a label of 60 MB, 200,000 and 60,000
// labels), which must be refused with a message naming the file and the
// bound. Prints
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
#include "grid/RichEditCtrlExt.h"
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
    // A form that did not open is a failure, not a round of no cost.
    cost.bFailed = true;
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
  // A hover over each object with a tip measures its tip.
  CTipWnd& tip = view->GetToolTip();
  for (INT_PTR i = 0; i < tip.GetToolCount(); ++i) {
    tip.CalcTextRect(tip.GetTool(i)->m_strText, tip.GetTool(i)->m_nMaxWidth);
    cost.Step();
  }
  cost.End();
  doc->OnCloseDocument();
  AfxPumpMessages();
}

void FormCase(benchmark::State& state, std::string name, std::string path) {
  for (auto _ : state) OpenAndPaint(name, path, &state);
}

// A round of a form past what a form may hold, opened as the user opens a
// file: refused, with a message naming the file and the bound.
void RefusedCase(benchmark::State& state, std::string name, std::string path, CString strLimit) {
  for (auto _ : state) {
    hostile::CCost& cost = g_costs[name];
    hostile::RefusedRound(cost, path, strLimit, [&] {
      CDocument* doc = g_program->app->OpenDocumentFile(path.c_str());
      AfxPumpMessages();
      if (doc) doc->OnCloseDocument();
      return doc != nullptr;
    });
    if (cost.bFailed) state.SkipWithError("the form was not refused with its message");
  }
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
      cost.bFailed = true;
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

// A round of two picture values shown one after the other while both are
// open: a large one kept (55 MB decoded), then a deep one (64 MB decoded)
// beside it, then the first drawn again.
void PictureValuesTogether(benchmark::State& state, std::string name, std::string largePath, std::string deepPath) {
  for (auto _ : state) {
    hostile::CCost& cost = g_costs[name];
    cost.Begin();
    COmbrel large, deep;
    CCanvas window(1200, 800);
    for (auto [pPicture, path] : {std::pair(&large, largePath), std::pair(&deep, deepPath), std::pair(&large, std::string())}) {
      if (!path.empty() && !pPicture->ReadFile(path.c_str())) {
        cost.bFailed = true;
        state.SkipWithError("the picture did not read");
        return;
      }
      pPicture->Draw(&window.DC(), 0, 0, 1200, 800, 0, 0);
      cost.Step();
    }
    cost.End();
  }
}

// A round of a rich text value as the value viewer's editor shows it: read
// into the editor, painted at its start, at its end and at its second
// picture (each line of text is 10 characters, each picture one).
void RichTextValue(benchmark::State& state, std::string name, const std::string* pRtf) {
  static CWnd* pParent = [] {
    auto* p = new CWnd;
    p->CreateEx(0, nullptr, "value", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 820, 620), nullptr, 0);
    return p;
  }();
  for (auto _ : state) {
    hostile::CCost& cost = g_costs[name];
    cost.Begin();
    {
      CRichEditCtrlExt edit;
      edit.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, CRect(0, 0, 800, 600), pParent, 1);
      edit.SetContent(pRtf->c_str());
      cost.Step();
      const long nEnd = edit.GetWindowTextLength();
      for (long at : {0L, nEnd, 22L}) {
        edit.SetSel(at, at);
        edit.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        AfxPumpMessages();
        cost.Step();
      }
      cost.End();
      edit.DestroyWindow();
    }
    AfxPumpMessages();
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
  // viewer refuses, and 64 MB; one of 8 bits a channel, 55 MB decoded.
  const std::string picturePath = forms + "/deep.png", refusedPath = forms + "/deeper.png",
                    largePath = forms + "/large.png", besidePath = forms + "/beside.png";
  for (const auto& [path, side, format] : {std::tuple(picturePath, 3000, QImage::Format_RGBX64),
                                           std::tuple(refusedPath, 3900, QImage::Format_RGBX64),
                                           std::tuple(besidePath, 2900, QImage::Format_RGBX64),
                                           std::tuple(largePath, 3800, QImage::Format_RGB32)}) {
    const QByteArray png = hostile::Png(hostile::Stripes(side, side, format));
    std::ofstream(path, std::ios::binary).write(png.constData(), png.size());
  }
  bool bWithin = true;
  std::vector<std::string> refused;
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
    for (const hostile::CRefusedCase& c : hostile::MakeRefusedCases("HOSTILE")) {
      const std::string path = forms + "/" + c.name + ".qoj";
      std::ofstream(path, std::ios::binary) << c.qoj;
      refused.push_back(c.name);
      benchmark::RegisterBenchmark(c.name, RefusedCase, std::string(c.name), path, c.strLimit)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.2);
    }
    benchmark::RegisterBenchmark("PictureValuesTogether", PictureValuesTogether, std::string("PictureValuesTogether"),
                                 largePath, besidePath)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.2);
    // Three pictures of 4,000 x 4,000 pixels, 64 MB each decoded.
    static const std::string richText = hostile::RichTextPictures(3, 4000);
    benchmark::RegisterBenchmark("RichTextPictureValue", RichTextValue, std::string("RichTextPictureValue"), &richText)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.2);
    for (const auto& [name, path, bReads] : {std::tuple(std::string("DeepPictureValue"), picturePath, true),
                                             std::tuple(std::string("RefusedPictureValue"), refusedPath, false)})
      benchmark::RegisterBenchmark(name.c_str(), PictureValue, name, path, bReads)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.2);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [name, path] : cases) {
      if (!g_costs.count(name)) continue;
      if (name != "PlainForm") reporter.PrintRatio(name, "PlainForm");
      bWithin = hostile::ReportCost("user program", name.c_str(), g_costs[name]) && bWithin;
    }
    for (const std::string& name : refused)
      if (g_costs.count(name)) bWithin = hostile::ReportCost("user program", name.c_str(), g_costs[name]) && bWithin;
    for (const char* name : {"DeepPictureValue", "RefusedPictureValue", "PictureValuesTogether", "RichTextPictureValue"})
      if (g_costs.count(name)) bWithin = hostile::ReportCost("user program", name, g_costs[name]) && bWithin;
    std::fflush(stdout);
    g_program = nullptr;
  }
  std::filesystem::remove_all(forms);
  benchmark::Shutdown();
  return bWithin ? 0 : 1;
}
