// The form properties sheet: the form's tables, joins, sort order and
// general settings, edited on a working copy of its panel.
#pragma once

#include "win32/WinTypes.h"

class CVyrDoc;
class CWnd;

namespace vyr {

// Runs the sheet on the form. TRUE after OK, or after Cancel when an Apply
// had changed the form's panel: the form is then marked modified. FALSE
// when the form is as it was.
BOOL EditFormProperties(CVyrDoc& doc, CWnd* pParent = nullptr);

}  // namespace vyr
