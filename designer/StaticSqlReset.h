// Clearing a form's static SQL sections: a form that leaves its package
// (revert, failed bind, migration) must run dynamic SQL again.
#pragma once

class CCorvelView;
class CVyrDoc;

namespace vyr {

// Clears the static flag and section of every rule of the document and the
// package-bound state of the view's list, combo and list-control objects.
// The panel's package flag and names are the caller's to clear. pView may
// be null (a form open without a view): only the rules are cleared then.
void ResetStaticSqlSections(CVyrDoc& doc, CCorvelView* pView);

}  // namespace vyr
