// The form properties sheet: the form's tables, joins, sort order and
// general settings, edited on a working copy of its panel.
#pragma once

#include "win32/WinTypes.h"

class CVyrDoc;
class CWnd;

namespace vyr {

// Runs the sheet on the form. TRUE when the form took the edited panel
// (OK, or Apply before Cancel) and is marked modified; FALSE when the form
// is as it was.
BOOL EditFormProperties(CVyrDoc& doc, CWnd* pParent = nullptr);

}  // namespace vyr
