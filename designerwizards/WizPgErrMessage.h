// CWizPgErrMessage: the rules wizard's page for the message shown when the rule fails, and its help reference.
#pragma once

#include "ui/PropertyPage.h"

namespace vyr {

class CWizPgErrMessage : public CPropertyPage {
  DECLARE_DYNCREATE(CWizPgErrMessage)
public:
  CWizPgErrMessage();
  ~CWizPgErrMessage() override;
};

}  // namespace vyr
