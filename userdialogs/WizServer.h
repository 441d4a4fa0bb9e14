// CWizServer: the edit-table wizard's first step: the server on which the
// table lies, from the servers the database component knows.
#pragma once

#include "afx/Array.h"
#include "ui/ListBox.h"
#include "ui/PropertyPage.h"

// Template and control ids.
enum : UINT {
  IDD_WIZ_SERVER = 180,
  IDC_WIZ_SERVER_LIST = 10156,
};

class CWizServer : public CPropertyPage {
  DECLARE_DYNCREATE(CWizServer)
public:
  CWizServer();
  ~CWizServer() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  void UpdateWizardButtons();

  CListBox m_listServers;
  CPtrArray m_servers;  // IAServer*, owned
  CString m_strChosenServer;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSelChange();
  afx_msg void OnDblClk();
  DECLARE_MESSAGE_MAP()

private:
  BOOL MoveOn();
};
