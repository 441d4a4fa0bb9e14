#include "designerpages/AttribFormatPg.h"

#include "res/vyr/resource.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CAttribFormatPg, CPropertyPage)

CAttribFormatPg::CAttribFormatPg() : CPropertyPage(IDD_ATTRIB_FORMAT) {}
CAttribFormatPg::~CAttribFormatPg() = default;

void CAttribFormatPg::SetColumnTypeFromSource(CPropertySheet*) {}
BOOL CAttribFormatPg::OnInitDialog() { return CPropertyPage::OnInitDialog(); }
BOOL CAttribFormatPg::OnSetActive() { return CPropertyPage::OnSetActive(); }
void CAttribFormatPg::OnOK() { CPropertyPage::OnOK(); }
void CAttribFormatPg::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }

}  // namespace vyr
