#include "designerpages/AttribDefaultListPg.h"

namespace vyr {

IMPLEMENT_DYNAMIC(CAttribDefaultListPg, CPropertyPage)

CAttribDefaultListPg::CAttribDefaultListPg() = default;
CAttribDefaultListPg::~CAttribDefaultListPg() = default;

BOOL CAttribDefaultListPg::OnSetActive() { return CPropertyPage::OnSetActive(); }
void CAttribDefaultListPg::OnOK() { CPropertyPage::OnOK(); }

int FindStringIndex(const CStringArray& arr, const CString& strText) {
  for (INT_PTR i = 0; i < arr.GetSize(); ++i)
    if (arr[i] == strText) return int(i);
  return -1;
}

}  // namespace vyr
