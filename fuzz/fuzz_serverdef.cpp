// fuzz-links: kolt com afx win32
// The server-definition parser on arbitrary file text. Nothing may crash; a
// refused file says so with a message naming the file, and every definition
// of a file that loads carries its name, a location and settings in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kolt/ServerDefinition.h"

using namespace kolt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ServerDefinition> defs;
  Status st = parseServerDefinitions(text, "servers.def", "/srv/orlund", defs);
  if (!st.ok()) {
    if (st.message.rfind("servers.def", 0) != 0) std::abort();
    return 0;
  }
  for (const ServerDefinition& d : defs) {
    if (d.name.empty() || d.location.empty()) std::abort();
    if (d.serverType < 0 || d.serverType > 32767 || d.catalogId < 0 || d.catalogId > 32767) std::abort();
    if (d.lockTimeout < 0 || d.lockTimeout > 3600) std::abort();
  }
  return 0;
}
