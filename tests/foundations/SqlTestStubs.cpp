// Temporary link stand-ins for the two locale and resource calls of CString
// until the Win32 layer provides them. They abort, so a test that reached
// them would show that SQL text handling depends on the locale service.
#include <cstdio>
#include <cstdlib>

#include "win32/Win32.h"

int CompareStringA(LCID, DWORD, LPCSTR, int, LPCSTR, int) {
  std::fputs("CompareStringA called from SQL text tests\n", stderr);
  std::abort();
}

int LoadStringA(HINSTANCE, UINT, LPSTR, int) {
  std::fputs("LoadStringA called from SQL text tests\n", stderr);
  std::abort();
}
