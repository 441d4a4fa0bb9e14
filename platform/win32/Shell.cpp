// ShellExecute over the installed opener.
#include "win32/Shell.h"

#include <mutex>

namespace {

std::mutex g_openerMutex;
ShellOpener g_opener;

}  // namespace

void SetShellOpener(ShellOpener opener) {
  std::lock_guard<std::mutex> lock(g_openerMutex);
  g_opener = std::move(opener);
}

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd) {
  ShellOpener opener;
  {
    std::lock_guard<std::mutex> lock(g_openerMutex);
    opener = g_opener;
  }
  INT_PTR result = SE_ERR_NOASSOC;
  if (opener) result = opener(hwnd, lpOperation, lpFile, lpParameters, lpDirectory, nShowCmd);
  return reinterpret_cast<HINSTANCE>(result);
}
