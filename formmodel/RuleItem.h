// CRuleItem: a node of a form's validation-rule tree, a group or a rule.
// Each node knows its form (SetOwner), a one-line text, whether it is
// about a control, and checks itself for one row operation. A check may
// read the pending search texts of controls; they are cleared once the
// outermost check is over, so every rule of the tree sees the same text.
#pragma once

#include "afx/Coll.h"
#include "afx/Object.h"
#include "afx/String.h"
#include "formmodel/RuleChecker.h"

class IAConnection;
class IRuleOwner;
class IRuleView;

class CRuleItem : public CObject {
  DECLARE_DYNAMIC(CRuleItem)
public:
  // Row operations, the bits of a rule's event mask.
  enum Event { kInsert = 1, kUpdate = 2, kSelect = 4, kDelete = 8 };

  // Gives the item (and every item below it) its form.
  virtual void SetOwner(IRuleOwner* pOwner) = 0;
  // The item's one-line text (a rule's default message).
  virtual void GetText(CString& strText) const = 0;
  // TRUE when the item is about the control with this id.
  virtual BOOL AppliesTo(int nControlId) const = 0;

  // Checks the item for the row operation nEvent. Every rule that fails is
  // appended to pFailures (not owned by it; may be null); pValue, when
  // given, is cleared and receives a data-type rule's typed value.
  BOOL Check(int nEvent, IRuleView* pView, IAConnection* pConnection, CObArray* pFailures, VARIANT* pValue = nullptr);

  // Records that the check under way used the control's pending search
  // text; the outermost Check clears it when it ends.
  static void UseSearchText(IRuleView* pView, int nControlId);

protected:
  CRuleItem() = default;
  CRuleItem(const CRuleItem&) = default;
  CRuleItem& operator=(const CRuleItem&) = default;

  virtual BOOL OnCheck(const CRuleCheck& check, CObArray& failures) = 0;
};
