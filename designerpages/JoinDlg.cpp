/*
 * Lets the user pick one column from each of two tables and hands the pair back as indexes and
 * display texts. OnInitDialog loads both combos from the panel, then fills each column list from
 * its combo's selection; a later combo change takes the same path for its own side. The list texts
 * are also the data: OnOK reads row, name and type back from the controls through ReadSide.
 * Results are stored only once both sides are read and their types agree, so a refused OK leaves
 * them unchanged.
 */
#include "designerpages/JoinDlg.h"

#include <memory>

#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "designerpages/PanelAttributesSheet.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "foundations/KoltErrors.h"
#include "foundations/KoltWrappers.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"
#include "ui/Rect.h"

namespace vyr {

BEGIN_MESSAGE_MAP(CJoinDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_VYR_JOIN_TABLE1, OnSelChangeTable1)
  ON_CBN_SELCHANGE(IDC_VYR_JOIN_TABLE2, OnSelChangeTable2)
  ON_NOTIFY(NM_CLICK, IDC_VYR_JOIN_COLUMNS1, OnListNotify)
  ON_NOTIFY(NM_CLICK, IDC_VYR_JOIN_COLUMNS2, OnListNotify)
  ON_NOTIFY(NM_DBLCLK, IDC_VYR_JOIN_COLUMNS1, OnListNotify)
  ON_NOTIFY(NM_DBLCLK, IDC_VYR_JOIN_COLUMNS2, OnListNotify)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_VYR_JOIN_COLUMNS1, OnListNotify)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_VYR_JOIN_COLUMNS2, OnListNotify)
END_MESSAGE_MAP()

CJoinDlg::CJoinDlg(CPanelAttributes* pPanel, CWnd* pParent) : CDialog(IDD_VYR_JOIN, pParent), m_pPanel(pPanel) {}

void CJoinDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VYR_JOIN_TABLE1, m_wndTable1);
  DDX_Control(pDX, IDC_VYR_JOIN_TABLE2, m_wndTable2);
  DDX_Control(pDX, IDC_VYR_JOIN_COLUMNS1, m_wndColumns1);
  DDX_Control(pDX, IDC_VYR_JOIN_COLUMNS2, m_wndColumns2);
}

BOOL CJoinDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int i = 0; m_pPanel && i < m_pPanel->GetTableCount(); ++i) {
    CTable* pTable = m_pPanel->GetTableAt(i);
    const CString strName = m_pPanel->GetTableLabel(i);
    for (CComboBox* pCombo : {&m_wndTable1, &m_wndTable2}) {
      // ReadSide returns the combo position as the table index, so the combos must keep the
      // panel's order and not sort. The item data is the panel's own table pointer, which is not
      // freed here.
      const int n = pCombo->AddString(strName);
      if (n == CB_ERR || n == CB_ERRSPACE || pCombo->SetItemDataPtr(n, pTable) == CB_ERR) {
        AfxMessageBox(IDS_VYR_ERROR_OCCURRED, MB_OK | MB_ICONSTOP);
        return TRUE;
      }
    }
  }
  CString strColumn, strType;
  strColumn.LoadString(IDS_VYR_RESULT_COLUMN);
  strType.LoadString(IDS_VYR_DATA_TYPE_HEADING);
  for (CListCtrl* pList : {&m_wndColumns1, &m_wndColumns2}) {
    CRect rc;
    pList->GetClientRect(&rc);
    pList->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    // The two widths stay just inside the client area: 200 pixels give 97 and 98.
    pList->InsertColumn(0, strColumn, LVCFMT_LEFT, rc.Width() / 2 - 3);
    pList->InsertColumn(1, strType, LVCFMT_LEFT, rc.Width() / 2 - 2);
  }
  // A start position of -1 selects nothing; FillFromCombo then passes a null table and the list
  // stays empty.
  m_wndTable1.SetCurSel(m_nTable1);
  m_wndTable2.SetCurSel(m_nTable2);
  FillFromCombo(m_wndTable1, m_wndColumns1);
  FillFromCombo(m_wndTable2, m_wndColumns2);
  return TRUE;
}

void CJoinDlg::FillFromCombo(CComboBox& combo, CListCtrl& list) {
  const int n = combo.GetCurSel();
  FillColumnList(list, n >= 0 ? static_cast<const CTable*>(combo.GetItemDataPtr(n)) : nullptr);
}

// Rows go in by collection order, and the loop ends at the first column that fails instead of
// skipping it: a skipped column would shift the later rows, and ReadSide returns the row as the
// column index.
void CJoinDlg::FillColumnList(CListCtrl& list, const CTable* pTable) {
  list.DeleteAllItems();
  IAColumns* pColumns = pTable ? pTable->GetColumns() : nullptr;
  if (pColumns) {
    IAServer* pServer = m_pPanel->GetServerObject();
    const BOOL bPlain = pServer && pServer->GetServerType() == 15;
    try {
      const int nCount = pColumns->GetCount();
      for (int i = 0; i < nCount; ++i) {
        std::unique_ptr<IAColumn> pColumn;
        try {
          pColumn.reset(pColumns->GetItemChecked(i));
        } catch (IAError* e) {
          AfxMessageBox(e->GetDescription(), MB_OK);
          delete e;
          break;
        }
        if (!pColumn) break;
        // This text is more than display: ReadSide copies it into the join texts, quoted or plain
        // as chosen here.
        const CString strName =
            bPlain ? pColumn->GetName() : pColumn->GetQuotedName(SHORT(m_pPanel->GetIdentifierQuote()));
        const int nRow = list.InsertItem(i, strName);
        if (nRow < 0) break;
        list.SetItemText(nRow, 1, GetColumnTypeName(pColumn->GetSqlType()));
      }
    } catch (CException* e) {
      // Errors from outside the inner catch, such as from GetCount, end here; rows already added
      // stay.
      e->ReportError();
      e->Delete();
    }
  }
  // Refilling drops this list's selection, so OK goes off until a row is picked again.
  UpdateOkButton();
}

void CJoinDlg::UpdateOkButton() {
  const BOOL bBoth = m_wndColumns1.GetNextItem(-1, LVNI_SELECTED) >= 0 &&
                     m_wndColumns2.GetNextItem(-1, LVNI_SELECTED) >= 0;
  if (CWnd* pOk = GetDlgItem(IDOK)) pOk->EnableWindow(bBoth);
}

void CJoinDlg::OnSelChangeTable1() { FillFromCombo(m_wndTable1, m_wndColumns1); }
void CJoinDlg::OnSelChangeTable2() { FillFromCombo(m_wndTable2, m_wndColumns2); }

// Serves both lists and all their notifications; the button state is worked out afresh, so the
// sender does not matter.
void CJoinDlg::OnListNotify(NMHDR*, LRESULT* pResult) {
  UpdateOkButton();
  *pResult = 0;
}

// Combo position 2 and row 4 give the reference {2, 4} and the text "label.column". Without a
// choice on either control it returns before writing to its outputs.
BOOL CJoinDlg::ReadSide(CComboBox& combo, CListCtrl& list, ColumnRef& ref, CString& strText, CString& strType) {
  const int nTable = combo.GetCurSel();
  const int nRow = list.GetNextItem(-1, LVNI_SELECTED);
  if (nTable < 0 || nRow < 0) return FALSE;
  strText = m_pPanel->GetTableLabel(m_pPanel->FindTable(static_cast<const CTable*>(combo.GetItemDataPtr(nTable))));
  strText += ".";
  strText += list.GetItemText(nRow, 0);
  strType = list.GetItemText(nRow, 1);
  ref.nTable = nTable;
  ref.nColumn = nRow;
  return TRUE;
}

void CJoinDlg::OnOK() {
  ColumnRef left, right;
  CString strLeft, strRight, strLeftType, strRightType;
  if (!ReadSide(m_wndTable1, m_wndColumns1, left, strLeft, strLeftType) ||
      !ReadSide(m_wndTable2, m_wndColumns2, right, strRight, strRightType))
    return;
  // Types are compared by their displayed names, so two type codes shown under the same name count
  // as equal.
  if (strLeftType != strRightType) {
    AfxMessageBox(IDS_VYR_JOIN_TYPES_DIFFER, MB_OK | MB_ICONEXCLAMATION);
    m_wndColumns1.SetFocus();
    return;
  }
  m_left = left;
  m_right = right;
  m_strLeft = strLeft;
  m_strRight = strRight;
  m_nTable1 = int(left.nTable);
  m_nTable2 = int(right.nTable);
  EndDialog(IDOK);
}

}  // namespace vyr
