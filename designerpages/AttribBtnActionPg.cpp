#include "designerpages/AttribBtnActionPg.h"

#include "res/vyr/resource.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CAttribBtnActionPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribBtnActionPg, CPropertyPage)
  ON_LBN_SELCHANGE(IDC_ATTRIB_ACTION_LIST, OnSelChangeList)
END_MESSAGE_MAP()

CAttribBtnActionPg::CAttribBtnActionPg() : CPropertyPage(IDD_ATTRIB_BTN_ACTION) {}
CAttribBtnActionPg::~CAttribBtnActionPg() = default;

BOOL CAttribBtnActionPg::OnInitDialog() { return CPropertyPage::OnInitDialog(); }
BOOL CAttribBtnActionPg::OnSetActive() { return CPropertyPage::OnSetActive(); }
void CAttribBtnActionPg::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }
void CAttribBtnActionPg::OnSelChangeList() {}

}  // namespace vyr
