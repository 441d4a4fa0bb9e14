// vyr::CAddTableDlg: the owner and name of a table to add to a form. DoModal
// gives IDOK with both typed, IDCANCEL, or kListResult when the user asks
// for the object list instead.
#pragma once

#include "afx/String.h"
#include "ui/Button.h"
#include "ui/Dialog.h"

namespace vyr {

class CAddTableDlg : public CDialog {
public:
  static constexpr int kListResult = 6;

  explicit CAddTableDlg(CWnd* pParent = nullptr);

  void OnOK() override;

  CButton m_btnList;
  CString m_strName;
  CString m_strOwner;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnList();
  DECLARE_MESSAGE_MAP()
};

}  // namespace vyr
