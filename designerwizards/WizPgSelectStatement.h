// CWizPgSelectStatement: the rules wizard's page for the SELECT statement
// whose rows are a list or text rule's values. The statement is described
// on the form's server before the page accepts it.
#pragma once

#include "ui/PropertyPage.h"

namespace vyr {

class CWizPgSelectStatement : public CPropertyPage {
  DECLARE_DYNCREATE(CWizPgSelectStatement)
public:
  CWizPgSelectStatement();
  ~CWizPgSelectStatement() override;

  CString m_strStatement;

  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

  // Describes the statement on the form's server: TRUE when the server
  // takes it. Failures have been told (missing server, no connection, the
  // server's error).
  BOOL DescribeOnServer(const CString& strStatement);

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnStatementChanged();
  afx_msg void OnTestSql();
  DECLARE_MESSAGE_MAP()

private:
  void UpdateButtons();
  // Checks the statement and writes it into the rule; FALSE keeps the page.
  BOOL ValidateAndStore();
};

}  // namespace vyr
