#include "designerpages/AttribFormatLCPg.h"

#include "res/vyr/resource.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CAttribFormatLCPg, CPropertyPage)

CAttribFormatLCPg::CAttribFormatLCPg() : CPropertyPage(IDD_ATTRIB_FORMAT_LC) {}
CAttribFormatLCPg::~CAttribFormatLCPg() = default;

void CAttribFormatLCPg::SyncWithSourcePage(CPropertySheet*) {}
BOOL CAttribFormatLCPg::OnInitDialog() { return CPropertyPage::OnInitDialog(); }
BOOL CAttribFormatLCPg::OnSetActive() { return CPropertyPage::OnSetActive(); }
void CAttribFormatLCPg::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }

}  // namespace vyr
