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
#include "engine/GridDataSource.h"
#include "engine/GridRow.h"
#include "engine/GridSupport.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/GridCtrlAttributes.h"
#include "foundations/BusyIndicator.h"
#include "foundations/KoltErrors.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlTypes.h"
#include "engine/GridSourceView.h"

namespace {
// The widths of the captions a LOB cell shows ("<BLOB Locator>", "<DBCLOB Locator>").
constexpr long kLobCaptionWidth = 14;
constexpr long kDbclobCaptionWidth = 16;
}  // namespace

void CGridDataSource::FetchRows() { FetchBlock(FALSE); }

void CGridDataSource::FetchAllRows() { FetchBlock(TRUE); }

void CGridDataSource::FetchBlock(BOOL bAll) {
  if (!m_bOpen && !m_bReposition) return;
  CWaitCursor wait;
  CBusyIndicator busy(m_pConnection, EngineString(IDS_GRID_FETCHING));
  long i = m_nRowsFetched;
  const long nFirstNew = long(m_rows.GetSize());
  const long nLimit = m_pAttributes && m_pAttributes->m_nRowLimit > 0 ? long(m_pAttributes->m_nRowLimit) : 0;
  // A reopened cursor is positioned on the last row the grid holds, which
  // is then skipped; with no row held it simply starts again.
  auto reopen = [this] {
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
    std::unique_ptr<IASqlStatus> pStatus(m_bReposition ? m_pStatement->FetchRowChecked(m_nRowsFetched - 1)
                                                       : m_pStatement->FetchNextWithMessage());
    if (!pStatus) {
      // The component has shown its error: the rows held so far stay, and
      // the unit of work (with any table lock) ends.
      m_bAllFetched = TRUE;
      if (m_pConnection == ViewConnection() && m_pView) m_pView->Rollback();
      else if (m_pConnection) CKoltResult(m_pConnection->Rollback());
      m_nUncommitted = 0;
      break;
    }
    const LONG nCode = pStatus->GetSqlCode();
    if (nCode == 100 || nCode < 0 || (nLimit && i == nLimit)) {
      bEnded = TRUE;
      break;
    }
    if (m_bReposition) {
      m_bReposition = FALSE;
      continue;
    }
    CGridRow* pRow = CGridRow::NewPooled(*m_pRowPool, m_pView, int(m_rows.GetSize()), &m_columnOrder);
    try {
      FillRow(*pRow, bAll);
    } catch (...) {
      CGridRow::Free(pRow);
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
    if (!bLocked && !m_bHasLobColumns && m_pConnection) {
      CKoltResult(m_pConnection->Commit());
      m_bClosedByCommit = TRUE;
    }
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

void CGridDataSource::FillRow(CGridRow& row, BOOL bFetchAll) {
  const BOOL bPasswordSet = m_pView && m_pView->IsDecryptionPasswordSet();
  const CString& strNull = GridEnterNullAs();
  // Every value first, so that the row's block is cut to size in one piece.
  m_fetchedValues.resize(size_t(m_nColumnCount));
  int nBytes = 0;
  for (short j = 0; j < m_nColumnCount; ++j) {
    COleVariant& value = m_fetchedValues[size_t(j)];
    value = m_pStatement->GetValueChecked(j);
    switch (value.vt) {
      case VT_EMPTY: break;  // NULL keeps no bytes
      case VT_BSTR: nBytes += int(SysStringLen(value.bstrVal)) + 1; break;
      case VT_I2:
      case VT_I4: {
        char buf[16];
        nBytes += int(std::to_chars(buf, buf + sizeof buf, value.vt == VT_I4 ? long(value.lVal) : long(value.iVal)).ptr - buf) + 1;
        break;
      }
      default: nBytes += 40; break;  // a row that needs more grows its block
    }
  }
  row.Reserve(m_nColumnCount, nBytes, m_pRowPool.get());
  for (short j = 0; j < m_nColumnCount; ++j) {
    CColumnDescriptor& d = m_columns.ElementAt(j);
    const COleVariant& value = m_fetchedValues[size_t(j)];
    const int nType = SqlBaseType(d.GetSqlType());
    long nWidth;
    if (value.vt == VT_EMPTY) {
      row.AppendText(strNull);
      nWidth = strNull.GetLength();
    } else if (nType == SQLTYPE_BLOB || nType == SQLTYPE_CLOB || nType == SQLTYPE_DBCLOB) {
      row.AppendLobValue("\n", value);
      nWidth = nType == SQLTYPE_DBCLOB ? kDbclobCaptionWidth : kLobCaptionWidth;
    } else {
      const BOOL bBitData = d.IsForBitData() && d.GetEncryptionPassword().IsEmpty() && !bPasswordSet;
      const int nLobKind = bFetchAll ? -1 : d.GetLobKind();
      row.AppendVariant(value, bBitData, nLobKind);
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
