/*
 * Shows the panel's join conditions as rows such as "left = right" and makes new ones from a modal
 * dialog. The base list page fills the rows, keeps their order and owns new objects; it calls back
 * here for the list, the table minimum and each row's text. The table pair of the last added join
 * is offered to the next dialog until a refill resets it to the first two tables.
 */
#include "designerpages/PanelJoinPg.h"

#include "afx/MsgBox.h"
#include "designerpages/JoinDlg.h"
#include "designerpages/PanelAttributesSheet.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "res/vyr/resource.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CPanelJoinPg, CPanelListPage)

BEGIN_MESSAGE_MAP(CPanelJoinPg, CPanelListPage)
  ON_BN_CLICKED(IDC_VYR_PANEL_ADD, OnAdd)
END_MESSAGE_MAP()

CPanelJoinPg::CPanelJoinPg() : CPanelListPage(IDD_VYR_PANEL_JOIN, IDC_VYR_PANEL_JOIN_LIST) {}

CObArray& CPanelJoinPg::PanelList(CPanelAttributes& panel) { return panel.GetJoinConditions(); }

BOOL CPanelJoinPg::HasTables(const CPanelAttributes& panel) const { return panel.GetTableCount() >= 2; }

void CPanelJoinPg::OnBeginFill() {
  m_nTable1 = 0;
  m_nTable2 = 1;
}

CString CPanelJoinPg::ColumnText(CPanelAttributes& panel, LONG nTable, LONG nColumn) {
  CString strText, strError;
  if (GetPanelColumnText(panel, nTable, nColumn, strText, strError)) return strText;
  if (!strError.IsEmpty()) AfxMessageBox(strError, MB_OK);
  return MissingColumnText(panel, nTable);
}

BOOL CPanelJoinPg::GetRowText(CPanelAttributes& panel, CObject* pObject, CString& strText) {
  const auto* pJoin = static_cast<const CJoinCondition*>(pObject);
  strText = ColumnText(panel, pJoin->m_nLeftTable, pJoin->m_nLeftColumn) + " = " +
            ColumnText(panel, pJoin->m_nRightTable, pJoin->m_nRightColumn);
  return TRUE;
}

void CPanelJoinPg::OnAdd() {
  CPanelAttributesSheet* pSheet = GetSheet();
  if (!pSheet) return;
  CJoinDlg dlg(pSheet->m_pPanel, this);
  dlg.m_nTable1 = m_nTable1;
  dlg.m_nTable2 = m_nTable2;
  if (dlg.DoModal() != IDOK) return;
  auto* pJoin = new CJoinCondition;
  pJoin->m_nLeftTable = dlg.GetLeftRef().nTable;
  pJoin->m_nLeftColumn = SHORT(dlg.GetLeftRef().nColumn);
  pJoin->m_nRightTable = dlg.GetRightRef().nTable;
  pJoin->m_nRightColumn = SHORT(dlg.GetRightRef().nColumn);
  // AddNewRow takes pJoin over and deletes it when the list refuses the row, so the table pair is
  // remembered just for a join that went in.
  if (!AddNewRow(dlg.m_strLeft + " = " + dlg.m_strRight, pJoin)) return;
  m_nTable1 = dlg.m_nTable1;
  m_nTable2 = dlg.m_nTable2;
}

}  // namespace vyr
