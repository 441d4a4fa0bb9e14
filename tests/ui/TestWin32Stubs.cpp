// Test-only stand-ins for the Win32 calls the window layer and CString link
// against, until the Win32 layer's implementations are merged. Delete this
// file then.
#include <chrono>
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
int MessageBoxA(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }
int AfxMessageBox(const char*, UINT, UINT) { return IDOK; }
int AfxMessageBox(UINT, UINT, UINT) { return IDOK; }
DWORD GetTickCount() {
  return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}
