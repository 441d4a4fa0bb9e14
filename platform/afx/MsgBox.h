// AfxMessageBox: the framework's message box with the application's title,
// by text or by string-table id. Implemented in MsgBox.cpp.
#pragma once

#include "win32/WinTypes.h"

int AfxMessageBox(const char* lpszText, UINT nType = 0, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = 0, UINT nIDHelp = (UINT)-1);
