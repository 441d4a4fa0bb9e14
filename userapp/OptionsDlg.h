// COptionsDlg: View > Options. The display and entry texts of NULL and
// default values, the confirmations before rows change, the default folder
// of forms, and the database component's own configuration (Advanced...).
// The dialog reads the options from the profile and writes them back
// itself on OK; the application then re-reads them.
#pragma once

#include "ui/Dialog.h"

class COptionsDlg : public CDialog {
public:
  explicit COptionsDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_strDisplayNull;
  CString m_strEnterNull;
  CString m_strEnterDefault;
  int m_bConfirmDelete = 1;
  int m_bConfirmUpdate = 1;
  int m_bConfirmInsert = 1;
  CString m_strFormPath;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnAdvanced();
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()
};

// The folder path with the path separator appended unless it ends in one.
CString WithTrailingSeparator(const CString& strPath);
