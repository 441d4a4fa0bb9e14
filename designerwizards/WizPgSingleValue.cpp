/*
 * Edits the single operand of a comparison rule or the length of a length rule through the same
 * edit field. The class of the wizard's rule decides which of the two applies, both when the page
 * is loaded and when it is stored. Next and Finish check the input and keep the page if it is bad,
 * while Back stores what it can without any message.
 */
#include "designerwizards/WizPgSingleValue.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "afx/MsgBox.h"
#include "designerwizards/RulesWizard.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/RuleValueOb.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CWizPgSingleValue, CPropertyPage)

BEGIN_MESSAGE_MAP(CWizPgSingleValue, CPropertyPage)
  ON_EN_CHANGE(IDC_WIZV_VALUE, OnValueChanged)
END_MESSAGE_MAP()

CWizPgSingleValue::CWizPgSingleValue() : CPropertyPage(IDD_WIZ_SINGLE_VALUE) {}
CWizPgSingleValue::~CWizPgSingleValue() = default;

void CWizPgSingleValue::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_WIZV_VALUE, m_strValue);
  DDX_Check(pDX, IDC_WIZV_SPECIAL, m_bSpecialRegister);
}

BOOL CWizPgSingleValue::ParseLength(const CString& strText, int& nLength) {
  const char* psz = strText.GetString();
  char* pEnd = nullptr;
  // strtol sets errno on overflow but does not clear it, so an old ERANGE would otherwise reject a
  // good number.
  errno = 0;
  long n = std::strtol(psz, &pEnd, 10);
  // An empty text fails because nothing was read, "12a" because of the rest, and "-1" because of
  // its sign, while " +5" gives 5. The INT_MAX test matters where long is wider than int. nLength
  // is untouched on failure.
  if (pEnd == psz || *pEnd != '\0' || errno == ERANGE || n < 0 || n > INT_MAX) return FALSE;
  nLength = int(n);
  return TRUE;
}

BOOL CWizPgSingleValue::IsLengthRule() const {
  CRulesWizard* pWiz = CRulesWizard::FromPage(const_cast<CWizPgSingleValue*>(this));
  return pWiz && dynamic_cast<CRuleLengthOb*>(pWiz->m_pRule) != nullptr;
}

BOOL CWizPgSingleValue::OnSetActive() {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  if (pWiz && pWiz->m_pRule) {
    CString strLabel;
    pWiz->m_pRule->GetValueLabel(strLabel);
    SetDlgItemText(IDC_WIZV_LABEL, strLabel);
    if (auto* pLength = dynamic_cast<CRuleLengthOb*>(pWiz->m_pRule)) {
      m_strValue.Format("%d", pLength->GetLength());
      // A length cannot be a special register; the check box is cleared here and hidden below.
      m_bSpecialRegister = FALSE;
    } else if (auto* pValue = dynamic_cast<CRuleValueOb*>(pWiz->m_pRule)) {
      m_strValue = pValue->GetValue();
      m_bSpecialRegister = pValue->IsSpecialRegister();
    }
  }
  UpdateData(FALSE);
  GetDlgItem(IDC_WIZV_SPECIAL)->ShowWindow(IsLengthRule() ? SW_HIDE : SW_SHOW);
  UpdateButtons();
  m_bFirstSetActive = FALSE;
  return TRUE;
}

void CWizPgSingleValue::UpdateButtons() {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  if (!pWiz) return;
  CString strValue;
  GetDlgItemText(IDC_WIZV_VALUE, strValue);
  pWiz->SetButtons(TRUE, !strValue.IsEmpty(), !strValue.IsEmpty());
}

void CWizPgSingleValue::OnValueChanged() { UpdateButtons(); }

BOOL CWizPgSingleValue::ValidateAndStore(BOOL bCheck) {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  if (!pWiz || !pWiz->m_pRule || !UpdateData(TRUE)) return FALSE;
  CWnd* pEdit = GetDlgItem(IDC_WIZV_VALUE);
  if (bCheck && m_strValue.IsEmpty()) {
    pEdit->SetFocus();
    AfxMessageBox(IDS_WIZV_VALUE_REQUIRED, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  CRuleOb* pRule = pWiz->m_pRule;
  // Asked before the rule changes, since the default text follows the value. A message of the
  // user's own is thus left alone at the end.
  const BOOL bDefaultMessage = CRulesWizard::HasDefaultMessage(*pRule);
  if (auto* pLength = dynamic_cast<CRuleLengthOb*>(pRule)) {
    int nLength = 0;
    if (!ParseLength(m_strValue, nLength)) {
      // Going Back with an unreadable length is no error; the rule keeps its former length.
      if (!bCheck) return TRUE;
      pEdit->SetFocus();
      AfxMessageBox(IDS_WIZV_NUMBER_REQUIRED, MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
    pLength->SetLength(nLength);
  } else if (auto* pValue = dynamic_cast<CRuleValueOb*>(pRule)) {
    // A special register is a name rather than an operand of the column's type, so it skips this
    // check.
    if (bCheck && !m_bSpecialRegister && !pWiz->ValidateOperand(m_strValue)) {
      pEdit->SetFocus();
      return FALSE;
    }
    // Puts m_strValue back into the edit, so that the page shows the same text that the rule
    // receives next.
    UpdateData(FALSE);
    pValue->SetValue(m_strValue);
    pValue->SetSpecialRegister(m_bSpecialRegister);
  }
  if (bDefaultMessage) pRule->SetDefaultMessage();
  return TRUE;
}

LRESULT CWizPgSingleValue::OnWizardBack() {
  // The result is ignored on purpose: Back leaves the page whatever was typed.
  ValidateAndStore(FALSE);
  return IDD_WIZ_RULES;
}

LRESULT CWizPgSingleValue::OnWizardNext() { return ValidateAndStore() ? IDD_WIZ_ACTION : -1; }

BOOL CWizPgSingleValue::OnWizardFinish() { return ValidateAndStore(); }

}  // namespace vyr
