// Starting and running the window layer in a program: the Qt application
// object, the on-screen message boxes, and the message loop that CWinApp's
// Run hands over to (posted messages, timers, input with PreTranslateMessage
// all run inside it).
#pragma once

#include "win32/WinUser.h"

// Creates the application object when there is none yet (argc/argv must
// outlive it) and installs the on-screen message boxes.
void AfxInitWindowLayer(int& argc, char** argv);
// Runs until PostQuitMessage; returns its exit code.
int AfxRunMessageLoop();
// The desktop session asks to end (the user logs out): the main window is
// asked as WM_QUERYENDSESSION asks it, which may ask the user about what
// the program holds. FALSE when the session must not end now. The window
// layer answers the desktop's session manager with it, while the manager
// lets the program ask.
BOOL AfxQueryEndSession();

// The arguments CWinApp::ParseCommandLine reads (argv[0] is the program).
void AfxSetCommandLineArgs(int argc, char** argv);
// The program's start: the window layer, the application object's names,
// InitApplication/InitInstance, then Run; returns the exit code.
int AfxWinMain(int argc, char** argv);

// Internal hooks of the window layer (WinApp.cpp).
class CWnd;
void AfxNoteQuitMessage(int nExitCode);
// Ends AfxRunMessageLoop with the code, when it runs.
void AfxQuitMessageLoop(int nExitCode);
void AfxMainWndGone(CWnd* pWnd);
// Offers an input message to the application (or, without one, to the
// windows from the message's own up to its top-level window).
BOOL AfxPreTranslateInput(MSG* pMsg);
