// The component's user ID and password dialog: the server it is for, the
// user ID, the password (hidden while typed) and whether the component
// should remember the password for the rest of the run.
#pragma once

#include "ui/Dialog.h"

namespace kolt {

class CKoltUserInfoDlg : public CDialog {
public:
  explicit CKoltUserInfoDlg(CWnd* pParent = nullptr);

  static const AFX_DLGTEMPLATE& Template();

  CString m_server;
  CString m_userId;
  CString m_password;
  int m_remember = 0;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
};

}  // namespace kolt
