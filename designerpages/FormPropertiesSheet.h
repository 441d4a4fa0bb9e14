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
// What the sheet changes in a form shown in edit mode is one undo step:
// the panel, the rules a refreshed table renumbered, the controls whose
// bindings followed their tables. Run inside another edit (a control's
// sheet opens it from its column page), that edit's step takes it.
BOOL EditFormProperties(CVyrDoc& doc, CWnd* pParent = nullptr);

}  // namespace vyr
