// A form of 10,000 controls against the same form of 1,000 in the designer:
// the file opened (the document read, its design view built and shown),
// every object selected, the selection moved as one undo step, and that
// step undone and redone; every object copied (as a Ctrl-drag ends),
// deleted, and the deletion undone; every tenth object sent to the back
// and that undone; the layout bar's idle update with every object
// selected, also after every object was grouped and ungrouped; and Regroup
// then. Work that follows the controls one by one takes ten times as
// long for ten times the controls; the goal for each ratio 10,000/1,000 is
// at most 12. The form mixes labels, edits, combo boxes with explicit
// lists, check boxes, buttons and list controls.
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
#include "ui/FrameWnd.h"
#include "velmora/CorvelUndo.h"
#include "velmora/Velmora.h"
#include "velmora/VelmoraRes.h"
#include "vyrapp/VyrApp.h"
#include "vyrapp/VyrLayoutBar.h"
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

// Undoes the step just done, the message loop run after it, as after the
// command; the clock is stopped by the caller.
void UndoAndPump(CVyrView& view) {
  if (!view.UndoStack().Undo()) std::abort();
  AfxPumpMessages();
}

void CopyAll(benchmark::State& state) {
  COpenForm* form = Opened(state);
  if (!form) return;
  CVyrView& view = *form->View();
  const INT_PTR n = view.GetObCount();
  for (auto _ : state) {
    state.PauseTiming();
    view.SelectAll();
    state.ResumeTiming();
    // The copies go below the form, as a Ctrl-drag of the whole form ends.
    view.DuplicateSelection(CSize(0, int(n / 20 + 2) * 30));
    state.PauseTiming();
    if (view.GetObCount() != 2 * n) std::abort();
    AfxPumpMessages();
    UndoAndPump(view);
    state.ResumeTiming();
  }
}

void DeleteAll(benchmark::State& state) {
  COpenForm* form = Opened(state);
  if (!form) return;
  CVyrView& view = *form->View();
  for (auto _ : state) {
    state.PauseTiming();
    view.SelectAll();
    state.ResumeTiming();
    view.DoEditClear();
    state.PauseTiming();
    if (view.GetObCount() != 0) std::abort();
    AfxPumpMessages();
    UndoAndPump(view);
    state.ResumeTiming();
  }
}

void DeleteUndo(benchmark::State& state) {
  COpenForm* form = Opened(state);
  if (!form) return;
  CVyrView& view = *form->View();
  const INT_PTR n = view.GetObCount();
  for (auto _ : state) {
    state.PauseTiming();
    view.SelectAll();
    view.DoEditClear();
    AfxPumpMessages();
    state.ResumeTiming();
    if (!view.UndoStack().Undo() || view.GetObCount() != n) std::abort();
    state.PauseTiming();
    AfxPumpMessages();
    state.ResumeTiming();
  }
}

// Every tenth object selected and sent to the back: a tenth of the form
// moves in the drawing order.
void SendTenthToBack(CVyrView& view) {
  CArray<INT_PTR, INT_PTR> idx;
  for (INT_PTR i = 9; i < view.GetObCount(); i += 10) idx.Add(i);
  view.SelectIndices(idx);
  const CCorvelUndo* pBefore = view.UndoStack().GetUndoStep();
  view.SendMessage(WM_COMMAND, ID_CORVEL_SEND_TO_BACK);
  if (view.UndoStack().GetUndoStep() == pBefore) std::abort();
}

void SendToBack(benchmark::State& state) {
  COpenForm* form = Opened(state);
  if (!form) return;
  CVyrView& view = *form->View();
  for (auto _ : state) {
    SendTenthToBack(view);
    state.PauseTiming();
    AfxPumpMessages();
    UndoAndPump(view);
    state.ResumeTiming();
  }
}

void SendToBackUndo(benchmark::State& state) {
  COpenForm* form = Opened(state);
  if (!form) return;
  CVyrView& view = *form->View();
  for (auto _ : state) {
    state.PauseTiming();
    SendTenthToBack(view);
    AfxPumpMessages();
    state.ResumeTiming();
    if (!view.UndoStack().Undo()) std::abort();
    state.PauseTiming();
    AfxPumpMessages();
    state.ResumeTiming();
  }
}

// Every object grouped as one and the group then ungrouped: Regroup
// applies, and asks after every object it would make a group of again.
void GroupAndUngroupAll(CVyrView& view) {
  view.SelectAll();
  view.SendMessage(WM_COMMAND, ID_CORVEL_GROUP);
  view.SendMessage(WM_COMMAND, ID_CORVEL_UNGROUP);
  AfxPumpMessages();
}

// The two steps undone.
void RegroupedBack(CVyrView& view) {
  UndoAndPump(view);
  UndoAndPump(view);
}

// The designer's layout bar, in a frame whose commands go to the view, as
// the program's idle time updates it: every button asks the view whether
// its commands apply to the selection (every object). After an Ungroup of
// every object, Regroup asks too.
void RunIdleUpdate(benchmark::State& state, bool bUngrouped) {
  COpenForm* form = Opened(state);
  if (!form) return;
  CVyrView& view = *form->View();
  if (bUngrouped) GroupAndUngroupAll(view);
  auto* frame = new CFrameWnd;
  if (!frame->Create(nullptr, "bars", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 200))) {
    state.SkipWithError("no frame");
    return;
  }
  CVyrLayoutBar bar;
  if (!bar.Setup(frame)) {
    frame->DestroyWindow();
    state.SkipWithError("no layout bar");
    return;
  }
  frame->SetActiveView(&view, FALSE);
  view.SelectAll();
  AfxPumpMessages();
  for (auto _ : state) bar.OnUpdateCmdUI(frame, TRUE);
  if (bar.GetButtonStyle(bar.CommandToIndex(ID_CORVEL_ORDER)) & TBBS_DISABLED) state.SkipWithError("order disabled");
  frame->SetActiveView(nullptr, FALSE);
  bar.DestroyWindow();
  frame->DestroyWindow();
  view.Deselect();
  AfxPumpMessages();
  if (bUngrouped) RegroupedBack(view);
}

void IdleUpdate(benchmark::State& state) { RunIdleUpdate(state, false); }
void IdleUpdateUngrouped(benchmark::State& state) { RunIdleUpdate(state, true); }

// Regroup after every object was grouped and ungrouped, and its undo.
void Regroup(benchmark::State& state) {
  COpenForm* form = Opened(state);
  if (!form) return;
  CVyrView& view = *form->View();
  GroupAndUngroupAll(view);
  for (auto _ : state) {
    const CCorvelUndo* pBefore = view.UndoStack().GetUndoStep();
    view.SendMessage(WM_COMMAND, ID_CORVEL_REGROUP);
    if (view.UndoStack().GetUndoStep() == pBefore) std::abort();
    state.PauseTiming();
    AfxPumpMessages();
    UndoAndPump(view);
    state.ResumeTiming();
  }
  RegroupedBack(view);
  view.Deselect();
  AfxPumpMessages();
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
  // may be shared. A step as cheap as a move runs as often with either
  // form, so that a first run's costs weigh alike on both sides.
  const struct {
    const char* name;
    void (*step)(benchmark::State&);
    int nLargeIterations;
  } steps[] = {{"Open", &Open, 1},           {"SelectAll", &SelectAll, 10},
               {"Move", &Move, 3},           {"Undo", &Undo, 1},
               {"Redo", &Redo, 1},           {"CopyAll", &CopyAll, 1},
               {"DeleteAll", &DeleteAll, 1}, {"DeleteUndo", &DeleteUndo, 1},
               {"SendToBack", &SendToBack, 3}, {"SendToBackUndo", &SendToBackUndo, 3},
               {"IdleUpdate", &IdleUpdate, 10}, {"IdleUpdateUngrouped", &IdleUpdateUngrouped, 10},
               {"Regroup", &Regroup, 3}};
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
