#include "designerpages/AttribNamePg.h"

#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CAttribNamePg, CPropertyPage)

CAttribNamePg::CAttribNamePg() : CPropertyPage(IDD_ATTRIB_NAME) {}
CAttribNamePg::~CAttribNamePg() = default;

void CAttribNamePg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ATTRIB_NAME, m_strName);
  DDX_Text(pDX, IDC_ATTRIB_CAPTION, m_strCaption);
}

}  // namespace vyr
