// vyr::CSqlIdDlg: the CURRENT SQLID the designer sets on a server's
// connections, kept for the run in the application's list and, when asked,
// in the registry under the component's key of the server ("SQLID", "."
// for none), where the user program reads it too. A server preset before
// DoModal is the only one offered; the connection registry builds the
// object without a window only to read the remembered value (LoadSqlId).
#pragma once

#include "afx/String.h"
#include "ui/ComboBox.h"
#include "ui/Dialog.h"
#include "ui/Edit.h"
#include "ui/Static.h"

class IDesignerHost;

namespace vyr {

class CSqlIdDlg : public CDialog {
public:
  explicit CSqlIdDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // The remembered SQLID of m_strServer into m_strSqlId (empty for "." or
  // no value); left unchanged when the server's key does not open.
  void LoadSqlId();
  // m_strSqlId ("." when empty) for m_strServer when bRemember is set and
  // the server's key exists; an earlier value stays otherwise.
  void SaveSqlId(BOOL bRemember);
  // The component's servers into the combo box, and the initial choice:
  // the default server when it is listed, else the first.
  void FillServerList();

  CStatic m_wndServerLabel;
  CComboBox m_wndServer;
  CEdit m_wndSqlId;
  CString m_strSqlId;
  CString m_strServer;
  BOOL m_bRemember = 0;
  IDesignerHost* m_pApp;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSelChangeServer();
  DECLARE_MESSAGE_MAP()

private:
  // The SQLID of m_strServer: the run's when the application has one,
  // else the remembered one (the box checked when it is not empty).
  void ShowSqlIdOfServer();
};

}  // namespace vyr
