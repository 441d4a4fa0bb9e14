// AfxMessageBox: the framework's message box with the application's title,
// by text or by string-table id. Implemented in MsgBox.cpp.
#pragma once

#include "win32/WinTypes.h"

int AfxMessageBox(const char* lpszText, UINT nType = 0, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = 0, UINT nIDHelp = (UINT)-1);

// The icon a box of this kind shows when the caller named none: a notice
// (OK, OK/Cancel) the exclamation mark, a question (Yes/No) the question
// mark; an icon the caller chose stays.
UINT AfxDefaultMessageBoxIcon(UINT nType);
