// How SQLite declared types map to the system's SQL type codes, with length,
// precision and scale read from the declaration. Shared by describe and the
// key catalog of the SQLite driver.
#pragma once

#include <string_view>

#include "kolt/Engine.h"

namespace kolt::drivers {

// Fills type code (not nullable), length, precision, scale, CCSID and LOB
// flags from a declared type such as "DECIMAL(7,2)" or "VARCHAR(20)".
// An empty declaration (an expression) gives VARCHAR.
void describeDeclaredType(std::string_view declared, ColumnInfo& c);

}  // namespace kolt::drivers
