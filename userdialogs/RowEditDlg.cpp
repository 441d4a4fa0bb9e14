// The single-row edit dialog over a grid row. The values typed into the
// list go back through the grid (CLCGrid::ApplyRowEdit), which writes them
// as the grid's save mode says; afterwards the dialog reads the row again.
// Large-object columns are read-only rows: a value opens outside the
// program, an empty one takes a file chosen by the user, and a file that
// was only looked at is not written back.
#include "userdialogs/RowEditDlg.h"

#include <sys/stat.h>

#include <algorithm>

#include "afx/MsgBox.h"
#include "engine/GridDataSource.h"
#include "grid/LCGrid.h"
#include "ui/DataExchange.h"
#include "ui/FileDialog.h"
#include "userapp/OrlundApp.h"
#include "userdialogs/ListHelpers.h"

namespace {

enum : UINT {
  kIdsRowEditColumn = 32781,
  kIdsRowEditType = 33089,
  kIdsRowEditValue = 33088,
};

CString RowEditString(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

// The application's option texts: what a user types for NULL, and how a
// NULL value is shown.
CString RowEditEnterNull() {
  COrlundApp* pApp = OrlundApp();
  return pApp ? pApp->GetEnterNullAs() : CString("-");
}
CString RowEditDisplayNull() {
  COrlundApp* pApp = OrlundApp();
  return pApp ? pApp->GetDisplayNullAs() : CString();
}

BOOL RowEditFileTime(const CString& strPath, time_t& when) {
  struct stat st {};
  if (::stat(strPath.GetString(), &st) != 0) return FALSE;
  when = st.st_mtime;
  return TRUE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CRowEditDlg, CDialog)
  ON_BN_CLICKED(IDC_ROW_EDIT_UPDATE, OnUpdateRow)
  ON_BN_CLICKED(IDC_ROW_EDIT_INSERT, OnInsertRow)
  ON_BN_CLICKED(IDC_ROW_EDIT_DELETE, OnDeleteRow)
  ON_BN_CLICKED(IDC_ROW_EDIT_PREVIOUS, OnPreviousRow)
  ON_BN_CLICKED(IDC_ROW_EDIT_NEXT, OnNextRow)
  ON_BN_CLICKED(IDC_ROW_EDIT_CLEAR, OnClearValues)
  ON_BN_CLICKED(IDC_ROW_EDIT_RESTORE, OnRestoreValues)
  ON_MESSAGE(WM_ELC_READONLY_ROW, OnReadOnlyRow)
END_MESSAGE_MAP()

CRowEditDlg::CRowEditDlg() : CDialog(IDD_ROW_EDIT, nullptr) {}

CRowEditDlg::~CRowEditDlg() = default;

void CRowEditDlg::SetGridSource(CLCGrid* pGrid, long nRow) {
  m_pGridSource = pGrid;
  m_nCurrentRow = int(nRow);
  m_columnNames.RemoveAll();
  m_dataTypeTexts.RemoveAll();
  CGridDataSource* pSource = pGrid ? pGrid->GetDataSource() : nullptr;
  if (!pSource) return;
  for (int i = 0; i < pSource->GetColumnCount(); ++i) {
    CString strName, strType;
    pSource->GetColumnName(i, strName);
    pSource->GetColumnTypeName(i, strType);
    m_columnNames.Add(strName);
    m_dataTypeTexts.Add(strType);
  }
}

void CRowEditDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ROW_EDIT_LIST, m_list);
  DDX_Control(pDX, IDC_ROW_EDIT_NEXT, m_btnNext);
  DDX_Control(pDX, IDC_ROW_EDIT_PREVIOUS, m_btnPrevious);
  DDX_Control(pDX, IDC_ROW_EDIT_DELETE, m_btnDelete);
  DDX_Control(pDX, IDC_ROW_EDIT_UPDATE, m_btnUpdate);
}

BOOL CRowEditDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect rc;
  m_list.GetClientRect(&rc);
  const int nQuarter = std::max(1, rc.Width() / 4 - 1);
  m_list.InsertColumn(0, RowEditString(kIdsRowEditColumn), LVCFMT_LEFT, nQuarter);
  m_list.InsertColumn(1, RowEditString(kIdsRowEditType), LVCFMT_LEFT, nQuarter);
  m_list.InsertColumn(2, RowEditString(kIdsRowEditValue), LVCFMT_LEFT, std::max(1, rc.Width() - 2 * nQuarter - 2));

  const int nCount = int(m_columnNames.GetSize());
  m_values.SetSize(nCount);
  m_oldValues.SetSize(nCount);
  m_files.SetSize(nCount);
  m_associations.SetSize(nCount);
  m_associationKinds.SetSize(nCount);
  m_fileTimes.assign(size_t(nCount), std::nullopt);
  for (int i = 0; i < nCount; ++i) {
    const int nItem = AppendListItem(m_list, m_columnNames[i]);
    m_list.SetItemText(nItem, 1, i < m_dataTypeTexts.GetSize() ? m_dataTypeTexts[i] : CString());
    m_files[i] = " ";
    m_associations[i] = " ";
    m_associationKinds[i] = kNotAsked;
  }
  ReadRow();
  m_list.m_bEditable = TRUE;
  m_list.m_nEditColumn = 2;

  if (CGridDataSource* pSource = m_pGridSource ? m_pGridSource->GetDataSource() : nullptr) {
    pSource->GetColumnTypes(m_gridColumnTypes);
    m_pGridSource->GetLobLocatorTypes(m_gridLocatorTypes);
    m_pColumnTypes = &m_gridColumnTypes;
    m_pLocatorTypes = &m_gridLocatorTypes;
  }
  m_nLobColumns = m_nLocatorColumns = 0;
  if (m_pColumnTypes) {
    for (int i = 0; i < nCount; ++i) {
      if (IsLobType(i)) {
        m_list.AddReadOnlyRow(i);
        ++m_nLobColumns;
      } else if (m_pLocatorTypes && i < m_pLocatorTypes->GetSize() && (*m_pLocatorTypes)[i] != 0xFFFF) {
        m_list.AddReadOnlyRow(i);
        ++m_nLocatorColumns;
      }
    }
  }
  EnableRowButtons(m_nCurrentRow != -1);
  return TRUE;
}

BOOL CRowEditDlg::IsLobType(int nColumn) const {
  if (!m_pColumnTypes || nColumn < 0 || nColumn >= m_pColumnTypes->GetSize()) return FALSE;
  const WORD nType = WORD((*m_pColumnTypes)[nColumn] & ~1u);
  return nType == 404 || nType == 408 || nType == 412;
}

void CRowEditDlg::EnableRowButtons(BOOL bEnable) {
  for (CWnd* pButton : {&m_btnDelete, &m_btnUpdate, &m_btnPrevious, &m_btnNext}) pButton->EnableWindow(bEnable);
}

void CRowEditDlg::ReadRow() {
  CGridDataSource* pSource = m_pGridSource ? m_pGridSource->GetDataSource() : nullptr;
  const BOOL bRow = pSource && m_nCurrentRow >= 0 && m_nCurrentRow < m_pGridSource->GetRowCount();
  for (int i = 0; i < m_columnNames.GetSize(); ++i) {
    CString strText;
    int nMatched = 0;
    if (bRow) pSource->GetCellText(i, m_nCurrentRow, strText, nMatched, TRUE);
    m_list.SetItemText(i, 2, strText);
    m_values[i] = strText;
    m_oldValues[i] = strText;
  }
}

void CRowEditDlg::ForgetFiles() {
  for (int i = 0; i < m_files.GetSize(); ++i) m_files[i] = " ";
  m_fileTimes.assign(m_fileTimes.size(), std::nullopt);
}

void CRowEditDlg::OnClearValues() {
  for (int i = 0; i < m_values.GetSize(); ++i) {
    m_values[i].Empty();
    m_list.SetItemText(i, 2, "");
  }
}

void CRowEditDlg::OnRestoreValues() {
  for (int i = 0; i < m_values.GetSize(); ++i) {
    m_values[i] = m_oldValues[i];
    m_list.SetItemText(i, 2, m_oldValues[i]);
  }
}

void CRowEditDlg::StepRow(BOOL bForward) {
  if (!m_pGridSource) return;
  const int nRows = m_pGridSource->GetRowCount();
  if (bForward ? m_nCurrentRow >= nRows - 1 : m_nCurrentRow <= 0) return;
  m_list.HideEditors();
  const BOOL bLive = m_pGridSource->StepSelectedRow(bForward);
  m_nCurrentRow = m_pGridSource->GetSelectedRow() >= 0 ? m_pGridSource->GetSelectedRow()
                                                        : m_nCurrentRow + (bForward ? 1 : -1);
  m_btnDelete.EnableWindow(bLive);
  m_btnUpdate.EnableWindow(bLive);
  ReadRow();
  ForgetFiles();
}

void CRowEditDlg::OnNextRow() { StepRow(TRUE); }

void CRowEditDlg::OnPreviousRow() { StepRow(FALSE); }

void CRowEditDlg::CollectValues(int nCode) {
  const CString strEnterNull = RowEditEnterNull();
  const CString strDisplayNull = RowEditDisplayNull();
  for (int i = 0; i < m_values.GetSize(); ++i) {
    CString strText = m_list.GetItemText(i, 2);
    if (!IsLobType(i)) {
      // The NULL text goes on as typed: the grid and the view take it for
      // NULL, where the text shown for NULL would be written as a value.
      m_values[i] = strText;
      continue;
    }
    if (strText == strEnterNull) strText = strDisplayNull;
    if (m_files[i] != " ") {
      time_t when = 0;
      const BOOL bKnown = RowEditFileTime(m_files[i], when);
      if (!bKnown || (m_fileTimes[size_t(i)] && *m_fileTimes[size_t(i)] == when)) {
        // Unreadable, or only looked at: the column is left alone.
        m_values[i] = m_oldValues[i] = " ";
      } else {
        m_oldValues[i] = "\n";
        m_values[i] = m_files[i];
      }
    } else if (m_oldValues[i] == strDisplayNull) {
      m_values[i] = nCode == kDelete ? strText : strDisplayNull;
    } else {
      m_oldValues[i] = "\n";
      m_values[i] = nCode == kDelete ? strText : strText.IsEmpty() ? strDisplayNull : CString("\n");
    }
  }
}

void CRowEditDlg::ApplyRow(int nCode) {
  if (!m_pGridSource) return;
  m_list.HideEditors();
  CollectValues(nCode);
  m_pGridSource->ApplyRowEdit(nCode, &m_values);
  if (m_pGridSource->IsCommitAtEnd()) {
    if (nCode == kDelete) {
      m_btnDelete.EnableWindow(FALSE);
      m_btnUpdate.EnableWindow(FALSE);
    } else if (nCode == kInsert) {
      m_btnDelete.EnableWindow(TRUE);
      m_btnUpdate.EnableWindow(TRUE);
    }
  } else if (nCode == kInsert || nCode == kDelete) {
    const int nRows = m_pGridSource->GetRowCount();
    if (m_nCurrentRow >= nRows) m_nCurrentRow = nRows - 1;
    if (m_nCurrentRow == -1 && nRows > 0) m_nCurrentRow = 0;
    // The grid's selected row stays the row shown here.
    if (nRows > 0 && m_pGridSource->GetSelectedRow() != m_nCurrentRow) m_pGridSource->SelectRow(m_nCurrentRow);
  }
  if (m_pGridSource->GetRowCount() == 0) {
    EndDialog(IDOK);
    return;
  }
  ReadRow();
  for (int i = 0; i < m_files.GetSize(); ++i) m_files[i] = " ";
}

void CRowEditDlg::OnUpdateRow() { ApplyRow(kUpdate); }

void CRowEditDlg::OnInsertRow() { ApplyRow(kInsert); }

void CRowEditDlg::OnDeleteRow() { ApplyRow(kDelete); }

LRESULT CRowEditDlg::OnReadOnlyRow(WPARAM wParam, LPARAM /*lParam*/) {
  const int nRow = int(wParam);
  if (nRow < 0 || nRow >= m_values.GetSize()) return 0;
  const CString strNull = RowEditDisplayNull();
  const CString strValue = m_list.GetItemText(nRow, 2);
  if (strValue != strNull && strValue != m_files[nRow] && !strValue.IsEmpty()) {
    // The grid opens a value by the column's place on the screen.
    if (m_pGridSource)
      for (int nShown = 0; nShown < m_pGridSource->GetColumnCount(); ++nShown)
        if (m_pGridSource->Src(nShown) == nRow) m_pGridSource->LaunchCellValue(nShown);
    return 0;
  }
  CFileDialog dialog(TRUE, nullptr, strValue == strNull ? "" : strValue.GetString(),
                     OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, nullptr, this);
  if (dialog.DoModal() != IDOK) return 0;
  const CString strPath = dialog.GetPathName();
  m_values[nRow] = strPath;
  m_files[nRow] = strPath;
  m_list.SetItemText(nRow, 2, strPath);
  return 0;
}
