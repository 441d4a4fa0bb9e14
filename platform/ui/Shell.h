// Shell calls the system makes: opening a file or address with the
// desktop's program for it (ShellExecute), the folder browser and file
// drops. ShellExecute's result follows Win32: above 32 on success.
#pragma once

#include "ui/WinUser.h"

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory, INT nShowCmd);
inline constexpr auto& ShellExecute = ShellExecuteA;
// The desktop opener used by ShellExecute; tests replace it to see what
// would be opened (return false for "no program for this file").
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
#define BIF_NEWDIALOGSTYLE 0x0040
#define BFFM_INITIALIZED 1
#define BFFM_SETSELECTIONA (WM_USER + 102)
// Returns the chosen folder (free it with ILFree), or null when cancelled.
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
