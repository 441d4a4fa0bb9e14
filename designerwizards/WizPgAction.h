// CWizPgAction: the rules wizard's page for the SQL actions before which the user program checks the rule.
#pragma once

#include "ui/PropertyPage.h"

namespace vyr {

class CWizPgAction : public CPropertyPage {
  DECLARE_DYNCREATE(CWizPgAction)
public:
  CWizPgAction();
  ~CWizPgAction() override;
};

}  // namespace vyr
