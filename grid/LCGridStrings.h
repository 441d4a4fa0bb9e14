// What the grid control's files share beyond the window class: its
// message and status strings and the registered find/replace message.
#pragma once

#include "afx/String.h"
#include "ui/WinGdi.h"
#include "res/orlund/resource.h"

// The number of the registered "commdlg_FindReplace" message (set when
// the first grid is made).
extern UINT g_nFindReplaceMsg;

// A string of the program's table.
inline CString GridString(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

// The face of the system's message font ("MS Sans Serif" when it cannot be
// read) into a LOGFONT.
void GridMessageFontFace(LOGFONT& lf);

// Registers a window class of the grid once; a failure throws the
// framework's resource exception.
void GridRegisterClass(LPCSTR lpszName, UINT nStyle, HBRUSH hBackground);
