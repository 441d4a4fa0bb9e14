// One row change of the grid (insert, update or delete): the row's values
// prepared for SQL (NULL texts, hexadecimal and bit-data columns, LOB files,
// dates and times, blanks) beside the old values that identify the row,
// then either written at once through the form view (save mode 2) or, for
// changes kept until all are applied, judged: is it a real change?
#include "engine/GridDataSource.h"
#include "engine/GridRow.h"
#include "engine/GridSupport.h"
#include "engine/RowChange.h"
#include "formmodel/ColumnLayout.h"
#include "formmodel/RuleDataTypeOb.h"
#include "foundations/RealText.h"
#include "foundations/SqlTime.h"
#include "foundations/SqlTypes.h"
#include "engine/GridSourceView.h"
#include "engine/ViewEngineSupport.h"
#include "foundations/HexText.h"

namespace {

BOOL IsDateOrTime(int nType) {
  const int n = SqlBaseType(nType);
  return n == SQLTYPE_DATE || n == SQLTYPE_TIME || n == SQLTYPE_TIMESTAMP;
}

}  // namespace

void CGridDataSource::ShowHexCells(CGridRow* pRow, CStringArray& texts) {
  CString strResult;
  for (int c = 0; c < m_nColumnCount && c < texts.GetSize(); ++c) {
    const CColumnLayout* pLayout = Layout(c);
    if (!pLayout || !pLayout->m_bHex || pRow->GetFormulaResult(c, strResult)) continue;
    if (pRow->IsNull(c)) texts[c].Empty();
    else pRow->GetHexText(c, texts.ElementAt(c));
  }
}

int CGridDataSource::ApplyRowChange(int nChangeCode, CGridRow* pRow, CStringArray& texts, BOOL bBatch,
                                   BOOL bConfirm, CRowChangeResult* pResult) {
  m_bLastWaitCancelled = FALSE;
  if (m_tables.IsEmpty()) return 7;
  const BOOL bInsert = nChangeCode == kInsert || !pRow;
  const BOOL bDelete = nChangeCode == kDelete;
  const CString& strDisplayNull = m_pView ? m_pView->GetDisplayNullText() : GridDisplayNullAs();
  const CString& strEnterNull = GridEnterNullAs();
  const int nColumns = int(m_columnOrder.GetSize());

  CStringArray newValues;
  newValues.Copy(texts);
  newValues.SetSize(nColumns);
  if (bInsert) m_oldValues.RemoveAll();
  else if (m_oldValues.GetSize() < nColumns) m_oldValues.SetSize(nColumns);
  m_oldNulls.RemoveAll();
  if (!bInsert) m_oldNulls.SetSize(nColumns);

  CStringArray names, passwords;
  CWordArray types, lobKinds;
  CByteArray bitData;
  names.SetSize(nColumns);
  passwords.SetSize(nColumns);
  types.SetSize(nColumns);
  lobKinds.SetSize(nColumns);
  bitData.SetSize(nColumns);

  for (int i = nColumns - 1; i >= 0; --i) {
    const CColumnDescriptor& d = m_columns[Descriptor(i)];
    const CColumnLayout* pLayout = Layout(i);
    const BOOL bHexLayout = pLayout && pLayout->m_bHex;
    const BOOL bBitData = d.IsForBitData() && d.GetLobKind() == -1;
    const BOOL bLob = IsLobColumn(i);
    const int nType = SqlBaseType(d.GetSqlType());
    CString& strNew = newValues.ElementAt(i);
    BOOL bNullCell = bInsert;
    // A column shown in hex takes hex pairs: anything else is refused, in
    // a new row as in an old one, before it could reach the table.
    if (bHexLayout && !bBitData && !bDelete && !IsHexText(strNew.GetLength(), strNew.GetString())) {
      EngineMessageBox(IDS_GRID_BAD_HEX_TEXT, MB_OK | MB_ICONEXCLAMATION);
      return 8 + i;
    }
    if (bInsert) {
      // A new row's cells are what the grid shows, as an old row's are:
      // hex pairs are decoded into the bytes they stand for, and the bytes
      // of a bit-data column go as hex text. An empty cell stays empty,
      // for the column's default.
      if (bHexLayout && !bBitData) ConvertHex(strNew, FALSE);
      else if (bBitData && !bHexLayout && !bLob && !strNew.IsEmpty() && strNew.str() != strEnterNull.str() &&
               strNew.str() != strDisplayNull.str() && strNew.str() != GridEnterDefaultAs().str())
        ConvertHex(strNew, TRUE);
    } else {
      bNullCell = pRow->IsNull(i);
      CString o;
      pRow->GetValueText(i, o, TRUE);
      if (bLob) {
        if (bNullCell) o = strDisplayNull;
        else if (strNew.IsEmpty()) strNew = strDisplayNull;
        else if (!pRow->HasLobFile(i) && strNew.Left(1) == "<") strNew = "\n";
      } else if (bHexLayout && bBitData) {
        pRow->GetHexText(i, o);
        if (bDelete) strNew = o;
      } else if (bHexLayout) {
        if (!bDelete) ConvertHex(strNew, FALSE);
        if (strNew.IsEmpty()) strNew = strDisplayNull;
        FormatNumberText(o, i, TRUE);
      } else if (bBitData) {
        if (strNew.str() != o.str()) {
          ConvertHex(strNew, TRUE);
          if (strNew.IsEmpty()) strNew = strDisplayNull;
          pRow->GetHexText(i, o);
        } else {
          pRow->GetHexText(i, o);
          strNew = o;
        }
        if (bDelete) strNew = o;
      } else if (bNullCell) {
        o = strDisplayNull;
      }
      if ((nType == SQLTYPE_DECIMAL || nType == SQLTYPE_NUMERIC) && !bNullCell && !bHexLayout && !bBitData && !bLob) {
        ServerDecimalToLocal(o);
      } else {
        IsoDateOrTimeToLocal(nType, o);
      }
      m_oldValues[i] = o;
      m_oldNulls[i] = BYTE(bNullCell ? 1 : 0);
      if (bDelete) strNew = o;
      // A cell emptied reads as the NULL text: it is written as NULL whether
      // the row goes at once or with Update All (whose held texts turn it
      // so), never as a zero-length string or an empty number refused. A
      // cell that held an empty string and was left so keeps it.
      if (nChangeCode == kUpdate && !bNullCell && !bLob && !bBitData && !HasLayoutLobKind(i) &&
          strNew.str() == strDisplayNull.str() && strNew.str() != o.str())
        strNew = strEnterNull;
      if (nChangeCode == kUpdate && HasLayoutLobKind(i) && !bNullCell) {
        CString& strOld = m_oldValues.ElementAt(i);
        if (strNew.Left(1) != "<" && strNew.str() != strOld.str()) {
          strOld = "\n";
          CString strCopy;
          if (strNew.str() != strEnterNull.str() && m_pView && m_pView->CopyLobFileToTemp(strNew, strCopy))
            strNew = strCopy;
        } else if (strNew.str() != strDisplayNull.str() && pRow->HasLobFile(i)) {
          const BOOL bChanged = pRow->IsLobFileChanged(i);
          strNew = strOld;
          if (bChanged) strOld = "\n";
        }
      }
    }
    if ((bLob || HasLayoutLobKind(i)) && bNullCell && strNew.str() != strDisplayNull.str()) {
      // The text names a file: the write reads a copy of its own.
      CString strCopy;
      if (m_pView && m_pView->CopyLobFileToTemp(strNew, strCopy)) strNew = strCopy;
    }
    names[i] = d.GetColumnName();
    passwords[i] = d.GetEncryptionPassword();
    types[i] = WORD(d.GetSqlType());
    lobKinds[i] = WORD(d.GetLobKind());
    bitData[i] = BYTE(bBitData ? 1 : 0);
    // A large object's text names a file or marks a value never fetched
    // ("\n", the same as its old value): neither is a number to trim.
    if (!d.IsTextType() && !bLob && strNew.str() != strEnterNull.str() && strNew.str() != strDisplayNull.str())
      strNew.Trim();
  }

  const int nSaveMode = GetSaveMode();
  int nResult = 1;
  if (nSaveMode == 2) {
    if (CloseCursor()) m_bReposition = TRUE;
    CString strTable = m_tables[0];
    CDWordArray locators;
    if (!bInsert)
      for (int i = 0; i < nColumns; ++i) locators.Add(pRow->GetLocator(Descriptor(i)));
    CRowChangeRequest request;
    request.pTable = &strTable;
    request.pColumnNames = &names;
    request.pPasswords = &passwords;
    request.pSqlTypes = &types;
    request.pLobTypes = &lobKinds;
    request.pNewValues = &newValues;
    request.pOldValues = &m_oldValues;
    request.pOldNulls = bInsert ? nullptr : &m_oldNulls;
    request.pBitData = &bitData;
    request.pFormObject = m_pGridOb;
    request.nListRow = -1;
    request.nChangeCode = nChangeCode;
    request.bSeveralRows = bBatch;
    request.bShowMessages = bConfirm;
    request.bConfirm = bConfirm;
    request.nDependentRowsChanged = 0;
    request.bIdentifyByKey = m_bWritingAll && TableLockHolds();
    request.pLobLocators = bInsert ? nullptr : &locators;
    nResult = m_pView ? m_pView->ApplyRowChange(&request, m_pRelatedTables, m_pRowIdentifier) : 7;
    m_bReposition = TRUE;
    if (pResult) {
      pResult->nResult = nResult;
      pResult->nAffectedRows = request.nRowsAffected;
      pResult->nDependentRows = request.nDependentRowsChanged;
    }
    if (nResult != 1) {
      // Nothing was written (the user's Cancel or a refusal took the row
      // back alone): the rest of the unit of work stays as it was, for its
      // own end.
      if (nResult != -5) m_strLastMessage = request.strMessage;
      m_bLastWaitCancelled = request.bWaitCancelled;
      return nResult;
    }
  } else if (nChangeCode == kUpdate) {
    BOOL bChanged = FALSE;
    for (int i = 0; i < nColumns && !bChanged; ++i)
      bChanged = i >= m_oldValues.GetSize() || newValues[i].str() != m_oldValues[i].str();
    if (!bChanged) {
      ++m_nUncommitted;
      m_strLastMessage.Empty();
      return 2;
    }
  }

  ++m_nUncommitted;
  // A row whose commit is refused is a row the database refused. Until
  // that commit the unit holds the write: should it be lost, the grid is
  // named with the rest of what was undone; the row itself keeps what was
  // typed with the caller.
  if (nSaveMode == 2 && !m_bWritingAll) {
    RecordUnitWrite(bInsert ? CGridRow::kInserted : bDelete ? CGridRow::kDeleted : CGridRow::kUpdated, nullptr, pRow);
    if (!EndWork(FALSE)) return 7;
    // Stored, or left in the unit by a commit scope not reached yet: then
    // the caller records it with its row, once.
    DropRowlessWrites();
  }
  texts.Copy(newValues);
  for (int j = 0; j < nColumns; ++j) {
    const CColumnDescriptor& d = m_columns[Descriptor(j)];
    CString& strText = texts.ElementAt(j);
    // An empty cell of a new row is left out of its INSERT, so that the
    // column's default applies: it stays empty here, for the read-back that
    // follows and for a write that comes later (save mode 0), instead of
    // turning into NULL.
    const BOOL bKept = !bInsert && j < m_oldValues.GetSize() && !m_oldNulls[j] && strText.str() == m_oldValues[j].str();
    if (d.IsTextType() && strText.str() == strDisplayNull.str() && !(bInsert && strText.IsEmpty()) && !bKept)
      strText = strEnterNull;
    if (IsDateOrTime(d.GetSqlType())) {
      CRuleDataTypeOb validator;
      CString strCanonical = strText;
      if (validator.NormalizeDateTime(d.GetSqlType(), strCanonical, TRUE)) strText = strCanonical;
    }
    const CColumnLayout* pLayout = Layout(j);
    if (pLayout && pLayout->m_bHex && !d.IsForBitData()) ConvertHex(strText, TRUE);
  }
  return 1;
}
