// CWizPgSummary: the rules wizard's page for the rule's description before Finish.
#pragma once

#include "ui/PropertyPage.h"

namespace vyr {

class CRulesWizard;

class CWizPgSummary : public CPropertyPage {
  DECLARE_DYNCREATE(CWizPgSummary)
public:
  CWizPgSummary();
  ~CWizPgSummary() override;

  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

  CString m_strSummary;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  CRulesWizard* Wizard() const;
};

}  // namespace vyr
