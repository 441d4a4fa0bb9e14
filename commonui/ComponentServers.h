// The servers the database component defines, in its order, for the
// dialogs that offer them.
#pragma once

#include <functional>

#include "foundations/KoltWrappers.h"

// Hands each server to fn, which may take its driver (DetachDispatch) or
// stop the walk by returning FALSE. A server that comes as an error object
// shows its description and ends the walk. FALSE when the walk ended early.
BOOL ForEachComponentServer(IAEnterprise* pRoot, const std::function<BOOL(IAServer& server)>& fn);
