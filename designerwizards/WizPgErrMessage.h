// CWizPgErrMessage: the rules wizard's page for the message shown when the rule fails, and its help reference.
#pragma once

#include "ui/PropertyPage.h"

namespace vyr {

class CRulesWizard;

class CWizPgErrMessage : public CPropertyPage {
  DECLARE_DYNCREATE(CWizPgErrMessage)
public:
  CWizPgErrMessage();
  ~CWizPgErrMessage() override;

  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

  CString m_strMessage;
  CString m_strHelpFile;
  CString m_strHelpContext;  // decimal, empty for none

  // Reads a help context: empty is 0; otherwise an unsigned decimal number
  // filling the whole text. FALSE for anything else.
  static BOOL ParseHelpContext(const CString& strText, unsigned long& nValue);

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  CRulesWizard* Wizard() const;
  // Writes the fields into the rule; checked, a bad help context keeps the
  // page, unchecked (going Back) it alone is left as it was.
  BOOL Store(BOOL bCheck = TRUE);
};

}  // namespace vyr
