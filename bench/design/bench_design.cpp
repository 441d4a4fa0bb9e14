// Editing a form of 1,000 objects on the design view, against building the
// same 1,000 objects on it (each object made, named, placed and added).
// Each edit is one step of the view's own entry points, so further edit
// benchmarks (undo, redo) join as more functions over the same form.
// Prints the CPU-time ratio edit/build at the end; the goal is at most 2.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <memory>

#include "bench/RatioReporter.h"
#include "trimvel/CtrlObs.h"
#include "trimvel/DrawObs.h"
#include "trimvel/Trimvel.h"
#include "ui/CreateContext.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelView.h"
#include "velmora/Velmora.h"
#include "win32/MessageBoxResponder.h"

namespace {

constexpr int kObjects = 1000;

// A form window with a design view over an empty document.
class CDesignForm {
public:
  CDesignForm() {
    m_doc.m_bAutoDelete = FALSE;
    m_doc.SetViewOb(new CCorvelViewOb);
    m_doc.GetViewOb()->m_nWidth = 2000;
    m_doc.GetViewOb()->m_nHeight = 2000;
    m_doc.SetFrameOb(new CCorvelFrameOb);
    m_parent.CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 820, 620), nullptr, 0);
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &m_doc;
    m_view = new CCorvelView;
    m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &m_parent, 1, &ctx);
    m_view->OnInitialUpdate();
  }
  ~CDesignForm() {
    Clear();
    m_parent.DestroyWindow();
  }
  CCorvelView& View() { return *m_view; }
  // The designer's mix: labels, fields, frames and lines, in rows.
  void Build() {
    for (int i = 0; i < kObjects; ++i) {
      CCorvelOb* pOb;
      switch (i % 4) {
        case 0: pOb = new CTextOb; break;
        case 1: pOb = new CEditCtrlOb; break;
        case 2: pOb = new CRectOb; break;
        default: pOb = new CLineOb; break;
      }
      pOb->SetCode(m_view->MakeUniqueCode(pOb), -1);
      int x = (i % 20) * 96, y = (i / 20) * 32;
      pOb->SetRect(CRect(x, y, x + 88, y + 24));
      m_view->AddNew(pOb, FALSE);
    }
  }
  void Clear() {
    m_view->Deselect();
    while (m_view->GetObCount()) m_view->DeleteObject(m_view->GetObCount() - 1);
  }

private:
  CCorvelDoc m_doc;
  CWnd m_parent;
  CCorvelView* m_view = nullptr;
};

CDesignForm* g_form = nullptr;

void BuildObjects(benchmark::State& state) {
  for (auto _ : state) {
    g_form->Build();
    state.PauseTiming();
    g_form->Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BuildObjects)->Unit(benchmark::kMillisecond);

void SelectAllAndMove(benchmark::State& state) {
  g_form->Build();
  int step = 8;
  for (auto _ : state) {
    g_form->View().SelectAll();
    g_form->View().MoveSelection(CSize(step, step));
    step = -step;
  }
  g_form->Clear();
}
BENCHMARK(SelectAllAndMove)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  SetUnexpectedMessageBoxHandler([](const std::string& what) { std::fprintf(stderr, "bench_design: %s\n", what.c_str()); });
  PlxInitModule(TRUE);
  WqnInitModule();
  benchmark::Initialize(&argc, argv);
  auto form = std::make_unique<CDesignForm>();
  g_form = form.get();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("SelectAllAndMove", "BuildObjects", " (goal at most 2)");
  g_form = nullptr;
  form.reset();
  benchmark::Shutdown();
  return 0;
}
