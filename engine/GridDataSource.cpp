// The grid data source's lifetime: construction, the end of a unit of
// work, closing and running the same SELECT again, and the accessors the
// grid window reads.
#include "engine/GridDataSource.h"

#include <algorithm>
#include <memory>

#include "afx/MsgBox.h"
#include "engine/GridRow.h"
#include "engine/GridViewCalls.h"
#include "engine/GridWindow.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/ColumnLayout.h"
#include "formmodel/GridCtrlAttributes.h"
#include "formmodel/PanelAttributes.h"
#include "foundations/KoltErrors.h"
#include "foundations/KoltWrappers.h"
#include "foundations/ReferBackCtrl.h"
#include "foundations/RelatedTables.h"
#include "foundations/RowIdentifier.h"
#include "foundations/SqlTypes.h"
#include "engine/GridSourceView.h"

CGridDataSource::CGridDataSource(IGridSourceView* pView, CCorvelOb* pGridOb, CGridCtrlAttributes* pAttributes)
    : m_pView(pView), m_pGridOb(pGridOb), m_pAttributes(pAttributes), m_pRowPool(std::make_unique<CGridRowPool>()) {
  // Every row the grid writes goes to the form's unit of work.
  if (m_pView) {
    m_pUnit = &m_pView->UnitOfWork();
    m_pUnit->Join(this);
  }
}

CGridDataSource::~CGridDataSource() {
  if (!m_rows.IsEmpty()) Close();
  if (m_pUnit) m_pUnit->Leave(this);
  for (INT_PTR i = 0; i < m_references.GetSize(); ++i) delete m_references[i];
  m_references.RemoveAll();
  delete m_pRowIdentifier;
  delete m_pRelatedTables;
  if (m_pRelatedStatement) {
    m_pRelatedStatement->ReleaseDispatch();
    delete m_pRelatedStatement;
  }
  if (m_pStatement) {
    m_pStatement->ReleaseDispatch();
    delete m_pStatement;
  }
  if (m_pConnection && m_pConnection != ViewConnection()) {
    // A connection of the grid's own (for LOB columns) ends with it.
    CKoltResult disconnected(m_pConnection->Disconnect());
    if (disconnected.IsError()) disconnected.Show();
    m_pConnection->ReleaseDispatch();
    delete m_pConnection;
  }
}

IAConnection* CGridDataSource::ViewConnection() const { return m_pView ? m_pView->GetConnection() : nullptr; }

IRowIdentifierView* CGridDataSource::RowIdentifierView() {
  if (!m_pIdentifierView && m_pView) m_pIdentifierView = MakeGridRowIdentifierView(*m_pView);
  return m_pIdentifierView.get();
}

int CGridDataSource::GetSaveMode() const { return m_pAttributes ? int(m_pAttributes->m_wCommitScope) : 2; }

void CGridDataSource::SetSql(const CString& strSql) {
  Close();
  m_nColumnCount = 0;
  m_strGivenSql = strSql;
  m_strSql = strSql;
}

BOOL CGridDataSource::EndWork(BOOL bRollback) {
  if (m_nUncommitted == 0) return TRUE;
  BOOL bResult = TRUE;
  if (!ViewConnection() || !m_pUnit) {
    bResult = FALSE;
  } else if (bRollback) {
    // The whole unit goes, and every participant hears of it.
    m_pUnit->Rollback(FALSE);
  } else {
    CPanelAttributes* pPanel = m_pView->GetPanelAttributes();
    const LONG nScope = pPanel ? pPanel->GetCommitScope() : 0;
    const BOOL bFetchAll = m_pAttributes && m_pAttributes->m_bFetchAll;
    if (!bFetchAll || nScope == 0 || m_nUncommitted >= nScope) {
      // A refused commit has shown every change of the unit as not written
      // again, this grid's rows with them.
      if (m_pUnit->Commit()) m_bClosedByCommit = TRUE;
      else bResult = FALSE;
    }
  }
  m_nUncommitted = 0;
  return bResult;
}

void CGridDataSource::DeleteAllRows(BOOL bKeepMemory) {
  // The rows go; what the unit holds of them stays with the unit.
  HoldUnitWrites();
  // The changed rows are edited copies of their own, but for the rows a
  // grid writing at once lists as written, which are rows of m_rows.
  for (INT_PTR i = 0; i < m_changedRows.GetSize(); ++i) {
    auto* pChanged = static_cast<CGridRow*>(m_changedRows[i]);
    const int n = pChanged->GetRowNumber();
    if (n < 0 || n >= m_rows.GetSize() || m_rows[n] != pChanged) CGridRow::Free(pChanged);
  }
  for (INT_PTR i = 0; i < m_rows.GetSize(); ++i) CGridRow::Free(static_cast<CGridRow*>(m_rows[i]));
  if (bKeepMemory) m_pRowPool->Rewind();
  else m_pRowPool->Reset();
  m_rows.RemoveAll();
  m_changedRows.RemoveAll();
  m_formulaRows.RemoveAll();
  m_displayMap.RemoveAll();
}

void CGridDataSource::Close() {
  EndWork(FALSE);
  DeleteAllRows();
  m_nRowsFetched = m_nRowsDisplayed = m_nRowsLoaded = 0;
  m_nUpdated = m_nInserted = m_nDeleted = 0;
  m_columns.RemoveAll();
  m_columnOrder.RemoveAll();
  // The rows are gone: a fetch-all before does not hold for the next open.
  CloseCursor();
  m_bAllFetched = FALSE;
  for (INT_PTR i = 0; i < m_references.GetSize(); ++i) delete m_references[i];
  m_references.RemoveAll();
  m_bOpen = FALSE;
  // The lock lasts for the unit of work: a unit that holds nothing else
  // ends to release the table; one that holds changes keeps it until its
  // own end.
  if (m_nLockInForce && m_bTableLocked && m_pUnit && TableLockHolds()) m_pUnit->EndReading();
}

BOOL CGridDataSource::CloseCursor() {
  if (!m_pStatement) return FALSE;
  if (m_bOpen && !m_bClosedByCommit) {
    try {
      delete m_pStatement->CloseChecked();
    } catch (IAError* pError) {
      pError->ReleaseDispatch();
      delete pError;
    }
  }
  m_pStatement->ReleaseDispatch();
  delete m_pStatement;
  m_pStatement = nullptr;
  return TRUE;
}

BOOL CGridDataSource::Requery() {
  // The rows read again replace every pending change, inserts and deletes
  // with the rest.
  DeleteAllRows(TRUE);
  m_nRowsFetched = m_nRowsDisplayed = m_nRowsLoaded = 0;
  m_nUpdated = m_nInserted = m_nDeleted = 0;
  m_bReposition = FALSE;
  m_nSortFirst = m_nSortLast = -1;
  m_nSortDirection = 1;
  m_bSorted = FALSE;
  m_bAllFetched = FALSE;
  m_unmatchedFormulaCells.RemoveAll();
  if (m_pAttributes) m_pAttributes->m_formulaCells.RemoveAll();
  CloseCursor();
  return Open(TRUE);
}

// ---- accessors ----

int CGridDataSource::Descriptor(int nColumn) const {
  if (nColumn >= 0 && nColumn < m_columnOrder.GetSize()) return int(m_columnOrder[nColumn]);
  return nColumn;
}

CColumnLayout* CGridDataSource::Layout(int nColumn) const {
  if (!m_pAttributes || !m_pAttributes->m_pColumnLayouts || nColumn < 0) return nullptr;
  auto& layouts = *m_pAttributes->m_pColumnLayouts;
  return size_t(nColumn) < layouts.size() ? &layouts[size_t(nColumn)] : nullptr;
}

BOOL CGridDataSource::IsBitData(int nDescriptor) const {
  return nDescriptor >= 0 && nDescriptor < m_columns.GetSize() && m_columns[nDescriptor].IsForBitData();
}

BOOL CGridDataSource::HasLayoutLobKind(int nColumn) const {
  const CColumnLayout* pLayout = Layout(nColumn);
  return pLayout && pLayout->m_nLobKind != 0;
}

BOOL CGridDataSource::IsColumnEditable(int nColumn) const {
  if (m_tables.GetSize() != 1) return FALSE;
  if (nColumn < 0 || nColumn >= m_columnOrder.GetSize()) return TRUE;
  const int nType = SqlBaseType(m_columns[Descriptor(nColumn)].GetSqlType());
  return nType != SQLTYPE_ROWID;
}

void CGridDataSource::RemoveDisplayed(long nRow) {
  if (nRow < 0 || nRow >= m_displayMap.GetSize()) return;
  // The references to rows below move up first, while their numbers still
  // name the rows they read: a relink after this resolves them from their
  // text against the display without the row.
  AdjustFormulas(nRow, FALSE);
  // The row stays in the row array (indexes into it must hold) but never
  // shows again: a filter rebuilt from the row array passes it over.
  auto* pRow = static_cast<CGridRow*>(m_rows[long(m_displayMap[nRow])]);
  pRow->SetRemoved();
  // Its own formulas go with it: no formula row would be left to relink,
  // recalculate or revert them.
  pRow->RemoveFormula(-1);
  for (INT_PTR i = m_formulaRows.GetSize() - 1; i >= 0; --i)
    if (m_formulaRows[i] == pRow) m_formulaRows.RemoveAt(i);
  m_displayMap.RemoveAt(nRow);
  --m_nRowsFetched;
  --m_nRowsDisplayed;
}

void CGridDataSource::MoveGridTo(int nColumn, long nRow) {
  if (m_pGridWindow) m_pGridWindow->SetCurrentCell(nColumn, nRow);
}

void CGridDataSource::RefreshGrid() {
  if (m_pGridWindow) m_pGridWindow->ExecuteCommand(IGridWindow::kRefreshCommand);
  else Requery();
}

int CGridDataSource::Confirm(UINT nType, const CString& strText) {
  return AfxMessageBox(strText, nType);
}

size_t CGridDataSource::GetRowHeapBytes() const {
  // The pool's chunks hold the fetched rows and their values; a row's side
  // record, and rows made outside the pool, come on top.
  size_t n = m_pRowPool->GetBytes();
  for (INT_PTR i = 0; i < m_rows.GetSize(); ++i) {
    const auto* pRow = static_cast<const CGridRow*>(m_rows[i]);
    if (!pRow->IsPooled()) n += sizeof(CGridRow) + pRow->GetHeapBytes();
    else n += pRow->GetExtraHeapBytes();
  }
  return n + size_t(m_rows.GetSize()) * sizeof(void*) + size_t(m_displayMap.GetSize()) * sizeof(DWORD);
}
