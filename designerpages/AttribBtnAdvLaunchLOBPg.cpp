#include "designerpages/AttribBtnAdvLaunchLOBPg.h"

#include "res/vyr/resource.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CAttribBtnAdvLaunchLOBPg, CPropertyPage)

CAttribBtnAdvLaunchLOBPg::CAttribBtnAdvLaunchLOBPg() : CPropertyPage(IDD_ATTRIB_ADV_LAUNCH_LOB) {}
CAttribBtnAdvLaunchLOBPg::~CAttribBtnAdvLaunchLOBPg() = default;

void CAttribBtnAdvLaunchLOBPg::ShowAction() {}
BOOL CAttribBtnAdvLaunchLOBPg::OnInitDialog() { return CPropertyPage::OnInitDialog(); }
void CAttribBtnAdvLaunchLOBPg::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }

}  // namespace vyr
