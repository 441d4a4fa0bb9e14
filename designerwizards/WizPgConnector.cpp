#include "designerwizards/WizPgConnector.h"

#include "res/vyr/resource.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CWizPgConnector, CPropertyPage)

CWizPgConnector::CWizPgConnector() : CPropertyPage(IDD_WIZ_CONNECTOR) {}
CWizPgConnector::~CWizPgConnector() = default;

}  // namespace vyr
