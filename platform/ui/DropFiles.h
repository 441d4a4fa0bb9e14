// Dropped files (CF_HDROP): the handle WM_DROPFILES carries and the shell
// calls that read it.
#pragma once

#include <vector>

#include "afx/String.h"
#include "win32/WinTypes.h"

UINT DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
inline constexpr auto& DragQueryFile = DragQueryFileA;
BOOL DragQueryPoint(HDROP hDrop, LPPOINT ppt);
void DragFinish(HDROP hDrop);
// A drop handle listing files (UTF-8 paths) at a client point; freed by DragFinish.
HDROP AfxCreateDrop(const std::vector<CString>& files, POINT pt);
