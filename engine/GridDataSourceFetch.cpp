// Fetching rows from the grid's open cursor into CGridRow objects: the next
// block of 300 rows, or everything that is left. A cursor that a commit or
// a row write closed is opened again and positioned on the last row the
// grid holds; the widest value of each column is kept for the grid's
// column widths; the end of the rows ends the unit of work.
#include <algorithm>
#include <charconv>
#include <memory>

#include "afx/CmdTarget.h"
#include "afx/MsgBox.h"
#include "com/OleException.h"
#include "engine/GridDataSource.h"
#include "engine/GridRow.h"
#include "engine/GridSupport.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/GridCtrlAttributes.h"
#include "foundations/BusyIndicator.h"
#include "foundations/KoltErrors.h"
#include "foundations/KoltRowReader.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlTypes.h"
#include "engine/GridSourceView.h"

namespace {
// The widths of the captions a LOB cell shows ("<BLOB Locator>", "<DBCLOB Locator>").
constexpr long kLobCaptionWidth = 14;
constexpr long kDbclobCaptionWidth = 16;
// Rows per read of the component when everything is fetched.
constexpr long kReadRows = 256;
}  // namespace

void CGridDataSource::FetchRows() { FetchBlock(FALSE); }

void CGridDataSource::FetchAllRows() { FetchBlock(TRUE); }

void CGridDataSource::FetchBlock(BOOL bAll) {
  if (!m_bOpen && !m_bReposition) return;
  // Rows read on the form's connection while its unit holds writes may
  // show what the unit never stores.
  if (m_pUnit && m_pUnit->GetPendingCount() > 0 && m_pConnection == ViewConnection()) m_bReadInUnit = TRUE;
  CWaitCursor wait;
  CBusyIndicator busy(m_pConnection, EngineString(IDS_GRID_FETCHING));
  long i = m_nRowsFetched;
  const long nFirstNew = long(m_rows.GetSize());
  const long nLimit = m_pAttributes && m_pAttributes->m_nRowLimit > 0 ? long(m_pAttributes->m_nRowLimit) : 0;
  // The rows come from the cursor in blocks of the rows still wanted (so
  // that the cursor stops where it did row by row); the row limit's check
  // reads one row past the limit.
  std::unique_ptr<CKoltRowReader> pReader;
  LONG nAt = 0;  // the next row of the reader's block
  // A reopened cursor is positioned on the last row the grid holds, which
  // is then skipped; with no row held it simply starts again.
  auto reopen = [this, &pReader] {
    pReader.reset();
    CloseCursor();
    Open(FALSE);
    if (m_nRowsFetched == 0) m_bReposition = FALSE;
  };
  if (!bAll && m_bReposition) reopen();
  BOOL bEnded = FALSE;  // end of data or the row limit, not an error
  long n = 0;
  for (;;) {
    if (bAll && m_bReposition) reopen();
    if (!m_pStatement) {
      m_bAllFetched = TRUE;
      break;
    }
    if (m_bReposition) {
      std::unique_ptr<IASqlStatus> pStatus(m_pStatement->FetchRowChecked(m_nRowsFetched - 1));
      const LONG nCode = pStatus->GetSqlCode();
      if (nCode == 100 || nCode < 0 || (nLimit && i == nLimit)) {
        bEnded = TRUE;
        break;
      }
      m_bReposition = FALSE;
      continue;
    }
    if (!pReader || nAt == pReader->GetRowCount()) {
      if (pReader && pReader->GetError()) {
        // The fetch failed: the component undid the fetch alone, and the
        // rows held so far stay. On the form's connection the unit of work
        // goes on, unless the failure ended it (its owner then says what
        // was lost); a connection of the grid's own only reads.
        m_bAllFetched = TRUE;
        if (m_pConnection == ViewConnection() && m_pUnit) {
          CKoltResult failed(pReader->TakeError());
          ShowFailure(failed, m_pConnection);
        } else {
          ShowKoltErrorMessage(pReader->GetError());
          if (m_pConnection) CKoltResult(m_pConnection->Rollback());
        }
        break;
      }
      if (pReader && pReader->GetSqlCode() != 0) {
        bEnded = TRUE;
        break;
      }
      long nWant = bAll ? kReadRows : kBlockRows - n;
      if (nLimit) nWant = std::min(nWant, nLimit - i + 1);
      if (!pReader) pReader = std::make_unique<CKoltRowReader>(*m_pStatement);
      pReader->Read(-1, LONG(nWant));
      if (pReader->GetRowCount() && pReader->GetColumnCount() < m_nColumnCount) AfxThrowOleException(E_UNEXPECTED);
      nAt = 0;
      continue;
    }
    if (nLimit && i == nLimit) {
      bEnded = TRUE;
      break;
    }
    const LONG nRow = nAt++;
    CGridRow* pRow = CGridRow::NewPooled(*m_pRowPool, m_pView, int(m_rows.GetSize()), &m_columnOrder);
    try {
      FillRow(*pRow, pReader->GetRow(nRow), pReader->GetRowBytes(nRow), bAll);
    } catch (...) {
      CGridRow::Free(pRow);
      // The cursor has gone past this row: the next fetch finds its place
      // again from the rows held.
      m_bReposition = TRUE;
      throw;
    }
    m_displayMap.Add(DWORD(m_rows.GetSize()));
    m_rows.Add(pRow);
    ++m_nRowsFetched;
    ++m_nRowsDisplayed;
    ++n;
    ++i;
    if (!bAll && n >= kBlockRows) break;
  }
  if (bEnded) {
    m_bAllFetched = TRUE;
    const BOOL bLocked = m_pAttributes && m_pAttributes->m_nLocking != 0;
    // The end of the rows ends a unit of the form's that holds no change
    // (its read locks go); one that holds changes waits for its own end.
    if (!bLocked && !m_bHasLobColumns && m_pConnection && m_pUnit) m_bClosedByCommit = m_pUnit->EndReading();
    if (nLimit && i == nLimit) {
      busy.End();
      EngineMessageBox(IDS_GRID_ROW_LIMIT, MB_OK | MB_ICONINFORMATION);
    }
  }
  if (bAll) {
    if (CloseCursor()) m_bReposition = TRUE;
    m_nRowsFetched = m_nRowsDisplayed = i;
  }
  m_nRowsLoaded = long(m_rows.GetSize());
  RestoreSavedFormulas(nFirstNew);
  if (m_pAttributes && !m_pAttributes->m_filterConditions.empty()) ApplyFilter();
}

void CGridDataSource::FillRow(CGridRow& row, const KoltCell* pCells, ULONG nBytes, BOOL bFetchAll) {
  const BOOL bPasswordSet = m_pView && m_pView->IsDecryptionPasswordSet();
  const CString& strNull = GridEnterNullAs();
  // The row's block cut to size in one piece: the text with its NULs and
  // the numbers' digits.
  int nRoom = int(nBytes);
  for (short j = 0; j < m_nColumnCount; ++j) {
    const KoltCell& cell = pCells[j];
    switch (cell.vt) {
      case VT_EMPTY: break;  // NULL keeps no bytes
      case VT_BSTR:
      case VT_ARRAY | VT_UI1: nRoom += 1; break;
      case VT_I2:
      case VT_I4: {
        char buf[16];
        nRoom += int(std::to_chars(buf, buf + sizeof buf, cell.vt == VT_I4 ? long(cell.lVal) : long(cell.iVal)).ptr - buf) + 1;
        break;
      }
      default: nRoom += 40; break;  // a row that needs more grows its block
    }
  }
  row.Reserve(m_nColumnCount, nRoom, m_pRowPool.get());
  for (short j = 0; j < m_nColumnCount; ++j) {
    CColumnDescriptor& d = m_columns.ElementAt(j);
    const KoltCell& cell = pCells[j];
    const int nType = SqlBaseType(d.GetSqlType());
    long nWidth;
    if (cell.vt == VT_EMPTY) {
      row.AppendText(strNull);
      nWidth = strNull.GetLength();
    } else if (nType == SQLTYPE_BLOB || nType == SQLTYPE_CLOB || nType == SQLTYPE_DBCLOB) {
      COleVariant value;
      CKoltRowReader::CellToVariant(cell, value);
      row.AppendLobValue("\n", value);
      nWidth = nType == SQLTYPE_DBCLOB ? kDbclobCaptionWidth : kLobCaptionWidth;
    } else {
      const BOOL bBitData = d.IsForBitData() && d.GetEncryptionPassword().IsEmpty() && !bPasswordSet;
      const int nLobKind = bFetchAll ? -1 : d.GetLobKind();
      row.AppendCell(cell, bBitData, nLobKind);
      nWidth = row.GetLength(j);
      // Values delivered in files are the view's to delete when it closes
      // (a copy the row made is registered already).
      if (d.GetLobKind() != -1 && nLobKind == -1 && m_pView) {
        CString strPath;
        row.GetValueText(j, strPath, FALSE);
        m_pView->AddTempFile(strPath);
      }
    }
    if (d.GetMaxDataLength() < nWidth) d.SetMaxDataLength(nWidth);
  }
}
