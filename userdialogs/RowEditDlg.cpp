// The single-row edit dialog over a grid row. The values typed into the
// list go back through the grid (CLCGrid::ApplyRowEdit), which writes them
// as the grid's save mode says; afterwards the dialog reads the row again.
// Large-object columns are read-only rows: a value opens outside the
// program, an empty one takes a file chosen by the user, and a file that
// was only looked at is not written back.
#include "userdialogs/RowEditDlg.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "afx/MsgBox.h"
#include "engine/GridDataSource.h"
#include "engine/RowChange.h"
#include "engine/ViewEngineSupport.h"
#include "engine/ViewListRows.h"
#include "formmodel/ListExtCtrl.h"
#include "foundations/KoltWrappers.h"
#include "foundations/LobLaunch.h"
#include "foundations/RelatedTables.h"
#include "foundations/SqlStatement.h"
#include "foundations/SqlText.h"
#include "grid/LCGrid.h"
#include "runtime/ListCtrlRt.h"
#include "ui/DataExchange.h"
#include "ui/FileDialog.h"
#include "ui/ListCtrl.h"
#include "commonui/ListHelpers.h"
#include "commonui/ProgramHost.h"
#include "userdialogs/RowEditView.h"
#include "win32/Shell.h"

namespace {

enum : UINT {
  kIdsRowEditColumn = 32781,
  kIdsRowEditType = 33089,
  kIdsRowEditValue = 33088,
  kIdsRowEditSelectSource = 32937,
  kIdsRowEditOneTable = 33057,
  kIdsRowEditLaunchFailed = 33030,
  kIdsRowEditNotIdentified = 33962,
};

CString RowEditString(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

// The application's option texts: what a user types for NULL, and how a
// NULL value is shown.
CString RowEditEnterNull() {
  IProgramHost* pHost = ProgramHost();
  return pHost ? pHost->GetEnterNullAs() : CString("-");
}
CString RowEditDisplayNull() {
  IProgramHost* pHost = ProgramHost();
  return pHost ? pHost->GetDisplayNullAs() : CString();
}

BOOL RowEditFileTime(const CString& strPath, time_t& when) {
  struct stat st {};
  if (::stat(strPath.GetString(), &st) != 0) return FALSE;
  when = st.st_mtime;
  return TRUE;
}

// The list's table: the one its statement reads; empty when it reads
// several or none.
CString RowEditListTable(IRowEditView& view, CFormCtrl& ctrl, const CString& strSelect, int& nTables) {
  if (ctrl.m_listTableNames.GetSize() == 0 && !strSelect.IsEmpty()) {
    std::vector<CString> tables, aliases;
    CString strSelectList;
    CSqlStatement analysed(view.GetConnection(), view.GetServer());
    analysed.Analyze(strSelect, tables, aliases, strSelectList);
    for (const CString& t : tables) ctrl.m_listTableNames.Add(t);
  }
  nTables = int(ctrl.m_listTableNames.GetSize());
  return nTables > 0 ? ctrl.m_listTableNames[0] : CString();
}

// The owner part of a table name: TRUE when it has one.
BOOL RowEditHasOwner(const CString& strTable) {
  CString strMasked = strTable;
  MaskQuotedText(strMasked, TRUE);
  return strMasked.Find('.') >= 0;
}

// A table named without its owner is the one the server reads that name
// as: its owner is the server's owner of unqualified names (CURRENT
// SQLID), which the row's key and its dependents are looked up under. The
// name stays as it is when the server cannot say.
CString RowEditQualifiedTable(IRowEditView& view, const CString& strTable) {
  if (strTable.IsEmpty() || RowEditHasOwner(strTable)) return strTable;
  std::unique_ptr<IAStatement> pStatement(view.CreateStatement());
  if (!pStatement) return strTable;
  pStatement->SetSqlText("SELECT CURRENT SQLID FROM SYSIBM.SYSDUMMY1");
  {
    CKoltResult opened(pStatement->Open());
    if (opened.IsError() || (!opened.IsNothing() && opened.GetCode() < 0)) return strTable;
  }
  CString strOwner;
  {
    CKoltResult fetched(pStatement->Fetch(COleVariant(LONG(0))));
    if (!fetched.IsError() && (fetched.GetCode() == 0 || fetched.GetCode() == 1)) {
      const COleVariant value = pStatement->GetValue(COleVariant(LONG(0)));
      if (value.vt == VT_BSTR) strOwner = AfxBstrToString(value.bstrVal);
    }
  }
  CKoltResult(pStatement->Close());
  strOwner.Trim();
  if (strOwner.IsEmpty()) return strTable;
  view.QuoteIdentifierIfNeeded(strOwner);
  return strOwner + "." + strTable;
}

// A double click or F2 on a form's list: the list must read one table
// through its own SELECT.
void OpenListRowEditDialog(orlund::CListCtrlRt& listOb) {
  auto* pList = dynamic_cast<CListCtrl*>(listOb.GetCtrlWnd());
  auto* pView = pList ? dynamic_cast<IRowEditView*>(pList->GetParent()) : nullptr;
  auto* pCtrl = dynamic_cast<CListExtCtrl*>(listOb.GetFormCtrl());
  if (!pList || !pView || !pCtrl) return;
  CListExtCtrlAttributes& record = pCtrl->GetRecord();
  if (record.m_strValueSource != RowEditString(kIdsRowEditSelectSource)) {
    listOb.AllowEditTable = FALSE;
    return;
  }
  int nTables = 0;
  const CString strTable = RowEditListTable(
      *pView, *pCtrl, record.m_valueSourceTexts.GetSize() ? record.m_valueSourceTexts[0] : CString(), nTables);
  if (nTables != 1) {
    AfxMessageBox(RowEditString(kIdsRowEditOneTable), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const int nRow = GetSelectedListItem(*pList);
  if (nRow < 0 && pList->GetItemCount() > 0) return;
  CListViewRows* pRows = pView->GetListViewRows(&listOb);
  if (!pRows) return;
  const CString strQualified = RowEditQualifiedTable(*pView, strTable);
  CWordArray types, locators;
  types.Copy(listOb.m_columnTypes.GetSize() ? listOb.m_columnTypes : pRows->columnTypes);
  locators.Copy(pRows->lobKinds);
  CStringArray names;
  names.Copy(listOb.m_pColumnNames && listOb.m_pColumnNames->GetSize() ? *listOb.m_pColumnNames : pRows->columnNames);
  CRowEditDlg dialog;
  dialog.SetListSource(pList, pView, nRow, strQualified, &types, &locators, &listOb, names, pRows->typeTexts);
  dialog.DoModal();
}
const bool kListRowEditInstalled = (orlund::CListCtrlRt::SetRowEditOpener(OpenListRowEditDialog), true);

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

void CRowEditDlg::SetListSource(CListCtrl* pList, IRowEditView* pView, int nRow, const CString& strTable,
                                CWordArray* pColumnTypes, CWordArray* pLocatorTypes,
                                orlund::CListCtrlRt* pListObject, const CStringArray& columnNames,
                                const CStringArray& dataTypeTexts) {
  m_pListSource = pList;
  m_pView = pView;
  m_nCurrentRow = nRow;
  m_strTableName = strTable;
  m_pColumnTypes = pColumnTypes;
  m_pLocatorTypes = pLocatorTypes;
  m_pListObject = pListObject;
  m_columnNames.Copy(columnNames);
  m_dataTypeTexts.Copy(dataTypeTexts);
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
    else if (m_pListSource && m_nCurrentRow >= 0 && m_nCurrentRow < m_pListSource->GetItemCount())
      strText = m_pListSource->GetItemText(m_nCurrentRow, i);
    m_list.SetItemText(i, 2, strText);
    m_values[i] = strText;
    m_oldValues[i] = strText;
  }
  m_oldNulls.RemoveAll();
  m_readShown.RemoveAll();
  if (bRow || !m_pListSource || !m_pView || !m_pListObject) return;
  // A list row showing values typed for an update that a lost unit of work
  // gave back: writing it checks the values the row held, so that a row
  // another user changed meanwhile is a conflict, not overwritten.
  CStringArray held;
  CByteArray heldNulls;
  if (m_pView->GetPendingListRow(m_pListObject, m_nCurrentRow, held, &heldNulls) &&
      held.GetSize() == m_oldValues.GetSize()) {
    m_oldValues.Copy(held);
    if (heldNulls.GetSize() == held.GetSize()) m_oldNulls.Copy(heldNulls);
    return;
  }
  // Otherwise the row is found by the values it was read as, not by the
  // list's text of them: a FLOAT shown rounded, an empty string shown as a
  // NULL is shown, a CHAR shown without its blanks would name another row
  // or none. Large objects keep their own marks.
  const CListViewRows* pRows = m_pView->GetListViewRows(m_pListObject);
  const auto* pRead = pRows && m_nCurrentRow >= 0 ? pRows->ReadRow(m_nCurrentRow) : nullptr;
  if (!pRead || pRead->size() != size_t(m_oldValues.GetSize())) return;
  m_oldNulls.SetSize(m_oldValues.GetSize());
  m_readShown.Copy(m_values);
  for (INT_PTR i = 0; i < m_oldValues.GetSize(); ++i) {
    const CListViewRows::CReadValue& read = (*pRead)[size_t(i)];
    m_oldNulls[i] = BYTE(read.bNull ? 1 : 0);
    const BOOL bLob = IsLobType(int(i)) ||
                      (m_pLocatorTypes && i < m_pLocatorTypes->GetSize() && (*m_pLocatorTypes)[i] != 0xFFFF);
    if (!bLob) m_oldValues[i] = read.bNull ? RowEditEnterNull() : read.strText;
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
  // The cells show again what they showed; the values are the row's.
  for (int i = 0; i < m_values.GetSize(); ++i) {
    m_values[i] = m_oldValues[i];
    m_list.SetItemText(i, 2, i < m_readShown.GetSize() ? m_readShown[i] : m_oldValues[i]);
  }
}

void CRowEditDlg::SelectListRow(int nRow) {
  const int nOld = m_pListSource->GetNextItem(-1, LVNI_SELECTED);
  if (nOld >= 0) m_pListSource->SetItemState(nOld, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (nRow < 0) return;
  m_pListSource->SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_pListSource->EnsureVisible(nRow, FALSE);
}

void CRowEditDlg::StepRow(BOOL bForward) {
  if (m_pListSource) {
    if (bForward ? m_nCurrentRow >= m_pListSource->GetItemCount() - 1 : m_nCurrentRow <= 0) return;
    m_list.HideEditors();
    m_nCurrentRow += bForward ? 1 : -1;
    SelectListRow(m_nCurrentRow);
    ReadRow();
    ForgetFiles();
    return;
  }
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
      // A field emptied is NULL too, as the grid and the forms write it; a
      // field that was empty and left so stays as it was. A field left
      // showing what it was read as is that value, as read; a deleted row
      // is named by its values as read.
      const BOOL bAsRead = i < m_readShown.GetSize() && (nCode == kDelete || strText == m_readShown[i]);
      if (bAsRead) m_values[i] = m_oldValues[i];
      else m_values[i] = strText.IsEmpty() && strText != m_oldValues[i] ? strEnterNull : strText;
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

BOOL CRowEditDlg::EnsureRelatedTables() {
  if (m_pListObject->m_pRelatedTables) return TRUE;
  // A server without the key catalog (type 15), or a catalog statement the
  // view could not make (it said why), leaves the change without the
  // dependents graph: the server's own constraints still guard the rows.
  IAServer* pServer = m_pView->GetServer();
  if (pServer && pServer->GetServerType() == 15) return TRUE;
  if (!m_pListObject->m_pCatalogStatement) m_pListObject->m_pCatalogStatement = m_pView->CreateStatement();
  if (!m_pListObject->m_pCatalogStatement) return TRUE;
  // Owner and table split at the first dot outside quotes.
  CString strMasked = m_strTableName;
  MaskQuotedText(strMasked, TRUE);
  const int nDot = strMasked.Find('.');
  if (nDot < 0) return FALSE;
  CString strOwner = m_strTableName.Left(nDot);
  CString strTable = m_strTableName.Mid(nDot + 1);
  m_pView->QuoteIdentifierIfNeeded(strOwner);
  m_pView->QuoteIdentifierIfNeeded(strTable);
  std::unique_ptr<IAStatement> pKeys(m_pView->CreateStatement());
  std::unique_ptr<IAStatement> pReferences(m_pView->CreateStatement());
  std::unique_ptr<IAStatement> pColumns(m_pView->CreateStatement());
  if (!pKeys || !pReferences || !pColumns) return FALSE;
  auto pGraph = std::make_unique<CRelatedTables>(m_pView->GetConnection(), m_pListObject->m_pCatalogStatement);
  pGraph->Build(strOwner, strTable, pKeys.get(), pReferences.get(), pColumns.get());
  m_pListObject->m_pRelatedTables = pGraph.release();
  return TRUE;
}

void CRowEditDlg::ApplyListRow(int nCode) {
  m_list.HideEditors();
  // An update or a delete names its row in the table by the table's key:
  // a table whose owner is not known cannot be looked up, and is not
  // changed.
  if (nCode != kInsert && !RowEditHasOwner(m_strTableName)) {
    AfxMessageBox(RowEditString(kIdsRowEditNotIdentified), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CStringArray values, oldValues;
  values.Copy(m_values);
  oldValues.Copy(m_oldValues);
  CollectValues(nCode);
  // A graph that should be there but could not be built: a changed key
  // could orphan dependent rows, so nothing is written.
  if (nCode == kUpdate && !EnsureRelatedTables()) {
    KeepTypedRow(values, oldValues);
    return;
  }
  CRowChangeRequest request;
  request.pTable = &m_strTableName;
  request.pColumnNames = &m_columnNames;
  request.pSqlTypes = m_pColumnTypes;
  request.pNewValues = &m_values;
  request.pOldValues = &m_oldValues;
  request.pOldNulls = m_oldNulls.GetSize() ? &m_oldNulls : nullptr;
  request.pFormObject = m_pListObject;
  request.nListRow = m_nCurrentRow;
  request.nChangeCode = nCode;
  request.bSeveralRows = FALSE;
  request.bShowMessages = TRUE;
  request.bConfirm = TRUE;
  request.bIdentifyByKey = FALSE;
  const BOOL bWritten = m_pView->ApplyRowChange(&request, m_pListObject->m_pRelatedTables, nullptr) == 1;
  const int nItems = m_pListSource->GetItemCount();
  if (m_nCurrentRow >= nItems) m_nCurrentRow = nItems - 1;
  if (m_nCurrentRow == -1 && nItems > 0) m_nCurrentRow = 0;
  SelectListRow(m_nCurrentRow);
  if (bWritten) {
    ReadRow();
    for (int i = 0; i < m_files.GetSize(); ++i) m_files[i] = " ";
  } else {
    KeepTypedRow(values, oldValues);
  }
  EnableRowButtons(m_nCurrentRow != -1);
}

void CRowEditDlg::KeepTypedRow(const CStringArray& values, const CStringArray& oldValues) {
  // The cells and the files chosen stay as the user left them; the value
  // lists go back to what they were before the action marked them.
  m_values.Copy(values);
  m_oldValues.Copy(oldValues);
}

void CRowEditDlg::ApplyRow(int nCode) {
  if (m_pListSource && m_pView && m_pListObject) {
    ApplyListRow(nCode);
    return;
  }
  if (!m_pGridSource) return;
  m_list.HideEditors();
  CStringArray values, oldValues;
  values.Copy(m_values);
  oldValues.Copy(m_oldValues);
  CollectValues(nCode);
  // A row the grid refused (it said why) keeps what was typed, to correct.
  if (!m_pGridSource->ApplyRowEdit(nCode, &m_values)) {
    KeepTypedRow(values, oldValues);
    return;
  }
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
    if (m_pListSource) {
      OpenListValue(nRow);
      return 0;
    }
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

BOOL CRowEditDlg::OpenListValue(int nColumn) {
  auto* pCtrl = m_pView && m_pListObject ? dynamic_cast<CListExtCtrl*>(m_pListObject->GetFormCtrl())
                                         : nullptr;
  if (!pCtrl || m_nCurrentRow < 0) return FALSE;
  const BOOL bLocator = !IsLobType(nColumn) && m_pLocatorTypes && nColumn < m_pLocatorTypes->GetSize() &&
                        (*m_pLocatorTypes)[nColumn] != 0xFFFF;
  int nBefore = 0;
  for (int i = 0; i < nColumn; ++i)
    if (bLocator ? !IsLobType(i) && m_pLocatorTypes && i < m_pLocatorTypes->GetSize() && (*m_pLocatorTypes)[i] != 0xFFFF
                 : IsLobType(i))
      ++nBefore;
  const short nType = short(m_pColumnTypes && nColumn < m_pColumnTypes->GetSize() ? (*m_pColumnTypes)[nColumn] : 0);
  if (m_files[nColumn] == " ") {
    CString strFile, strAnswer = m_associations[nColumn] == " " ? CString() : m_associations[nColumn];
    int nKind = m_associationKinds[nColumn] == kNotAsked ? -1 : int(m_associationKinds[nColumn]);
    const BOOL bKnown = nKind != -1;
    if (bLocator) {
      if (!pCtrl->GetRowText(m_nCurrentRow * m_nLocatorColumns + nBefore, strFile)) return FALSE;
      // The row's columns are what a type may be taken from; no mapping of
      // values to extensions is asked for here.
      if (!m_pView->LaunchValue(3, nType, nullptr, &strFile, &strAnswer, &nKind, nullptr, nullptr, nullptr,
                                m_pListObject))
        return FALSE;
    } else {
      // The row's value as its table holds it now: what the list kept is a
      // locator that a commit or rollback since has ended.
      COleVariant value;
      const int nFetched = m_pView->FetchListLobValue(m_pListObject, m_strTableName, m_nCurrentRow, nColumn, value);
      if (nFetched < 0 || (nFetched == 0 && !pCtrl->GetRowValue(m_nCurrentRow * m_nLobColumns + nBefore, value)))
        return FALSE;
      if (!m_pView->LaunchValue(bKnown ? 1 : 0, nType, &value, &strFile, &strAnswer, &nKind, nullptr, nullptr, nullptr,
                                m_pListObject))
        return FALSE;
    }
    CString strExtension = strAnswer;
    if (nKind == kByColumn) {
      int nMapped = -1;
      for (int i = 0; i < m_columnNames.GetSize(); ++i)
        if (m_columnNames[i] == strAnswer) nMapped = i;
      if (nMapped < 0) return FALSE;
      strExtension = m_list.GetItemText(nMapped, 2);
    }
    m_associations[nColumn] = strAnswer.IsEmpty() ? CString(" ") : strAnswer;
    m_associationKinds[nColumn] = WORD(nKind == kByColumn ? kByColumn : kByExtension);
    // The file takes the association's extension, so the shell knows it:
    // a type from the row's data, held to what the form and the grid allow.
    strExtension.Trim();
    if (!ConfirmLobFileType(strExtension, strFile)) {
      if (!bLocator) m_pView->AddTempFile(strFile);
      return FALSE;
    }
    if (!strExtension.IsEmpty()) {
      CString strTarget = strFile;
      const int nSlash = strTarget.ReverseFind('/');
      const int nDot = strTarget.ReverseFind('.');
      if (nDot > nSlash) strTarget = strTarget.Left(nDot);
      strTarget += "." + strExtension;
      if (strTarget != strFile && std::rename(strFile, strTarget) == 0) strFile = strTarget;
    }
    time_t when = 0;
    if (!RowEditFileTime(strFile, when)) return FALSE;
    m_files[nColumn] = strFile;
    m_fileTimes[size_t(nColumn)] = when;
    if (!bLocator) {
      m_pView->AddTempFile(strFile);
      const WORD nBase = WORD(nType & ~1);
      CString strShown;
      strShown.Format("<%s Value>", nBase == 404 ? "BLOB" : nBase == 408 ? "CLOB" : "DBCLOB");
      m_values[nColumn] = strShown;
      m_list.SetItemText(nColumn, 2, strShown);
    }
  }
  CWnd* pMain = AfxGetMainWnd();
  const INT_PTR nResult = reinterpret_cast<INT_PTR>(
      ShellExecuteA(pMain ? pMain->m_hWnd : nullptr, nullptr, m_files[nColumn], nullptr, nullptr, SW_SHOWNORMAL));
  if (nResult <= 32) {
    CString strText;
    strText.FormatMessage(RowEditString(kIdsRowEditLaunchFailed).GetString(), GetShellErrorText(nResult).GetString());
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}
