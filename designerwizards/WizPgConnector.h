// CWizPgConnector: the rules wizard's page for how a new rule combines with the rule selected in the rules dialog (AND or OR).
#pragma once

#include "ui/PropertyPage.h"

namespace vyr {

class CRulesWizard;

class CWizPgConnector : public CPropertyPage {
  DECLARE_DYNCREATE(CWizPgConnector)
public:
  CWizPgConnector();
  ~CWizPgConnector() override;

  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

  // The radio group's value: 0 AND, 1 OR.
  int m_nConnector = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  CRulesWizard* Wizard() const;
};

}  // namespace vyr
