// vyr::COpenFromServerDlg: the server, owner and name of a form stored in a
// server's form catalog. OK returns the owner and name as the chosen server
// spells identifiers (upper-cased unless quoted, then unquoted); List...
// returns IDYES for the object list instead.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"
#include "ui/ComboBox.h"
#include "ui/Dialog.h"

namespace vyr {

class COpenFromServerDlg : public CDialog {
public:
  explicit COpenFromServerDlg(CWnd* pParent = nullptr);
  ~COpenFromServerDlg() override;
  COpenFromServerDlg(const COpenFromServerDlg&) = delete;
  COpenFromServerDlg& operator=(const COpenFromServerDlg&) = delete;

  BOOL OnInitDialog() override;
  void OnOK() override;

  CComboBox m_wndServer;
  CString m_strName;
  CString m_strOwner;
  CString m_strServer;
  // CKoltServer*, one per combo entry in the component's order, owned;
  // each entry carries its server as item data (the combo box sorts).
  CPtrArray m_arrServers;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnList();
  afx_msg void OnSelChangeServer();
  DECLARE_MESSAGE_MAP()
};

}  // namespace vyr
