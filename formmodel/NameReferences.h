// CNameReferences: where a form names one of its controls, so that a rename
// carries to all of them: refresh triggers of lists, the control names a
// button action takes (open-form links included, steps of a multiple
// action too), the bracket references ("[Name]", "[Name:2.1]", "['Name']",
// "[-Name-]") of value sources, replacement SELECTs, SQL actions and default
// formulas ("=[Price]*2"), the form's initial action, the operands and
// SELECTs of the validation rules and their default messages. Names
// match in any letter case, as the user program finds them. The tab order
// is the order of the objects, and names none.
#pragma once

#include <vector>

#include "afx/String.h"

class CCorvelOb;
class CVyrDoc;

class CNameReferences {
public:
  struct Holders {
    std::vector<CCorvelOb*> objects;  // objects whose records name the control
    BOOL bRules = FALSE;              // the rule tree names it (default messages too)
    BOOL bPanel = FALSE;              // the form's initial action names it
  };
  // What refers to strName.
  static Holders Find(CVyrDoc& doc, const CString& strName);
  // Every reference to strOld names strNew instead.
  static void Rename(CVyrDoc& doc, const CString& strOld, const CString& strNew);
  // The bracket references of one text; TRUE when one was found (and,
  // with pNew, renamed). Brackets inside quoted literals are no references.
  static BOOL RenameInText(CString& strText, const CString& strOld, const CString* pNew);
  // TRUE when the whole text (blanks around aside) is one bracket
  // reference, with the control name it holds.
  static BOOL WholeReference(const CString& strText, CString& strName);
  // The references a store leaves out, as they name no control of the form
  // (refresh triggers, the control names of button actions and their
  // open-form links): a line per control that holds them, empty when none.
  static CString DescribeLost(const CVyrDoc& doc);
};
