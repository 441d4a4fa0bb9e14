/*
 * Lets the developer pick the control that a rule checks. The list is filled once, when the page
 * is created, from the document's objects; each activation only selects the row of the current
 * target. Next writes the chosen control id to the rule, or to the wizard while no rule exists
 * yet, and activation reads it from the same place.
 */
#include "designerwizards/WizPgControls.h"

#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "designerwizards/RulesWizard.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/RuleOb.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

namespace {

// Controls a rule may check: the kinds that show a value, check boxes
// excepted (a box holds one of two fixed values).
BOOL IsOffered(const CObject* pOb) { return IsDataBoundOb(pOb) && !dynamic_cast<const CVwCheck*>(pOb); }

}  // namespace

IMPLEMENT_DYNCREATE(CWizPgControls, CPropertyPage)

BEGIN_MESSAGE_MAP(CWizPgControls, CPropertyPage)
  ON_LBN_DBLCLK(IDC_WIZCTRL_LIST, OnDblClkControls)
END_MESSAGE_MAP()

CWizPgControls::CWizPgControls() : CPropertyPage(IDD_WIZ_CONTROLS) {}
CWizPgControls::~CWizPgControls() = default;

CRulesWizard* CWizPgControls::Wizard() const { return dynamic_cast<CRulesWizard*>(GetParent()); }

// The wizard may start here or on the connector page, so position decides whether there is a way
// back. Without a wizard the page counts as first, which makes Back refuse.
BOOL CWizPgControls::IsFirstPage() const {
  CRulesWizard* pWizard = Wizard();
  return !pWizard || pWizard->GetPageIndex(const_cast<CWizPgControls*>(this)) == 0;
}

void CWizPgControls::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_WIZCTRL_LIST, m_wndControls);
}

BOOL CWizPgControls::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CRulesWizard* pWizard = Wizard();
  CVyrDoc* pDoc = pWizard ? pWizard->m_pDoc : nullptr;
  for (INT_PTR i = 0; pDoc && i < pDoc->GetObCount(); ++i) {
    CCorvelOb* pOb = pDoc->GetOb(i);
    // The cast on the object's kind comes first; an object that is offered but has no form control
    // is skipped as well.
    CFormCtrl* pCtrl = IsOffered(pOb) ? GetObjectCtrl(pOb) : nullptr;
    if (!pCtrl) continue;
    const int nAt = m_wndControls.AddString(pOb->GetCode());
    // AddString answers where the row ended up, which in a sorted list box need not be the end.
    // The id is tied to that row, so later code never relies on document order.
    if (nAt >= 0) m_wndControls.SetItemData(nAt, DWORD_PTR(pCtrl->GetControlID()));
  }
  return TRUE;
}

BOOL CWizPgControls::OnSetActive() {
  if (!CPropertyPage::OnSetActive()) return FALSE;
  CRulesWizard* pWizard = Wizard();
  if (!pWizard) return TRUE;
  m_nControlId = pWizard->m_pRule ? pWizard->m_pRule->GetTargetId() : pWizard->GetControlId();
  // The first row is the fallback when the target is not in the list. With ids 3, 7 and 9 and a
  // target of 7, row 1 is selected; with a target of 0, row 0. An empty list gets -1, no
  // selection.
  int nSel = m_wndControls.GetCount() > 0 ? 0 : -1;
  for (int i = 0; i < m_wndControls.GetCount(); ++i)
    if (int(m_wndControls.GetItemData(i)) == m_nControlId) nSel = i;
  m_wndControls.SetCurSel(nSel);
  // Without a control to check there is no rule to make: the developer
  // can only go back or cancel.
  pWizard->SetButtons(!IsFirstPage(), m_wndControls.GetCount() > 0, FALSE);
  return TRUE;
}

LRESULT CWizPgControls::OnWizardBack() { return IsFirstPage() ? -1 : LRESULT(IDD_WIZ_CONNECTOR); }

LRESULT CWizPgControls::OnWizardNext() {
  CRulesWizard* pWizard = Wizard();
  if (!pWizard || m_wndControls.GetCount() == 0) return -1;
  const int nSel = m_wndControls.GetCurSel();
  m_nControlId = nSel >= 0 ? int(m_wndControls.GetItemData(nSel)) : 0;
  if (CRuleOb* pRule = pWizard->m_pRule) {
    // Read before the target changes, so that a default message is made again for the new control
    // while the developer's own text survives.
    const BOOL bDefault = pRule->UsesDefaultMessage();
    pRule->SetTargetId(m_nControlId);
    if (bDefault) pRule->SetDefaultMessage();
  } else {
    pWizard->SetControlId(m_nControlId);
  }
  return IDD_WIZ_RULES;
}

BOOL CWizPgControls::OnWizardFinish() { return FALSE; }

void CWizPgControls::OnDblClkControls() {
  // A double click on empty space with nothing selected does not move the wizard on.
  if (CRulesWizard* pWizard = Wizard(); pWizard && m_wndControls.GetCurSel() >= 0) pWizard->PressButton(PSBTN_NEXT);
}

}  // namespace vyr
