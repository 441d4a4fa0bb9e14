// vyr::CStmtBndPg: the statement performance page of the bind options:
// isolation level and release, each a radio group (-1 is "unspecified").
#pragma once

#include "ui/PropertyPage.h"

namespace vyr {

class CStmtBndPg : public CPropertyPage {
  DECLARE_DYNCREATE(CStmtBndPg)
public:
  CStmtBndPg();
  ~CStmtBndPg() override;

  int m_nIsolationLevel = -1;
  int m_nRelease = -1;

protected:
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
};

}  // namespace vyr
