// Column formulas of the form: "=expression" typed into a numeric field,
// whose variables name other controls in square brackets. A new formula's
// names are checked (each a bound control, none leading back to the
// formula's own control); a formula is computed from the current values
// of the controls it names; the formulas that name a changed control are
// computed again, and theirs in turn; new data drops them all.
#include <optional>

#include "afx/MsgBox.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/FormCtrl.h"
#include "foundations/VyrColumn.h"
#include "foundations/ParseLocaleNumber.h"
#include "runtime/VwEditObs.h"
#include "userapp/ControlNames.h"
#include "userapp/OrlundView.h"

namespace {

constexpr UINT IDS_FORMULA_NAME_UNDEFINED = 33290;  // "'%1'"
constexpr UINT IDS_FORMULA_GOES_ROUND = 33276;
constexpr UINT IDS_FORMULA_FAILED = 33292;
// A chain of formulas each naming the one before is recomputed this deep
// at most; a circular chain the checks let through ends here.
constexpr int kMaxFormulaDepth = 64;

// A formula variable's name without its square brackets.
CString VariableName(CExprEvaluator& formula, int i) {
  CString name;
  formula.GetVariableName(WORD(i), name);
  return name.GetLength() >= 2 ? name.Mid(1, name.GetLength() - 2) : CString();
}

// The formulas naming the changed control, found as every lookup finds a
// name; the index is made once a formula is met.
void RecalcFrom(COrlundView& view, CCorvelOb& changed, std::optional<CControlNames>& controls, int nDepth) {
  if (nDepth >= kMaxFormulaDepth) return;
  for (INT_PTR i = view.GetBoundColumnCount() - 1; i >= 0; --i) {
    CVyrColumn* pColumn = view.GetBoundColumn(i);
    CCorvelOb* pOb = view.GetObjectByCtrlId(pColumn->GetObjectId());
    if (!pOb || pOb == &changed) continue;
    CExprEvaluator& formula = pColumn->GetFormula();
    BOOL bNamed = FALSE;
    for (int v = int(formula.GetVariableCount()) - 1; v >= 0 && !bNamed; --v) {
      if (!controls) controls.emplace(view);
      bNamed = controls->Find(VariableName(formula, v)) == &changed;
    }
    if (!bNamed) continue;
    view.EvaluateFormula(pColumn);
    CString strResult;
    pColumn->GetFormulaResultText(strResult);
    pColumn->FormatNumberText(&view, strResult);
    pOb->SetColor(orlund::kFormulaColor);
    SetControlWindowText(pOb, strResult);
    RecalcFrom(view, *pOb, controls, nDepth + 1);
  }
}

}  // namespace

BOOL COrlundView::CheckFormulaReferences(CVyrColumn& owner, CStringArray& names) {
  m_bFormulaError = TRUE;
  // A refused formula is not kept: the formulas that name its field would
  // compute it, round and round.
  auto refuse = [&] {
    owner.ClearFormula();
    return FALSE;
  };
  for (INT_PTR i = names.GetSize() - 1; i >= 0; --i) {
    CCorvelOb* pOb = FindObjectByName(names[i]);
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    CVyrColumn* pColumn = pCtrl ? GetColumnByCtrlId(int(pCtrl->GetControlID())) : nullptr;
    if (!pColumn) {
      EngineMessageBox(IDS_FORMULA_NAME_UNDEFINED, MB_OK | MB_ICONEXCLAMATION, names[i]);
      return refuse();
    }
    if (!pColumn->CheckFormulaReferences(this, &owner)) {
      EngineMessageBox(IDS_FORMULA_GOES_ROUND, MB_OK | MB_ICONEXCLAMATION);
      return refuse();
    }
  }
  m_bFormulaError = FALSE;
  return TRUE;
}

BOOL COrlundView::EvaluateFormula(CVyrColumn* pColumn) {
  if (!pColumn) return FALSE;
  try {
    CCorvelOb* pOwn = GetObjectByCtrlId(pColumn->GetObjectId());
    CExprEvaluator& formula = pColumn->GetFormula();
    for (int v = int(formula.GetVariableCount()) - 1; v >= 0; --v) {
      const CString strName = VariableName(formula, v);
      CCorvelOb* pOb = FindObjectByName(strName);
      if (!pOb) break;
      CFormCtrl* pCtrl = GetObjectCtrl(pOb);
      if (!pCtrl) continue;
      CString strText;
      if (pOb == pOwn) {
        // The formula's own control: the value it holds, not the formula's
        // result on its face.
        strText = pColumn->GetValueText();
      } else {
        switch (ControlKindOf(pOb)) {
          case VyrControlKind::edit:
          case VyrControlKind::multiLineEdit: strText = ControlWindowText(pOb); break;
          case VyrControlKind::comboBox:
            if (HasListSource(pCtrl, 32937)) GetControlValue(strText, pOb, nullptr);
            else strText = ControlWindowText(pOb);
            break;
          default: GetControlValue(strText, pOb, nullptr); break;
        }
      }
      BOOL bInteger = FALSE;
      int nValue = 0;
      double dValue = 0;
      // A currency value reads with its control's own symbol ("12,50 €",
      // "EUR 7"), as its rules read it.
      CString strCurrency("$");
      if (const CCtrlAttributes* pRecord = pCtrl->GetAttributes();
          pRecord && pRecord->IsCurrency() && !pRecord->GetCurrencySymbol().IsEmpty())
        strCurrency = pRecord->GetCurrencySymbol();
      if (!ParseLocaleNumber(strText, strCurrency, &bInteger, &nValue, &dValue, nullptr)) continue;
      if (bInteger) formula.SetVariableInteger(v, long(nValue));
      else formula.SetVariableDouble(v, dValue);
    }
    if (formula.Evaluate() > 0) return TRUE;
    EngineMessageBox(IDS_FORMULA_FAILED, MB_OK | MB_ICONEXCLAMATION);
    FocusControl(pColumn->GetObjectId(), 0);
    return FALSE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

void COrlundView::RecalcDependentFormulas(CCorvelOb& changed) {
  std::optional<CControlNames> controls;
  RecalcFrom(*this, changed, controls, 0);
}

void COrlundView::ClearAllFormulas() {
  for (INT_PTR i = m_boundColumns.GetSize() - 1; i >= 0; --i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
    if (auto* p = dynamic_cast<orlund::CVwEdit*>(pOb)) {
      pColumn->ClearFormula();
      p->RestoreColor();
    } else if (auto* pm = dynamic_cast<orlund::CVwMLEdit*>(pOb)) {
      pColumn->ClearFormula();
      pm->RestoreColor();
    } else if (auto* pc = dynamic_cast<orlund::CVwCombo*>(pOb)) {
      pColumn->ClearFormula();
      pc->RestoreColor();
    }
  }
  m_bFormulaError = FALSE;
}
