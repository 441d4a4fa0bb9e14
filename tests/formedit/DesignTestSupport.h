// Shared set-up of the design level's tests.
#pragma once

#include <gtest/gtest.h>

#include "DesignEditDriver.h"
#include "trimvel/Trimvel.h"
#include "velmora/Velmora.h"

// Objects made through operator new and not yet deleted, process-wide.
long long LiveAllocationCount();
