// In-memory dialog templates: what a DIALOG/DIALOGEX resource says, as
// plain data the resource compiler can emit (static arrays of these
// structures, registered by id or name at start-up). Positions and sizes are dialog
// units of the template's font; texts are UTF-8.
#pragma once

#include "win32/WinTypes.h"

struct AFX_DLGITEM {
  LPCSTR lpszClass;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SysListView32", ... or a registered class
  UINT nID;
  LPCSTR lpszText;   // caption; may be null. SS_ICON and SS_BITMAP statics: the image's resource name ("#12" for an id)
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
  LPCSTR lpszMenu = nullptr;  // the menu bar's resource name ("#12" for an id); null: none
};

// Registers a template under its id, or under a resource name (an id by
// MAKEINTRESOURCE or "#12", or a name compared without regard to case);
// the last registration wins. The structure must outlive every dialog made
// from it.
void AfxRegisterDialogTemplate(const AFX_DLGTEMPLATE* pTemplate);
void AfxRegisterDialogTemplate(LPCSTR lpszName, const AFX_DLGTEMPLATE* pTemplate);
const AFX_DLGTEMPLATE* AfxFindDialogTemplate(UINT nID);
const AFX_DLGTEMPLATE* AfxFindDialogTemplate(LPCSTR lpszName);

// What the dialog manager measures: a font's dialog base units (average
// character width, height) and a template's size in pixels of its own font.
SIZE AfxDialogBaseUnitsOf(const LOGFONT& lf);
SIZE AfxDialogTemplateSize(const AFX_DLGTEMPLATE* pTemplate);
