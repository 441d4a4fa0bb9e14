// Validation of UTF-8 text; the per-character pieces are inline in Utf8.h.
#include "win32/Utf8.h"

#include <cstdint>
#include <cstring>

bool Utf8Valid(std::string_view s) {
  const char* p = s.data();
  const char* const end = p + s.size();
  while (p < end) {
    // Eight ASCII bytes at a time: most text is ASCII.
    while (end - p >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      if (w & 0x8080808080808080ULL) break;
      p += 8;
    }
    if (p >= end) break;
    char32_t cp;
    if (!Utf8Decode(p, end, cp)) return false;
  }
  return true;
}
