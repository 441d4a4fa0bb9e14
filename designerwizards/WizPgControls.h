// CWizPgControls: the rules wizard's page for which control of the form a new rule checks.
#pragma once

#include "ui/PropertyPage.h"

namespace vyr {

class CWizPgControls : public CPropertyPage {
  DECLARE_DYNCREATE(CWizPgControls)
public:
  CWizPgControls();
  ~CWizPgControls() override;
};

}  // namespace vyr
