// CSaveToServerDlg: the owner, name and remarks under which a table form is
// stored in the server's form catalog, and whether other users may use it.
#pragma once

#include "ui/Dialog.h"

enum : UINT {
  IDD_SAVE_TO_SERVER = 125,
  IDC_SAVE_OWNER = 1001,
  IDC_SAVE_NAME = 1002,
  IDC_SAVE_REMARKS = 1003,
  IDC_SAVE_SHARE = 1004,
  IDC_SAVE_CAPTION = 1005,
};

class CSaveToServerDlg : public CDialog {
public:
  explicit CSaveToServerDlg(CWnd* pParent = nullptr) : CDialog(IDD_SAVE_TO_SERVER, pParent) {}

  CString m_strOwner;
  CString m_strName;
  CString m_strRemarks;
  BOOL m_bShare = TRUE;
  CString m_strCaption;

  BOOL OnInitDialog() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
