// The question after a grid row was changed by another user.
#include "engine/RowConflictDialog.h"

#include "ui/DataExchange.h"

CRowConflictDialog::CRowConflictDialog(CWnd* pParent) : CDialog(IDD_ROW_CONFLICT, pParent) {}

void CRowConflictDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ROW_CONFLICT_ICON, m_icon);
}

BOOL CRowConflictDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_icon.SetIcon(LoadIcon(nullptr, IDI_QUESTION));
  return TRUE;
}

void CRowConflictDialog::OnCancel() { EndDialog(IDRETRY); }
