// UTF-16LE text as stored in compound files and persisted controls, turned
// into the system's UTF-8. Unpaired surrogates become U+FFFD, so any bytes
// give well-formed text.
#pragma once

#include <cstddef>
#include <string>

#include "win32/Utf8.h"

// nUnits 16-bit code units, little-endian, from p.
inline std::string Utf16LeToUtf8(const unsigned char* p, size_t nUnits) {
  std::string out;
  out.reserve(nUnits);
  for (size_t i = 0; i < nUnits; ++i) {
    char32_t u = char32_t(p[2 * i] | (p[2 * i + 1] << 8));
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < nUnits) {
      const char32_t low = char32_t(p[2 * i + 2] | (p[2 * i + 3] << 8));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        Utf8Append(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    Utf8Append(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t(0xFFFD) : u);
  }
  return out;
}
