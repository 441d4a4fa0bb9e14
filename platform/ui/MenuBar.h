// Internal to the window layer: the menu bar of a top-level window, a Qt
// menu bar showing the top level of the window's menu. Public headers never
// include this file.
#pragma once

#include "win32/WinTypes.h"

class QMenuBar;
class QWidget;

// Makes a menu bar in parent (not the desktop's global menu) for hMenu's
// top level. Each drop-down is built from the menu again when it opens,
// after WM_INITMENUPOPUP to hWnd, so that state changes show; a chosen
// item posts WM_COMMAND to hWnd, as menu commands arrive in Win32.
QMenuBar* AfxCreateMenuBar(HMENU hMenu, HWND hWnd, QWidget* parent);
