// The row the form shows after an action wrote it: each field shows a
// written value as a fetch shows it (dates in the user's order, numbers in
// the field's format).
#include "userapp/ViewEngineHost.h"
#include "engine/ViewEngineSupport.h"
#include "foundations/VyrColumn.h"
#include "formmodel/FormCtrl.h"
#include "userapp/OrlundView.h"

void COrlundView::ShowValueAsFetched(CVyrColumn* pColumn, CCorvelOb* pOb) {
  const VyrControlKind kind = ControlKindOf(pOb);
  const BOOL bWindowHolds = kind == VyrControlKind::edit || kind == VyrControlKind::multiLineEdit ||
                            (kind == VyrControlKind::comboBox && !HasListSource(GetObjectCtrl(pOb), IDS_SOURCE_SELECT));
  const CString strText = pColumn->GetEditText();
  if (!bWindowHolds || pColumn->IsLobLike() || pColumn->IsSpecialRegister() || strText.IsEmpty() ||
      strText == EngineHost().GetEnterNullAs() || strText == GetDisplayNullText())
    return;
  CVyrColumn scratch(GetColumnHost());
  scratch.CopyValueFrom(*pColumn);
  scratch.SetValueText(strText);
  ReshowTypedText(pOb, scratch.GetDisplayText(GetColumnHost()));
}
