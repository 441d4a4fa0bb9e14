/*
 * Shows the description of the wizard's rule as the last step. The text is fetched again on each
 * activation, so changes made on earlier pages appear, and nothing here writes to the rule.
 */
#include "designerwizards/WizPgSummary.h"

#include "designerwizards/RulesWizard.h"
#include "formmodel/RuleOb.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CWizPgSummary, CPropertyPage)

CWizPgSummary::CWizPgSummary() : CPropertyPage(IDD_WIZ_SUMMARY) {}
CWizPgSummary::~CWizPgSummary() = default;

CRulesWizard* CWizPgSummary::Wizard() const { return dynamic_cast<CRulesWizard*>(GetParent()); }

void CWizPgSummary::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_WIZSUM_TEXT, m_strSummary);
}

BOOL CWizPgSummary::OnSetActive() {
  if (!CPropertyPage::OnSetActive()) return FALSE;
  CRulesWizard* pWizard = Wizard();
  if (!pWizard) return TRUE;
  // Emptied first, so that without a rule no earlier description remains.
  m_strSummary.Empty();
  if (pWizard->m_pRule) pWizard->m_pRule->GetDescription(m_strSummary);
  UpdateData(FALSE);
  pWizard->SetButtons(TRUE, FALSE, TRUE, TRUE);
  return TRUE;
}

LRESULT CWizPgSummary::OnWizardBack() { return IDD_WIZ_ERR_MESSAGE; }
// No page follows; -1 stays here.
LRESULT CWizPgSummary::OnWizardNext() { return -1; }
// Finish is refused while the wizard has no rule.
BOOL CWizPgSummary::OnWizardFinish() { return Wizard() && Wizard()->m_pRule; }

}  // namespace vyr
