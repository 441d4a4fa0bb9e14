// The on-screen message box: installs a QMessageBox presenter behind
// MessageBoxA and AfxMessageBox (the Win32 layer's entry points), with the
// MB_ button sets, icons and default button, returning IDOK, IDYES...
#pragma once

#include "win32/WinTypes.h"

// The programs call this once at start-up; tests keep the scripted responder.
void AfxInstallMessageBoxPresenter();
// Shows one box and returns the id of the button chosen.
int AfxShowMessageBoxOnScreen(HWND hWnd, const char* text, const char* caption, UINT type);
