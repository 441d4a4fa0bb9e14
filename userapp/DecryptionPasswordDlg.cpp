// The decryption password dialog.
#include "userapp/DecryptionPasswordDlg.h"

#include <algorithm>

#include "ui/DataExchange.h"
#include "userapp/ViewCommandIds.h"

void WipeSecret(CString& strSecret) {
  std::string& bytes = strSecret.str();
  std::fill(bytes.begin(), bytes.end(), '\0');
  bytes.clear();
}

BEGIN_MESSAGE_MAP(CDecryptionPasswordDlg, CDialog)
  ON_BN_CLICKED(viewids::kDecryptHide, OnHidePassword)
END_MESSAGE_MAP()

CDecryptionPasswordDlg::CDecryptionPasswordDlg(CWnd* pParent) : CDialog(viewids::kDecryptionPasswordDlg, pParent) {}

CDecryptionPasswordDlg::~CDecryptionPasswordDlg() { WipeSecret(m_strPassword); }

void CDecryptionPasswordDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, viewids::kDecryptPassword, m_editPassword);
  DDX_Check(pDX, viewids::kDecryptHide, m_bHidePassword);
  DDX_Text(pDX, viewids::kDecryptPassword, m_strPassword);
}

void CDecryptionPasswordDlg::OnHidePassword() {
  UpdateData(TRUE);
  m_editPassword.SendMessage(EM_SETPASSWORDCHAR, m_bHidePassword ? WPARAM('*') : 0);
  m_editPassword.Invalidate(TRUE);
  m_editPassword.UpdateWindow();
}
