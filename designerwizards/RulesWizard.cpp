#include "designerwizards/RulesWizard.h"

#include "designerwizards/WizPgAction.h"
#include "designerwizards/WizPgConnector.h"
#include "designerwizards/WizPgControls.h"
#include "designerwizards/WizPgErrMessage.h"
#include "designerwizards/WizPgSummary.h"
#include "res/vyr/resource.h"

namespace vyr {

IMPLEMENT_DYNAMIC(CRulesWizard, CPropertySheet)

CRulesWizard::CRulesWizard(CVyrDoc* pDoc, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(IDS_RULES_WIZARD_CAPTION, pParentWnd, iSelectPage),
      m_pDoc(pDoc),
      m_pConnector(new CWizPgConnector),
      m_pControls(new CWizPgControls),
      m_pAction(new CWizPgAction),
      m_pErrMessage(new CWizPgErrMessage),
      m_pSummary(new CWizPgSummary) {
  m_psh.dwFlags |= PSH_WIZARD;
}

CRulesWizard::~CRulesWizard() {
  delete m_pConnector;
  delete m_pControls;
  delete m_pAction;
  delete m_pErrMessage;
  delete m_pSummary;
}

void CRulesWizard::AddPages(int) {}
void CRulesWizard::GetControlName(CString& strName) const { strName.Empty(); }
UINT CRulesWizard::GetPageId(const CPropertyPage*) const { return 0; }
void CRulesWizard::SetActivePageById(UINT) {}
void CRulesWizard::SetButtons(BOOL, BOOL, BOOL, BOOL) {}
BOOL CRulesWizard::ValidateDateTimeValue(int, CString&) { return TRUE; }
BOOL CRulesWizard::OnInitDialog() { return CPropertySheet::OnInitDialog(); }

}  // namespace vyr
