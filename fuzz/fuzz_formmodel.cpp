// Loads a whole sequence of form records from arbitrary bytes: the first
// byte picks the form format version, then a panel and descriptors and
// records by class name until the bytes end. A load either completes or is
// refused with a CArchiveException; nothing else may escape.
// fuzz-links: formmodel foundations kolt gannock zolmar com afx win32
// fuzz-memory-mb: 64
// fuzz-options: -timeout=20
// An input is read within a second and 100 MB, as DrawBudget counts them
// under the sanitizers; a process of more than 500 MB is a finding too.
// fuzz-rss-mb: 500
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DrawBudget.h"
#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/FormModelRegistry.h"
#include "formmodel/FormModelServices.h"
#include "formmodel/PanelAttributes.h"
#include "win32/MessageBoxResponder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static draw_budget::CBudget budget("fuzz_formmodel");
  const draw_budget::CInputStep step(budget, "reading the records");
  static CFormModelServices host;
  static bool bInit = [] {
    FormModelRegisterClasses();
    FormModelSetHost(&host);
    SetUnexpectedMessageBoxHandler([](const std::string&) {});
    return true;
  }();
  (void)bInit;
  if (size == 0) return 0;
  const int nFormatVersion = data[0] & 1 ? 1 : 4;
  std::vector<BYTE> bytes(data + 1, data + size);
  CMemFile file(bytes.data(), UINT(bytes.size()));
  std::vector<std::unique_ptr<CObject>> objects;
  try {
    CArchive ar(&file, CArchive::load);
    ar.SetFormatVersion(nFormatVersion);
    CPanelAttributes panel;
    panel.Serialize(ar);
    while (ar.GetPosition() < bytes.size()) {
      // Descriptors, as the form library's data holds them; a
      // back-reference gives one read before, which is owned already.
      DWORD nMapped = ar.GetMapCount();
      CObject* p = ar.ReadObject(RUNTIME_CLASS(CFormCtrl));
      if (!p) break;
      if (ar.GetMapCount() > nMapped) objects.emplace_back(p);
    }
  } catch (CArchiveException* e) {
    e->Delete();
  }
  return 0;
}

// A small quarantine, so that what an input frees counts little in the process.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
