// Copying the few bytes most values hold: where a call to memcpy costs
// more than the copy, a few word moves that may overlap. Returns the end of
// what was written. Always inlined: a call would cost what it saves.
#pragma once

#include <cstddef>
#include <cstring>

[[gnu::always_inline]] inline char* CopyShort(char* to, const char* from, std::size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
  return to + n;
}
