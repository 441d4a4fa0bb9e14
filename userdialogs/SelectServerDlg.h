// CSelectServerDlg: asks for another database server when the one a form
// names cannot be used. It lists the servers the database component knows
// (sorted, the first selected) and, on OK, remembers the chosen one as the
// user's default server. The servers come from the program host.
#pragma once

#include "commonui/ServerDialogLogic.h"
#include "ui/Dialog.h"
#include "ui/ListBox.h"

// Template and control ids.
enum : UINT {
  IDD_SELECT_SERVER = 127,
  IDC_SELECT_SERVER_LIST = 10105,
};

class CSelectServerDlg : public CDialog {
public:
  explicit CSelectServerDlg(CWnd* pParent = nullptr);
  ~CSelectServerDlg() override;
  CSelectServerDlg(const CSelectServerDlg&) = delete;
  CSelectServerDlg& operator=(const CSelectServerDlg&) = delete;

  // The chosen server after IDOK (empty when the list was empty).
  void GetServerName(CString& strName) const { strName = m_strServer; }

  BOOL OnInitDialog() override;
  void OnOK() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSelChange();
  afx_msg void OnDblClk();
  DECLARE_MESSAGE_MAP()

private:
  CListBox m_list;
  CString m_strServer;
  CServerDriverMap m_servers;
  IAServer* m_pChosen = nullptr;
};
