// The designer's process start-up: the window hooks of the database
// component and the message boxes, then the framework's main loop.
#pragma once

int VyrMain(int argc, char** argv);
