#include "designerpages/AttribColumnPg.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CAttribColumnPg, CPropertyPage)

CAttribColumnPg::CAttribColumnPg() = default;
CAttribColumnPg::~CAttribColumnPg() = default;

void CAttribColumnPg::ValidateColumnIndexes() {}
BOOL CAttribColumnPg::OnInitDialog() { return CPropertyPage::OnInitDialog(); }
BOOL CAttribColumnPg::OnKillActive() { return CPropertyPage::OnKillActive(); }
void CAttribColumnPg::OnOK() { CPropertyPage::OnOK(); }

}  // namespace vyr
