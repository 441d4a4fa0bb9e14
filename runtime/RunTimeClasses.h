// The classes a form archive names that the user program makes its own:
// each registers under the name the developer program stores, and the
// user program registers them over the shared classes of the same names
// when it starts.
#pragma once

#include <vector>

#include "afx/Object.h"

namespace orlund {

// The run-time objects, the drawing objects and the form frames.
const std::vector<CRuntimeClass*>& RunTimeClasses();
// Makes every class above the one its name finds.
void RegisterRunTimeClasses();

}  // namespace orlund
