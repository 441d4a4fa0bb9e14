// Clearing a form's static SQL sections: a form that leaves its package
// (revert, failed bind, migration) must run dynamic SQL again.
#pragma once

class CCorvelOb;
class CCorvelView;
class CVyrDoc;

namespace vyr {

// Clears the static flag and section of every rule of the document and the
// package-bound state of the view's list, combo and list-control objects.
// The panel's package flag and names are the caller's to clear. pView may
// be null (a form open without a view): only the rules are cleared then.
void ResetStaticSqlSections(CVyrDoc& doc, CCorvelView* pView);
// The package-bound state of one list, combo or list-control object (a
// pasted copy's came from the package of the form it was copied from).
void ResetStaticSqlSection(CCorvelOb* pOb);

}  // namespace vyr
