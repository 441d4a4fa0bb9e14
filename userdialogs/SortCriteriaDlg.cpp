// Sort entries for a table-editing form's statement.
#include "userdialogs/SortCriteriaDlg.h"

#include <vector>

#include "ui/DataExchange.h"

// Turns the columns picked in a list into sort entries, each a column name followed by a
// direction. The caller fills m_arrColumnNames before the dialog opens and finds the result in
// m_arrEntries after OK. The OK button is enabled only while at least one column is selected.
BEGIN_MESSAGE_MAP(CSortCriteriaDlg, CDialog)
  ON_LBN_SELCHANGE(IDC_SORT_CRITERIA_COLUMNS, OnSelChange)
END_MESSAGE_MAP()

CSortCriteriaDlg::CSortCriteriaDlg(CWnd* pParent) : CDialog(IDD_SORT_CRITERIA, pParent) {}

void CSortCriteriaDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDC_SORT_CRITERIA_ASCENDING, m_btnAscending);
  DDX_Control(pDX, IDC_SORT_CRITERIA_COLUMNS, m_listColumns);
}

BOOL CSortCriteriaDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int i = 0; i < m_arrColumnNames.GetSize(); ++i) m_listColumns.AddString(m_arrColumnNames[i]);
  // Nothing is selected yet, so this starts with OK disabled.
  UpdateOkButton();
  m_btnAscending.SetCheck(BST_CHECKED);
  return TRUE;
}

void CSortCriteriaDlg::UpdateOkButton() { m_btnOK.EnableWindow(m_listColumns.GetSelCount() > 0); }

void CSortCriteriaDlg::OnSelChange() { UpdateOkButton(); }

void CSortCriteriaDlg::OnOK() {
  // One direction serves every selected column: with ascending checked, NAME and CITY give "NAME
  // ASC" and "CITY ASC".
  const char* pszDirection = m_btnAscending.GetCheck() == BST_CHECKED ? " ASC" : " DESC";
  const int nCount = m_listColumns.GetSelCount();
  if (nCount > 0) {
    std::vector<int> selected(static_cast<size_t>(nCount));
    // The indexes come back in list order, not in the order of clicking, and that order becomes
    // the order of the entries.
    const int nGot = m_listColumns.GetSelItems(nCount, selected.data());
    for (int i = 0; i < nGot; ++i) {
      CString strText;
      m_listColumns.GetText(selected[static_cast<size_t>(i)], strText);
      m_arrEntries.Add(strText + pszDirection);
    }
  }
  CDialog::OnOK();
}

void CSortCriteriaDlg::OnCancel() { CDialog::OnCancel(); }
