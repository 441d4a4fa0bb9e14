// Opening a large object's temporary file with the application the desktop
// associates with its type. ShellExecuteA goes through a replaceable
// opener: until the window layer installs the desktop's opener it opens
// nothing and answers SE_ERR_NOASSOC, and tests install one that records
// the launch. The checks here keep a file type taken from data from naming
// or starting a program.
#pragma once

#include <functional>

#include "afx/String.h"
#include "win32/Win32.h"

#ifndef SW_SHOWNORMAL
#define SW_SHOWNORMAL 1
#endif
// Results of ShellExecuteA at or below 32 are errors.
#ifndef SE_ERR_FNF
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_NOASSOC 31
#endif

// The opener: (owner window, verb or null, file, parameters, directory,
// show command) -> a value above 32 on success, else an error code.
using ShellOpener = std::function<INT_PTR(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)>;
// Installs the opener; an empty function restores the default.
void SetShellOpener(ShellOpener opener);

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd);

// A file extension fit to name a file: 1 to 16 ASCII letters and digits,
// without the dot.
BOOL IsValidLobExtension(const CString& extension);
// TRUE for file types the desktop would run as a program or script rather
// than open as a document (compared without regard to case).
BOOL IsExecutableFileType(const CString& extension);
// The extension of the last component of path (after its last dot), empty
// when it has none.
CString GetPathExtension(const CString& path);
// path with its extension (if any) replaced by "." + extension.
CString ReplacePathExtension(const CString& path, const CString& extension);
// The text for a launch error code.
CString GetShellErrorText(INT_PTR code);
