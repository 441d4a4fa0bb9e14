/*
 * Lists the columns of the sheet's panel, table by table, and turns the selected rows into sort
 * conditions. OnInitDialog collects table and column index pairs in m_refs, then gives each row a
 * pointer to its pair; OnOK follows that pointer and passes the pair to the sort page with the
 * current direction. m_refs must not be resized while the list has rows.
 */
#include "designerpages/SortDlg.h"

#include "afx/MsgBox.h"
#include "designerpages/PanelAttributesSheet.h"
#include "designerpages/PanelSortPg.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "foundations/KoltWrappers.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

BEGIN_MESSAGE_MAP(CSortDlg, CDialog)
  ON_BN_CLICKED(IDC_VYR_SORT_ASCENDING, OnAscending)
  ON_BN_CLICKED(IDC_VYR_SORT_DESCENDING, OnDescending)
  ON_LBN_DBLCLK(IDC_VYR_SORT_COLUMNS, OnDblClkList)
END_MESSAGE_MAP()

CSortDlg::CSortDlg(CPanelSortPg* pPage) : CDialog(IDD_VYR_SORT, pPage), m_pPage(pPage) {}

void CSortDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VYR_SORT_COLUMNS, m_wndList);
}

BOOL CSortDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CPanelAttributesSheet* pSheet = CPanelAttributesSheet::Of(m_pPage);
  CPanelAttributes* pPanel = pSheet ? pSheet->m_pPanel : nullptr;
  // Every row's data points into m_refs, so it is sized before the first row.
  std::vector<ColumnRef> refs;
  // Without a sheet or panel no pair is collected, so the loop that dereferences pPanel below does
  // not run. Tables with two columns and one column give (0,0), (0,1), (1,0).
  for (int t = 0; pPanel && t < pPanel->GetTableCount(); ++t) {
    const CTable* pTable = pPanel->GetTableAt(t);
    const int nCount = pTable->GetColumns() ? pTable->GetColumns()->GetCount() : 0;
    for (int c = 0; c < nCount; ++c) refs.push_back({LONG(t), SHORT(c)});
  }
  m_refs = std::move(refs);
  for (ColumnRef& ref : m_refs) {
    CString strText, strError;
    if (!GetPanelColumnText(*pPanel, ref.nTable, ref.nColumn, strText, strError)) {
      if (!strError.IsEmpty()) AfxMessageBox(strError, MB_OK);
      break;
    }
    const int n = m_wndList.AddString(strText);
    if (n == LB_ERR || n == LB_ERRSPACE) break;
    // The data is attached at the index AddString returned, so it stays with its text even if the
    // list sorts.
    m_wndList.SetItemDataPtr(n, &ref);
  }
  ShowDirection();
  return TRUE;
}

void CSortDlg::ShowDirection() {
  CheckDlgButton(IDC_VYR_SORT_ASCENDING, m_bAscending ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_VYR_SORT_DESCENDING, m_bAscending ? BST_UNCHECKED : BST_CHECKED);
}

void CSortDlg::OnAscending() {
  m_bAscending = TRUE;
  ShowDirection();
}

void CSortDlg::OnDescending() {
  m_bAscending = FALSE;
  ShowDirection();
}

void CSortDlg::OnDblClkList() { OnOK(); }

void CSortDlg::OnOK() {
  if (!m_pPage) return;
  for (int i = 0; i < m_wndList.GetCount(); ++i) {
    if (m_wndList.GetSel(i) <= 0 || m_wndList.GetTextLen(i) <= 0) continue;
    const auto* pRef = static_cast<const ColumnRef*>(m_wndList.GetItemDataPtr(i));
    // A refused condition ends the loop; those added before it remain on the page.
    if (!m_pPage->AddCondition(pRef->nTable, pRef->nColumn, m_bAscending)) break;
  }
}

}  // namespace vyr
