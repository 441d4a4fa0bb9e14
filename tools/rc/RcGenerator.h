// Writes the C++ source that registers a compiled script's resources with
// the Win32 layer at start-up (or from a function the library calls).
#pragma once

#include <string>

#include "RcScript.h"

namespace rc {

struct GenerateOptions {
  // The string table is a table of defaults (RegisterDefaultStringTable).
  bool defaults = false;
  // Not empty: the resources register when this function (external
  // linkage, run once) is first called, instead of at start-up.
  std::string function;
};

std::string GenerateSource(const RcScript& script, const std::string& tableName, const std::string& scriptPath,
                           const GenerateOptions& options = {});

}  // namespace rc
