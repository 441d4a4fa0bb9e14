// CWizPgAction: the rules wizard's page for the SQL actions before which the user program checks the rule.
#pragma once

#include "ui/PropertyPage.h"

class CRuleOb;

namespace vyr {

class CRulesWizard;

class CWizPgAction : public CPropertyPage {
  DECLARE_DYNCREATE(CWizPgAction)
public:
  CWizPgAction();
  ~CWizPgAction() override;

  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

  BOOL m_bInsert = TRUE;
  BOOL m_bUpdate = TRUE;
  BOOL m_bSelect = TRUE;
  BOOL m_bDelete = TRUE;

  // The page the actions page goes back to, by the rule's value kind and
  // value source.
  static UINT BackTarget(const ::CRuleOb& rule);

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnActionClicked();
  DECLARE_MESSAGE_MAP()

  CRulesWizard* Wizard() const;
  void UpdateButtons();
  // Validates and stores the boxes into the rule; FALSE refuses.
  BOOL Store();
};

}  // namespace vyr
