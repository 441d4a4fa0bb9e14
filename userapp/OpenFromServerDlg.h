// COpenFromServerDlg: File > Open from server. The user picks one of the
// database component's servers and types the owner and name of a form
// stored there; List... asks for the object list instead (result 6). On OK
// the owner and name are upper-cased unless quoted, and unquoted.
#pragma once

#include "commonui/ServerDialogLogic.h"
#include "ui/ComboBox.h"
#include "ui/Dialog.h"

class COpenFromServerDlg : public CDialog {
public:
  // What DoModal gives back for List....
  static constexpr int kListResult = 6;

  explicit COpenFromServerDlg(CWnd* pParent = nullptr);
  ~COpenFromServerDlg() override;
  COpenFromServerDlg(const COpenFromServerDlg&) = delete;
  COpenFromServerDlg& operator=(const COpenFromServerDlg&) = delete;

  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_strName;
  CString m_strOwner;
  CString m_strServer;
  // List... is offered (the caller can run the object list).
  BOOL m_bOfferList = TRUE;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnList();
  DECLARE_MESSAGE_MAP()

private:
  CComboBox m_comboServer;
  // The server drivers made for the combo box, in its order.
  CServerDriverList m_servers;
  char m_chQuote = '"';
};
