/*
 * Asks for the connector of a new rule as the wizard's opening step, with Back and Finish refused.
 * The choice lives on the rule if there is one and otherwise on the wizard, and both activation
 * and Next use that same order, so a return to the page shows the last choice.
 */
#include "designerwizards/WizPgConnector.h"

#include "designerwizards/RulesWizard.h"
#include "formmodel/RuleOb.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CWizPgConnector, CPropertyPage)

CWizPgConnector::CWizPgConnector() : CPropertyPage(IDD_WIZ_CONNECTOR) {}
CWizPgConnector::~CWizPgConnector() = default;

CRulesWizard* CWizPgConnector::Wizard() const { return dynamic_cast<CRulesWizard*>(GetParent()); }

void CWizPgConnector::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_WIZCONN_AND, m_nConnector);
}

BOOL CWizPgConnector::OnSetActive() {
  if (!CPropertyPage::OnSetActive()) return FALSE;
  CRulesWizard* pWizard = Wizard();
  if (!pWizard) return TRUE;
  m_nConnector = pWizard->m_pRule ? pWizard->m_pRule->GetConnector() : pWizard->m_nConnector;
  // A radio group needs a valid button index: 1 stays OR, and any other value, such as -1, becomes
  // 0 for AND.
  m_nConnector = m_nConnector == 1 ? 1 : 0;
  UpdateData(FALSE);
  pWizard->SetButtons(FALSE, TRUE, FALSE);
  return TRUE;
}

LRESULT CWizPgConnector::OnWizardBack() { return -1; }

LRESULT CWizPgConnector::OnWizardNext() {
  if (!UpdateData(TRUE)) return -1;
  CRulesWizard* pWizard = Wizard();
  if (!pWizard) return -1;
  if (pWizard->m_pRule) pWizard->m_pRule->SetConnector(m_nConnector);
  else pWizard->m_nConnector = m_nConnector;
  return IDD_WIZ_CONTROLS;
}

// The connector is never the last step.
BOOL CWizPgConnector::OnWizardFinish() { return FALSE; }

}  // namespace vyr
