// CAttribDefaultListPg: the values a list control shows when the statement
// behind it returns no rows, one per result column of its value source.
#pragma once

#include "afx/Array.h"
#include "ui/PropertyPage.h"

namespace vyr {

class CAttribDefaultListPg : public CPropertyPage {
  DECLARE_DYNAMIC(CAttribDefaultListPg)
public:
  CAttribDefaultListPg();
  ~CAttribDefaultListPg() override;

  CString m_strHint;
  CStringArray m_defaults;  // one per result column, in order

  BOOL OnSetActive() override;
  void OnOK() override;
};

// The index of the first element equal to strText byte for byte; -1 when
// there is none.
int FindStringIndex(const CStringArray& arr, const CString& strText);

}  // namespace vyr
