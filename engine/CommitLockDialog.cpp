// The commit choice of a grid that holds a table lock.
#include "engine/CommitLockDialog.h"

#include "ui/DataExchange.h"

// Offers three ways out: Update ends the dialog with its own control id as the result, while OK
// and Cancel keep CDialog's handling.
BEGIN_MESSAGE_MAP(CCommitLockDialog, CDialog)
  ON_BN_CLICKED(IDC_COMMIT_LOCK_UPDATE, OnUpdate)
END_MESSAGE_MAP()

CCommitLockDialog::CCommitLockDialog(CWnd* pParent) : CDialog(IDD_COMMIT_LOCK, pParent) {}

void CCommitLockDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_COMMIT_LOCK_ICON, m_icon);
}

BOOL CCommitLockDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // m_icon has its window only after the base call, which runs DoDataExchange.
  m_icon.SetIcon(LoadIcon(nullptr, IDI_EXCLAMATION));
  return TRUE;
}

void CCommitLockDialog::OnUpdate() { EndDialog(IDC_COMMIT_LOCK_UPDATE); }
