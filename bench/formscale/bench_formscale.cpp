// A form of 10,000 controls against the same form of 1,000 in the designer:
// the file opened (the document read, its design view built and shown),
// every object selected, the selection moved as one undo step, and that
// step undone and redone. Work that follows the controls one by one takes
// ten times as long for ten times the controls; the goal for each ratio
// 10,000/1,000 is at most 12. The form mixes labels, edits, combo boxes
// with explicit lists, check boxes, buttons and list controls.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/MixedControls.h"
#include "bench/RatioReporter.h"
#include "designer/VwObs.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormModelRegistry.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/VyrDoc.h"
#include "trimvel/Trimvel.h"
#include "ui/CreateContext.h"
#include "ui/MessageLoop.h"
#include "velmora/CorvelUndo.h"
#include "velmora/Velmora.h"
#include "vyrapp/VyrApp.h"
#include "vyrapp/VyrView.h"
#include "win32/MessageBoxResponder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSmall = 1000, kLarge = 10000;

// The form of n controls in rows of 20, written as the designer saves it.
bool WriteForm(const fs::path& path, int n) {
  CVyrDoc doc;
  doc.SetFrameOb(new vyr::CVyrFrameOb);
  auto* view = new vyr::CVyrViewOb;
  view->m_nWidth = 2000;
  view->m_nHeight = (n / 20 + 1) * 30;
  doc.SetViewOb(view);
  for (int i = 0; i < n; ++i) {
    CCorvelOb* ob = MakeMixedControl(i);
    ob->SetCode(ob->GetBaseCode(), i + 1);
    ob->SetRect(CRect(i % 20 * 100, i / 20 * 30, i % 20 * 100 + 90, i / 20 * 30 + 24));
    if (CFormCtrl* pCtrl = GetObjectCtrl(ob)) pCtrl->SetControlID(i + 1);
    doc.AddOb(ob);
  }
  doc.SetNextControlId(n + 1);
  return doc.OnSaveDocument(path.c_str()) != FALSE;
}

fs::path g_forms;
fs::path FormPath(int n) { return g_forms / ("Form" + std::to_string(n) + ".vyr"); }

// A form file opened in a window with the designer's view over it.
class COpenForm {
public:
  explicit COpenForm(int n) {
    m_doc.m_bAutoDelete = FALSE;
    if (!m_doc.OnOpenDocument(FormPath(n).c_str()) || m_doc.GetObCount() != n) return;
    m_parent.CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1020, 760), nullptr, 0);
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &m_doc;
    m_view = new CVyrView;
    if (!m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 740), &m_parent, 1, &ctx)) {
      m_view = nullptr;
      return;
    }
    m_view->OnInitialUpdate();
    AfxPumpMessages();
  }
  ~COpenForm() {
    if (m_parent.m_hWnd) m_parent.DestroyWindow();
    AfxPumpMessages();
    m_doc.DeleteContents();
  }
  CVyrView* View() { return m_view; }

private:
  CVyrDoc m_doc;
  CWnd m_parent;
  CVyrView* m_view = nullptr;
};

std::map<int, std::unique_ptr<COpenForm>> g_opened;

// The last form opened stays for the editing steps.
void Open(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    g_opened.erase(n);
    state.ResumeTiming();
    auto form = std::make_unique<COpenForm>(n);
    if (!form->View()) {
      state.SkipWithError("open failed");
      break;
    }
    state.PauseTiming();
    g_opened[n] = std::move(form);
    state.ResumeTiming();
  }
}

// The form of n controls opened for all the editing steps, so that the
// large one is read no more often than its own step reads it.
COpenForm* Opened(benchmark::State& state) {
  auto& forms = g_opened;
  const int n = int(state.range(0));
  if (!forms.count(n)) forms[n] = std::make_unique<COpenForm>(n);
  COpenForm* form = forms[n].get();
  if (!form->View()) {
    state.SkipWithError("open failed");
    return nullptr;
  }
  form->View()->Deselect();
  AfxPumpMessages();
  return form;
}

void SelectAll(benchmark::State& state) {
  COpenForm* form = Opened(state);
  if (!form) return;
  CVyrView& view = *form->View();
  for (auto _ : state) {
    view.SelectAll();
    state.PauseTiming();
    view.Deselect();
    state.ResumeTiming();
  }
}

// The view's own move of the selection, as a drag ends: one undo step.
void MoveAll(CVyrView& view, int step) {
  const CCorvelUndo* pBefore = view.UndoStack().GetUndoStep();
  view.MoveSelection(CSize(step, step));
  if (view.UndoStack().GetUndoStep() == pBefore) std::abort();
}

void Move(benchmark::State& state) {
  COpenForm* form = Opened(state);
  if (!form) return;
  CVyrView& view = *form->View();
  view.SelectAll();
  int step = 8;
  for (auto _ : state) {
    MoveAll(view, step);
    step = -step;
  }
}

// Undo and redo are commands: the program's message loop runs between
// them, as it does here with the clock stopped.
// The form of n controls with every object selected and moved as one step.
CVyrView* Moved(benchmark::State& state) {
  COpenForm* form = Opened(state);
  if (!form) return nullptr;
  CVyrView& view = *form->View();
  view.SelectAll();
  MoveAll(view, 8);
  AfxPumpMessages();
  return &view;
}

void Undo(benchmark::State& state) {
  CVyrView* pView = Moved(state);
  if (!pView) return;
  CVyrView& view = *pView;
  for (auto _ : state) {
    if (!view.UndoStack().Undo()) std::abort();
    state.PauseTiming();
    AfxPumpMessages();
    view.UndoStack().Redo();
    AfxPumpMessages();
    state.ResumeTiming();
  }
}

void Redo(benchmark::State& state) {
  CVyrView* pView = Moved(state);
  if (!pView) return;
  CVyrView& view = *pView;
  for (auto _ : state) {
    state.PauseTiming();
    view.UndoStack().Undo();
    AfxPumpMessages();
    state.ResumeTiming();
    if (!view.UndoStack().Redo()) std::abort();
    state.PauseTiming();
    AfxPumpMessages();
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  QApplication qt(argc, argv);
  SetUnexpectedMessageBoxHandler([](const std::string& what) { std::fprintf(stderr, "bench_formscale: %s\n", what.c_str()); });
  PlxInitModule(TRUE);
  WqnInitModule();
  FormModelRegisterClasses();
  vyr::RegisterFormObjectClasses();
  CVyrApp app;
  // Forms open without asking for a server.
  FormModelSetHost(nullptr);
  g_forms = fs::temp_directory_path() / ("formscale-" + std::to_string(::getpid()));
  fs::create_directories(g_forms);
  for (int n : {kSmall, kLarge})
    if (!WriteForm(FormPath(n), n)) {
      std::fprintf(stderr, "the form of %d controls could not be written\n", n);
      return 1;
    }
  // Each step with the large form runs as often as its time allows in a
  // short run; each runs twice and the better is compared, as the machine
  // may be shared.
  const struct {
    const char* name;
    void (*step)(benchmark::State&);
    int nLargeIterations;
  } steps[] = {{"Open", &Open, 1}, {"SelectAll", &SelectAll, 10}, {"Move", &Move, 1}, {"Undo", &Undo, 1}, {"Redo", &Redo, 1}};
  for (const auto& step : steps)
    for (int n : {kSmall, kLarge})
      benchmark::RegisterBenchmark((std::string(step.name) + std::to_string(n)).c_str(), step.step)
          ->Arg(n)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(n == kSmall ? 3 : step.nLargeIterations)
          ->Repetitions(2);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  g_opened.clear();
  for (const auto& step : steps)
    reporter.PrintRatio(std::string(step.name) + std::to_string(kLarge), std::string(step.name) + std::to_string(kSmall),
                        " (goal at most 12)");
  fs::remove_all(g_forms);
  benchmark::Shutdown();
  return 0;
}
