// The package dialog: name and bind options of the package to bind.
#include "serverops/PackageDlg.h"

#include "afx/MsgBox.h"
#include "res/vyr/resource.h"
#include "serverops/BndAdv.h"
#include "ui/DataExchange.h"

namespace vyr {

// Collects the collection, name, owner and bind options of a package. Both buttons go through
// Validate, which moves the controls into the members, so neither OK nor the options sheet works
// on stale or incomplete values.
BEGIN_MESSAGE_MAP(CPackageDlg, CDialog)
  ON_BN_CLICKED(IDOK, OnOKButton)
  ON_BN_CLICKED(IDC_PKG_ADVANCED, OnAdvanced)
END_MESSAGE_MAP()

CPackageDlg::CPackageDlg(CWnd* pParent) : CDialog(UINT(IDD_VYR_PACKAGE), pParent) {}

void CPackageDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_PKG_REPLACE, m_bReplace);
  DDX_Check(pDX, IDC_PKG_KEEP_GRANTS, m_bKeepGrants);
  DDX_Text(pDX, IDC_PKG_COLLECTION, m_strCollection);
  DDX_Text(pDX, IDC_PKG_NAME, m_strPackageName);
  DDX_Text(pDX, IDC_PKG_OWNER, m_strOwner);
  DDV_MaxChars(pDX, m_strOwner, 8);
}

BOOL CPackageDlg::Validate() {
  // A failed exchange, such as an owner of 9 characters, has already been reported, so no second
  // message follows.
  if (!UpdateData(TRUE)) return FALSE;
  if (m_strCollection.IsEmpty()) {
    AfxMessageBox(IDS_PKG_COLLECTION_REQUIRED);
    return FALSE;
  }
  if (m_strPackageName.IsEmpty()) {
    AfxMessageBox(IDS_PKG_NAME_REQUIRED);
    return FALSE;
  }
  return TRUE;
}

void CPackageDlg::OnOKButton() {
  if (Validate()) EndDialog(IDOK);
}

void CPackageDlg::OnAdvanced() {
  if (!Validate()) return;
  CString strCaption;
  strCaption.LoadString(IDS_PKG_BIND_OPTIONS);
  CBndAdv sheet(strCaption, nullptr, 0);
  sheet.AddPages();
  // The sheet reaches this dialog's members through the pointer, which must be set before DoModal.
  sheet.m_pPackageDlg = this;
  if (sheet.DoModal() == IDOK) UpdateData(FALSE);
}

}  // namespace vyr
