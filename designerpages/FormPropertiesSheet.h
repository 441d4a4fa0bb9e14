// The form properties sheet: the form's tables, joins, sort order and
// general settings, edited on a working copy of its panel.
#pragma once

#include "win32/WinTypes.h"

class CVyrDoc;
class CWnd;

namespace vyr {

// Runs the sheet on the form; TRUE after OK (the form then holds the
// edited panel and is marked modified), FALSE after Cancel.
BOOL EditFormProperties(CVyrDoc& doc, CWnd* pParent = nullptr);

}  // namespace vyr
