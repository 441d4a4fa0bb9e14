#include "designerpages/AttribBtnAdvMultiActsPg.h"

#include "res/vyr/resource.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CAttribBtnAdvMultiActsPg, CPropertyPage)

CAttribBtnAdvMultiActsPg::CAttribBtnAdvMultiActsPg() : CPropertyPage(IDD_ATTRIB_ADV_MULTI) {}
CAttribBtnAdvMultiActsPg::~CAttribBtnAdvMultiActsPg() = default;

void CAttribBtnAdvMultiActsPg::ShowActions(const CPtrArray&, const CStringArray&) {}
void CAttribBtnAdvMultiActsPg::TakeActions(CStringArray&, CPtrArray&) const {}
void CAttribBtnAdvMultiActsPg::DeleteAdded() {}
void CAttribBtnAdvMultiActsPg::DeleteRemoved() {}
BOOL CAttribBtnAdvMultiActsPg::OnInitDialog() { return CPropertyPage::OnInitDialog(); }
void CAttribBtnAdvMultiActsPg::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }

}  // namespace vyr
