// Handlers for the window resources of a script: DIALOG and DIALOGEX
// templates, MENU and MENUEX, ACCELERATORS, and the BITMAP, ICON and CURSOR
// files (read relative to the script that names them).
#pragma once

#include "RcParser.h"

namespace rc {

void RegisterWindowResources(RcParser& parser, RcScript& script);

}  // namespace rc
