// Start-up of the form-view library and the settings it shares with the
// programs. PlxInitModule registers the library's classes for dynamic
// creation, loads its resources and fixes the mode once: the designer edits
// forms (design mode), the user program runs them (run mode).
#pragma once

#include "ui/Rect.h"
#include "win32/WinTypes.h"

struct PLX_STATIC_DATA {
  CPoint ptObjectBar{100, 100};  // the object bar's position
  int nObjectBarSide = 0;        // 0 floating, else the docking side
  BOOL bObjectBarVisible = TRUE;
  BOOL bDesignMode = FALSE;
};

BOOL PlxInitModule(BOOL bDesignMode);
// The shared settings (never null).
PLX_STATIC_DATA* PlxGetStaticData();
inline BOOL PlxIsDesignMode() { return PlxGetStaticData()->bDesignMode; }
