// Test-only stand-ins for the Win32 calls CString and the exceptions link
// against, until the Win32 layer's implementations are merged. Delete this
// file then.
#include <cstring>

#include "afx/MsgBox.h"
#include "win32/Win32.h"

int LoadStringA(HINSTANCE, UINT, LPSTR lpBuffer, int cchBufferMax) {
  if (lpBuffer && cchBufferMax > 0) lpBuffer[0] = '\0';
  return 0;
}

int CompareStringA(LCID, DWORD, LPCSTR a, int, LPCSTR b, int) {
  int r = std::strcmp(a ? a : "", b ? b : "");
  return r < 0 ? CSTR_LESS_THAN : r > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL;
}

int AfxMessageBox(const char*, UINT, UINT) { return IDOK; }
int AfxMessageBox(UINT, UINT, UINT) { return IDOK; }
