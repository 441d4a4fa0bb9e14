#include "designerwizards/WizPgErrMessage.h"

#include "res/vyr/resource.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CWizPgErrMessage, CPropertyPage)

CWizPgErrMessage::CWizPgErrMessage() : CPropertyPage(IDD_WIZ_ERR_MESSAGE) {}
CWizPgErrMessage::~CWizPgErrMessage() = default;

}  // namespace vyr
