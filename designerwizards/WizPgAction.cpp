#include "designerwizards/WizPgAction.h"

#include "res/vyr/resource.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CWizPgAction, CPropertyPage)

CWizPgAction::CWizPgAction() : CPropertyPage(IDD_WIZ_ACTION) {}
CWizPgAction::~CWizPgAction() = default;

}  // namespace vyr
