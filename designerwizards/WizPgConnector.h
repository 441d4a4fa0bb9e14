// CWizPgConnector: the rules wizard's page for how a new rule combines with the rule selected in the rules dialog (AND or OR).
#pragma once

#include "ui/PropertyPage.h"

namespace vyr {

class CWizPgConnector : public CPropertyPage {
  DECLARE_DYNCREATE(CWizPgConnector)
public:
  CWizPgConnector();
  ~CWizPgConnector() override;
};

}  // namespace vyr
