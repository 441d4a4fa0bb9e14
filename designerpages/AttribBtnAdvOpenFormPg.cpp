#include "designerpages/AttribBtnAdvOpenFormPg.h"

#include "res/vyr/resource.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CAttribBtnAdvOpenFormPg, CPropertyPage)

CAttribBtnAdvOpenFormPg::CAttribBtnAdvOpenFormPg() : CPropertyPage(IDD_ATTRIB_ADV_OPEN_FORM) {}
CAttribBtnAdvOpenFormPg::~CAttribBtnAdvOpenFormPg() = default;

void CAttribBtnAdvOpenFormPg::ShowAction() {}
BOOL CAttribBtnAdvOpenFormPg::OnInitDialog() { return CPropertyPage::OnInitDialog(); }
void CAttribBtnAdvOpenFormPg::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }

}  // namespace vyr
