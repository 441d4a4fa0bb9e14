/*
 * Lets the user pick the rule's type and turns that choice into the wizard's rule object. On
 * activation the SQL type of the target control's column decides which types go into m_types and,
 * in the same order, into the list box. Leaving by Next or Finish takes the type at the selected
 * index and stores it, creating the rule or replacing it with a converted one. The wizard owns the
 * rule and shares it with the other pages, so the value kind of the type also decides which page
 * follows and whether Finish is open here.
 */
#include "designerwizards/WizPgRules.h"

#include <cstdlib>

#include "designerwizards/RulesWizard.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleCharSetOb.h"
#include "formmodel/RuleDataTypeOb.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/RuleListOb.h"
#include "formmodel/RuleNoBlanksOb.h"
#include "formmodel/RuleNullValOb.h"
#include "formmodel/RuleStringOb.h"
#include "formmodel/RuleValBetweenOb.h"
#include "formmodel/RuleValueOb.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "ui/ListBox.h"

namespace vyr {

namespace {

// The types that suit a column of the SQL type (null bit cleared), in
// list order.
void OfferedTypes(int nSqlType, CWordArray& types) {
  types.RemoveAll();
  auto add = [&](int nFirst, int nLast) {
    for (int n = nFirst; n <= nLast; ++n) types.Add(WORD(n));
  };
  // Expects an even type, the null bit already cleared. For example 388 gives 4 + (388 - 384) / 4
  // = 5, so the list is type 5, then 7 to 16, then 23 and 24. These three cases return early and
  // so skip the common tail, which gives 484 the list 0 to 2, 7 to 24 and 27.
  switch (nSqlType) {
    case 384:
    case 388:
    case 392:
      add(4 + (nSqlType - 384) / 4, 4 + (nSqlType - 384) / 4);
      add(7, 16);
      add(23, 24);
      return;
    case 480:
      add(0, 3);
      break;
    case 484:
    case 488:
      add(0, 2);
      break;
    case 496:
      add(0, 1);
      break;
    case 500:
      add(0, 0);
      break;
    default:
      // Strings, graphic strings, any other type and no column at all.
      add(0, CRuleOb::kTypeCount - 1);
      return;
  }
  add(7, 24);
  add(27, 27);
}

// Picks the class by value kind first and by single types after that. The classes must agree with
// the dynamic_casts in CreateRuleForType and in the value pages, which find out from the class
// what a rule holds. The caller owns the result.
CRuleOb* NewRuleOfType(int nType, IRuleOwner* pOwner) {
  switch (CRulesWizard::GetValueKind(nType)) {
    case 1:
      // Kind 1 covers both comparisons and lengths; types from kLengthEqual up are the length
      // rules.
      if (nType >= CRuleOb::kLengthEqual) return new CRuleLengthOb(nType, pOwner);
      return new CRuleValueOb(nType, pOwner);
    case 2:
      return new CRuleValBetweenOb(nType, pOwner);
    case 3:
      return new CRuleStringOb(nType, pOwner);
    case 4:
      return new CRuleListOb(nType, pOwner);
    default:
      break;
  }
  if (nType == CRuleOb::kIsNull || nType == CRuleOb::kIsNotNull) return new CRuleNullValOb(nType, pOwner);
  if (nType == CRuleOb::kSingleByte || nType == CRuleOb::kDoubleByte) return new CRuleCharSetOb(nType, pOwner);
  if (nType == CRuleOb::kNoBlanks) return new CRuleNoBlanksOb(nType, pOwner);
  // What no test above has claimed becomes a data type rule, so a new type without values needs
  // its own test before this line.
  return new CRuleDataTypeOb(nType, pOwner);
}

}  // namespace

IMPLEMENT_DYNCREATE(CWizPgRules, CPropertyPage)

BEGIN_MESSAGE_MAP(CWizPgRules, CPropertyPage)
  ON_LBN_SELCHANGE(IDC_WIZV_RULE_TYPES, OnSelChange)
  ON_LBN_DBLCLK(IDC_WIZV_RULE_TYPES, OnDblClk)
END_MESSAGE_MAP()

CWizPgRules::CWizPgRules() : CPropertyPage(IDD_WIZ_RULES) {}
CWizPgRules::~CWizPgRules() = default;

int CWizPgRules::TypeAt(int nIndex) const {
  // LB_GETCURSEL gives -1 when nothing is selected, which ends up here as type -1, the callers'
  // sign for no choice.
  return nIndex >= 0 && nIndex < m_types.GetSize() ? int(m_types[nIndex]) : -1;
}

int CWizPgRules::IndexOf(int nType) const {
  for (INT_PTR i = 0; i < m_types.GetSize(); ++i)
    if (int(m_types[i]) == nType) return int(i);
  return 0;
}

int CWizPgRules::GetSelectedType() const {
  int nIndex = m_hWnd ? int(SendDlgItemMessage(IDC_WIZV_RULE_TYPES, LB_GETCURSEL)) : -1;
  return TypeAt(nIndex);
}

void CWizPgRules::FillRuleTypes() {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  if (!pWiz) return;
  // Once a rule exists its own target counts, not the control id held by the wizard.
  const int nControlId = pWiz->m_pRule ? pWiz->m_pRule->GetTargetId() : pWiz->GetControlId();
  int nSqlType = 0;
  if (pWiz->m_pDoc)
    if (CFormCtrl* pCtrl = pWiz->m_pDoc->GetRuleView()->GetObjectCtrl(nControlId))
      nSqlType = pCtrl->GetColumnType(&pWiz->m_pDoc->GetPanelRecord());
  // Clears the null bit, so that a nullable 485 is offered the same types as 484. Without a
  // document, control or column type the value stays 0 and OfferedTypes lists every type below
  // kTypeCount.
  nSqlType &= ~1;
  // Kept in the wizard because the value list page checks its rows against this column type.
  pWiz->m_nColumnSqlType = static_cast<unsigned short>(nSqlType);
  OfferedTypes(nSqlType, m_types);

  CString strName;
  if (pWiz->m_pRule)
    pWiz->m_pRule->GetControlName(strName);
  else
    pWiz->GetControlName(strName);
  SendDlgItemMessage(IDC_WIZV_RULE_TYPES, LB_RESETCONTENT);
  // Row i of the list box must stand for m_types[i], since TypeAt and IndexOf translate by
  // position. A sorting list box would break that.
  for (INT_PTR i = 0; i < m_types.GetSize(); ++i) {
    CString strCaption = CRuleOb::FormatText(CRuleOb::GetTypeInfo(m_types[i])->nFirst, strName);
    SendDlgItemMessage(IDC_WIZV_RULE_TYPES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strCaption.GetString()));
  }
}

void CWizPgRules::LoadRuleTypes() {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  if (!pWiz) return;
  // The list has to be filled before the selection is set, and the buttons come last because they
  // depend on the selected type. LB_SETCURSEL sends no LBN_SELCHANGE, hence the direct call to
  // UpdateButtons.
  FillRuleTypes();
  const int nType = pWiz->m_pRule ? pWiz->m_pRule->GetType() : pWiz->m_nRuleType;
  SendDlgItemMessage(IDC_WIZV_RULE_TYPES, LB_SETCURSEL, WPARAM(IndexOf(nType)));
  UpdateButtons();
}

void CWizPgRules::UpdateButtons() {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  if (!pWiz) return;
  const BOOL bFirst = pWiz->GetPageIndex(this) == 0;
  // Finish is open here just for types of value kind 0; the others still need a value from a later
  // page.
  pWiz->SetButtons(!bFirst, TRUE, CRulesWizard::GetValueKind(GetSelectedType()) == 0);
}

BOOL CWizPgRules::OnSetActive() {
  BOOL bResult = CPropertyPage::OnSetActive();
  LoadRuleTypes();
  return bResult;
}

void CWizPgRules::OnSelChange() { UpdateButtons(); }

void CWizPgRules::OnDblClk() {
  // Goes through the Next button, so a double click stores the type in the same way as Next does.
  if (CRulesWizard* pWiz = CRulesWizard::FromPage(this)) pWiz->PressButton(PSBTN_NEXT);
}

// Builds the new rule without changing or deleting the old one; the caller owns both. Values pass
// through a list of texts, so any kind of rule can be turned into any other as far as the values
// fit: a range of 10 to 20 becomes the list "10", "20", or the single value "10".
CRuleOb* CWizPgRules::CreateRuleForType(int nType, const CRuleOb* pOldRule) {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  CVyrDoc* pDoc = pWiz ? pWiz->m_pDoc : nullptr;
  CRuleOb* pRule = NewRuleOfType(nType, pDoc);
  // A rule already made may have been given another control or connector
  // since (the controls page writes into the rule once it exists).
  pRule->SetTargetId(pOldRule ? pOldRule->GetTargetId() : (pWiz ? pWiz->GetControlId() : 0));
  pRule->SetConnector(pOldRule ? pOldRule->GetConnector() : (pWiz ? pWiz->m_nConnector : 0));
  if (!pOldRule) {
    pRule->SetDefaultMessage();
    return pRule;
  }

  pRule->SetEventMask(pOldRule->GetEventMask());
  pRule->SetHelpFile(pOldRule->GetHelpFile());
  pRule->SetHelpContext(pOldRule->GetHelpContext());

  // The values as texts, each with its special-register mark: "USER"
  // marked stays the register, not the four letters.
  CStringArray texts;
  CByteArray marks;
  int nOldSource = -1;
  // The cast serves GetValueList, which needs a non-const pointer; the old rule is only read.
  auto* pOld = const_cast<CRuleOb*>(pOldRule);
  if (const CRuleValueList* pValues = CRulesWizard::GetValueList(pOld)) {
    texts.Copy(pValues->m_values);
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) marks.Add(pValues->IsFlagged(i) ? 1 : 0);
    nOldSource = pValues->m_nSource;
  } else if (auto* pValue = dynamic_cast<const CRuleValueOb*>(pOldRule)) {
    texts.Add(pValue->GetValue());
    marks.Add(pValue->IsSpecialRegister() ? 1 : 0);
  } else if (auto* pBetween = dynamic_cast<const CRuleValBetweenOb*>(pOldRule)) {
    texts.Add(pBetween->GetLowValue());
    marks.Add(pBetween->IsLowSpecialRegister() ? 1 : 0);
    texts.Add(pBetween->GetHighValue());
    marks.Add(pBetween->IsHighSpecialRegister() ? 1 : 0);
  } else if (auto* pLength = dynamic_cast<const CRuleLengthOb*>(pOldRule)) {
    CString strLength;
    strLength.Format("%d", pLength->GetLength());
    texts.Add(strLength);
    marks.Add(0);
  }
  // Missing marks count as unmarked, so marked(1) is false when the old rule had one value or
  // none.
  auto marked = [&](INT_PTR i) { return i < marks.GetSize() && marks[i] != 0; };
  if (CRuleValueList* pValues = CRulesWizard::GetValueList(pRule)) {
    CStringArray values;
    values.Copy(texts);
    pValues->SetValues(values);
    // Writes m_flags by index, so SetValues must have left one flag for each value.
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) pValues->m_flags[i] = marked(i) ? 1 : 0;
    // A list rule accepts sources up to kColumnValues, other rules with a value list only up to
    // kSelect. An old source beyond that, or -1 for a rule without a list, leaves the new rule's
    // own source in place.
    const int nMaxSource = dynamic_cast<CRuleListOb*>(pRule) ? CRuleValueList::kColumnValues : CRuleValueList::kSelect;
    if (nOldSource >= 0 && nOldSource <= nMaxSource) pValues->m_nSource = nOldSource;
  } else if (auto* pValue = dynamic_cast<CRuleValueOb*>(pRule)) {
    if (texts.GetSize() > 0) pValue->SetValue(texts[0]);
    pValue->SetSpecialRegister(marked(0));
  } else if (auto* pBetween = dynamic_cast<CRuleValBetweenOb*>(pRule)) {
    if (texts.GetSize() > 0) pBetween->SetLowValue(texts[0]);
    if (texts.GetSize() > 1) pBetween->SetHighValue(texts[1]);
    pBetween->SetLowSpecialRegister(marked(0));
    pBetween->SetHighSpecialRegister(marked(1));
  } else if (auto* pLength = dynamic_cast<CRuleLengthOb*>(pRule)) {
    // Text that does not start with a number becomes length 0, and "12x" becomes 12.
    if (texts.GetSize() > 0) pLength->SetLength(int(std::strtol(texts[0].GetString(), nullptr, 10)));
  }

  // The message last: a default one follows the new type and values.
  if (CRulesWizard::HasDefaultMessage(*pOldRule))
    pRule->SetDefaultMessage();
  else
    pRule->SetMessage(pOldRule->GetMessage());
  return pRule;
}

void CWizPgRules::StoreRuleType() {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  const int nType = GetSelectedType();
  if (!pWiz || nType < 0) return;
  pWiz->m_nRuleType = nType;
  // The same type keeps the object, and with it the values already entered.
  if (pWiz->m_pRule && pWiz->m_pRule->GetType() == nType) return;
  CRuleOb* pOld = pWiz->m_pRule;
  // The old rule is read during the conversion, so it may be deleted only afterwards, when the
  // wizard already points to the new one.
  pWiz->m_pRule = CreateRuleForType(nType, pOld);
  delete pOld;
}

LRESULT CWizPgRules::OnWizardBack() {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  // Returning -1 keeps the page. Going Back does not store the selection; the next activation
  // selects the type of the rule again, or the wizard's type while there is no rule.
  if (!pWiz || pWiz->GetPageIndex(this) == 0) return -1;
  return IDD_WIZ_CONTROLS;
}

LRESULT CWizPgRules::OnWizardNext() {
  StoreRuleType();
  switch (CRulesWizard::GetValueKind(GetSelectedType())) {
    case 1:
      return IDD_WIZ_SINGLE_VALUE;
    case 2:
      return IDD_WIZ_BETWEEN_VALUE;
    case 3:
    case 4:
      return IDD_WIZ_VALUE_OPTIONS;
    default:
      return IDD_WIZ_ACTION;
  }
}

BOOL CWizPgRules::OnWizardFinish() {
  // Repeats the condition of the Finish button, so a type that needs values cannot end the wizard
  // from here.
  if (GetSelectedType() < 0 || CRulesWizard::GetValueKind(GetSelectedType()) != 0) return FALSE;
  StoreRuleType();
  return TRUE;
}

}  // namespace vyr
