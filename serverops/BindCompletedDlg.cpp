#include "serverops/BindCompletedDlg.h"

namespace vyr {

CBindCompletedDlg::CBindCompletedDlg(CWnd* pParent) : CDialog(UINT(152), pParent) {}

void CBindCompletedDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

}  // namespace vyr
