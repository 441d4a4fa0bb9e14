// Icons made from bitmaps (CreateIconIndirect): the colour bitmap shows
// where the mask bitmap is black and the icon is see-through where it is
// white, as with the system's icons.
#pragma once

#include "ui/WinGdi.h"

HICON CreateIconIndirect(ICONINFO* piconinfo);
