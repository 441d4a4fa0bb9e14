// CWizPgValueOptions: the rules wizard's page for where a list or text
// rule's values come from: a written list, a SELECT statement or (list
// rules of a bound control) the column's existing values.
#pragma once

#include "ui/PropertyPage.h"

namespace vyr {

class CWizPgValueOptions : public CPropertyPage {
  DECLARE_DYNCREATE(CWizPgValueOptions)
public:
  CWizPgValueOptions();
  ~CWizPgValueOptions() override;

  // 0 value list, 1 SELECT statement, 2 the column's existing values.
  int m_nChoice = 0;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnChoice();
  DECLARE_MESSAGE_MAP()

private:
  void UpdateButtons();
  void Store();
  // The third choice's caption as the template has it, with %1.
  CString m_strColumnCaption;
};

}  // namespace vyr
