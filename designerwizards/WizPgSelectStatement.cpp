/*
 * Takes a SELECT statement as the source of a rule's values. Activation loads the statement from
 * the wizard's rule, and Next or Finish writes it back as the single entry of the rule's value
 * list with the source set to kSelect. Testing on the server is a separate action of the user: it
 * changes nothing in the rule, and storing does not depend on it.
 */
#include "designerwizards/WizPgSelectStatement.h"

#include "afx/MsgBox.h"
#include "designerwizards/RulesWizard.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleOb.h"
#include "formmodel/RuleValueList.h"
#include "formmodel/VyrDoc.h"
#include "foundations/SqlStatement.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CWizPgSelectStatement, CPropertyPage)

BEGIN_MESSAGE_MAP(CWizPgSelectStatement, CPropertyPage)
  ON_EN_CHANGE(IDC_WIZV_SELECT, OnStatementChanged)
  ON_BN_CLICKED(IDC_WIZV_TEST_SQL, OnTestSql)
END_MESSAGE_MAP()

CWizPgSelectStatement::CWizPgSelectStatement() : CPropertyPage(IDD_WIZ_SELECT_STATEMENT) {}
CWizPgSelectStatement::~CWizPgSelectStatement() = default;

void CWizPgSelectStatement::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_WIZV_SELECT, m_strStatement);
}

BOOL CWizPgSelectStatement::OnSetActive() {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  if (pWiz && pWiz->m_pRule) {
    CString strLabel;
    pWiz->m_pRule->GetSelectLabel(strLabel);
    SetDlgItemText(IDC_WIZV_LABEL, strLabel);
    const CRuleValueList* pValues = CRulesWizard::GetValueList(pWiz->m_pRule);
    // One value with source kSelect is the form ValidateAndStore writes. In all other cases the
    // edit starts empty, so that typed list values do not appear as a statement.
    const BOOL bStatement = pValues && pValues->m_nSource == CRuleValueList::kSelect && pValues->m_values.GetSize() == 1;
    m_strStatement = bStatement ? pValues->m_values[0] : CString();
  }
  UpdateData(FALSE);
  UpdateButtons();
  m_bFirstSetActive = FALSE;
  return TRUE;
}

void CWizPgSelectStatement::UpdateButtons() {
  CString strStatement;
  // Reads the edit itself, because m_strStatement is brought up to date only by UpdateData.
  GetDlgItemText(IDC_WIZV_SELECT, strStatement);
  const BOOL bGiven = !strStatement.IsEmpty();
  // The edit reports its first text while the page is being made.
  CWnd* pTest = GetDlgItem(IDC_WIZV_TEST_SQL);
  if (!pTest) return;
  pTest->EnableWindow(bGiven);
  if (CRulesWizard* pWiz = CRulesWizard::FromPage(this)) pWiz->SetButtons(TRUE, bGiven, bGiven);
}

void CWizPgSelectStatement::OnStatementChanged() { UpdateButtons(); }

BOOL CWizPgSelectStatement::DescribeOnServer(const CString& strStatement) {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  if (!pWiz || !pWiz->m_pDoc) return FALSE;
  CPanelAttributes& panel = pWiz->m_pDoc->GetPanelRecord();
  // The registry reports a missing server name and a failed connection.
  IAConnection* pConnection = FormModelHost().GetServerConnection(panel.GetServer(), TRUE);
  if (!pConnection) return FALSE;
  // Uses the connection and server object of the form's panel record, so the statement is tried
  // where the form belongs. A FALSE from here or from the checks above just means that OnTestSql
  // shows no success message.
  CSqlStatement statement(pConnection, panel.GetServerObject());
  return statement.DescribeSelect(strStatement);
}

void CWizPgSelectStatement::OnTestSql() {
  CString strStatement;
  GetDlgItemText(IDC_WIZV_SELECT, strStatement);
  if (DescribeOnServer(strStatement)) AfxMessageBox(IDS_REPLACE_SQL_TESTED, MB_OK | MB_ICONINFORMATION);
}

BOOL CWizPgSelectStatement::ValidateAndStore() {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  CRuleValueList* pValues = pWiz ? CRulesWizard::GetValueList(pWiz->m_pRule) : nullptr;
  if (!pValues || !UpdateData(TRUE)) return FALSE;
  CWnd* pEdit = GetDlgItem(IDC_WIZV_SELECT);
  if (m_strStatement.IsEmpty()) {
    pEdit->SetFocus();
    AfxMessageBox(IDS_WIZV_SELECT_REQUIRED, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // Test SQL is the check on the server: a form whose server cannot be
  // reached now still takes the statement.
  const BOOL bDefaultMessage = CRulesWizard::HasDefaultMessage(*pWiz->m_pRule);
  // The default message was tested above, before these writes, because its text follows the
  // values. Asked afterwards, the old message would be measured against the new statement.
  pValues->m_nSource = CRuleValueList::kSelect;
  pValues->m_values.RemoveAll();
  // A statement has no special-register mark. The flags are therefore shorter than the values
  // until the value list page evens them out.
  pValues->m_flags.RemoveAll();
  pValues->m_values.Add(m_strStatement);
  // The statement is now the rule's source, so values set aside from another source are given up.
  pWiz->DropValuesAside();
  if (bDefaultMessage) pWiz->m_pRule->SetDefaultMessage();
  return TRUE;
}

// Nothing is stored on the way back; text typed since the last Next is replaced by the rule's
// statement when the page is shown again.
LRESULT CWizPgSelectStatement::OnWizardBack() { return IDD_WIZ_VALUE_OPTIONS; }

LRESULT CWizPgSelectStatement::OnWizardNext() { return ValidateAndStore() ? IDD_WIZ_ACTION : -1; }

BOOL CWizPgSelectStatement::OnWizardFinish() { return ValidateAndStore(); }

}  // namespace vyr
