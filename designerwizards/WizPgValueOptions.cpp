/*
 * Keeps the rule's value source and the page's radio buttons in step and sends the wizard to the
 * page that collects the chosen kind of value. Activation loads the choice from the rule, each
 * click re-reads the radios to set the Finish button, and Next or Finish writes the choice back
 * through Store. The third choice needs no further input, so only it can finish the wizard here.
 * Back leaves without storing.
 */
#include "designerwizards/WizPgValueOptions.h"

#include <memory>

#include "designerwizards/RulesWizard.h"
#include "formmodel/RuleListOb.h"
#include "foundations/KoltWrappers.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CWizPgValueOptions, CPropertyPage)

BEGIN_MESSAGE_MAP(CWizPgValueOptions, CPropertyPage)
  ON_BN_CLICKED(IDC_WIZV_FROM_LIST, OnChoice)
  ON_BN_CLICKED(IDC_WIZV_FROM_SELECT, OnChoice)
  ON_BN_CLICKED(IDC_WIZV_FROM_COLUMN, OnChoice)
END_MESSAGE_MAP()

CWizPgValueOptions::CWizPgValueOptions() : CPropertyPage(IDD_WIZ_VALUE_OPTIONS) {}
CWizPgValueOptions::~CWizPgValueOptions() = default;

void CWizPgValueOptions::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_WIZV_FROM_LIST, m_nChoice);
}

BOOL CWizPgValueOptions::OnInitDialog() {
  // Read once, before an activation replaces %1 in the control. Later activations start from this
  // copy, so a second rule's column name still finds its placeholder.
  GetDlgItemText(IDC_WIZV_FROM_COLUMN, m_strColumnCaption);
  return CPropertyPage::OnInitDialog();
}

BOOL CWizPgValueOptions::OnSetActive() {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  BOOL bColumn = FALSE;
  if (pWiz && pWiz->m_pRule) {
    CRuleOb* pRule = pWiz->m_pRule;
    CString strLabel;
    pRule->GetValueLabel(strLabel);
    SetDlgItemText(IDC_WIZV_LABEL, strLabel);
    if (const CRuleValueList* pValues = CRulesWizard::GetValueList(pRule)) m_nChoice = pValues->m_nSource;
    if (CRulesWizard::GetValueKind(pRule->GetType()) == 4) {
      std::unique_ptr<IAColumn> pColumn(pRule->GetColumnObject());
      bColumn = pColumn != nullptr;
    }
    if (bColumn) {
      CString strColumn, strCaption(m_strColumnCaption);
      pRule->GetColumnName(strColumn);
      strCaption.Replace("%1", strColumn);
      SetDlgItemText(IDC_WIZV_FROM_COLUMN, strCaption);
    }
  }
  // A stored source the page cannot offer falls back to the list: source 2 without a bound column
  // exceeds the limit of 1 and becomes 0.
  if (m_nChoice < 0 || m_nChoice > (bColumn ? 2 : 1)) m_nChoice = 0;
  GetDlgItem(IDC_WIZV_FROM_COLUMN)->ShowWindow(bColumn ? SW_SHOW : SW_HIDE);
  // Must come before UpdateButtons, which reads the radios back into m_nChoice and would otherwise
  // restore the previous choice.
  UpdateData(FALSE);
  UpdateButtons();
  m_bFirstSetActive = FALSE;
  return TRUE;
}

void CWizPgValueOptions::UpdateButtons() {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  if (!pWiz) return;
  UpdateData(TRUE);
  pWiz->SetButtons(TRUE, TRUE, m_nChoice == 2);
}

void CWizPgValueOptions::OnChoice() { UpdateButtons(); }

void CWizPgValueOptions::Store() {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  UpdateData(TRUE);
  CRuleValueList* pValues = pWiz ? CRulesWizard::GetValueList(pWiz->m_pRule) : nullptr;
  if (!pValues) return;
  int nSource = m_nChoice;
  if (nSource == CRuleValueList::kColumnValues && !dynamic_cast<CRuleListOb*>(pWiz->m_pRule)) return;
  // Asked before the switch changes the rule's values. Only a message that was still the default
  // is made anew afterwards; one the user wrote stays.
  const BOOL bDefaultMessage = CRulesWizard::HasDefaultMessage(*pWiz->m_pRule);
  // The values of one source mean nothing to another: a statement is no
  // value of a list, and a listed value no statement. They wait aside
  // until the other source's page stores its own.
  pWiz->SwitchValueSource(*pValues, nSource);
  if (bDefaultMessage) pWiz->m_pRule->SetDefaultMessage();
}

LRESULT CWizPgValueOptions::OnWizardBack() { return IDD_WIZ_RULES; }

LRESULT CWizPgValueOptions::OnWizardNext() {
  Store();
  switch (m_nChoice) {
    case 0:
      return IDD_WIZ_VALUE_LIST;
    case 1:
      return IDD_WIZ_SELECT_STATEMENT;
    default:
      return IDD_WIZ_ACTION;
  }
}

BOOL CWizPgValueOptions::OnWizardFinish() {
  if (m_nChoice != 2) return FALSE;
  Store();
  return TRUE;
}

}  // namespace vyr
