// Temporary stand-ins for the Win32 layer's locale and resource calls that
// CString links against, until that layer is merged into this branch.
#include <string>

#include "win32/Win32.h"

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
