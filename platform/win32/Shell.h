// ShellExecute: starting a program with its parameters (found as
// CreateProcess finds it, the given folder first), or opening a file or
// address with the program the desktop associates with it. The latter goes
// through a replaceable opener: until the window layer installs the
// desktop's opener it opens nothing and answers SE_ERR_NOASSOC; tests
// install one that records the launch.
#pragma once

#include <functional>

#include "win32/WinTypes.h"

#ifndef SW_SHOWNORMAL
#define SW_SHOWNORMAL 1
#endif

// Results at or below 32 are errors.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_NOASSOC 31

// (owner window, verb or null, file, parameters, directory, show command)
// -> a value above 32 on success, else an error code.
using ShellOpener = std::function<INT_PTR(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)>;
// Installs the opener; an empty function restores the default.
void SetShellOpener(ShellOpener opener);

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd);
inline constexpr auto& ShellExecute = ShellExecuteA;
