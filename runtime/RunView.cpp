// Helpers the run-time objects share on top of the view's operations.
#include "runtime/RunView.h"

#include "foundations/VyrColumn.h"
#include "ui/Wnd.h"
#include "velmora/CorvelCtrl.h"

CVyrColumn* IRunView::GetLaunchColumn(int nCtrlId, const CColumnBinding& binding) {
  CVyrColumn* pColumn = GetColumnByCtrlId(nCtrlId);
  return pColumn && IsColumnOf(*pColumn, binding) ? pColumn : nullptr;
}

BOOL IsColumnOf(const CVyrColumn& column, const CColumnBinding& binding) {
  return column.IsBound() && column.GetTableIndex() == binding.nTableIndex &&
         column.GetColumnIndex() == SHORT(binding.nColumnIndex);
}

IRunView* RunViewOf(CWnd* pCtrlWnd) {
  CWnd* pParent = pCtrlWnd ? pCtrlWnd->GetParent() : nullptr;
  return dynamic_cast<IRunView*>(pParent);
}

LRESULT ScrollIntoViewOnFocus(CCorvelCtrl& ob, UINT message) {
  if (message == WM_SETFOCUS)
    if (IRunView* pView = RunViewOf(ob.GetCtrlWnd())) pView->ScrollCtrlIntoView(&ob);
  return 0;
}

void UpdateLinkedForms(IRunView& view, CVyrColumn* pColumn, const CString& strValue) {
  UpdateLinkedFormsFromRow(
      view, pColumn, TRUE,
      [](void* p, const CString&, CString& v) {
        v = *static_cast<const CString*>(p);
        return TRUE;
      },
      const_cast<CString*>(&strValue));
}

void UpdateLinkedFormsFromRow(IRunView& view, CVyrColumn* pColumn, BOOL bRowSelected, LinkedCellText pCellText,
                              void* pContext) {
  if (!pColumn) return;
  CArray<IRunView*, IRunView*>& children = view.GetLinkedChildren();
  // A linked form that keeps its row (the user cancelled the question
  // about what it holds unwritten) does not follow this one.
  CArray<IRunView*, IRunView*> keeping;
  for (int i = pColumn->GetLinkedControlCount() - 1; i >= 0; --i) {
    IVyrColumnHost* pHost = nullptr;
    CString strSource, strTarget;
    CObject* pLinked = pColumn->GetLinkedControl(i, pHost, strSource, strTarget);
    CString strValue;
    if (!pCellText(pContext, strSource, strValue)) continue;
    auto* pLinkedView = dynamic_cast<IRunView*>(pHost);
    if (!pLinkedView || !view.IsOpenView(pLinkedView)) {
      // The linked form was closed since the link was made.
      pColumn->RemoveLinkedControl(i);
      continue;
    }
    BOOL bKnown = FALSE, bKeeps = FALSE;
    for (INT_PTR c = 0; c < children.GetSize() && !bKnown; ++c) bKnown = children[c] == pLinkedView;
    for (INT_PTR c = 0; c < keeping.GetSize() && !bKeeps; ++c) bKeeps = keeping[c] == pLinkedView;
    if (bKeeps) continue;
    if (!bKnown) {
      if (!pLinkedView->SettleShownRow(TRUE)) {
        keeping.Add(pLinkedView);
        continue;
      }
      pLinkedView->ClearControls(0);
      if (!bRowSelected) continue;
      children.Add(pLinkedView);
    }
    if (bRowSelected) pLinkedView->SelectLinkedValue(pLinked, strSource, strTarget, strValue);
  }
  for (INT_PTR c = children.GetSize() - 1; c >= 0 && !view.IsClearing(); --c)
    if (children[c]->OnLinkedParentChanged(&view)) children.RemoveAt(c);
}
