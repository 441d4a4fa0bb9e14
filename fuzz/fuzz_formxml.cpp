// Reads the designer data of an XML form file from arbitrary text: the
// PARTS count and numbered parts, base64, the 6-byte block header and the
// zlib stream. Lengths and counts from the text must never lead to an
// allocation beyond what the text can hold. An archive unpacked is loaded
// as the designer loads a form: it loads or is refused, leaving the
// document empty.
// fuzz-links: designer formmodel foundations kolt trimvel velmora ui gannock zolmar com afx win32
// Inputs as large as designer data whose stream makes more than a form
// may take (some 70 KB of stream for each 64 MB it makes): what it inflates
// to is held within what such a text may make and within the most a form
// takes, and nothing is allocated for more.
// fuzz-options: -max_len=262144 -timeout=20
// fuzz-memory-mb: 80
// An input is read within a second and 100 MB, as DrawBudget counts them
// under the sanitizers; a process of more than 500 MB is a finding too.
// fuzz-rss-mb: 500
#include <cstdint>
#include <string>

#include "DrawBudget.h"
#include "designer/VwObs.h"
#include "formmodel/FormArchive.h"
#include "formmodel/FormModelRegistry.h"
#include "formmodel/VyrDoc.h"
#include "formmodel/XmlFormParts.h"
#include "trimvel/Trimvel.h"
#include "velmora/Velmora.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static draw_budget::CBudget budget("fuzz_formxml");
  const draw_budget::CInputStep step(budget, "reading the designer data");
  CString strText(std::string(reinterpret_cast<const char*>(data), size));
  CByteArray archive;
  static bool bInit = [] {
    PlxInitModule(TRUE);
    WqnInitModule();
    FormModelRegisterClasses();
    vyr::RegisterFormObjectClasses();
    return true;
  }();
  (void)bInit;
  if (!ReadDesignerData(strText, archive)) return 0;
  if (size_t(archive.GetSize()) > size * 1032 + 64 || size_t(archive.GetSize()) > CFormArchive::kMaxFormBytes)
    __builtin_trap();
  CVyrDoc doc;
  if (!doc.LoadArchive(archive.GetData(), size_t(archive.GetSize())) && doc.GetObCount() != 0) __builtin_trap();
  return 0;
}

// A small quarantine, so that what an input frees counts little in the process.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
