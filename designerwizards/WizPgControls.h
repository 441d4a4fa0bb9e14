// CWizPgControls: the rules wizard's page for which control of the form a new rule checks.
#pragma once

#include "ui/ListBox.h"
#include "ui/PropertyPage.h"

namespace vyr {

class CRulesWizard;

class CWizPgControls : public CPropertyPage {
  DECLARE_DYNCREATE(CWizPgControls)
public:
  CWizPgControls();
  ~CWizPgControls() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

  // The form's data controls but check boxes, by name; item data: the
  // control id.
  CListBox m_wndControls;
  // The control chosen (0: none).
  int m_nControlId = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnDblClkControls();
  DECLARE_MESSAGE_MAP()

  CRulesWizard* Wizard() const;
  BOOL IsFirstPage() const;
};

}  // namespace vyr
