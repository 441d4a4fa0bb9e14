// Editing 1,000 objects on the form library's design view against building
// the same 1,000 objects (made, given their values and added to the view):
// moving them all as one undo step, undoing that step and redoing it.
// Prints the CPU-time ratio of each to building at the end; the goal for
// each is at most 2.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/RatioReporter.h"
#include "trimvel/CtrlObs.h"
#include "trimvel/DrawObs.h"
#include "trimvel/Trimvel.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelUndo.h"
#include "velmora/CorvelView.h"
#include "velmora/Velmora.h"

namespace {

constexpr int kObjects = 1000;

// A document with a design view and no window.
struct Form {
  CCorvelDoc doc;
  CCorvelView* view = new CCorvelView;
  Form() {
    doc.m_bAutoDelete = FALSE;
    doc.SetViewOb(new CCorvelViewOb);
    doc.SetFrameOb(new CCorvelFrameOb);
    doc.AddView(view);
    view->UndoStack().SetLimits(4, size_t(1) << 32);
  }
  ~Form() {
    doc.RemoveView(view);
    delete view;
  }
};

// What a designer's form holds: labels, edits, buttons, frames and lines.
CCorvelOb* MakeObject(int i) {
  CCorvelOb* ob = nullptr;
  switch (i % 5) {
    case 0: ob = new CTextOb; break;
    case 1: ob = new CEditCtrlOb; break;
    case 2: ob = new CBtnRteOb; break;
    case 3: ob = new CRectOb; break;
    default: ob = new CLineOb; break;
  }
  ob->SetCode(ob->GetBaseCode(), i + 1);
  ob->SetText("欄位");
  ob->SetRect(CRect(i % 20 * 100, i / 20 * 30, i % 20 * 100 + 90, i / 20 * 30 + 24));
  return ob;
}

// Building: every object made, given its values and added to the view
// (as the run view adds: no undo step).
void Build(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto form = std::make_unique<Form>();
    state.ResumeTiming();
    for (int i = 0; i < kObjects; ++i) form->view->CCorvelRunView::Add(MakeObject(i));
    benchmark::DoNotOptimize(form->view->GetOb(0));
    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
}

std::unique_ptr<Form> Filled() {
  auto form = std::make_unique<Form>();
  for (int i = 0; i < kObjects; ++i) form->view->CCorvelRunView::Add(MakeObject(i));
  form->view->SetEditMode(TRUE);
  CArray<INT_PTR, INT_PTR> all;
  for (INT_PTR i = 0; i < kObjects; ++i) all.Add(i);
  form->view->SelectIndices(all);
  return form;
}

// The view's own move of the selection, as a drag ends: every object moved,
// the move recorded as one undo step.
void MoveAll(CCorvelView& view, int nStep = 8) {
  const CCorvelUndo* pBefore = view.UndoStack().GetUndoStep();
  view.MoveSelection(CSize(nStep, nStep));
  if (view.UndoStack().GetUndoStep() == pBefore) std::abort();
}

// Moving the selection of all 1,000 objects, recorded as one undo step;
// back and forth, so that however many moves run the objects stay within
// the form's coordinates.
void Move(benchmark::State& state) {
  auto form = Filled();
  int nStep = 8;
  for (auto _ : state) {
    MoveAll(*form->view, nStep);
    nStep = -nStep;
  }
}

// Undoing that step (and, with the clock stopped, redoing it again).
void Undo(benchmark::State& state) {
  auto form = Filled();
  MoveAll(*form->view);
  for (auto _ : state) {
    if (!form->view->UndoStack().Undo()) std::abort();
    state.PauseTiming();
    form->view->UndoStack().Redo();
    state.ResumeTiming();
  }
}

void Redo(benchmark::State& state) {
  auto form = Filled();
  MoveAll(*form->view);
  for (auto _ : state) {
    state.PauseTiming();
    form->view->UndoStack().Undo();
    state.ResumeTiming();
    if (!form->view->UndoStack().Redo()) std::abort();
  }
}

}  // namespace

int main(int argc, char** argv) {
  PlxInitModule(TRUE);
  WqnInitModule();
  benchmark::Initialize(&argc, argv);
  for (auto [name, fn] : {std::pair{"Build", &Build}, std::pair{"Move", &Move}, std::pair{"Undo", &Undo},
                          std::pair{"Redo", &Redo}})
    benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMicrosecond)->MinWarmUpTime(0.1)->MinTime(0.3);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("Move", "Build", " (goal at most 2)");
  reporter.PrintRatio("Undo", "Build", " (goal at most 2)");
  reporter.PrintRatio("Redo", "Build", " (goal at most 2)");
  benchmark::Shutdown();
  return 0;
}
