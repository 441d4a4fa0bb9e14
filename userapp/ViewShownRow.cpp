// The row the form shows after an action wrote it: each field shows a
// written value as a fetch shows it (dates in the user's order, numbers in
// the field's format), and after the search ran again the form goes back
// to the row it wrote, wherever the engine now returns it (an unordered
// search may return an updated row at the end of its table).
#include <vector>

#include "userapp/ViewEngineHost.h"
#include "engine/ViewEngineSupport.h"
#include "foundations/BusyIndicator.h"
#include "foundations/VyrColumn.h"
#include "formmodel/FormCtrl.h"
#include "userapp/OrlundView.h"

void COrlundView::GetShownRowTexts(CStringArray& texts) {
  texts.RemoveAll();
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (!pColumn->IsBound()) continue;
    CString strText;
    if (!pColumn->GetLobPlaceholder(strText)) strText = pColumn->GetDisplayText(GetColumnHost());
    texts.Add(strText);
  }
}

BOOL COrlundView::ReturnToRow(const CStringArray& texts) {
  if (texts.GetSize() == 0 || !m_bCursorOpen || !m_pStatement) return FALSE;
  CStringArray shown;
  GetShownRowTexts(shown);
  auto same = [&texts](const CStringArray& other) {
    if (other.GetSize() != texts.GetSize()) return FALSE;
    for (INT_PTR i = 0; i < texts.GetSize(); ++i)
      if (other[i] != texts[i]) return FALSE;
    return TRUE;
  };
  if (same(shown)) return TRUE;
  // The bound columns, in the order of the cursor's select list.
  std::vector<CVyrColumn*> columns;
  for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
    auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
    if (pColumn->IsBound()) columns.push_back(pColumn);
  }
  const long nShown = m_nCurrentRow;
  long nFound = -1;
  {
    CBusyIndicator busy(m_pConnection, EngineString(IDS_ENG_FETCHING_ROW));
    CVyrColumn scratch(GetColumnHost());
    for (long nRow = 0; nFound < 0; ++nRow) {
      CKoltResult fetched(m_pStatement->Fetch(COleVariant(LONG(nRow))));
      if (fetched.IsError() || (fetched.GetCode() != 0 && fetched.GetCode() != 1)) break;
      BOOL bSame = TRUE;
      for (size_t k = 0; k < columns.size() && bSame; ++k) {
        scratch.CopyValueFrom(*columns[k]);
        scratch.SetLongDataLobType(columns[k]->GetLongDataLobType());
        scratch.SetValue(m_pStatement->GetValue(COleVariant(LONG(k))), TRUE);
        CString strText;
        if (!scratch.GetLobPlaceholder(strText)) strText = scratch.GetDisplayText(GetColumnHost());
        bSame = strText == texts[INT_PTR(k)];
      }
      if (bSame) nFound = nRow;
    }
  }
  // The row found, or else the row the search had shown, becomes current
  // again through the ordinary fetch that fills the controls.
  m_nCurrentRow = (nFound >= 0 ? nFound : nShown) + 1;
  FetchRow(FALSE, FALSE);
  return nFound >= 0;
}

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
