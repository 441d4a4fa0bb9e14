// The dialog that links one control of the calling form to one of the
// opened form.
#include "designerpages/LinkControlsDlg.h"

#include "designerpages/OpenFormTarget.h"
#include "designerpages/SelectColumnDlg.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

BEGIN_MESSAGE_MAP(CLinkControlsDlg, CDialog)
  ON_NOTIFY(NM_CLICK, IDC_LINK_SOURCE_LIST, OnClickSource)
  ON_NOTIFY(NM_CLICK, IDC_LINK_TARGET_LIST, OnClickTarget)
END_MESSAGE_MAP()

namespace {

// Gives null both for a row out of range and for an entry stored as null, so callers need one test
// for "no columns".
const CStringArray* LinkColumnsAt(const CPtrArray& columns, int nRow) {
  return nRow >= 0 && nRow < columns.GetSize() ? static_cast<const CStringArray*>(columns[nRow]) : nullptr;
}

// Control "Grid" with columns ID and NAME and nColumn 1 gives "Grid.NAME"; with a single column it
// gives just "Grid". A row out of range gives an empty text.
CString LinkEntryOf(const CStringArray& names, const CPtrArray& columns, int nRow, int nColumn) {
  if (nRow < 0 || nRow >= names.GetSize()) return CString();
  CString strEntry = names[nRow];
  const CStringArray* pColumns = LinkColumnsAt(columns, nRow);
  if (pColumns && pColumns->GetSize() > 1 && nColumn >= 0 && nColumn < pColumns->GetSize())
    strEntry += "." + (*pColumns)[nColumn];
  return strEntry;
}

}  // namespace

CLinkControlsDlg::CLinkControlsDlg(CWnd* pParent) : CDialog(IDD_LINK_CONTROLS, pParent) {}

CLinkControlsDlg::~CLinkControlsDlg() {
  // The arrays hold plain pointers, so the lists must be freed explicitly.
  DeleteColumnLists(m_sourceColumns);
  DeleteColumnLists(m_targetColumns);
}

void CLinkControlsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LINK_SOURCE_LIST, m_sourceList);
  DDX_Control(pDX, IDC_LINK_TARGET_LIST, m_targetList);
  DDX_Text(pDX, IDC_LINK_SOURCE_NAME, m_strSourceName);
  DDX_Text(pDX, IDC_LINK_TARGET_NAME, m_strTargetName);
}

void CLinkControlsDlg::FillList(CEditListCtrl& list, const CStringArray& names, const CPtrArray& columns) {
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect rc;
  list.GetWindowRect(&rc);
  const int w = rc.Width();
  CString strName, strColumn;
  strName.LoadString(IDS_VYR_COLUMN_NAME);
  strColumn.LoadString(IDS_VYR_RESULT_COLUMN);
  // The widths come from the window's outer width and leave about a tenth free: 220 pixels give
  // 100 and 98.
  list.InsertColumn(0, strName, LVCFMT_LEFT, w * 5 / 11);
  list.InsertColumn(1, strColumn, LVCFMT_LEFT, w * 5 / 11 - 2);
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    const int nRow = list.InsertItem(int(i), names[i]);
    const CStringArray* pColumns = LinkColumnsAt(columns, int(i));
    // Shows the first column, which matches the starting choice of 0.
    list.SetItemText(nRow, 1, pColumns && pColumns->GetSize() > 0 ? (*pColumns)[0] : CString());
  }
}

BOOL CLinkControlsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  FillList(m_sourceList, m_sourceNames, m_sourceColumns);
  FillList(m_targetList, m_targetNames, m_targetColumns);
  UpdateOK();
  return TRUE;
}

void CLinkControlsDlg::UpdateOK() {
  if (CWnd* pOK = GetDlgItem(IDOK))
    pOK->EnableWindow(m_sourceList.GetNextItem(-1, LVNI_SELECTED) >= 0 &&
                      m_targetList.GetNextItem(-1, LVNI_SELECTED) >= 0);
}

void CLinkControlsDlg::RowClicked(CEditListCtrl& list, const CPtrArray& columns, int& nLastRow, int& nColumn) {
  UpdateOK();
  const int nRow = list.GetNextItem(-1, LVNI_SELECTED);
  if (nRow < 0) return;
  // The remembered column belongs to the remembered row. Another row starts again at its first
  // column, while a further click on the same row opens the column dialog on the earlier choice.
  if (nRow != nLastRow) nColumn = 0;
  nLastRow = nRow;
  const CStringArray* pColumns = LinkColumnsAt(columns, nRow);
  // With fewer than two columns there is nothing to pick.
  if (!pColumns || pColumns->GetSize() < 2) return;
  CSelectColumnDlg dlg(this);
  dlg.m_columns.Copy(*pColumns);
  // The column dialog counts from 1: column 0 goes in as 1, and an answer of 3 comes back as 2.
  // Cancel or an answer out of range keeps the former choice.
  dlg.m_nChoice = nColumn + 1;
  if (dlg.DoModal() != IDOK || dlg.m_nChoice < 1 || dlg.m_nChoice > pColumns->GetSize()) return;
  nColumn = dlg.m_nChoice - 1;
  list.SetItemText(nRow, 1, (*pColumns)[nColumn]);
}

void CLinkControlsDlg::OnClickSource(NMHDR*, LRESULT* pResult) {
  RowClicked(m_sourceList, m_sourceColumns, m_nLastSourceRow, m_nSourceColumn);
  *pResult = 0;
}

void CLinkControlsDlg::OnClickTarget(NMHDR*, LRESULT* pResult) {
  RowClicked(m_targetList, m_targetColumns, m_nLastTargetRow, m_nTargetColumn);
  *pResult = 0;
}

void CLinkControlsDlg::OnOK() {
  // The rows are kept in members because SourceEntry and TargetEntry are read after the dialog has
  // closed, when the lists can no longer be asked. With a side unselected the dialog stays open.
  m_nSourceRow = m_sourceList.GetNextItem(-1, LVNI_SELECTED);
  m_nTargetRow = m_targetList.GetNextItem(-1, LVNI_SELECTED);
  if (m_nSourceRow < 0 || m_nTargetRow < 0) return;
  // A row chosen without a click on it (the keyboard) takes its first
  // column.
  if (m_nSourceRow != m_nLastSourceRow) m_nSourceColumn = 0;
  if (m_nTargetRow != m_nLastTargetRow) m_nTargetColumn = 0;
  CDialog::OnOK();
}

// Relies on the row OnOK stored; before that the row is -1 and the entry is empty.
CString CLinkControlsDlg::SourceEntry() const {
  return LinkEntryOf(m_sourceNames, m_sourceColumns, m_nSourceRow, m_nSourceColumn);
}

CString CLinkControlsDlg::TargetEntry() const {
  return LinkEntryOf(m_targetNames, m_targetColumns, m_nTargetRow, m_nTargetColumn);
}

}  // namespace vyr
