/*
 * Edits the two bounds of a between rule, each a text with a mark for a special register.
 * Activation fills the members from the rule and shows them; typing enables Next and Finish once
 * both texts are there. Next and Finish go through ValidateAndStore with checks, Back goes through
 * it without, and both write to the rule held by the wizard, which is where the next activation
 * reads from.
 */
#include "designerwizards/WizPgBetweenValue.h"

#include "afx/MsgBox.h"
#include "designerwizards/RulesWizard.h"
#include "formmodel/RuleValBetweenOb.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CWizPgBetweenValue, CPropertyPage)

BEGIN_MESSAGE_MAP(CWizPgBetweenValue, CPropertyPage)
  ON_EN_CHANGE(IDC_WIZV_LOW, OnValueChanged)
  ON_EN_CHANGE(IDC_WIZV_HIGH, OnValueChanged)
END_MESSAGE_MAP()

CWizPgBetweenValue::CWizPgBetweenValue() : CPropertyPage(IDD_WIZ_BETWEEN_VALUE) {}
CWizPgBetweenValue::~CWizPgBetweenValue() = default;

void CWizPgBetweenValue::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_WIZV_LOW, m_strLow);
  DDX_Check(pDX, IDC_WIZV_LOW_SPECIAL, m_bLowSpecialRegister);
  DDX_Text(pDX, IDC_WIZV_HIGH, m_strHigh);
  DDX_Check(pDX, IDC_WIZV_HIGH_SPECIAL, m_bHighSpecialRegister);
}

BOOL CWizPgBetweenValue::OnSetActive() {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  if (pWiz && pWiz->m_pRule) {
    CString strLabel;
    pWiz->m_pRule->GetValueLabel(strLabel);
    SetDlgItemText(IDC_WIZV_LABEL, strLabel);
    // The label above suits any rule, but the bounds exist only on this class; with another kind
    // of rule the members keep what they had.
    if (auto* pRule = dynamic_cast<CRuleValBetweenOb*>(pWiz->m_pRule)) {
      m_strLow = pRule->GetLowValue();
      m_strHigh = pRule->GetHighValue();
      m_bLowSpecialRegister = pRule->IsLowSpecialRegister();
      m_bHighSpecialRegister = pRule->IsHighSpecialRegister();
    }
  }
  UpdateData(FALSE);
  UpdateButtons();
  m_bFirstSetActive = FALSE;
  return TRUE;
}

void CWizPgBetweenValue::UpdateButtons() {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  if (!pWiz) return;
  CString strLow, strHigh;
  GetDlgItemText(IDC_WIZV_LOW, strLow);
  GetDlgItemText(IDC_WIZV_HIGH, strHigh);
  // Looks only for text, so a single blank is enough to enable the buttons; the content is checked
  // in ValidateAndStore.
  const BOOL bBoth = !strLow.IsEmpty() && !strHigh.IsEmpty();
  pWiz->SetButtons(TRUE, bBoth, bBoth);
}

void CWizPgBetweenValue::OnValueChanged() { UpdateButtons(); }

BOOL CWizPgBetweenValue::ValidateAndStore(BOOL bCheck) {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  auto* pRule = pWiz ? dynamic_cast<CRuleValBetweenOb*>(pWiz->m_pRule) : nullptr;
  if (!pRule || !UpdateData(TRUE)) return FALSE;
  // strValue refers to the members and is no copy, so ValidateOperand below is given m_strLow and
  // m_strHigh themselves.
  const struct {
    CString& strValue;
    int bSpecial;
    int nIdEdit;
  } bounds[] = {{m_strLow, m_bLowSpecialRegister, IDC_WIZV_LOW}, {m_strHigh, m_bHighSpecialRegister, IDC_WIZV_HIGH}};
  // Both bounds are tested for being empty before either is checked for content. With a bad low
  // bound and no high bound, the missing high bound is reported first. A special register needs
  // its text as well.
  for (const auto& bound : bounds)
    if (bCheck && bound.strValue.IsEmpty()) {
      GetDlgItem(bound.nIdEdit)->SetFocus();
      AfxMessageBox(IDS_WIZV_VALUES_REQUIRED, MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
  // A special register is a name and not a literal, so the operand check is passed over for it.
  for (const auto& bound : bounds)
    if (bCheck && !bound.bSpecial && !pWiz->ValidateOperand(bound.strValue)) {
      GetDlgItem(bound.nIdEdit)->SetFocus();
      return FALSE;
    }
  // Shows the members again, in case the check has changed their text.
  UpdateData(FALSE);
  // Must be asked before the bounds change: afterwards the old default text could no longer be
  // told by comparing it with the rule's values.
  const BOOL bDefaultMessage = CRulesWizard::HasDefaultMessage(*pRule);
  pRule->SetLowValue(m_strLow);
  pRule->SetHighValue(m_strHigh);
  pRule->SetLowSpecialRegister(m_bLowSpecialRegister);
  pRule->SetHighSpecialRegister(m_bHighSpecialRegister);
  if (bDefaultMessage) pRule->SetDefaultMessage();
  return TRUE;
}

LRESULT CWizPgBetweenValue::OnWizardBack() {
  // The result is ignored on purpose: going back must not depend on what was typed.
  ValidateAndStore(FALSE);
  return IDD_WIZ_RULES;
}

LRESULT CWizPgBetweenValue::OnWizardNext() { return ValidateAndStore() ? IDD_WIZ_ACTION : -1; }

BOOL CWizPgBetweenValue::OnWizardFinish() { return ValidateAndStore(); }

}  // namespace vyr
