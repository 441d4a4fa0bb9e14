#include "serverops/PackageDlg.h"

namespace vyr {

CPackageDlg::CPackageDlg(CWnd* pParent) : CDialog(UINT(151), pParent) {}

BOOL CPackageDlg::Validate() { return TRUE; }

void CPackageDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

}  // namespace vyr
