// Turning the database component's error objects into exceptions:
// ThrowIfKoltError, on which the wrappers' throwing accessors are built
// (their bodies live in KoltErrors.cpp). A thrown IAError* owns the error
// object; the command that catches it shows its description and deletes it.
#pragma once

#include "foundations/KoltWrappers.h"

// No pointer: returns. An error object: throws a new IAError* that takes
// over the caller's reference. Any other object: returns, the reference
// staying with the caller. OLE exceptions of the test pass through, and the
// reference then also stays with the caller.
void ThrowIfKoltError(LPDISPATCH lpDispatch);
