/*
 * Keeps the state the rule pages share and decides where they lead. The constructor makes eleven
 * pages, AddPages puts in those the mode needs before the sheet runs, and the pages then move by
 * template id. The rule type's value kind picks the page for its values, while typed operands are
 * checked against the column type stored here. Candidate values of a list or text rule are parked
 * by source when the source changes.
 */
#include "designerwizards/RulesWizard.h"

#include <iterator>

#include "afx/MsgBox.h"
#include "designerwizards/WizPgAction.h"
#include "designerwizards/WizPgBetweenValue.h"
#include "designerwizards/WizPgConnector.h"
#include "designerwizards/WizPgControls.h"
#include "designerwizards/WizPgErrMessage.h"
#include "designerwizards/WizPgRules.h"
#include "designerwizards/WizPgSelectStatement.h"
#include "designerwizards/WizPgSingleValue.h"
#include "designerwizards/WizPgSummary.h"
#include "designerwizards/WizPgValueList.h"
#include "designerwizards/WizPgValueOptions.h"
#include "designerwizards/WizardButtons.h"
#include "formmodel/NameReferences.h"
#include "formmodel/RuleListOb.h"
#include "formmodel/RuleStringOb.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"

namespace vyr {

namespace {

// An odd code counts as the even one below it, so 385 is a date like 384.
constexpr int kSqlDate = 384;
constexpr int kSqlTime = 388;
constexpr int kSqlTimestamp = 392;

// Returns FALSE so that a check can show its message and fail in one expression.
BOOL Refuse(UINT nMessage) {
  AfxMessageBox(nMessage, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

}  // namespace

IMPLEMENT_DYNAMIC(CRulesWizard, CPropertySheet)

CRulesWizard::CRulesWizard(CVyrDoc* pDoc, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(IDS_RULES_WIZARD_CAPTION, pParentWnd, iSelectPage),
      m_pDoc(pDoc),
      m_pConnector(new CWizPgConnector),
      m_pControls(new CWizPgControls),
      m_pRules(new CWizPgRules),
      m_pValueOptions(new CWizPgValueOptions),
      m_pValueList(new CWizPgValueList),
      m_pBetweenValue(new CWizPgBetweenValue),
      m_pSingleValue(new CWizPgSingleValue),
      m_pSelectStatement(new CWizPgSelectStatement),
      m_pAction(new CWizPgAction),
      m_pErrMessage(new CWizPgErrMessage),
      m_pSummary(new CWizPgSummary) {
  m_psh.dwFlags |= PSH_WIZARD;
}

// Pages that AddPages left out are owned here too, so the destructor deletes the full set whatever
// the mode was.
CRulesWizard::~CRulesWizard() {
  delete m_pConnector;
  delete m_pControls;
  delete m_pRules;
  delete m_pValueOptions;
  delete m_pValueList;
  delete m_pBetweenValue;
  delete m_pSingleValue;
  delete m_pSelectStatement;
  delete m_pAction;
  delete m_pErrMessage;
  delete m_pSummary;
}

// The first page added is where the wizard opens: the connector page next to a rule, the controls
// page for another new rule, the rules page for a change.
void CRulesWizard::AddPages(int nMode) {
  if (nMode == kModeNewNextToRule) AddPage(m_pConnector);
  if (nMode == kModeNewNextToRule || nMode == kModeNew) AddPage(m_pControls);
  AddPage(m_pRules);
  AddPage(m_pSingleValue);
  AddPage(m_pBetweenValue);
  AddPage(m_pValueOptions);
  AddPage(m_pValueList);
  AddPage(m_pSelectStatement);
  AddPage(m_pAction);
  AddPage(m_pErrMessage);
  AddPage(m_pSummary);
}

void CRulesWizard::GetControlName(CString& strName) const {
  strName.Empty();
  // A failed lookup may have written to the name, so it is emptied again.
  if (!m_pDoc || !m_pDoc->GetObjectName(m_nControlId, strName)) strName.Empty();
}

UINT CRulesWizard::GetPageId(const CPropertyPage* pPage) const { return pPage ? pPage->m_nIDTemplate : 0; }

// Does nothing when the mode did not add that page, such as the connector page during a change.
void CRulesWizard::SetActivePageById(UINT nTemplateId) {
  for (int i = 0; i < GetPageCount(); ++i)
    if (GetPage(i)->m_nIDTemplate == nTemplateId) {
      SetActivePage(i);
      return;
    }
}

void CRulesWizard::SetButtons(BOOL bBack, BOOL bNext, BOOL bFinish, BOOL bFinishDefault) {
  ShowWizardButtons(*this, bBack, bNext, bFinish, bFinishDefault ? ID_WIZFINISH : (bNext ? ID_WIZNEXT : 0));
}

BOOL CRulesWizard::OnInitDialog() {
  BOOL bResult = CPropertySheet::OnInitDialog();
  PlaceWizardButtons(*this);
  return bResult;
}

BOOL CRulesWizard::ValidateDateTimeValue(int nSqlType, CString& strValue) {
  UINT nMessage = 0;
  // Clearing the low bit folds each pair of codes into one case: 389 & ~1 is 388, a time. Other
  // types pass with their text untouched.
  switch (nSqlType & ~1) {
    case kSqlDate:
      nMessage = IDS_WIZV_BAD_DATE;
      break;
    case kSqlTime:
      nMessage = IDS_WIZV_BAD_TIME;
      break;
    case kSqlTimestamp:
      nMessage = IDS_WIZV_BAD_TIMESTAMP;
      break;
    default:
      return TRUE;
  }
  // The user program's own reader: what is taken here is what it reads.
  return CRuleOb::ReadDateTime(nSqlType, strValue) ? TRUE : Refuse(nMessage);
}

BOOL CRulesWizard::ValidateOperand(CString& strValue) const {
  CString strName;
  // A reference counts only when the form has an object of that name. Otherwise the text is judged
  // as a plain value, which a date column must be able to read and a text column takes as it is.
  if (m_pDoc && CNameReferences::WholeReference(strValue, strName) && m_pDoc->HasObjectNamed(strName)) return TRUE;
  return ValidateDateTimeValue(m_nColumnSqlType, strValue);
}

CRulesWizard* CRulesWizard::FromPage(CWnd* pPage) {
  return pPage ? dynamic_cast<CRulesWizard*>(pPage->GetParent()) : nullptr;
}

int CRulesWizard::GetValueKind(int nType) {
  const CRuleOb::TypeInfo* pInfo = CRuleOb::GetTypeInfo(nType);
  return pInfo ? pInfo->nCategory : 0;
}

BOOL CRulesWizard::HasDefaultMessage(const CRuleOb& rule) {
  CString strDefault;
  rule.GetText(strDefault);
  return rule.GetMessage() == strDefault;
}

// The pointer leads into the rule itself, so it is good only while the rule lives.
CRuleValueList* CRulesWizard::GetValueList(CRuleOb* pRule) {
  if (auto* pList = dynamic_cast<CRuleListOb*>(pRule)) return &pList->GetValueList();
  if (auto* pString = dynamic_cast<CRuleStringOb*>(pRule)) return &pString->GetValueList();
  return nullptr;
}

// If source 0 holds A and B and the user goes to source 2, A and B move to slot 0 and slot 2 is
// loaded, empty at first; going back restores them and clears slot 0. Values and flags travel
// together. A source outside the slots has nothing kept or restored.
void CRulesWizard::SwitchValueSource(CRuleValueList& values, LONG nSource) {
  const LONG nOld = values.m_nSource;
  if (nOld == nSource) return;
  if (nOld >= 0 && nOld < LONG(std::size(m_aside))) {
    m_aside[nOld].m_values.Copy(values.m_values);
    m_aside[nOld].m_flags.Copy(values.m_flags);
  }
  values.m_values.RemoveAll();
  values.m_flags.RemoveAll();
  if (nSource >= 0 && nSource < LONG(std::size(m_aside))) {
    CRuleValueList& back = m_aside[nSource];
    values.m_values.Copy(back.m_values);
    values.m_flags.Copy(back.m_flags);
    back.m_values.RemoveAll();
    back.m_flags.RemoveAll();
  }
  values.m_nSource = nSource;
}

void CRulesWizard::DropValuesAside() {
  for (CRuleValueList& aside : m_aside) {
    aside.m_values.RemoveAll();
    aside.m_flags.RemoveAll();
  }
}

UINT CRulesWizard::GetPageBeforeActions() const {
  const int nType = m_pRule ? m_pRule->GetType() : m_nRuleType;
  switch (GetValueKind(nType)) {
    case 1:
      return IDD_WIZ_SINGLE_VALUE;
    case 2:
      return IDD_WIZ_BETWEEN_VALUE;
    case 3:
    case 4: {
      // Without a rule or a value list the source counts as typed values, which leads to the list
      // page. For any source other than values or SELECT, kind 3 goes back to the SELECT page and
      // kind 4 to the options page.
      const CRuleValueList* pValues = GetValueList(m_pRule);
      const int nSource = pValues ? pValues->m_nSource : CRuleValueList::kValues;
      if (nSource == CRuleValueList::kValues) return IDD_WIZ_VALUE_LIST;
      if (nSource == CRuleValueList::kSelect || GetValueKind(nType) == 3) return IDD_WIZ_SELECT_STATEMENT;
      return IDD_WIZ_VALUE_OPTIONS;
    }
    default:
      return IDD_WIZ_RULES;
  }
}

}  // namespace vyr
