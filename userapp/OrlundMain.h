// The user program's process start-up, shared by the program and the
// start-up benchmark: hides command-line passwords from process lists,
// installs the database component's windows, the form document and the
// message boxes, then runs the framework's WinMain on the global
// application object.
#pragma once

int OrlundMain(int argc, char** argv);
