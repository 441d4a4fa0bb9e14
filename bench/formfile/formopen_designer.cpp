// The designer's side of bench_formopen: a form file opened as the designer
// opens it, the document read and its design view built and shown, timed
// per open. Prints "best_us=<microseconds>" (the best of the runs, as the
// machine may be shared) for bench_formopen to compare.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/RatioReporter.h"
#include "designer/VwObs.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormModelRegistry.h"
#include "formmodel/VyrDoc.h"
#include "trimvel/Trimvel.h"
#include "ui/CreateContext.h"
#include "ui/MessageLoop.h"
#include "velmora/Velmora.h"
#include "vyrapp/VyrApp.h"
#include "vyrapp/VyrView.h"

namespace {

std::string g_path;
int g_nControls = 0;

void DesignerOpen(benchmark::State& state) {
  for (auto _ : state) {
    auto doc = std::make_unique<CVyrDoc>();
    doc->m_bAutoDelete = FALSE;
    if (!doc->OnOpenDocument(g_path.c_str()) || doc->GetObCount() != g_nControls) {
      state.SkipWithError("open failed");
      break;
    }
    auto parent = std::make_unique<CWnd>();
    parent->CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1020, 760), nullptr, 0);
    CCreateContext ctx;
    ctx.m_pCurrentDoc = doc.get();
    auto* view = new CVyrView;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 740), parent.get(), 1, &ctx);
    view->OnInitialUpdate();
    AfxPumpMessages();
    benchmark::DoNotOptimize(view->GetObCount());
    state.PauseTiming();
    parent->DestroyWindow();
    AfxPumpMessages();
    parent.reset();
    doc->DeleteContents();
    doc.reset();
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: formopen_designer FORM.vyr CONTROLS\n");
    return 2;
  }
  g_path = argv[1];
  g_nControls = std::atoi(argv[2]);
  QApplication qt(argc, argv);
  PlxInitModule(TRUE);
  WqnInitModule();
  FormModelRegisterClasses();
  vyr::RegisterFormObjectClasses();
  CVyrApp app;
  // Forms open without asking for a server: the component's servers are
  // not started here, and a prompt would stop the run.
  FormModelSetHost(nullptr);
  benchmark::RegisterBenchmark("DesignerOpen", &DesignerOpen)
      ->Unit(benchmark::kMillisecond)
      ->MinWarmUpTime(0.2)
      ->MinTime(1.0);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.times.count("DesignerOpen")) std::printf("best_us=%.1f\n", reporter.times["DesignerOpen"] * 1000.0);
  benchmark::Shutdown();
  return 0;
}
