// Temporary stand-ins for Win32 calls the XML code links against until the
// Win32 layer is merged: byte-order comparison, no string tables, a
// last-error slot.
#include <cstring>

#include "win32/Win32.h"

static DWORD g_lastError = 0;
DWORD GetLastError() { return g_lastError; }
void SetLastError(DWORD code) { g_lastError = code; }
int LoadStringA(HINSTANCE, UINT, LPSTR buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  return 0;
}
int CompareStringA(LCID, DWORD, LPCSTR a, int na, LPCSTR b, int nb) {
  const size_t la = na < 0 ? std::strlen(a) : size_t(na), lb = nb < 0 ? std::strlen(b) : size_t(nb);
  const int r = std::memcmp(a, b, la < lb ? la : lb);
  if (r != 0) return r < 0 ? 1 : 3;
  return la == lb ? 2 : la < lb ? 1 : 3;
}
