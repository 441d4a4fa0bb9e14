// CDecryptionPasswordDlg: asks for the password that decrypts the values a
// server keeps encrypted, for View > Set decryption password and for the
// grid's columns. The characters typed show as '*' until "隱藏密碼" is
// cleared. The password lives only in this object and the edit control;
// the destructor overwrites it.
#pragma once

#include "ui/Dialog.h"
#include "ui/Edit.h"

class CDecryptionPasswordDlg : public CDialog {
public:
  explicit CDecryptionPasswordDlg(CWnd* pParent = nullptr);
  ~CDecryptionPasswordDlg() override;
  CDecryptionPasswordDlg(const CDecryptionPasswordDlg&) = delete;
  CDecryptionPasswordDlg& operator=(const CDecryptionPasswordDlg&) = delete;

  CEdit m_editPassword;
  int m_bHidePassword = TRUE;
  CString m_strPassword;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnHidePassword();
  DECLARE_MESSAGE_MAP()
};

// Overwrites the bytes of a secret before the string lets them go.
void WipeSecret(CString& strSecret);
