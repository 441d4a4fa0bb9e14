// Feeds arbitrary text to the registry file parser. Whatever parses must
// write back to text that parses again to the same text.
// fuzz-links: win32
#include <cstdint>
#include <cstdlib>
#include <string>

#include "win32/RegistryStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  win32reg::RegKey root;
  win32reg::ParseError err;
  if (!win32reg::ParseRegistryText(text, "HKEY_CURRENT_USER", root, err)) {
    if (err.line <= 0 || err.message.empty()) std::abort();
    return 0;
  }
  std::string once = win32reg::FormatRegistryText(root, "HKEY_CURRENT_USER");
  win32reg::RegKey again;
  if (!win32reg::ParseRegistryText(once, "HKEY_CURRENT_USER", again, err)) std::abort();
  if (win32reg::FormatRegistryText(again, "HKEY_CURRENT_USER") != once) std::abort();
  return 0;
}
