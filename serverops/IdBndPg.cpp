// The identification page of the bind options.
#include "serverops/IdBndPg.h"

#include "res/vyr/resource.h"
#include "serverops/BndAdv.h"
#include "serverops/PackageDlg.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CIdBndPg, CPropertyPage)

CIdBndPg::CIdBndPg() : CPropertyPage(IDD_VYR_BND_ID) {}

CIdBndPg::~CIdBndPg() = default;

void CIdBndPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_BNDID_COLLECTION, m_strCollection);
  DDX_Text(pDX, IDC_BNDID_OWNER, m_strOwner);
  DDX_Check(pDX, IDC_BNDID_REPLACE, m_bReplace);
  DDX_Check(pDX, IDC_BNDID_KEEP_GRANTS, m_bKeepGrants);
}

BOOL CIdBndPg::OnInitDialog() {
  // The package dialog's values as they stand now, not the defaults.
  if (auto* pSheet = dynamic_cast<CBndAdv*>(GetParent()); pSheet && pSheet->m_pPackageDlg) {
    const CPackageDlg& dlg = *pSheet->m_pPackageDlg;
    m_strCollection = dlg.m_strCollection;
    m_strOwner = dlg.m_strOwner;
    m_bKeepGrants = dlg.m_bKeepGrants;
    m_bReplace = dlg.m_bReplace;
  }
  return CPropertyPage::OnInitDialog();
}

}  // namespace vyr
