// ShellExecute: starting a program with its parameters (found as
// CreateProcess finds it, the given folder first), or opening a file or
// address with the program the desktop associates with it. The latter goes
// through a replaceable opener: until the window layer installs the
// desktop's opener it opens nothing and answers SE_ERR_NOASSOC; tests
// install one that records the launch.
#pragma once

#include <functional>
#include <string>
#include <string_view>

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

// A value as the text of one argument, as a command line is split into a
// started program's arguments (blanks end an argument outside double quotes;
// a quote after a backslash, and backslashes before a quote, count as
// written): wrapped in quotes when it stands outside them and holds a blank,
// a tab or a quote, or is empty; each quote escaped, and each backslash
// doubled where a quote follows it. inQuotes: the value stands within the
// text's own quotes; quoteFollows: one of them closes right after it.
std::string CommandLineArgument(std::string_view value, bool inQuotes = false, bool quoteFollows = false);
