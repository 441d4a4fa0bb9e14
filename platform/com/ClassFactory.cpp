// The process-wide ProgID -> CLSID -> factory registry.
#include "com/ClassFactory.h"

#include "com/Forms2.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// Maps ProgIDs to CLSIDs and factories in one shared map, and creates objects from it.
// Registration, removal and lookup take the same mutex. The lookups first add the built-in
// components, and they do so before locking, because that step registers through the same lock.
// Creation copies the factory out under the lock and calls it afterwards. The CLSID text functions
// need no shared state.
struct Registration {
  CLSID clsid;
  ComponentFactory factory;
};

struct Registry {
  std::mutex lock;
  std::map<std::string, Registration> byProgId;
};

// The local static is built on first use, so a registration made during static initialisation
// already finds a constructed map.
Registry& TheRegistry() {
  static Registry r;
  return r;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads exactly the given number of digits and leaves p after them. A NUL is no hex digit, so
// short text stops the loop at its end. For "1F", out goes 0, 1, 31.
bool ReadHex(const char*& p, int digits, unsigned long long& out) {
  out = 0;
  for (int i = 0; i < digits; ++i) {
    int h = HexValue(*p);
    if (h < 0) return false;
    out = out * 16 + unsigned(h);
    ++p;
  }
  return true;
}

// The controls every system has installed, registered before the registry
// is first asked.
void EnsureSystemComponents() {
  static std::once_flag once;
  // Must run with the registry unlocked: the registration inside takes the lock, and one thread
  // cannot take a std::mutex twice.
  std::call_once(once, [] {
    RegisterComponentFactory(kForms20FormProgId, CLSID_Forms20Form, [] { return FmCreateFormControl(); });
  });
}

}  // namespace

void RegisterComponentFactory(LPCOLESTR lpszProgID, REFCLSID clsid, ComponentFactory factory) {
  if (!lpszProgID || !factory) return;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  // Dropping entries with the same CLSID keeps each CLSID under one ProgID, so ProgIDFromCLSID has
  // a single answer.
  for (auto it = r.byProgId.begin(); it != r.byProgId.end();) {
    if (it->second.clsid == clsid)
      it = r.byProgId.erase(it);
    else
      ++it;
  }
  r.byProgId[lpszProgID] = Registration{clsid, std::move(factory)};
}

BOOL UnregisterComponentFactory(LPCOLESTR lpszProgID) {
  if (!lpszProgID) return FALSE;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.byProgId.erase(lpszProgID) ? TRUE : FALSE;
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
  if (!lpsz || !pclsid) return E_INVALIDARG;
  const char* p = lpsz;
  unsigned long long v = 0;
  // Parsed into a local, so malformed text leaves the caller's CLSID untouched.
  CLSID id{};
  if (*p++ != '{' || !ReadHex(p, 8, v)) return CO_E_CLASSSTRING;
  id.Data1 = DWORD(v);
  if (*p++ != '-' || !ReadHex(p, 4, v)) return CO_E_CLASSSTRING;
  id.Data2 = WORD(v);
  if (*p++ != '-' || !ReadHex(p, 4, v)) return CO_E_CLASSSTRING;
  id.Data3 = WORD(v);
  if (*p++ != '-') return CO_E_CLASSSTRING;
  for (int i = 0; i < 8; ++i) {
    // The last dash follows the second byte of Data4: four digits, dash, twelve digits.
    if (i == 2 && *p++ != '-') return CO_E_CLASSSTRING;
    if (!ReadHex(p, 2, v)) return CO_E_CLASSSTRING;
    id.Data4[i] = BYTE(v);
  }
  if (*p++ != '}' || *p) return CO_E_CLASSSTRING;
  *pclsid = id;
  return S_OK;
}

int StringFromGUID2(REFGUID g, LPOLESTR lpsz, int cchMax) {
  // 38 characters of text and the NUL.
  if (!lpsz || cchMax < 39) return 0;
  std::snprintf(lpsz, size_t(cchMax), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.Data1),
                unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                g.Data4[5], g.Data4[6], g.Data4[7]);
  return 39;
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  if (!lpszProgID || !lpclsid) return E_INVALIDARG;
  EnsureSystemComponents();
  if (lpszProgID[0] == '{') return CLSIDFromString(lpszProgID, lpclsid);
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.byProgId.find(lpszProgID);
  if (it == r.byProgId.end()) return CO_E_CLASSSTRING;
  *lpclsid = it->second.clsid;
  return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
  if (!lplpszProgID) return E_INVALIDARG;
  *lplpszProgID = nullptr;
  EnsureSystemComponents();
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  for (const auto& [progId, reg] : r.byProgId) {
    if (reg.clsid != clsid) continue;
    char* copy = static_cast<char*>(CoTaskMemAlloc(progId.size() + 1));
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(copy, progId.c_str(), progId.size() + 1);
    *lplpszProgID = copy;
    return S_OK;
  }
  return REGDB_E_CLASSNOTREG;
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  EnsureSystemComponents();
  // A copy, so the call below does not depend on the map entry once the lock is gone.
  ComponentFactory factory;
  {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    for (const auto& entry : r.byProgId) {
      if (entry.second.clsid == rclsid) {
        factory = entry.second.factory;
        break;
      }
    }
  }
  if (!factory) return REGDB_E_CLASSNOTREG;
  // The factory runs outside the lock: a component may create others.
  IUnknown* object = factory();
  if (!object) return E_OUTOFMEMORY;
  HRESULT hr = object->QueryInterface(riid, ppv);
  // Gives up the factory's reference. After a successful query the caller's own reference remains;
  // after a failed one nothing here holds the object.
  object->Release();
  return hr;
}

HRESULT CoInitialize(LPVOID) { return S_OK; }
HRESULT CoInitializeEx(LPVOID, DWORD) { return S_OK; }
void CoUninitialize() {}
HRESULT OleInitialize(LPVOID) { return S_OK; }
void OleUninitialize() {}
BOOL AfxOleInit() { return TRUE; }
// malloc(0) may return null, which would look like a failed allocation.
void* CoTaskMemAlloc(size_t cb) { return std::malloc(cb ? cb : 1); }
void CoTaskMemFree(void* pv) { std::free(pv); }
