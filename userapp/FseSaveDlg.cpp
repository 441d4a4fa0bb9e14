// The save-to-server dialog of table forms.
#include "userapp/FseSaveDlg.h"

#include "ui/DataExchange.h"

BOOL CSaveToServerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* pCaption = GetDlgItem(IDC_SAVE_CAPTION)) pCaption->SetWindowText(m_strCaption);
  return TRUE;
}

void CSaveToServerDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SAVE_OWNER, m_strOwner);
  DDX_Text(pDX, IDC_SAVE_NAME, m_strName);
  DDX_Text(pDX, IDC_SAVE_REMARKS, m_strRemarks);
  // DDX_Check exchanges an int, so the BOOL passes through nShare: set before the call to fill the
  // box, read back after it to take the user's choice.
  int nShare = m_bShare ? 1 : 0;
  DDX_Check(pDX, IDC_SAVE_SHARE, nShare);
  m_bShare = nShare != 0;
}
