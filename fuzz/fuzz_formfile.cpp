// Reads a binary form file (the form document's archive) from arbitrary
// bytes: panel, rules, mark and version, then the library's data with the
// designer objects and their descriptors. A load either completes or is
// refused and leaves the document empty; nothing may escape.
// fuzz-links: designer formmodel foundations kolt trimvel velmora ui gannock zolmar com afx win32
// fuzz-memory-mb: 64
#include <cstdint>

#include "designer/VwObs.h"
#include "formmodel/FormModelRegistry.h"
#include "formmodel/VyrDoc.h"
#include "trimvel/Trimvel.h"
#include "velmora/Velmora.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
