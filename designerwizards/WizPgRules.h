// CWizPgRules: the rules wizard's page for the rule type. It offers the
// types that suit the SQL type of the target control's column and makes,
// or converts, the wizard's rule object for the type chosen.
#pragma once

#include "afx/Array.h"
#include "ui/PropertyPage.h"

class CRuleOb;

namespace vyr {

class CWizPgRules : public CPropertyPage {
  DECLARE_DYNCREATE(CWizPgRules)
public:
  CWizPgRules();
  ~CWizPgRules() override;

  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

  // Fills the list and selects the rule's type (the wizard's before the
  // rule exists); sets the buttons.
  void LoadRuleTypes();
  // The types offered for the target's column, each with its caption.
  void FillRuleTypes();
  // Makes the wizard's rule of the selected type, converting the rule it
  // holds when the type differs.
  void StoreRuleType();
  // A new rule of the type for the wizard's control and connector; with an
  // old rule, its target, connector, message, actions, help and values.
  CRuleOb* CreateRuleForType(int nType, const CRuleOb* pOldRule);

  // The type of a list index and back; a type not offered is index 0.
  int TypeAt(int nIndex) const;
  int IndexOf(int nType) const;
  int GetSelectedType() const;

  // Offered types in list order.
  CWordArray m_types;

protected:
  afx_msg void OnSelChange();
  afx_msg void OnDblClk();
  DECLARE_MESSAGE_MAP()

private:
  void UpdateButtons();
};

}  // namespace vyr
