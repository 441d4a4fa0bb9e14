// CWizPgSingleValue: the rules wizard's page for the one value of a
// comparison rule (greater, less...) or the length of a length rule.
#pragma once

#include "ui/PropertyPage.h"

namespace vyr {

class CWizPgSingleValue : public CPropertyPage {
  DECLARE_DYNCREATE(CWizPgSingleValue)
public:
  CWizPgSingleValue();
  ~CWizPgSingleValue() override;

  CString m_strValue;
  int m_bSpecialRegister = FALSE;

  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

  // TRUE for a text that is a decimal number from its start (leading
  // blanks and a sign allowed), nothing after it, and not negative.
  static BOOL ParseLength(const CString& strText, int& nLength);

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnValueChanged();
  DECLARE_MESSAGE_MAP()

private:
  BOOL IsLengthRule() const;
  void UpdateButtons();
  // Checks the fields and writes them into the rule; FALSE keeps the page.
  // Unchecked (going Back), what was typed is written as it stands, so that
  // the page shows it again.
  BOOL ValidateAndStore(BOOL bCheck = TRUE);
};

}  // namespace vyr
