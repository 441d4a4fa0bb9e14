// CWizPgSummary: the rules wizard's page for the rule's description before Finish.
#pragma once

#include "ui/PropertyPage.h"

namespace vyr {

class CWizPgSummary : public CPropertyPage {
  DECLARE_DYNCREATE(CWizPgSummary)
public:
  CWizPgSummary();
  ~CWizPgSummary() override;
};

}  // namespace vyr
