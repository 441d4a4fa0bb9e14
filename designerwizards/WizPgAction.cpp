/*
 * Carries four SQL action flags between the wizard's current rule and four check boxes. Activation
 * copies the flags from the rule, a click on a box updates the Next and Finish buttons, and Next
 * or Finish runs Store, which writes the flags back if at least one is set. Back stores nothing,
 * so the next activation shows the rule's flags again. The way back is worked out from the rule,
 * because different kinds of rule reach this page from different value pages.
 */
#include "designerwizards/WizPgAction.h"

#include "afx/MsgBox.h"
#include "designerwizards/RulesWizard.h"
#include "formmodel/RuleListOb.h"
#include "formmodel/RuleOb.h"
#include "formmodel/RuleStringOb.h"
#include "formmodel/RuleValueList.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CWizPgAction, CPropertyPage)

BEGIN_MESSAGE_MAP(CWizPgAction, CPropertyPage)
  ON_BN_CLICKED(IDC_WIZACT_INSERT, OnActionClicked)
  ON_BN_CLICKED(IDC_WIZACT_UPDATE, OnActionClicked)
  ON_BN_CLICKED(IDC_WIZACT_SELECT, OnActionClicked)
  ON_BN_CLICKED(IDC_WIZACT_DELETE, OnActionClicked)
END_MESSAGE_MAP()

CWizPgAction::CWizPgAction() : CPropertyPage(IDD_WIZ_ACTION) {}
CWizPgAction::~CWizPgAction() = default;

// Null when the page's parent is not a rules wizard; the callers test for it.
CRulesWizard* CWizPgAction::Wizard() const { return dynamic_cast<CRulesWizard*>(GetParent()); }

void CWizPgAction::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_WIZACT_INSERT, m_bInsert);
  DDX_Check(pDX, IDC_WIZACT_UPDATE, m_bUpdate);
  DDX_Check(pDX, IDC_WIZACT_SELECT, m_bSelect);
  DDX_Check(pDX, IDC_WIZACT_DELETE, m_bDelete);
}

BOOL CWizPgAction::OnSetActive() {
  if (!CPropertyPage::OnSetActive()) return FALSE;
  if (CRulesWizard* pWizard = Wizard(); pWizard && pWizard->m_pRule) {
    const CRuleOb& rule = *pWizard->m_pRule;
    m_bInsert = rule.IsOnInsert();
    m_bUpdate = rule.IsOnUpdate();
    m_bSelect = rule.IsOnSelect();
    m_bDelete = rule.IsOnDelete();
    UpdateData(FALSE);
  }
  UpdateButtons();
  return TRUE;
}

void CWizPgAction::UpdateButtons() {
  CRulesWizard* pWizard = Wizard();
  if (!pWizard) return;
  // Asks the boxes themselves, because a click does not change the m_b members until
  // UpdateData(TRUE) runs in Store.
  const BOOL bAny = IsDlgButtonChecked(IDC_WIZACT_INSERT) || IsDlgButtonChecked(IDC_WIZACT_UPDATE) ||
                    IsDlgButtonChecked(IDC_WIZACT_SELECT) || IsDlgButtonChecked(IDC_WIZACT_DELETE);
  pWizard->SetButtons(TRUE, bAny, bAny);
}

void CWizPgAction::OnActionClicked() { UpdateButtons(); }

// Retraces the step that led here. Categories 1 and 2 each have one value page; 3 and 4 depend on
// where the values come from. A category 4 rule with source kSelect, for example, returns to the
// select statement page, and one with neither kValues nor kSelect to the options page. An unknown
// type counts as category 0 and goes to the rules page.
UINT CWizPgAction::BackTarget(const CRuleOb& rule) {
  const CRuleOb::TypeInfo* pInfo = CRuleOb::GetTypeInfo(rule.GetType());
  switch (pInfo ? pInfo->nCategory : 0) {
    case 1: return IDD_WIZ_SINGLE_VALUE;
    case 2: return IDD_WIZ_BETWEEN_VALUE;
    case 3: {
      auto* pString = dynamic_cast<const CRuleStringOb*>(&rule);
      return pString && pString->GetSource() == CRuleValueList::kValues ? IDD_WIZ_VALUE_LIST : IDD_WIZ_SELECT_STATEMENT;
    }
    case 4: {
      auto* pList = dynamic_cast<const CRuleListOb*>(&rule);
      const int nSource = pList ? pList->GetSource() : CRuleValueList::kValues;
      if (nSource == CRuleValueList::kValues) return IDD_WIZ_VALUE_LIST;
      if (nSource == CRuleValueList::kSelect) return IDD_WIZ_SELECT_STATEMENT;
      return IDD_WIZ_VALUE_OPTIONS;
    }
    default: return IDD_WIZ_RULES;
  }
}

LRESULT CWizPgAction::OnWizardBack() {
  CRulesWizard* pWizard = Wizard();
  return pWizard && pWizard->m_pRule ? LRESULT(BackTarget(*pWizard->m_pRule)) : LRESULT(IDD_WIZ_RULES);
}

BOOL CWizPgAction::Store() {
  CRulesWizard* pWizard = Wizard();
  if (!pWizard || !pWizard->m_pRule || !UpdateData(TRUE)) return FALSE;
  if (!m_bInsert && !m_bUpdate && !m_bSelect && !m_bDelete) {
    GotoDlgCtrl(GetDlgItem(IDC_WIZACT_INSERT));
    AfxMessageBox(IDS_WIZ_NO_ACTION, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  CRuleOb& rule = *pWizard->m_pRule;
  // Asked before the flags change, because the default message is set anew from the changed rule
  // afterwards. A message of the developer's own is left as it is.
  const BOOL bDefault = rule.UsesDefaultMessage();
  rule.SetOnInsert(m_bInsert);
  rule.SetOnUpdate(m_bUpdate);
  rule.SetOnSelect(m_bSelect);
  rule.SetOnDelete(m_bDelete);
  if (bDefault) rule.SetDefaultMessage();
  return TRUE;
}

// An answer of -1 keeps the wizard on this page.
LRESULT CWizPgAction::OnWizardNext() { return Store() ? LRESULT(IDD_WIZ_ERR_MESSAGE) : -1; }

BOOL CWizPgAction::OnWizardFinish() { return Store(); }

}  // namespace vyr
