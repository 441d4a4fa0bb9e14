#include "designerwizards/WizPgSummary.h"

#include "res/vyr/resource.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CWizPgSummary, CPropertyPage)

CWizPgSummary::CWizPgSummary() : CPropertyPage(IDD_WIZ_SUMMARY) {}
CWizPgSummary::~CWizPgSummary() = default;

}  // namespace vyr
