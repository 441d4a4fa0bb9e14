// The decryption password dialog.
#include "grid/DecryptionPasswordDlg.h"

#include <algorithm>

#include "res/orlund/resource.h"
#include "ui/DataExchange.h"

// Asks for a password and holds it in a member string that the destructor overwrites with zeros.
void WipeSecret(CString& strSecret) {
  std::string& bytes = strSecret.str();
  // The zeros go in first because clear() only has to reset the length and may leave the old
  // characters in the buffer.
  std::fill(bytes.begin(), bytes.end(), '\0');
  bytes.clear();
}

BEGIN_MESSAGE_MAP(CDecryptionPasswordDlg, CDialog)
  ON_BN_CLICKED(IDC_DECRYPT_HIDE, OnHidePassword)
END_MESSAGE_MAP()

CDecryptionPasswordDlg::CDecryptionPasswordDlg(CWnd* pParent) : CDialog(IDD_DECRYPTION_PASSWORD, pParent) {}

CDecryptionPasswordDlg::~CDecryptionPasswordDlg() { WipeSecret(m_strPassword); }

void CDecryptionPasswordDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DECRYPT_PASSWORD, m_editPassword);
  DDX_Check(pDX, IDC_DECRYPT_HIDE, m_bHidePassword);
  DDX_Text(pDX, IDC_DECRYPT_PASSWORD, m_strPassword);
}

void CDecryptionPasswordDlg::OnHidePassword() {
  // Brings the check box state into m_bHidePassword before it is read below.
  UpdateData(TRUE);
  // A zero character makes the edit control show plain text.
  m_editPassword.SendMessage(EM_SETPASSWORDCHAR, m_bHidePassword ? WPARAM('*') : 0);
  m_editPassword.Invalidate(TRUE);
  m_editPassword.UpdateWindow();
}
