#include "designerpages/AttribNamePg.h"

#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CAttribNamePg, CPropertyPage)

CAttribNamePg::CAttribNamePg() : CPropertyPage(IDD_ATTRIB_NAME) { m_nameCheck.bRequired = FALSE; }
CAttribNamePg::~CAttribNamePg() = default;

void CAttribNamePg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ATTRIB_NAME, m_strName);
  DDX_Text(pDX, IDC_ATTRIB_CAPTION, m_strCaption);
}

BOOL CAttribNamePg::OnKillActive() {
  if (!CPropertyPage::OnKillActive()) return FALSE;
  return m_nameCheck.Check(*this, IDC_ATTRIB_NAME, m_strName);
}

}  // namespace vyr
