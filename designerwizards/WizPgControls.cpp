#include "designerwizards/WizPgControls.h"

#include "res/vyr/resource.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CWizPgControls, CPropertyPage)

CWizPgControls::CWizPgControls() : CPropertyPage(IDD_WIZ_CONTROLS) {}
CWizPgControls::~CWizPgControls() = default;

}  // namespace vyr
