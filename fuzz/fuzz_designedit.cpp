// Drives the form library's design view with editing sequences taken from
// the input (create, select, delete, move, size, nudge, property changes,
// copy, paste of good and damaged clipboard blocks, cut, zoom, undo, redo)
// and checks after each step that the object array, the selection and the
// undo steps that step changed hold together, and the whole undo stack
// after the edits, after undoing and after redoing. At the end, undoing
// everything must give the form's archive of the start byte for byte, and
// redoing everything the archive before the undoing.
// fuzz-links: trimvel velmora ui gannock com afx win32
// Plain scheduling, as for the grid target: weighing each input against
// every feature of the linked program costs more than the input itself.
// fuzz-options: -entropic=0
#include <QApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../tests/formedit/DesignEditDriver.h"
#include "trimvel/Trimvel.h"
#include "velmora/Velmora.h"

namespace {
constexpr size_t kMaxBytes = 256;

void ClearClipboard() {
  if (::OpenClipboard(nullptr)) {
    ::EmptyClipboard();
    ::CloseClipboard();
  }
}

// Empties the clipboard when the input ends, too: an input that leaves its
// blocks there ends with more allocations than frees, and libFuzzer then
// runs it a second time under a leak check.
struct CClipboardEmptied {
  CClipboardEmptied() { ClearClipboard(); }
  ~CClipboardEmptied() { ClearClipboard(); }
  CClipboardEmptied(const CClipboardEmptied&) = delete;
  CClipboardEmptied& operator=(const CClipboardEmptied&) = delete;
};

[[noreturn]] void Fail(const char* what, const CString& why = CString()) {
  std::fprintf(stderr, "fuzz_designedit: %s %s\n", what, why.GetString());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool bInit = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_designedit";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    PlxInitModule(TRUE);
    WqnInitModule();
    return true;
  }();
  (void)bInit;
  // The first bytes only, so that the fuzzer tries many short edit
  // sequences a second rather than one long one.
  size = std::min(size, kMaxBytes);
  // What an input finds depends on its bytes alone: no clipboard or object
  // codes left by the inputs before it.
  design_edit::g_nNextCode = 0;
  CClipboardEmptied clipboard;
  CEditChooser in(data, size);
  CDesignFixture f;
  CTestDesignView& v = *f.view;
  v.UndoStack().SetLimits(1 << 20, size_t(1) << 40);
  for (unsigned n = in.Pick(8); n > 0; --n) design_edit::Create(v, in);
  v.UndoStack().Clear();
  // The archives reuse their memory from input to input.
  static std::vector<BYTE> start, end, now;
  f.Archive(start);
  CString why;
  while (!in.AtEnd()) {
    const DesignEditKind& kind = kDesignEdits[in.Pick(unsigned(kDesignEditCount))];
    kind.run(v, in);
    // The step's own check looks at the undo steps it changed; the whole
    // stack is checked below, once the edits are done.
    if (!v.CheckEditStep(why)) Fail(kind.name, why);
  }
  if (!v.CheckEditState(why)) Fail("after the edits", why);
  while (v.UndoStack().Redo()) {
  }
  f.Archive(end);
  while (v.UndoStack().Undo()) {
    if (!v.CheckEditStep(why)) Fail("undo all", why);
  }
  if (!v.CheckEditState(why)) Fail("undo all", why);
  f.Archive(now);
  if (now != start) Fail("undo all did not give the start back");
  while (v.UndoStack().Redo()) {
    if (!v.CheckEditStep(why)) Fail("redo all", why);
  }
  if (!v.CheckEditState(why)) Fail("redo all", why);
  f.Archive(now);
  if (now != end) Fail("redo all did not give the end back");
  return 0;
}
