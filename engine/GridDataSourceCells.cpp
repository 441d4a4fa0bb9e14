// The read side the grid window uses: a cell's text, formatted for drawing
// or raw for editing, the row shown at a display position and its change
// state, and the names and types of the displayed columns.
#include <cstdlib>

#include "afx/Exception.h"
#include "engine/GridDataSource.h"
#include "engine/GridRow.h"
#include "engine/GridSupport.h"
#include "formmodel/ColumnLayout.h"
#include "foundations/HexText.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlDate.h"
#include "foundations/SqlTime.h"
#include "foundations/SqlTypes.h"
#include "engine/GridSourceView.h"

// Resolves what the grid shows at a display position into a row, a cell text or column facts. A
// row position goes through m_displayMap to an index in m_rows, and from there to the edited copy
// in m_changedRows if the row has one; a column position goes through Descriptor to an entry of
// m_columns. The cell text readers all end in CellText, which picks one form of the value. A row
// position that shows nothing gives a null row or an empty text instead of an error.
CGridRow* CGridDataSource::GetRowAt(long nRow) const {
  if (nRow < 0 || nRow >= m_nRowsFetched || nRow >= m_displayMap.GetSize()) return nullptr;
  return GetRowOfIndex(long(m_displayMap[nRow]));
}

// Takes an index into m_rows, not a display position. Callers get the pending values of an updated
// row; code that needs the row as it was read must go to m_rows itself, as DeleteRow does. An
// updated row without a copy stands for itself.
CGridRow* CGridDataSource::GetRowOfIndex(long nIndex) const {
  if (nIndex < 0 || nIndex >= m_rows.GetSize()) return nullptr;
  auto* pRow = static_cast<CGridRow*>(m_rows[nIndex]);
  if (pRow->GetState() == CGridRow::kUpdated) {
    const int nCopy = FindEditedCopy(nIndex);
    if (nCopy >= 0) return static_cast<CGridRow*>(m_changedRows[nCopy]);
  }
  return pRow;
}

// The result is a position in m_changedRows, not a row index. The match relies on a row's number
// being equal to its index in m_rows.
int CGridDataSource::FindEditedCopy(long nIndex) const {
  // With save mode 2 the changed rows are the rows themselves, not copies.
  const void* pRow = nIndex >= 0 && nIndex < m_rows.GetSize() ? m_rows[nIndex] : nullptr;
  for (INT_PTR i = 0; i < m_changedRows.GetSize(); ++i)
    if (m_changedRows[i] != pRow && static_cast<const CGridRow*>(m_changedRows[i])->GetRowNumber() == nIndex)
      return int(i);
  return -1;
}

// A position without a row reads as unchanged, so the result does not prove that a row is there.
BYTE CGridDataSource::GetRowState(long nRow) const {
  const CGridRow* pRow = GetRowAt(nRow);
  return pRow ? pRow->GetState() : BYTE(CGridRow::kUnchanged);
}

void CGridDataSource::GetCellText(int nColumn, long nRow, CString& strOut, int& nMatched, BOOL bFormatted) {
  const CColumnLayout* pLayout = nColumn >= 0 && nColumn < m_columnOrder.GetSize() ? Layout(nColumn) : nullptr;
  CellText(nColumn, nRow, strOut, nMatched, bFormatted, pLayout && pLayout->m_bHex);
}

void CGridDataSource::GetCellTextShownAs(int nColumn, long nRow, CString& strOut, BOOL bHex) {
  int nMatched = 0;
  CellText(nColumn, nRow, strOut, nMatched, TRUE, bHex);
}

// The order of the tests decides which form wins: formula, NULL, placeholder, LOB, hex, then
// number format. nMatched is set only once a row is found, so callers initialise it.
void CGridDataSource::CellText(int nColumn, long nRow, CString& strOut, int& nMatched, BOOL bFormatted, BOOL bHex) {
  strOut.Empty();
  if (nColumn < 0 || nColumn >= m_columnOrder.GetSize()) return;
  try {
    const int nType = SqlBaseType(m_columns[Descriptor(nColumn)].GetSqlType());
    CGridRow* pRow = GetRowAt(nRow);
    if (!pRow) return;
    nMatched = pRow->IsMatched(nColumn);
    if (pRow->GetFormulaResult(nColumn, strOut)) {
      // Raw text gives the formula back with its "=", the form UpdateRowValues compares with what
      // was typed to see whether the formula was changed.
      if (!bFormatted) {
        CString strFormula;
        pRow->GetFormulaText(nColumn, strFormula);
        strOut = "=" + strFormula;
      } else if (bHex) {
        ConvertHex(strOut, TRUE);
      } else {
        FormatNumberText(strOut, nColumn, FALSE);
      }
      return;
    }
    if (pRow->IsNull(nColumn)) {
      if (!bHex && m_pView) strOut = m_pView->GetDisplayNullText();
      return;
    }
    pRow->GetValueText(nColumn, strOut, TRUE);
    IAServer* pServer = m_pView ? m_pView->GetServer() : nullptr;
    if (nType == SQLTYPE_LONG_VARCHAR && pServer && pServer->GetServerType() == 15) {
      strOut = "<LongVarChar object value>";
      return;
    }
    if (nType == SQLTYPE_DATE) {
      CSqlDate date;
      // ISO is tried first, then the local style; text that parses as neither stays as it is. This
      // applies to raw text too.
      if (date.Parse(strOut, sqlStyleIso) || date.Parse(strOut, sqlStyleLocal)) date.Format(strOut, sqlStyleLocal);
    } else if (nType == SQLTYPE_TIME) {
      CSqlTime time;
      if (time.Parse(strOut, sqlStyleIso) || time.Parse(strOut, sqlStyleLocal)) time.Format(strOut, sqlStyleLocal);
    }
    const char* pszKind = nType == SQLTYPE_BLOB ? "BLOB" : nType == SQLTYPE_CLOB ? "CLOB" : nType == SQLTYPE_DBCLOB ? "DBCLOB" : nullptr;
    if (pszKind) {
      // A LOB column gets its placeholder even when hex is asked for. UpdateRowValues relies on
      // the leading "<" to tell an untouched placeholder from a new value in a cell that is not
      // NULL.
      strOut.Format(pRow->HasLobFile(nColumn) ? "<%s Value>" : "<%s Locator>", pszKind);
    } else if (bHex) {
      pRow->GetHexText(nColumn, strOut);
    } else if (bFormatted) {
      FormatNumberText(strOut, nColumn, FALSE);
    }
  } catch (CException* e) {
    e->Delete();
  }
}

// Unlike the raw form of GetCellText, a formula cell gives its result here, not its "=" text.
void CGridDataSource::GetCellValue(int nColumn, long nRow, CString& strOut) {
  const CGridRow* pRow = nColumn >= 0 && nColumn < m_columnOrder.GetSize() ? GetRowAt(nRow) : nullptr;
  if (pRow && pRow->GetFormulaResult(nColumn, strOut)) return;
  int nMatched = 0;
  GetCellText(nColumn, nRow, strOut, nMatched, FALSE);
}

void CGridDataSource::GetColumnTypes(CWordArray& out) const {
  out.RemoveAll();
  for (INT_PTR i = 0; i < m_columnOrder.GetSize(); ++i) out.Add(WORD(m_columns[Descriptor(int(i))].GetSqlType()));
}

void CGridDataSource::GetColumnName(int nColumn, CString& strOut) const {
  strOut = m_columns[Descriptor(nColumn)].GetColumnName();
}

void CGridDataSource::GetColumnTypeName(int nColumn, CString& strOut) const {
  strOut = m_columns[Descriptor(nColumn)].GetTypeText();
}

// The heading must match exactly, case included, and the leftmost match wins. The result is the
// index in m_columns, not the display position.
short CGridDataSource::FindColumnByHeading(const CString& strHeading, short& nType) const {
  for (int i = 0; i < m_columnOrder.GetSize(); ++i) {
    const CColumnLayout* pLayout = Layout(i);
    if (pLayout && pLayout->m_strHeading.str() == strHeading.str()) {
      nType = m_columns[Descriptor(i)].GetSqlType();
      return short(Descriptor(i));
    }
  }
  nType = 10000;
  return -1;
}

long CGridDataSource::GetCellKey(int nColumn, long nRow) const {
  const long nIndex = nRow >= 0 && nRow < m_displayMap.GetSize() ? long(m_displayMap[nRow]) : nRow;
  // Built from the row's index and the column's descriptor, so a cell keeps its key when it is
  // shown elsewhere. With 5 columns, row index 7 and descriptor 3 give 5 * 7 + 3 = 38.
  return long(m_nColumnCount) * nIndex + Descriptor(nColumn);
}

BOOL CGridDataSource::ConvertHex(CString& strText, BOOL bToHex) {
  if (bToHex) {
    char* p = BytesToHex(strText.GetLength(), reinterpret_cast<const BYTE*>(strText.GetString()));
    if (!p) {
      strText.Empty();
      return FALSE;
    }
    strText = p;
    std::free(p);
    return TRUE;
  }
  // Text that is not whole hex pairs is no value: it stays as it was, for
  // the caller to refuse, never a shorter or empty value written over the
  // stored one.
  const int nDigits = strText.GetLength();
  if (!IsHexText(nDigits, strText.GetString())) return FALSE;
  BYTE* p = HexToBytes(nDigits, strText.GetString());
  if (!p) return FALSE;
  // The length is passed because the bytes may include a zero: "410042" has 6 digits and becomes 3
  // bytes, the middle one zero.
  strText = CString(reinterpret_cast<const char*>(p), nDigits / 2);
  std::free(p);
  return TRUE;
}

// A LOB kind set in the column's layout is not seen here; the edit code asks HasLayoutLobKind as
// well.
BOOL CGridDataSource::IsLobColumn(int nColumn) const {
  if (nColumn < 0 || nColumn >= m_columnOrder.GetSize()) return FALSE;
  const CColumnDescriptor& d = m_columns[Descriptor(nColumn)];
  return IsLobSqlType(d.GetSqlType()) || d.GetLobKind() != -1;
}

BOOL CGridDataSource::IsTextColumn(int nColumn) const {
  return nColumn >= 0 && nColumn < m_columnOrder.GetSize() && m_columns[Descriptor(nColumn)].IsTextType();
}

std::vector<int> CGridDataSource::ShownKeyColumns() const {
  std::vector<int> shown;
  if (!m_pRowIdentifier) return shown;
  const int nColumns = int(m_columnOrder.GetSize());
  const CStringArray& keys = m_pRowIdentifier->GetKeyColumnNames();
  for (INT_PTR k = 0; k < keys.GetSize(); ++k)
    for (int c = 0; c < nColumns; ++c)
      if (m_columns[Descriptor(c)].GetColumnName().CompareNoCase(keys[k]) == 0) {
        shown.push_back(c);
        break;
      }
  // All or nothing: if the key has two columns and one is not shown, the result is empty, since
  // part of a key could fit several rows.
  if (shown.size() != size_t(keys.GetSize())) shown.clear();
  return shown;
}

BOOL CGridDataSource::IsRowIdColumn(int nColumn) const {
  if (nColumn < 0 || nColumn >= m_nColumnCount || nColumn >= m_columnOrder.GetSize()) return FALSE;
  return SqlBaseType(m_columns[Descriptor(nColumn)].GetSqlType()) == SQLTYPE_ROWID;
}
