// The dialog that picks one result column to link.
#include "designerpages/SelectColumnDlg.h"

#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

BEGIN_MESSAGE_MAP(CSelectColumnDlg, CDialog)
  ON_LBN_SELCHANGE(IDC_VYR_SELECT_COLUMN_LIST, OnSelChange)
  ON_LBN_SETFOCUS(IDC_VYR_SELECT_COLUMN_LIST, OnSetFocusList)
END_MESSAGE_MAP()

CSelectColumnDlg::CSelectColumnDlg(CWnd* pParent) : CDialog(IDD_VYR_SELECT_COLUMN, pParent) {}

void CSelectColumnDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VYR_SELECT_COLUMN_LIST, m_wndList);
}

BOOL CSelectColumnDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (INT_PTR i = 0; i < m_columns.GetSize(); ++i) m_wndList.AddString(m_columns[i]);
  // The choice counts from one and the rows from zero: with three columns a choice of 3 selects
  // row 2, while -1, 0 or 4 selects nothing and leaves OK disabled. Rows match m_columns only
  // while the list box does not sort.
  const BOOL bPreset = m_nChoice >= 1 && m_nChoice <= m_wndList.GetCount();
  if (bPreset) m_wndList.SetCurSel(m_nChoice - 1);
  GetDlgItem(IDOK)->EnableWindow(bPreset);
  return TRUE;
}

void CSelectColumnDlg::OnSelChange() {
  const int nSel = m_wndList.GetCurSel();
  // GetCurSel gives a negative value when no row is selected; the former choice then stays.
  if (nSel >= 0) m_nChoice = nSel + 1;
  GetDlgItem(IDOK)->EnableWindow(TRUE);
}

void CSelectColumnDlg::OnSetFocusList() { GetDlgItem(IDOK)->EnableWindow(TRUE); }

}  // namespace vyr
