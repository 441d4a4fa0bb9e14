// vyr::CFmtBndPg: the format page of the bind options: decimal point,
// string delimiter, date and time format, each a radio group (-1 is the
// group's "unspecified" button).
#pragma once

#include "ui/PropertyPage.h"

namespace vyr {

class CFmtBndPg : public CPropertyPage {
  DECLARE_DYNCREATE(CFmtBndPg)
public:
  CFmtBndPg();
  ~CFmtBndPg() override;

  int m_nDecimalPoint = -1;
  int m_nStringDelimiter = -1;
  int m_nDateFormat = -1;
  int m_nTimeFormat = -1;

protected:
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
};

}  // namespace vyr
