// Writes the C++ source that registers a compiled script's resources with
// the Win32 layer at start-up.
#pragma once

#include <string>

#include "RcScript.h"

namespace rc {

std::string GenerateSource(const RcScript& script, const std::string& tableName, const std::string& scriptPath);

}  // namespace rc
