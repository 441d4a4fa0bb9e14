/*
 * Takes a form off static SQL in two passes: a recursive walk through the rule groups, then a loop
 * over the view's objects that passes over kinds holding no such state.
 */
#include "designer/StaticSqlReset.h"

#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleOb.h"
#include "formmodel/TextBoxCtrl.h"
#include "formmodel/VyrDoc.h"
#include "velmora/CorvelView.h"

namespace vyr {

namespace {

void ResetStaticRuleSections(CRuleGroup& group) {
  CObArray& items = group.GetItems();
  for (INT_PTR i = 0; i < items.GetSize(); ++i) {
    // Groups nest, so a subgroup is walked in turn; rules not marked static keep their section
    // number.
    if (auto* pSub = dynamic_cast<CRuleGroup*>(items[i])) ResetStaticRuleSections(*pSub);
    else if (auto* pRule = dynamic_cast<CRuleOb*>(items[i]); pRule && pRule->IsStaticStatement()) {
      pRule->SetSection(-1);
      pRule->SetStaticStatement(FALSE);
    }
  }
}

}  // namespace

void ResetStaticSqlSection(CCorvelOb* pOb) {
  if (!dynamic_cast<CVwListBox*>(pOb) && !dynamic_cast<CVwListExtCtrlOb*>(pOb) && !dynamic_cast<CVwCombo*>(pOb)) return;
  CFormCtrl* pCtrl = GetObjectCtrl(pOb);
  // An object without a descriptor, or whose attributes are of another type, skips this step only.
  if (auto* pRecord = pCtrl ? dynamic_cast<CTextBoxAttributes*>(pCtrl->GetAttributes()) : nullptr) {
    pRecord->m_nOptionalValue = -1;
    pRecord->m_bOptionalValuePresent = 0;
  }
  // A list control also keeps a placement in its own settings, so it is reset even when no record
  // was found above.
  if (auto* pList = dynamic_cast<CVwListExtCtrlOb*>(pOb)) pList->m_settings.placement = CListGridPlacement();
}

void ResetStaticSqlSections(CVyrDoc& doc, CCorvelView* pView) {
  ResetStaticRuleSections(doc.GetRuleGroup());
  if (!pView) return;
  for (INT_PTR i = 0; i < pView->GetObCount(); ++i) ResetStaticSqlSection(pView->GetOb(i));
}

}  // namespace vyr
