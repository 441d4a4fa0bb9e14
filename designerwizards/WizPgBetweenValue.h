// CWizPgBetweenValue: the rules wizard's page for the low and high bound of
// a between rule.
#pragma once

#include "ui/PropertyPage.h"

namespace vyr {

class CWizPgBetweenValue : public CPropertyPage {
  DECLARE_DYNCREATE(CWizPgBetweenValue)
public:
  CWizPgBetweenValue();
  ~CWizPgBetweenValue() override;

  CString m_strLow;
  CString m_strHigh;
  int m_bLowSpecialRegister = FALSE;
  int m_bHighSpecialRegister = FALSE;

  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnValueChanged();
  DECLARE_MESSAGE_MAP()

private:
  void UpdateButtons();
  // Checks the bounds and writes them into the rule; FALSE keeps the page.
  // Unchecked (going Back), what was typed is written as it stands, so that
  // the page shows it again.
  BOOL ValidateAndStore(BOOL bCheck = TRUE);
};

}  // namespace vyr
