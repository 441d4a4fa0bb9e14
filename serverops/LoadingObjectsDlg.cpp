// The loading-objects progress window.
#include "serverops/LoadingObjectsDlg.h"

#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

// Shows a progress bar; the base OnInitDialog runs the exchange that binds m_wndProgress, so the
// range and the step can be set only after it.
CLoadingObjectsDlg::CLoadingObjectsDlg(CWnd* pParent) : CDialog(IDD_VYR_LOADING_OBJECTS, pParent) {}

void CLoadingObjectsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VYR_LOADING_PROGRESS, m_wndProgress);
}

BOOL CLoadingObjectsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_wndProgress.SetRange32(0, kRange);
  m_wndProgress.SetStep(kStep);
  return TRUE;
}

}  // namespace vyr
