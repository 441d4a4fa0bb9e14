#include "designerpages/AttribAdvBtnPg.h"

#include "designerpages/AttribBtnAdvLaunchLOBPg.h"
#include "designerpages/AttribBtnAdvMultiActsPg.h"
#include "designerpages/AttribBtnAdvOpenFormPg.h"
#include "res/vyr/resource.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CAttribAdvBtnPg, CPropertyPage)

CAttribAdvBtnPg::CAttribAdvBtnPg() : CPropertyPage(IDD_ATTRIB_ADV_BTN) {}
CAttribAdvBtnPg::~CAttribAdvBtnPg() = default;

void CAttribAdvBtnPg::InitChildPageMap() {}
BOOL CAttribAdvBtnPg::HasActionDetails(CPropertySheet*) { return FALSE; }
void CAttribAdvBtnPg::DeleteAddedSubActions() {}
void CAttribAdvBtnPg::DeleteRemovedSubActions() {}
void CAttribAdvBtnPg::FillControlList(CListBox&, const CStringArray*, const CStringArray*, BOOL) const {}
CVyrDoc* CAttribAdvBtnPg::Doc() const { return m_pDoc; }
BOOL CAttribAdvBtnPg::OnInitDialog() { return CPropertyPage::OnInitDialog(); }
BOOL CAttribAdvBtnPg::OnSetActive() { return CPropertyPage::OnSetActive(); }
BOOL CAttribAdvBtnPg::OnKillActive() { return CPropertyPage::OnKillActive(); }
void CAttribAdvBtnPg::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }

}  // namespace vyr
