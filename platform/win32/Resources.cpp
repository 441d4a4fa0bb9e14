// Registry of the resources the resource compiler generates (string
// tables, and every other resource by type and name), and LoadString over
// the strings.
#include "win32/Resources.h"

#include <algorithm>
#include <atomic>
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
  bool defaults;
};

// Function-local so that tables registered from other files' static
// initialisers find it constructed.
struct Tables {
  std::mutex mutex;
  std::vector<Table> tables;  // default tables first, then the others; newest last in each group
  int nextToken = 1;
};

Tables& AllTables() {
  static Tables* t = new Tables;  // never destroyed: used until exit
  return *t;
}

// Counts the changes of the string tables, from 1, so that a cache of
// loaded texts knows when to drop them.
std::atomic<unsigned> g_nStringTableGeneration{1};

struct DataResources {
  std::mutex mutex;
  // (type, ResourceNameKey) -> data
  std::map<std::pair<std::string, std::string>, std::string_view> data;
};

DataResources& AllData() {
  static DataResources* d = new DataResources;  // never destroyed: used until exit
  return *d;
}

int AddTable(const char* name, const ResStringEntry* entries, size_t count, bool defaults) {
  Tables& t = AllTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  Table table{t.nextToken++, name ? name : "", {}, defaults};
  for (size_t i = 0; i < count; ++i)
    table.strings[entries[i].id] = std::string_view(entries[i].text, entries[i].length);
  int token = table.token;
  // Lookups go newest first: a default table goes after the last default
  // one but before every ordinary table, whenever it comes.
  auto at = t.tables.end();
  if (defaults) at = std::find_if(t.tables.begin(), t.tables.end(), [](const Table& x) { return !x.defaults; });
  t.tables.insert(at, std::move(table));
  g_nStringTableGeneration.fetch_add(1, std::memory_order_release);
  return token;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

}  // namespace

int RegisterStringTable(const char* name, const ResStringEntry* entries, size_t count) {
  return AddTable(name, entries, count, false);
}

int RegisterDefaultStringTable(const char* name, const ResStringEntry* entries, size_t count) {
  return AddTable(name, entries, count, true);
}

void UnregisterStringTable(int token) {
  Tables& t = AllTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (auto it = t.tables.begin(); it != t.tables.end(); ++it) {
    if (it->token == token) {
      t.tables.erase(it);
      g_nStringTableGeneration.fetch_add(1, std::memory_order_release);
      return;
    }
  }
}

unsigned StringTableGeneration() { return g_nStringTableGeneration.load(std::memory_order_acquire); }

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

bool ResourceNameToId(LPCSTR name, UINT& id) {
  if (IS_INTRESOURCE(name)) {
    id = UINT(reinterpret_cast<ULONG_PTR>(name));
    return true;
  }
  if (name[0] != '#' || name[1] < '0' || name[1] > '9') return false;
  unsigned long v = 0;
  for (const char* p = name + 1; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + unsigned(*p - '0');
    if (v > 0xFFFF) return false;
  }
  id = UINT(v);
  return true;
}

std::string ResourceNameKey(LPCSTR name) {
  UINT id = 0;
  if (ResourceNameToId(name, id)) return "#" + std::to_string(id);
  return Upper(name);
}

void RegisterResourceData(const char* type, LPCSTR name, const void* data, size_t size) {
  DataResources& d = AllData();
  std::string key = ResourceNameKey(name);
  std::lock_guard<std::mutex> lock(d.mutex);
  d.data[{Upper(type ? type : ""), std::move(key)}] = std::string_view(static_cast<const char*>(data), data ? size : 0);
}

void RegisterResourceData(const char* type, UINT id, const void* data, size_t size) {
  RegisterResourceData(type, MAKEINTRESOURCE(id), data, size);
}

bool FindResourceData(const char* type, LPCSTR name, std::string_view& data) {
  DataResources& d = AllData();
  std::pair<std::string, std::string> key{Upper(type ? type : ""), ResourceNameKey(name)};
  std::lock_guard<std::mutex> lock(d.mutex);
  auto it = d.data.find(key);
  if (it == d.data.end()) return false;
  data = it->second;
  return true;
}

bool FindResourceData(const char* type, UINT id, std::string_view& data) {
  return FindResourceData(type, MAKEINTRESOURCE(id), data);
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
