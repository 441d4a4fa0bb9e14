// Registry of the resources the resource compiler generates (string
// tables, icon and cursor bytes), and LoadString over the strings.
#include "win32/Resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "win32/Win32.h"

namespace {

struct Table {
  int token;
  std::string name;
  std::unordered_map<UINT, std::string_view> strings;
};

// Function-local so that tables registered from other files' static
// initialisers find it constructed.
struct Tables {
  std::mutex mutex;
  std::vector<Table> tables;  // newest last
  int nextToken = 1;
};

Tables& AllTables() {
  static Tables* t = new Tables;  // never destroyed: used until exit
  return *t;
}

struct DataResources {
  std::mutex mutex;
  std::map<std::pair<std::string, UINT>, std::string_view> data;
};

DataResources& AllData() {
  static DataResources* d = new DataResources;  // never destroyed: used until exit
  return *d;
}

}  // namespace

int RegisterStringTable(const char* name, const ResStringEntry* entries, size_t count) {
  Tables& t = AllTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  Table table{t.nextToken++, name ? name : "", {}};
  for (size_t i = 0; i < count; ++i)
    table.strings[entries[i].id] = std::string_view(entries[i].text, entries[i].length);
  t.tables.push_back(std::move(table));
  return t.tables.back().token;
}

void UnregisterStringTable(int token) {
  Tables& t = AllTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (auto it = t.tables.begin(); it != t.tables.end(); ++it) {
    if (it->token == token) {
      t.tables.erase(it);
      return;
    }
  }
}

bool FindResourceString(UINT id, std::string_view& text) {
  Tables& t = AllTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (auto it = t.tables.rbegin(); it != t.tables.rend(); ++it) {
    auto f = it->strings.find(id);
    if (f != it->strings.end()) {
      text = f->second;
      return true;
    }
  }
  return false;
}

void RegisterResourceData(const char* type, UINT id, const void* data, size_t size) {
  DataResources& d = AllData();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.data[{type ? type : "", id}] = std::string_view(static_cast<const char*>(data), data ? size : 0);
}

bool FindResourceData(const char* type, UINT id, std::string_view& data) {
  DataResources& d = AllData();
  std::lock_guard<std::mutex> lock(d.mutex);
  auto it = d.data.find({type ? type : "", id});
  if (it == d.data.end()) return false;
  data = it->second;
  return true;
}

int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  if (!lpBuffer || cchBufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string_view text;
  bool found = FindResourceString(uID, text);
  if (cchBufferMax == 0) {
    // The buffer receives a read-only pointer to the text itself.
    if (!found) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return 0;
    }
    const char* p = text.data();
    std::memcpy(lpBuffer, &p, sizeof p);
    return int(text.size());
  }
  if (!found) {
    lpBuffer[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  // Truncated to the buffer, terminator included; callers that want the
  // whole text retry with a larger buffer when the result fills it.
  size_t n = std::min(text.size(), size_t(cchBufferMax - 1));
  std::memcpy(lpBuffer, text.data(), n);
  lpBuffer[n] = 0;
  return int(n);
}
