// CVyrView: the refusal of an undo or redo that would leave a rule without
// its control.
#include <algorithm>
#include <functional>

#include "afx/MsgBox.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleOb.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "vyrapp/VyrView.h"

namespace {

// Every rule of the tree, nested groups included.
void ForEachRule(CRuleGroup& group, const std::function<void(CRuleOb&)>& fn) {
  for (CObject* pOb : group.GetItems()) {
    if (auto* pSub = dynamic_cast<CRuleGroup*>(pOb)) ForEachRule(*pSub, fn);
    else if (auto* pRule = dynamic_cast<CRuleOb*>(pOb)) fn(*pRule);
  }
}

}  // namespace

// ---- rules and their controls ----

std::set<LONG> CVyrView::GetStrandedRuleTargets() {
  std::set<LONG> stranded;
  CVyrDoc* pDoc = GetDocument();
  if (!pDoc) return stranded;
  std::set<LONG> ids;
  for (INT_PTR i = 0; i < GetObCount(); ++i) ids.insert(GetObjectCtrlId(GetOb(i)));
  ForEachRule(pDoc->GetRuleGroup(), [&](CRuleOb& rule) {
    if (!ids.count(rule.GetTargetId())) stranded.insert(rule.GetTargetId());
  });
  return stranded;
}

void CVyrView::MoveRuleTargets(LONG nFromId, LONG nToId) {
  CVyrDoc* pDoc = GetDocument();
  if (!pDoc || nFromId == nToId) return;
  ForEachRule(pDoc->GetRuleGroup(), [&](CRuleOb& rule) {
    if (rule.GetTargetId() == nFromId) rule.SetTargetId(int(nToId));
  });
  CPanelAttributes& panel = pDoc->GetPanelRecord();
  if (panel.m_nInitialFocus == nFromId) panel.m_nInitialFocus = nToId;
}

namespace {

// Undoes (bUndo) or redoes one step; one that leaves a rule of the form
// without its control (beyond what was so before) is taken back.
BOOL StepKeepingRules(CVyrView& view, BOOL bUndo, const std::function<BOOL(BOOL)>& step) {
  CVyrDoc* pDoc = view.GetDocument();
  const std::set<LONG> before = view.GetStrandedRuleTargets();
  const BOOL bModified = pDoc && pDoc->IsModified();
  if (!step(bUndo)) return FALSE;
  const std::set<LONG> after = view.GetStrandedRuleTargets();
  if (std::includes(before.begin(), before.end(), after.begin(), after.end())) return TRUE;
  step(!bUndo);
  if (pDoc) pDoc->SetModifiedFlag(bModified);
  AfxMessageBox(IDS_VYR_CONTROL_HAS_RULES, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

}  // namespace

BOOL CVyrView::DoEditUndo() {
  return StepKeepingRules(*this, TRUE, [this](BOOL bUndo) {
    return bUndo ? CCorvelFmtView::DoEditUndo() : CCorvelFmtView::DoEditRedo();
  });
}

BOOL CVyrView::DoEditRedo() {
  return StepKeepingRules(*this, FALSE, [this](BOOL bUndo) {
    return bUndo ? CCorvelFmtView::DoEditUndo() : CCorvelFmtView::DoEditRedo();
  });
}
