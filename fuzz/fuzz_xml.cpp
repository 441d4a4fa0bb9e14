// fuzz-links: foundations afx win32
// The XML reader on outside bytes, entity and parameter-entity declarations
// included: the first byte picks the parse flags; a tree that reads is
// written back in UTF-8 and UTF-16 and read again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundations/XmlDocument.h"
#include "foundations/XmlInputSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  CXmlDocument doc;
  doc.SetParseFlags(data[0]);
  CXmlInputSource source;
  source.Attach(data + 1, int(size - 1));
  if (!doc.Parse(&source)) return 0;

  CString text;
  doc.GetRoot()->GetAllText(text);
  for (int flags : {int(XMLWRITE_UTF8), XMLWRITE_UTF16 | XMLWRITE_BIGENDIAN}) {
    doc.SetWriteFlags(flags);
    std::string out;
    if (!doc.Write(out)) continue;
    CXmlDocument again;
    again.SetParseFlags(data[0]);
    CXmlInputSource back;
    back.Attach(out.data(), int(out.size()));
    again.Parse(&back);
  }
  return 0;
}
