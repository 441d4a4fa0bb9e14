// The resources compiled from res/*.rc: each generated source registers its
// tables here at start-up, and LoadString and the framework read them.
// Tests register their own tables the same way.
#pragma once

#include <cstddef>
#include <string_view>

#include "win32/WinTypes.h"

struct ResStringEntry {
  UINT id;
  const char* text;  // UTF-8
  UINT length;       // bytes, so that a text may hold NULs
};

// Registers a string table under a name ("orlund", "vyr", a test's own).
// Later tables win on ids that several define. Returns a token for
// UnregisterStringTable. The entries must outlive the registration.
int RegisterStringTable(const char* name, const ResStringEntry* entries, size_t count);
void UnregisterStringTable(int token);

// The text of a string id from the registered tables; false when no table
// has it.
bool FindResourceString(UINT id, std::string_view& text);

// Icon and cursor resources, which the window layer keeps no registry of:
// the file's bytes (.ico, .cur) by type ("ICON", "CURSOR") and id, as the
// resource compiler's output registers them. The bytes must outlive the
// registration; the last registration of a type and id wins.
void RegisterResourceData(const char* type, UINT id, const void* data, size_t size);
bool FindResourceData(const char* type, UINT id, std::string_view& data);

// Registers a table for the life of a scope (tests).
class CScopedStringTable {
public:
  CScopedStringTable(const ResStringEntry* entries, size_t count)
      : m_token(RegisterStringTable("scoped", entries, count)) {}
  template <size_t N>
  explicit CScopedStringTable(const ResStringEntry (&entries)[N]) : CScopedStringTable(entries, N) {}
  ~CScopedStringTable() { UnregisterStringTable(m_token); }
  CScopedStringTable(const CScopedStringTable&) = delete;
  CScopedStringTable& operator=(const CScopedStringTable&) = delete;

private:
  int m_token;
};
