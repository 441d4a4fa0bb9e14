#include "designerpages/AttribComboSrcPg.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CAttribComboSrcPg, CPropertyPage)

CAttribComboSrcPg::CAttribComboSrcPg() = default;
CAttribComboSrcPg::~CAttribComboSrcPg() = default;

BOOL CAttribComboSrcPg::DescribeStatement() { return FALSE; }
BOOL CAttribComboSrcPg::IsExplicitList() const { return FALSE; }
BOOL CAttribComboSrcPg::IsSelectStatement() const { return FALSE; }
BOOL CAttribComboSrcPg::DescribeColumn(CPropertySheet*) { return FALSE; }
BOOL CAttribComboSrcPg::OnInitDialog() { return CPropertyPage::OnInitDialog(); }
BOOL CAttribComboSrcPg::OnKillActive() { return CPropertyPage::OnKillActive(); }
BOOL CAttribComboSrcPg::OnApply() { return CPropertyPage::OnApply(); }

}  // namespace vyr
