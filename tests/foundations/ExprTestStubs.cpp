// Temporary stand-ins for the Win32 layer's locale and resource calls, until
// that layer is merged into this branch. The decimal separator the locale
// reports can be changed by a test (ExprTestSetDecimalSeparator).
#include <cstring>
#include <string>

#include "win32/Win32.h"

namespace {
std::string g_decimalSeparator = ".";
}

void ExprTestSetDecimalSeparator(const char* sep) { g_decimalSeparator = sep; }

int GetLocaleInfoA(LCID, LCTYPE type, LPSTR data, int cch) {
  std::string value = type == LOCALE_SDECIMAL ? g_decimalSeparator : std::string();
  if (cch == 0)
    return int(value.size() + 1);
  if (!data || cch < int(value.size() + 1))
    return 0;
  std::memcpy(data, value.c_str(), value.size() + 1);
  return int(value.size() + 1);
}

int CompareStringA(LCID, DWORD, LPCSTR a, int na, LPCSTR b, int nb) {
  std::string x = na < 0 ? std::string(a) : std::string(a, size_t(na));
  std::string y = nb < 0 ? std::string(b) : std::string(b, size_t(nb));
  int c = x.compare(y);
  return c < 0 ? CSTR_LESS_THAN : c == 0 ? CSTR_EQUAL : CSTR_GREATER_THAN;
}

int LoadStringA(HINSTANCE, UINT, LPSTR buf, int n) {
  if (buf && n > 0)
    *buf = '\0';
  return 0;
}
