// Test-only: the framework's message box is not in the afx library yet;
// exceptions reference it. Remove once afx provides AfxMessageBox.
#include "afx/MsgBox.h"
#include "win32/Win32.h"

int AfxMessageBox(const char*, UINT, UINT) { return IDOK; }
int AfxMessageBox(UINT, UINT, UINT) { return IDOK; }
