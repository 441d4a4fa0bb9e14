// vyr::CSelectServerDlg: the developer picks the server of a form that has
// none, or whose server is no longer defined. OK looks the chosen name up
// anew and remembers it as the default server.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"
#include "ui/Dialog.h"
#include "ui/ListBox.h"

class CKoltServer;

namespace vyr {

class CSelectServerDlg : public CDialog {
public:
  explicit CSelectServerDlg(CWnd* pParent = nullptr);
  ~CSelectServerDlg() override;
  CSelectServerDlg(const CSelectServerDlg&) = delete;
  CSelectServerDlg& operator=(const CSelectServerDlg&) = delete;

  // Why a server must be chosen, shown as soon as the dialog is up.
  void SetMessage(LPCTSTR lpszMessage) { m_strMessage = lpszMessage; }
  // The server looked up with OK, handed to the caller, who deletes it;
  // null when the name is no longer known (or it was taken already).
  CKoltServer* GetServer();

  BOOL OnInitDialog() override;
  void OnOK() override;

  CListBox m_wndServers;
  // Preset by a caller, the entry selected at the start; after OK the
  // entry chosen.
  CString m_strServer;
  // CKoltServer*, one per listed name in the component's order, owned.
  CPtrArray m_arrServers;
  // Owned until GetServer hands it over.
  CKoltServer* m_pServer = nullptr;
  CString m_strMessage;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSelChangeServers();
  afx_msg void OnDblClkServers();
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  DECLARE_MESSAGE_MAP()
};

}  // namespace vyr
