// vyr::CSaveToServerDlg: owner, name, comment and sharing of the active
// form before the document stores it in its server's form catalog. OK
// writes them into the form's panel as typed and marks the form a server
// form; Cancel leaves the form as it was.
#pragma once

#include "afx/String.h"
#include "ui/Dialog.h"

namespace vyr {

class CSaveToServerDlg : public CDialog {
public:
  explicit CSaveToServerDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_strName;
  CString m_strOwner;
  CString m_strComment;
  BOOL m_bShare = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnShare();
  DECLARE_MESSAGE_MAP()
};

}  // namespace vyr
