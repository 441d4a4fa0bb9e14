// ShellExecute: a program is started with its parameters; anything else
// (documents, addresses) goes to the installed opener.
#include "win32/Shell.h"

#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

#include "win32/Win32.h"

namespace {

std::mutex g_openerMutex;
ShellOpener g_opener;

// A program file, not a document that merely has its execute bit set.
bool IsProgram(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[4] = {};
  in.read(head, sizeof head);
  return (in.gcount() == 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0) || (in.gcount() >= 2 && head[0] == '#' && head[1] == '!');
}

INT_PTR StartProgram(const std::string& program, LPCSTR lpParameters, LPCSTR lpDirectory) {
  std::string line = "\"" + program + "\"";
  if (lpParameters && *lpParameters) line += std::string(" ") + lpParameters;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE,
                      nullptr, lpDirectory && *lpDirectory ? lpDirectory : nullptr, &si, &pi)) {
    switch (GetLastError()) {
      case ERROR_FILE_NOT_FOUND: return SE_ERR_FNF;
      case ERROR_PATH_NOT_FOUND: return SE_ERR_PNF;
      case ERROR_BAD_FORMAT: return ERROR_BAD_FORMAT;
      case ERROR_NOT_ENOUGH_MEMORY: return SE_ERR_OOM;
      default: return SE_ERR_ACCESSDENIED;
    }
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 42;
}

}  // namespace

void SetShellOpener(ShellOpener opener) {
  std::lock_guard<std::mutex> lock(g_openerMutex);
  g_opener = std::move(opener);
}

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd) {
  bool open = !lpOperation || !*lpOperation || std::strcmp(lpOperation, "open") == 0;
  if (open && lpFile && *lpFile) {
    std::string file = lpFile, program;
    if (lpDirectory && *lpDirectory && file[0] != '/') program = FindProgram(std::string(lpDirectory) + "/" + file);
    if (program.empty()) program = FindProgram(file);
    if (!program.empty() && IsProgram(program))
      return reinterpret_cast<HINSTANCE>(StartProgram(program, lpParameters, lpDirectory));
  }
  ShellOpener opener;
  {
    std::lock_guard<std::mutex> lock(g_openerMutex);
    opener = g_opener;
  }
  INT_PTR result = SE_ERR_NOASSOC;
  if (opener) result = opener(hwnd, lpOperation, lpFile, lpParameters, lpDirectory, nShowCmd);
  return reinterpret_cast<HINSTANCE>(result);
}
