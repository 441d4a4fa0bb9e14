// In-memory dialog templates: what a DIALOG/DIALOGEX resource says, as
// plain data the resource compiler can emit (static arrays of these
// structures, registered by id at start-up). Positions and sizes are dialog
// units of the template's font; texts are UTF-8.
#pragma once

#include "win32/WinTypes.h"

struct AFX_DLGITEM {
  LPCSTR lpszClass;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SysListView32", ... or a registered class
  UINT nID;
  LPCSTR lpszText;   // caption; may be null
  short x, y, cx, cy;
  DWORD dwStyle;     // WS_* plus the control's own styles (WS_CHILD is implied)
  DWORD dwExStyle;
};

struct AFX_DLGTEMPLATE {
  UINT nID;
  short x, y, cx, cy;
  DWORD dwStyle;
  DWORD dwExStyle;
  LPCSTR lpszCaption;
  LPCSTR lpszFontFace;  // null: the system's message font
  int nPointSize;       // with the face (DS_SETFONT)
  int nWeight;
  BOOL bItalic;
  BYTE nCharSet;
  const AFX_DLGITEM* pItems;
  int nItems;
  LPCSTR lpszClass;     // null: the standard dialog class
};

// Registers a template under its id (the last registration wins); the
// structure must outlive every dialog made from it.
void AfxRegisterDialogTemplate(const AFX_DLGTEMPLATE* pTemplate);
const AFX_DLGTEMPLATE* AfxFindDialogTemplate(UINT nID);
