// CAttribAdvBtnExecCommandPg: the details of an execute-command action:
// the command line, typed or chosen with the browse button.
#pragma once

#include "ui/PropertyPage.h"

namespace vyr {

class CAttribAdvBtnExecCommandPg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribAdvBtnExecCommandPg)
public:
  CAttribAdvBtnExecCommandPg();
  ~CAttribAdvBtnExecCommandPg() override;

  CString m_strCommand;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnBrowse();
  // A command typed or browsed for is a change.
  afx_msg void OnChanged();
  DECLARE_MESSAGE_MAP()
};

}  // namespace vyr
