// All of the framework's collections.
#pragma once

#include "afx/Array.h"
#include "afx/List.h"
#include "afx/Map.h"
