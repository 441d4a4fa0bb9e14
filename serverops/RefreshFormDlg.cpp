// The refresh-form question.
#include "serverops/RefreshFormDlg.h"

#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

// Shows the text in m_strChanges through the data exchange and leaves both buttons to the base
// class's handling.
CRefreshFormDlg::CRefreshFormDlg(CWnd* pParent) : CDialog(IDD_VYR_REFRESH_FORM, pParent) {}

void CRefreshFormDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_VYR_REFRESH_CHANGES, m_strChanges);
}

}  // namespace vyr
