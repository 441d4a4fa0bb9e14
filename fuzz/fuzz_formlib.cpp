// Reads the form library's document data from arbitrary bytes: the frame
// and view objects and every form object by class name, with their marked
// groups. A load either completes or is refused with a CArchiveException;
// nothing else may escape, and the document frees whatever it took.
// fuzz-links: trimvel velmora ui gannock com afx win32
// fuzz-memory-mb: 64
#include <cstdint>
#include <vector>

#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "trimvel/Trimvel.h"
#include "velmora/CorvelDoc.h"
#include "velmora/Velmora.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool bInit = [] {
    PlxInitModule(FALSE);
    WqnInitModule();
    return true;
  }();
  (void)bInit;
  std::vector<BYTE> bytes(data, data + size);
  CMemFile file(bytes.data(), UINT(bytes.size()));
  CCorvelDoc doc;
  try {
    CArchive ar(&file, CArchive::load);
    doc.Serialize(ar);
  } catch (CArchiveException* e) {
    e->Delete();
  }
  return 0;
}
