/*
 * Shows the panel's sort conditions as ascending or descending rows and adds new ones. The base
 * list page fills the rows and owns new objects; this page supplies the list, the table minimum
 * and the row text. GetSortText builds the text both for stored conditions, where a failed read
 * still gives a row, and for new ones, where it stops the addition.
 */
#include "designerpages/PanelSortPg.h"

#include "afx/MsgBox.h"
#include "designerpages/PanelAttributesSheet.h"
#include "designerpages/SortDlg.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/SortCondition.h"
#include "res/vyr/resource.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CPanelSortPg, CPanelListPage)

BEGIN_MESSAGE_MAP(CPanelSortPg, CPanelListPage)
  ON_BN_CLICKED(IDC_VYR_PANEL_ADD, OnAdd)
END_MESSAGE_MAP()

CPanelSortPg::CPanelSortPg() : CPanelListPage(IDD_VYR_PANEL_SORT, IDC_VYR_PANEL_SORT_LIST) {}

CObArray& CPanelSortPg::PanelList(CPanelAttributes& panel) { return panel.GetSortConditions(); }

BOOL CPanelSortPg::HasTables(const CPanelAttributes& panel) const { return panel.GetTableCount() > 0; }

BOOL GetSortText(CPanelAttributes& panel, LONG nTable, LONG nColumn, BOOL bAscending, CString& strText,
                 CString& strError) {
  CString strColumn;
  if (!GetPanelColumnText(panel, nTable, nColumn, strColumn, strError)) return FALSE;
  AfxFormatString1(strText, bAscending ? IDS_VYR_SORT_ASCENDING_BY : IDS_VYR_SORT_DESCENDING_BY, strColumn);
  return TRUE;
}

BOOL CPanelSortPg::GetRowText(CPanelAttributes& panel, CObject* pObject, CString& strText) {
  const auto* pSort = static_cast<const CSortCondition*>(pObject);
  CString strError;
  if (GetSortText(panel, pSort->m_nTable, pSort->m_nColumn, pSort->m_bAscending, strText, strError)) return TRUE;
  // A condition on a column the form does not have (a damaged form): the
  // component's text when it gave one, and a row with "?" for the column,
  // so that the condition can be deleted (the form is not stored with it).
  if (!strError.IsEmpty()) AfxMessageBox(strError, MB_OK);
  AfxFormatString1(strText, pSort->m_bAscending ? IDS_VYR_SORT_ASCENDING_BY : IDS_VYR_SORT_DESCENDING_BY,
                   MissingColumnText(panel, pSort->m_nTable));
  return TRUE;
}

// The column is read before the condition is made, so an unreadable one leaves nothing to free.
// After that AddNewRow owns pSort and deletes it if the list refuses the row.
BOOL CPanelSortPg::AddCondition(LONG nTable, SHORT nColumn, BOOL bAscending) {
  CPanelAttributesSheet* pSheet = GetSheet();
  if (!pSheet) return FALSE;
  CString strText, strError;
  if (!GetSortText(*pSheet->m_pPanel, nTable, nColumn, bAscending, strText, strError)) {
    if (!strError.IsEmpty()) AfxMessageBox(strError, MB_OK);
    return FALSE;
  }
  auto* pSort = new CSortCondition;
  pSort->m_nTable = nTable;
  pSort->m_nColumn = nColumn;
  pSort->m_bAscending = bAscending;
  return AddNewRow(strText, pSort);
}

// The dialog gets the page and its result is not read; no row is added in this method itself.
void CPanelSortPg::OnAdd() {
  CSortDlg dlg(this);
  dlg.DoModal();
}

}  // namespace vyr
