// vyr::CSaveToServerDlg: owner, name, comment and sharing of the active
// form before the document stores it in its server's form catalog. It
// opens with the form's own and hands back what was typed; the form takes
// them only once it is stored under them, so that a store refused or
// failed leaves it as it was.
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
