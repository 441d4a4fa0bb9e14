// CAttribNamePg: a control's name and caption; the command button's page
// besides its action pages, and the single page of the sheet a control
// kind without its own sheet opens.
#pragma once

#include "designerpages/ControlName.h"
#include "ui/PropertyPage.h"

namespace vyr {

class CAttribNamePg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribNamePg)
public:
  CAttribNamePg();
  ~CAttribNamePg() override;

  CString m_strName;
  CString m_strCaption;
  // Checked only where the name is kept (a command button's sheet).
  CControlNameCheck m_nameCheck;

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void DoDataExchange(CDataExchange* pDX) override;

protected:
  afx_msg void OnChanged();
  DECLARE_MESSAGE_MAP()

private:
  BOOL m_bFilling = FALSE;
};

}  // namespace vyr
