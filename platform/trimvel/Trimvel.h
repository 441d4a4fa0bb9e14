// Start-up of the form-object library: registers its classes for dynamic
// creation (call after PlxInitModule).
#pragma once

#include "win32/WinTypes.h"

BOOL WqnInitModule();
