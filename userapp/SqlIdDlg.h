// CSqlIdDlg: View > Set CURRENT SQLID. The CURRENT SQLID for a server,
// kept for the run in the application's list and, when the user asks, in
// the registry under the component's key of the server ("SQLID", "." for
// none). A server preset before the dialog runs is the only one offered.
// What it does is the shared server dialogs' logic; the class keeps the
// user program's template.
#pragma once

#include "ui/ComboBox.h"
#include "ui/Dialog.h"
#include "ui/Edit.h"

class IProgramHost;

class CSqlIdDlg : public CDialog {
public:
  explicit CSqlIdDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // The stored SQLID of m_strServer into m_strSqlId; left unchanged when
  // the server's key does not open.
  void LoadSqlId();
  // m_strSqlId into the server's key; FALSE when the key does not exist
  // (the component makes the keys of its servers).
  BOOL SaveSqlId();

  CString m_strServer;
  CString m_strSqlId;
  int m_bRemember = 0;
  IProgramHost* m_pHost;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnServerChange();
  DECLARE_MESSAGE_MAP()

private:
  // The SQLID of m_strServer: the run's when the application has one,
  // else the stored one (remembered when it is not empty).
  void ShowSqlIdOfServer();

  CComboBox m_comboServer;
  CEdit m_editSqlId;
};
