// fuzz-links: kolt com afx win32
// The reader of the embedded engine's encrypted values on arbitrary bytes:
// what parses lies inside the value, whatever does not parse is refused,
// and a key that did not seal a value never opens it into text of the wrong
// size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kolt/drivers/Sealing.h"

using namespace kolt::drivers;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  SealedParts parts;
  if (!parseSealed(bytes, parts)) {
    if (size >= kSealOverhead && data[0] == kSealFormat) std::abort();
    return 0;
  }
  if (parts.header != data || parts.cipher + parts.cipherSize != data + size || parts.cipherSize < kSealTagBytes)
    std::abort();
  static const SealKey key{};
  std::string text;
  if (openSealed(parts, key, text) && text.size() != parts.cipherSize - kSealTagBytes) std::abort();
  return 0;
}
