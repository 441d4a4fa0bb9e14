// The form view's tip window is the one both programs share; the user
// program has called it CViewToolTip.
#pragma once

#include "commonui/TipWnd.h"

using CViewToolTip = CTipWnd;
