// IRuleOwner: what a validation rule needs of the form that holds it: the
// form's panel (tables, identifier quote, bound package) and the view its
// controls live in. The form document of each program implements it and
// hands itself to the rule tree with CRuleItem::SetOwner after loading.
#pragma once

class CPanelAttributes;
class IRuleView;

class IRuleOwner {
public:
  virtual ~IRuleOwner() = default;
  // The form's panel record; null while the form has none.
  virtual CPanelAttributes* GetPanel() = 0;
  // The view that shows the form's controls; null when there is none.
  virtual IRuleView* GetRuleView() = 0;
};
