// Reads a form description from arbitrary text as the form-building tool
// does and, where it is one, builds the form from it. A description either
// parses or is refused with the line at fault; a form built stores an
// archive that the designer reads back whole, with every control, and
// stores again the same.
// fuzz-links: formbuild_lib
// fuzz-memory-mb: 64
#include <algorithm>
#include <cstdint>
#include <string>

#include "FormBuild.h"
#include "designer/VwObs.h"
#include "formmodel/VyrDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool bInit = [] {
    formbuild::Initialise();
    // Read back as the designer reads a form.
    vyr::RegisterFormObjectClasses();
    return true;
  }();
  (void)bInit;
  formbuild::Description description;
  std::string error;
  if (!formbuild::Parse(std::string(reinterpret_cast<const char*>(data), size), description, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  CVyrDoc doc;
  formbuild::Build(description, doc);
  if (size_t(doc.GetObCount()) != description.controls.size()) __builtin_trap();
  CByteArray stored;
  doc.StoreArchive(stored);
  CVyrDoc back;
  if (!back.LoadArchive(stored.GetData(), size_t(stored.GetSize())) || back.GetObCount() != doc.GetObCount())
    __builtin_trap();
  CByteArray again;
  back.StoreArchive(again);
  if (again.GetSize() != stored.GetSize() ||
      !std::equal(stored.GetData(), stored.GetData() + stored.GetSize(), again.GetData()))
    __builtin_trap();
  return 0;
}
