// Opening a large object's temporary file with the application the desktop
// associates with its type (ShellExecuteA, win32/Shell.h). The checks here
// keep a file type taken from data from naming or starting a program.
#pragma once

#include "afx/String.h"
#include "win32/Shell.h"
#include "win32/Win32.h"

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
// The check every opening of a large object's file makes before its file
// takes a type and opens: a type taken from data (extension, empty for
// the file's own) names a file only when it is a plain extension (else
// message 33950 names it), and a type the desktop would run as a program
// opens only when the user agrees to message 33951, which names the file
// as it will open. FALSE when the file must not open.
BOOL ConfirmLobFileType(const CString& extension, const CString& file);
