// The Add table dialog.
#include "designerpages/AddTableDlg.h"

#include "afx/MsgBox.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

// Asks for a table's owner and name: OK insists on both, while the list button takes over whatever
// was typed, even nothing, and ends the dialog with kListResult.
BEGIN_MESSAGE_MAP(CAddTableDlg, CDialog)
  ON_BN_CLICKED(IDC_VYR_ADD_TABLE_LIST, OnList)
END_MESSAGE_MAP()

CAddTableDlg::CAddTableDlg(CWnd* pParent) : CDialog(IDD_VYR_ADD_TABLE, pParent) {}

void CAddTableDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VYR_ADD_TABLE_LIST, m_btnList);
  DDX_Text(pDX, IDC_VYR_FORM_NAME, m_strName);
  DDX_Text(pDX, IDC_VYR_FORM_OWNER, m_strOwner);
}

void CAddTableDlg::OnList() {
  UpdateData(TRUE);
  EndDialog(kListResult);
}

void CAddTableDlg::OnOK() {
  UpdateData(TRUE);
  if (m_strOwner.IsEmpty() || m_strName.IsEmpty()) {
    AfxMessageBox(IDS_VYR_NEED_TABLE_NAME);
    // Returning without EndDialog keeps the dialog open with the typed text.
    return;
  }
  EndDialog(IDOK);
}

}  // namespace vyr
