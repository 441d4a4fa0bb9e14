// The user program's list object.
#include "runtime/VwListExtCtrlOb.h"

#include "foundations/VyrColumn.h"
#include "runtime/RunView.h"
#include "ui/ListCtrl.h"
#include "ui/Wnd.h"

namespace orlund {

IMPLEMENT_SERIAL(CVwListExtCtrlOb, CListCtrlRt, VERSIONABLE_SCHEMA | 0)

namespace {
// The message the view posts to a list window when its selection may have
// changed.
constexpr UINT kListSelection = WM_USER + 111;
// The object-list form's action for a selection in its result list.
constexpr int kObjectListSelection = 6;

struct ListRowCells {
  CListCtrl* pList;
  CListExtCtrl* pCtrl;
  int nRow;
};

BOOL ListCellOfColumn(void* pContext, const CString& strColumn, CString& strValue) {
  auto& cells = *static_cast<ListRowCells*>(pContext);
  const CStringArray& names = cells.pCtrl->GetRecord().m_columnNames;
  for (INT_PTR c = 0; c < names.GetSize(); ++c) {
    if (names[c] != strColumn) continue;
    if (cells.nRow >= 0) strValue = cells.pList->GetItemText(cells.nRow, int(c));
    return TRUE;
  }
  return FALSE;
}
}  // namespace

CVwListExtCtrlOb::~CVwListExtCtrlOb() {
  DeleteCtrl();
  delete m_pCtrl;
}

void CVwListExtCtrlOb::Serialize(CArchive& ar) {
  SerializeOwnedCtrl(ar, m_pCtrl);
  CListCtrlRt::Serialize(ar);
}

CCorvelOb* CVwListExtCtrlOb::Duplicate() const {
  auto* p = static_cast<CVwListExtCtrlOb*>(GetRuntimeClass()->CreateObject());
  static_cast<CCorvelOb&>(*p) = *this;  // the library's part
  CListCtrlSettings settings;
  GetSettings(settings);
  p->SetSettings(settings);
  p->m_nLastSel = m_nLastSel;
  return p;
}

LRESULT CVwListExtCtrlOb::RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
  CListCtrlRt::RerouteWndMsg(message, wParam, lParam);
  IRunView* pView = RunViewOf(GetCtrlWnd());
  if (!pView) return 0;
  if (message == kListSelection) {
    if (pView->GetViewMode() == 2) pView->OnObjectListAction(kObjectListSelection);
    else OnSelectionMessage();
  } else if (message == WM_SETFOCUS && pView->GetViewMode() != 2) {
    pView->ScrollCtrlIntoView(this);
  }
  return 0;
}

void CVwListExtCtrlOb::OnSelectionMessage() {
  auto* pList = dynamic_cast<CListCtrl*>(GetCtrlWnd());
  IRunView* pView = RunViewOf(pList);
  if (!pList || !pView || !m_pCtrl) return;
  const int nSel = pList->GetNextItem(-1, LVNI_SELECTED);
  if (nSel == m_nLastSel) return;
  m_nLastSel = nSel;
  pView->RefreshControls(m_pCtrl->m_refreshList);
  pView->ResetRefreshedControls();
  ListRowCells cells{pList, m_pCtrl, nSel};
  UpdateLinkedFormsFromRow(*pView, pView->GetColumnByCtrlId(int(GetControlID())), nSel >= 0, ListCellOfColumn, &cells);
}

}  // namespace orlund
