// The resources compiled from res/*.rc: each generated source registers its
// tables here at start-up, and LoadString and the framework read them.
// Tests register their own tables the same way.
#pragma once

#include <cstddef>
#include <string>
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
// A table of defaults (the framework's own texts): searched after every
// other table whenever it was registered, so that a program's entry with
// the same id overrides it.
int RegisterDefaultStringTable(const char* name, const ResStringEntry* entries, size_t count);
void UnregisterStringTable(int token);

// The text of a string id from the registered tables; false when no table
// has it.
bool FindResourceString(UINT id, std::string_view& text);
// Changes whenever a string table is registered or unregistered (never 0):
// texts loaded under one value stay valid while it lasts.
unsigned StringTableGeneration();

// Resources other than strings, by type ("DIALOG", "MENU", "ACCELERATORS",
// "BITMAP", "ICON", "CURSOR") and name. A name is an id (MAKEINTRESOURCE,
// or the text form "#123") or a text compared without regard to ASCII case,
// as the platform does. The data is the file's bytes for pictures and the
// compiled structure for the window layer's resources; it must outlive the
// registration. The last registration of a type and name wins.
void RegisterResourceData(const char* type, LPCSTR name, const void* data, size_t size);
void RegisterResourceData(const char* type, UINT id, const void* data, size_t size);
bool FindResourceData(const char* type, LPCSTR name, std::string_view& data);
bool FindResourceData(const char* type, UINT id, std::string_view& data);

// The id a resource name stands for (MAKEINTRESOURCE, null being 0, or
// "#123" up to 65535); false for a name proper.
bool ResourceNameToId(LPCSTR name, UINT& id);
// The canonical form of a resource name: "#123" for ids, the upper-cased
// text for names. Callers that cache loaded resources key them by it.
std::string ResourceNameKey(LPCSTR name);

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
