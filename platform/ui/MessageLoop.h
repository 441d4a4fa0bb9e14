// Starting and running the window layer in a program: the Qt application
// object, the on-screen message boxes, and the message loop that CWinApp's
// Run hands over to (posted messages, timers, input with PreTranslateMessage
// all run inside it).
#pragma once

#include "win32/WinTypes.h"

// Creates the application object when there is none yet (argc/argv must
// outlive it) and installs the on-screen message boxes.
void AfxInitWindowLayer(int& argc, char** argv);
// Runs until PostQuitMessage; returns its exit code.
int AfxRunMessageLoop();
