// vyr::CWizServerPg: the form wizard's first page: the server of the new
// form, from the servers the database component knows. Leaving it connects
// the registry's connection to the chosen server.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"
#include "ui/ListBox.h"
#include "ui/PropertyPage.h"

namespace vyr {

class CWizServerPg : public CPropertyPage {
  DECLARE_DYNCREATE(CWizServerPg)
public:
  CWizServerPg();
  ~CWizServerPg() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;

  // The selected entry becomes the chosen server.
  void CommitServer();

  CListBox m_list;
  CPtrArray m_arrServers;  // CKoltServer*, owned
  CString m_strServer;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSelChange();
  afx_msg void OnDblClk();
  DECLARE_MESSAGE_MAP()
};

}  // namespace vyr
