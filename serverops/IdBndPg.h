// vyr::CIdBndPg: the identification page of the bind options: collection,
// owner, replace and keep grants, taken from the package dialog when the
// page is first shown.
#pragma once

#include "afx/String.h"
#include "ui/PropertyPage.h"

namespace vyr {

class CIdBndPg : public CPropertyPage {
  DECLARE_DYNCREATE(CIdBndPg)
public:
  CIdBndPg();
  ~CIdBndPg() override;

  CString m_strCollection;
  CString m_strOwner;
  BOOL m_bReplace = FALSE;
  BOOL m_bKeepGrants = FALSE;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
};

}  // namespace vyr
