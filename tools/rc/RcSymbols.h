// The names a resource script may use without including the platform's
// headers: window, dialog and control styles, menu and accelerator flags,
// virtual keys, standard button ids and the framework's command ids, with
// their documented values.
#pragma once

#include <map>
#include <string>

namespace rc {

// Adds every built-in name to defines, leaving names the script defines
// itself alone.
void AddBuiltinSymbols(std::map<std::string, std::string>& defines);

}  // namespace rc
