// Opening a form of 1,000 controls in the designer against building its run
// view in the user program. The user program's side runs here: the form
// opened through the program's own document template, its view built with
// live windows and shown. The designer's side runs in its own program
// (formopen_designer: a binary links one side only): the document
// read and its design view built and shown. The form mixes labels, edits,
// combo boxes with explicit lists, check boxes, buttons and list controls
// whose values a SELECT on the demo's DEMO server gives. Prints both best
// times and their ratio; the goal is at most 2. The user program also
// opens the same form of 10,000 controls: work that follows the controls
// one by one takes ten times as long, and the goal for that ratio is at
// most 12.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../FormProgram.h"
#include "bench/MixedControls.h"
#include "bench/RatioReporter.h"
#include "designer/VwObs.h"
#include "formmodel/FormObjectCtrl.h"
#include "ui/MessageLoop.h"

namespace {

constexpr int kControls = 1000, kLargeControls = 10000;

std::string DataFolder() { return std::string(ORLUND_BINARY_DIR) + "/bench-data/demo"; }

// The demo's DEMO server, made by the demo's own script when absent.
bool MakeDemo() {
  setenv("ORLUND_DATA_DIR", DataFolder().c_str(), 1);
  // Settings of its own: the user's server definitions may name another
  // DEMO folder.
  const std::string settings = DataFolder() + "/settings";
  std::filesystem::create_directories(settings);
  setenv("ORLUND_CONFIG_DIR", settings.c_str(), 1);
  const std::string make = std::string("bash '") + DEMO_SCRIPT + "' --forms '" + FORMBUILD + "' >/dev/null";
  if (std::system(make.c_str()) != 0) return false;
  // The designer finds its servers in the definitions file only.
  std::ofstream(settings + "/kolt-servers.def") << "[server DEMO]\ndriver = sqlite\nlocation = " << DataFolder()
                                                << "/demo\n";
  return true;
}

// The form of n controls in rows of 20, written with the designer's
// classes as the designer saves it.
bool WriteForm(const std::string& path, int n) {
  CVyrDoc doc;
  auto* frame = new vyr::CVyrFrameOb;
  frame->m_strCaption = "一千個控制項";
  doc.SetFrameOb(frame);
  auto* view = new vyr::CVyrViewOb;
  view->m_nWidth = 2000;
  view->m_nHeight = (n / 20 + 1) * 30 + 100;
  doc.SetViewOb(view);
  doc.GetPanelRecord().SetServer("DEMO");
  for (int i = 0; i < n; ++i) {
    const LONG nId = i + 1;
    CCorvelOb* ob = MakeMixedControl(i);
    // Each list control reads its values from the server as the form
    // opens, in a busy period of its own.
    if (auto* pList = dynamic_cast<CListExtCtrl*>(GetObjectCtrl(ob))) {
      auto& record = pList->GetRecord();
      record.m_strValueSource = "Select 陳述式";
      record.m_valueSourceTexts.RemoveAll();
      record.m_valueSourceTexts.Add("SELECT DEPTNO, DEPTNAME, LOCATION FROM HR.DEPARTMENT");
    }
    ob->SetCode(ob->GetBaseCode(), int(nId));
    ob->SetRect(CRect(i % 20 * 100, i / 20 * 30, i % 20 * 100 + 90, i / 20 * 30 + 24));
    if (CFormCtrl* pCtrl = GetObjectCtrl(ob)) pCtrl->SetControlID(nId);
    doc.AddOb(ob);
  }
  doc.SetNextControlId(n + 1);
  return doc.OnSaveDocument(path.c_str()) != FALSE;
}

FormProgram* g_program = nullptr;
std::string g_path, g_largePath;

void RunViewBuild(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::string& path = n == kControls ? g_path : g_largePath;
  for (auto _ : state) {
    auto* doc = dynamic_cast<COrlundDoc*>(g_program->app->OpenDocumentFile(path.c_str()));
    AfxPumpMessages();
    COrlundView* view = doc ? doc->GetFormView() : nullptr;
    if (!view || view->GetObCount() != n) {
      state.SkipWithError("open failed");
      break;
    }
    benchmark::DoNotOptimize(view->GetOb(0));
    state.PauseTiming();
    doc->OnCloseDocument();
    AfxPumpMessages();
    state.ResumeTiming();
  }
}

// The designer's best time in microseconds, from its own program; < 0 when
// it did not run.
double DesignerBest() {
  const std::string command = std::string("timeout 600 '") + DESIGNER_SIDE + "' '" + g_path + "' " + std::to_string(kControls);
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  double best = -1;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::fputs(line, stdout);
    // The line may follow the console's colour codes.
    if (const char* at = std::strstr(line, "best_us=")) std::sscanf(at, "best_us=%lf", &best);
  }
  ::pclose(pipe);
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  QApplication qt(argc, argv);
  if (!MakeDemo()) {
    std::fprintf(stderr, "the demo could not be made\n");
    return 1;
  }
  const std::string forms = (std::filesystem::temp_directory_path() / ("formopen-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(forms);
  g_path = forms + "/Thousand.vyr";
  g_largePath = forms + "/TenThousand.vyr";
  formbuild::Initialise();
  if (!WriteForm(g_path, kControls) || !WriteForm(g_largePath, kLargeControls)) {
    std::fprintf(stderr, "the form could not be written\n");
    return 1;
  }
  double designerUs = DesignerBest();
  {
    FormProgram program;
    if (!program.StartOnFile("formopen", g_path)) {
      std::fprintf(stderr, "the user program did not open the form\n");
      return 1;
    }
    program.view->GetOrlundDoc()->OnCloseDocument();
    AfxPumpMessages();
    g_program = &program;
    benchmark::RegisterBenchmark("RunViewBuild", &RunViewBuild)
        ->Arg(kControls)
        ->Unit(benchmark::kMillisecond)
        ->MinWarmUpTime(0.2)
        ->MinTime(1.0);
    // The large form once a repetition, the better of two compared.
    benchmark::RegisterBenchmark("RunViewBuild10000", &RunViewBuild)
        ->Arg(kLargeControls)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(2);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("RunViewBuild10000", "RunViewBuild", " (goal at most 12)");
    if (reporter.times.count("RunViewBuild") && designerUs > 0) {
      const double userUs = reporter.times["RunViewBuild"] * 1000.0;
      std::printf("user program run view: %.1f ms, designer open: %.1f ms\n", userUs / 1000.0, designerUs / 1000.0);
      std::printf("ratio DesignerOpen/RunViewBuild = %.3f (goal at most 2)\n", designerUs / userUs);
    }
    std::fflush(stdout);
    g_program = nullptr;
  }
  std::filesystem::remove_all(forms);
  benchmark::Shutdown();
  return 0;
}
