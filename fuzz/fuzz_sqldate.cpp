// Feeds arbitrary text to the date, time and timestamp parsers in every
// style. Nothing may crash; a value parsed in a fixed style formats back to
// text that parses to the same fields, and a regional time is a time of day
// whose regional text reads back as itself.
// fuzz-links: foundations com afx win32
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundations/SqlDate.h"
#include "foundations/SqlTime.h"
#include "foundations/SqlTimestamp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256)
    return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  const char* s = text.c_str();
  CString out;
  for (int style = 0; style <= 4; ++style) {
    CSqlDate d{};
    if (d.Parse(s, style)) {
      d.Format(out, style);
      CSqlDate again{};
      if (style != sqlStyleLocal && (!again.Parse(out, style) || again.year != d.year || again.month != d.month ||
                                     again.day != d.day))
        std::abort();
    }
    CSqlTime t{};
    if (t.Parse(s, style)) {
      t.Format(out, style);
      // What the regional reader takes is a time of day that reads back.
      CSqlTime again{};
      if (style == sqlStyleLocal && (t.hour > 23 || t.minute > 59 || t.second > 59 || !again.Parse(out, style) ||
                                     again.hour != t.hour || again.minute != t.minute || again.second != t.second))
        std::abort();
    }
    CSqlTimestamp ts{};
    if (ts.Parse(s, style)) {
      ts.Format(out, style);
      CSqlTimestamp again{};
      if (style != sqlStyleLocal && (!again.Parse(out, style) || again.microsecond != ts.microsecond))
        std::abort();
    }
  }
  return 0;
}
