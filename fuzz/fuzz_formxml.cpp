// Reads the designer data of an XML form file from arbitrary text: the
// PARTS count and numbered parts, base64, the 6-byte block header and the
// zlib stream. Lengths and counts from the text must never lead to an
// allocation beyond what the text can hold.
// fuzz-links: formmodel foundations kolt trimvel velmora ui gannock zolmar com afx win32
// Inputs as large as designer data whose stream makes more than a form
// may take (some 70 KB of stream for each 64 MB it makes): what it inflates
// to is held within what such a text may make and within the most a form
// takes, and nothing is allocated for more.
// fuzz-options: -max_len=262144
// fuzz-memory-mb: 80
#include <cstdint>
#include <string>

#include "formmodel/FormArchive.h"
#include "formmodel/XmlFormParts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CString strText(std::string(reinterpret_cast<const char*>(data), size));
  CByteArray archive;
  if (ReadDesignerData(strText, archive) &&
      (size_t(archive.GetSize()) > size * 1032 + 64 || size_t(archive.GetSize()) > CFormArchive::kMaxFormBytes))
    __builtin_trap();
  return 0;
}
