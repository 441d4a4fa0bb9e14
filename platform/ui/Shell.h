// Shell calls the system makes: opening a file or address with the
// desktop's program for it (ShellExecute), the folder browser and file
// drops. ShellExecute's result follows Win32: above 32 on success.
#pragma once

#include "win32/WinUser.h"
#include "win32/Shell.h"

// Installs ShellExecute's opener of the window layer: it resolves the file
// and hands the path or address to `opener`, the desktop's opener when null
// (tests pass their own to see what would be opened; return false for "no
// program for this file"). AfxInitWindowLayer installs the desktop's.
void AfxSetShellOpener(bool (*opener)(const char* utf8PathOrUrl));

// The folder browser: an item list is a path here.
typedef struct _ITEMIDLIST_ { char path[1]; } ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef int(CALLBACK* BFFCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);
struct BROWSEINFOA {
  HWND hwndOwner; LPCITEMIDLIST pidlRoot; LPSTR pszDisplayName; LPCSTR lpszTitle; UINT ulFlags;
  BFFCALLBACK lpfn; LPARAM lParam; int iImage;
};
typedef BROWSEINFOA BROWSEINFO;
#define BIF_RETURNONLYFSDIRS 0x0001
#define BIF_DONTGOBELOWDOMAIN 0x0002
#define BIF_STATUSTEXT 0x0004
#define BIF_NEWDIALOGSTYLE 0x0040
#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_SETSTATUSTEXTA (WM_USER + 100)
#define BFFM_ENABLEOK (WM_USER + 101)
#define BFFM_SETSELECTIONA (WM_USER + 102)
#define BFFM_SETSTATUSTEXT BFFM_SETSTATUSTEXTA
#define BFFM_SETSELECTION BFFM_SETSELECTIONA
// Returns the chosen folder (free it with ILFree), or null when cancelled.
// The callback hears BFFM_INITIALIZED once the browser is up (it may send
// BFFM_SETSELECTION with a path to start there) and BFFM_SELCHANGED with
// the item of each folder selected (it may send BFFM_SETSTATUSTEXT, shown
// in the status line with BIF_STATUSTEXT). Under the modal responder the
// request's `initial` is the folder selected and `status` the status line;
// the folder answered is selected before the browser closes.
LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* lpbi);
inline constexpr auto& SHBrowseForFolder = SHBrowseForFolderA;
BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR pszPath);
inline constexpr auto& SHGetPathFromIDList = SHGetPathFromIDListA;
void ILFree(LPITEMIDLIST pidl);

// Icons of a file: index nIconIndex of the file's own icons (its type's icon
// here), large and small. Returns the number of icons filled in; with
// nIconIndex -1 and no output arrays, the number the file has.
UINT ExtractIconExA(LPCSTR lpszFile, int nIconIndex, HICON* phiconLarge, HICON* phiconSmall, UINT nIcons);
inline constexpr auto& ExtractIconEx = ExtractIconExA;
