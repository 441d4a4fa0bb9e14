// Reads a binary form file (the form document's archive) from arbitrary
// bytes: panel, rules, mark and version, then the library's data with the
// designer objects and their descriptors. A load either completes or is
// refused and leaves the document empty; nothing may escape.
// fuzz-links: designer formmodel foundations kolt trimvel velmora ui gannock zolmar com afx win32
// fuzz-memory-mb: 64
// fuzz-options: -timeout=20
// An input is read within a second and 100 MB, as DrawBudget counts them
// under the sanitizers; a process of more than 500 MB is a finding too.
// fuzz-rss-mb: 500
#include <cstdint>

#include "DrawBudget.h"
#include "designer/VwObs.h"
#include "formmodel/FormModelRegistry.h"
#include "formmodel/VyrDoc.h"
#include "trimvel/Trimvel.h"
#include "velmora/Velmora.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static draw_budget::CBudget budget("fuzz_formfile");
  const draw_budget::CInputStep step(budget, "reading the form");
  static bool bInit = [] {
    PlxInitModule(TRUE);
    WqnInitModule();
    FormModelRegisterClasses();
    vyr::RegisterFormObjectClasses();
    return true;
  }();
  (void)bInit;
  CVyrDoc doc;
  if (!doc.LoadArchive(data, size) && doc.GetObCount() != 0) __builtin_trap();
  return 0;
}

// A small quarantine, so that what an input frees counts little in the process.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
