// The property dialog on a form of 10,000 objects: opened over all of them
// selected (the common properties, mixed values found, the objects list
// of 10,000 entries), and over one of them (the same list), against making
// the same property items straight from the objects (each object's list
// and one item per property). Prints the CPU-time ratio dialog/items at
// the end; the goal is at most 3, so the dialog opens at once wherever
// the items themselves are quick to make.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/RatioReporter.h"
#include "trimvel/CtrlObs.h"
#include "trimvel/DrawObs.h"
#include "trimvel/Trimvel.h"
#include "ui/CreateContext.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelView.h"
#include "velmora/PropDlg.h"
#include "velmora/Velmora.h"
#include "win32/MessageBoxResponder.h"

namespace {

constexpr int kObjects = 10000;

// A form window with a design view over 10,000 fields and labels.
class CDesignForm {
public:
  CDesignForm() {
    m_doc.m_bAutoDelete = FALSE;
    m_doc.SetViewOb(new CCorvelViewOb);
    m_doc.GetViewOb()->m_nWidth = 2000;
    m_doc.GetViewOb()->m_nHeight = 20000;
    m_doc.SetFrameOb(new CCorvelFrameOb);
    for (int i = 0; i < kObjects; ++i) {
      CCorvelOb* pOb = i % 2 ? static_cast<CCorvelOb*>(new CEditCtrlOb) : new CTextOb;
      pOb->SetCode(i % 2 ? "Edit" : "Text", i);
      const int x = (i % 20) * 96, y = (i / 20) * 32;
      pOb->SetRect(CRect(x, y, x + 88, y + 24));
      // Mixed values for the dialog to find.
      pOb->SetBkgndColor(RGB(i % 7, 0, 0));
      m_doc.AddOb(pOb);
    }
    m_parent.CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 820, 620), nullptr, 0);
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &m_doc;
    m_view = new CCorvelView;
    m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &m_parent, 1, &ctx);
    m_view->OnInitialUpdate();
    m_view->SetEditMode(TRUE);
  }
  ~CDesignForm() {
    m_view->ClosePropDlg();
    m_parent.DestroyWindow();
    m_doc.DeleteContents();
  }
  CCorvelView& View() { return *m_view; }

private:
  CCorvelDoc m_doc;
  CWnd m_parent;
  CCorvelView* m_view = nullptr;
};

CDesignForm* g_form = nullptr;

// The plain work: every selected object's list and an item per property.
void MakeItems(benchmark::State& state) {
  CCorvelView& v = g_form->View();
  v.SelectAll();
  for (auto _ : state) {
    std::vector<std::unique_ptr<CPropOb>> items;
    items.reserve(size_t(v.GetSelCount()) * 24);
    CUIntArray ids;
    for (INT_PTR i = 0; i < v.GetSelCount(); ++i) {
      ids.RemoveAll();
      v.GetSelOb(i)->GetPropList(ids, TRUE);
      for (INT_PTR k = 0; k < ids.GetSize(); ++k) items.emplace_back(v.GetSelOb(i)->GetPropByID(ids[k], TRUE));
    }
    benchmark::DoNotOptimize(items.data());
  }
  v.Deselect();
}
BENCHMARK(MakeItems)->Unit(benchmark::kMillisecond);

void OpenOnAll(benchmark::State& state) {
  CCorvelView& v = g_form->View();
  v.SelectAll();
  for (auto _ : state) {
    v.OpenPropDlg();
    state.PauseTiming();
    v.ClosePropDlg();
    state.ResumeTiming();
  }
  v.Deselect();
}
BENCHMARK(OpenOnAll)->Unit(benchmark::kMillisecond);

void OpenOnOne(benchmark::State& state) {
  CCorvelView& v = g_form->View();
  v.Select(v.GetOb(kObjects / 2));
  for (auto _ : state) {
    v.OpenPropDlg();
    state.PauseTiming();
    v.ClosePropDlg();
    state.ResumeTiming();
  }
  v.Deselect();
}
BENCHMARK(OpenOnOne)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  SetUnexpectedMessageBoxHandler([](const std::string& what) { std::fprintf(stderr, "bench_propdlg: %s\n", what.c_str()); });
  PlxInitModule(TRUE);
  WqnInitModule();
  benchmark::Initialize(&argc, argv);
  auto form = std::make_unique<CDesignForm>();
  g_form = form.get();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("OpenOnAll", "MakeItems", " (goal at most 3)");
  reporter.PrintRatio("OpenOnOne", "MakeItems", "");
  g_form = nullptr;
  form.reset();
  benchmark::Shutdown();
  return 0;
}
