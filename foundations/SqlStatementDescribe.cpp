// Statement description through the database component: the result columns
// of a prepared statement, the columns of each FROM table, and the
// references by which the grid addresses each result column.
#include <memory>

#include "afx/MsgBox.h"
#include "foundations/BusyIndicator.h"
#include "foundations/KoltErrors.h"
#include "foundations/SqlStatement.h"
#include "foundations/SqlText.h"

namespace {

// Shows a component error object's text after strContext and, for a lost
// connection, ends the unit of work (through its owner when the connection
// has one). Takes over the reference.
void ShowErrorObject(IAConnection* pConnection, IConnectionUnit* pUnit, LPDISPATCH pError, const CString& strContext) {
  IAError error(pError, TRUE);
  // The unit's owner receives the text and decides what follows, so neither the message box nor
  // the rollback below runs.
  if (pUnit) {
    pUnit->ReportFailure(strContext + error.GetDescription());
    return;
  }
  AfxMessageBox(strContext + error.GetDescription(), MB_OK);
  if (error.GetCode() == KoltDispatch::kErrConnectionLost && pConnection) IAError rollback(pConnection->Rollback(), TRUE);
}

// TRUE when a call's result is a failure: an error object, or a status with
// a negative SQLCODE. The failure has been shown; the reference is taken.
BOOL ShowIfFailed(IAConnection* pConnection, IConnectionUnit* pUnit, LPDISPATCH pResult, const CString& strContext) {
  // A null result counts as success here, whereas CommitDescription treats null from a commit as
  // failure.
  if (!pResult) return FALSE;
  // FALSE only looks at the object and keeps the reference alive, because exactly one later owner
  // must release it: ShowErrorObject for an error, or the status wrapper below.
  IAError result(pResult, FALSE);
  if (result.GetIsError()) {
    ShowErrorObject(pConnection, pUnit, pResult, strContext);
    return TRUE;
  }
  IASqlStatus status(pResult, TRUE);
  // Only a negative SQLCODE is a failure; zero and positive codes such as 100 pass without a
  // message.
  if (status.GetSqlCode() >= 0) return FALSE;
  AfxMessageBox(strContext + status.GetMessageText(), MB_OK);
  return TRUE;
}

// Drops parentheses that enclose the whole statement, as often as they do:
// "(SELECT A FROM T)" is prepared as "SELECT A FROM T", while
// "(SELECT A FROM T) UNION (SELECT B FROM U)" keeps its parentheses.
void DropEnclosingParentheses(CString& strSql) {
  strSql.Trim();
  while (strSql.GetLength() >= 2 && strSql[0] == '(' && strSql[strSql.GetLength() - 1] == ')') {
    CString masked = strSql;
    // Masking quotes only hides parentheses inside literals from the count and keeps the length,
    // so close is also a valid position in strSql.
    MaskQuotedText(masked, TRUE);
    int depth = 0;
    int close = -1;
    // Finds the parenthesis that closes the first one. In "(A) UNION (B)" depth returns to 0 at
    // index 2 while the last index is 12, so the text stays as it is. "((A)" never gets back to 0,
    // close stays -1, and it is left alone too. "((A))" matches at its last index and loses one
    // pair in each round.
    for (int i = 0; i < masked.GetLength() && close < 0; ++i) {
      if (masked[i] == '(') ++depth;
      else if (masked[i] == ')' && --depth == 0) close = i;
    }
    if (close != strSql.GetLength() - 1) return;
    strSql = strSql.Mid(1, strSql.GetLength() - 2);
    strSql.Trim();
  }
}

}  // namespace

char CSqlStatement::GetQuoteChar() const {
  if (m_pServer && m_pServer->m_lpDispatch && m_pServer->GetQuoteStyle() != 0) return '\'';
  return '"';
}

// With a unit set, its owner is asked to check instead of rolling back here, since the connection
// may hold a form's changes. Otherwise the wrapper releases the result of the rollback, and a
// failure of it is not shown.
void CSqlStatement::Rollback() {
  if (m_pUnit) m_pUnit->CheckEnded();
  else if (m_pConnection && m_pConnection->m_lpDispatch) IAError rollback(m_pConnection->Rollback(), TRUE);
}

void CSqlStatement::ReleaseColumnDescription() {
  if (m_bOwnsColumnDescription) delete m_pColumnDescription;
  m_pColumnDescription = nullptr;
  // Back to owned, so that a description stored later is deleted unless it is explicitly marked as
  // borrowed.
  m_bOwnsColumnDescription = TRUE;
}

void CSqlStatement::ReleaseTableDescription() {
  if (m_bOwnsTableDescription) delete m_pTableDescription;
  m_pTableDescription = nullptr;
  m_bOwnsTableDescription = TRUE;
}

// The cleared ownership flag is also what makes DescribeTables use this one description for every
// table instead of describing each. pColumns must not be the description the object already owns,
// because that one is deleted first.
void CSqlStatement::SetTableDescription(IAColumns* pColumns) {
  ReleaseTableDescription();
  m_pTableDescription = pColumns;
  m_bOwnsTableDescription = FALSE;
}

IAColumns* CSqlStatement::GetTableDescription() {
  // Only success is remembered: after a failure the pointer stays null and the next call describes
  // the table again.
  if (!m_pTableDescription && !m_tables.empty()) {
    m_pTableDescription = DescribeTable(m_tables.front());
    m_bOwnsTableDescription = TRUE;
  }
  return m_pTableDescription;
}

IAStatement* CSqlStatement::NewStatement() {
  // Without a live connection the caller gets null and no message.
  if (!m_pConnection || !m_pConnection->m_lpDispatch) return nullptr;
  try {
    std::unique_ptr<IAStatements> statements(m_pConnection->GetStatementsChecked());
    return statements->AddChecked();
  } catch (IAError* pError) {
    AfxMessageBox(m_strFailureContext + pError->GetDescription(), MB_OK);
    delete pError;
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
  }
  return nullptr;
}

// Ends the unit of work that a description opened. Without a unit m_pConnection is used unchecked,
// so callers test it first. A failed commit shows no message here.
BOOL CSqlStatement::CommitDescription() {
  // A form's connection may hold the form's changes: its owner decides.
  if (m_pUnit) {
    m_pUnit->EndReading();
    return TRUE;
  }
  LPDISPATCH pResult = m_pConnection->Commit();
  if (!pResult || IAError(pResult, FALSE).GetIsError()) {
    if (pResult) pResult->Release();
    Rollback();
    return FALSE;
  }
  pResult->Release();
  return TRUE;
}

// Exceptions pass through to DescribeStatement and DescribeTable, which roll back and show them.
// The returned wrapper holds its own reference and outlives the statement, which is deleted on
// return.
IAColumns* CSqlStatement::PrepareAndDescribe(const CString& strSql) {
  std::unique_ptr<IAStatement> statement(NewStatement());
  if (!statement) return nullptr;
  CBusyIndicator busy(m_pConnection, CString());
  statement->SetSqlText(strSql);
  if (ShowIfFailed(m_pConnection, m_pUnit, statement->Prepare(), m_strFailureContext)) return nullptr;
  LPDISPATCH pColumns = statement->GetColumns();
  if (!pColumns) return nullptr;
  if (IAError(pColumns, FALSE).GetIsError()) {
    ShowErrorObject(m_pConnection, m_pUnit, pColumns, m_strFailureContext);
    return nullptr;
  }
  auto* pResult = new IAColumns(pColumns, TRUE);
  return pResult;
}

BOOL CSqlStatement::DescribeStatement(const CString& strSql, CColumnDescriptorArray& columns) {
  if (!m_pConnection || !m_pConnection->m_lpDispatch) return FALSE;
  try {
    CString text = strSql;
    DropEnclosingParentheses(text);
    CString kindText = text;
    // Lets a union such as "(SELECT A FROM T) UNION (SELECT B FROM U)" yield SELECT as its first
    // word. The word ends at a blank, so the text should already be normalised to upper case and
    // single blanks.
    kindText.TrimLeft('(');
    const int nBlank = kindText.Find(' ');
    SetKind(nBlank < 0 ? kindText : kindText.Left(nBlank));

    // The cached description wins over the text: a second call with another statement changes the
    // kind but still returns the first statement's columns.
    if (!m_pColumnDescription) {
      ReplaceControlReferences(text);
      m_pColumnDescription = PrepareAndDescribe(text);
      m_bOwnsColumnDescription = TRUE;
      if (!m_pColumnDescription) return FALSE;
    }

    const SHORT nCount = m_pColumnDescription->GetCount();
    // A CALL, UPDATE, DELETE or INSERT may have no result columns; it goes on to the commit and
    // returns TRUE with nothing appended.
    if (nCount <= 0 && (m_nKind == kindUnknown || m_nKind == kindSelect)) {
      CString strInvalid;
      strInvalid.LoadString(IDS_SQLSTMT_SELECT_INVALID);
      AfxMessageBox(m_strFailureContext + strInvalid, MB_OK);
      ReleaseColumnDescription();
      return FALSE;
    }
    const char chQuote = GetQuoteChar();
    for (SHORT i = 0; i < nCount; ++i) {
      LPDISPATCH pItem = m_pColumnDescription->Item(COleVariant(LONG(i)));
      if (pItem && IAError(pItem, FALSE).GetIsError()) {
        ShowErrorObject(m_pConnection, m_pUnit, pItem, m_strFailureContext);
        // Dropping the description makes the next call prepare again. Descriptors added in earlier
        // rounds stay in columns, so a caller must not rely on its contents after FALSE.
        ReleaseColumnDescription();
        return FALSE;
      }
      IAColumn column(pItem, TRUE);
      CColumnDescriptor descriptor;
      descriptor.SetPosition(0, i);
      descriptor.FillFromColumn(pItem ? &column : nullptr, m_pServer, chQuote);
      columns.Add(descriptor);
    }
    if (!CommitDescription()) {
      ReleaseColumnDescription();
      return FALSE;
    }
    return TRUE;
  } catch (IAError* pError) {
    // Rolling back before the message keeps a unit of work from staying open while the box waits
    // for the user.
    Rollback();
    AfxMessageBox(m_strFailureContext + pError->GetDescription(), MB_OK);
    delete pError;
  } catch (CException* e) {
    Rollback();
    e->ReportError();
    e->Delete();
  }
  ReleaseColumnDescription();
  return FALSE;
}

IAColumns* CSqlStatement::DescribeTable(const CString& strTable) {
  if (!m_pConnection || !m_pConnection->m_lpDispatch) return nullptr;
  CString strOwner, strName;
  if (!SplitTableName(strTable, GetQuoteChar(), strOwner, strName)) return nullptr;
  try {
    // The text is only prepared, not opened, so no rows are read. A location is left out:
    // LOC.OWN.T is described as "select * from OWN.T".
    std::unique_ptr<IAColumns> columns(PrepareAndDescribe("select * from " + strOwner + "." + strName));
    if (!columns || !CommitDescription()) return nullptr;
    return columns.release();
  } catch (IAError* pError) {
    Rollback();
    AfxMessageBox(m_strFailureContext + pError->GetDescription(), MB_OK);
    delete pError;
  } catch (CException* e) {
    Rollback();
    e->ReportError();
    e->Delete();
  }
  return nullptr;
}

BOOL CSqlStatement::DescribeTables(const std::vector<CString>& correlationNames, CColumnDescriptorArray& columns) {
  if (correlationNames.size() != m_tables.size()) return FALSE;
  const char chQuote = GetQuoteChar();
  try {
    for (size_t nTable = 0; nTable < m_tables.size(); ++nTable) {
      // Descriptions of later tables are this loop's own; the first one
      // becomes the statement's table description.
      std::unique_ptr<IAColumns> owned;
      IAColumns* pDescription = m_pTableDescription;
      CString strCorrelation;
      // An owned or absent description means each table is described afresh, even if the first is
      // already cached. With a borrowed one this block is skipped, and all descriptors get an
      // empty correlation name.
      if (m_bOwnsTableDescription) {
        owned.reset(DescribeTable(m_tables[nTable]));
        if (!owned) return FALSE;
        if (nTable == 0) {
          // The old description goes only after the new one has arrived, so a failure above leaves
          // it in place.
          ReleaseTableDescription();
          m_pTableDescription = owned.release();
          pDescription = m_pTableDescription;
        } else {
          pDescription = owned.get();
        }
        strCorrelation = correlationNames[nTable];
      }
      // Reached with null only when SetTableDescription was given null.
      if (!pDescription) return FALSE;
      const SHORT nCount = pDescription->GetCount();
      for (SHORT i = 0; i < nCount; ++i) {
        LPDISPATCH pItem = pDescription->Item(COleVariant(LONG(i)));
        if (pItem && IAError(pItem, FALSE).GetIsError()) {
          ShowErrorObject(m_pConnection, m_pUnit, pItem, m_strFailureContext);
          return FALSE;
        }
        IAColumn column(pItem, TRUE);
        CColumnDescriptor descriptor;
        descriptor.FillFromColumn(pItem ? &column : nullptr, m_pServer, chQuote);
        descriptor.SetTable(m_tables[nTable]);
        descriptor.SetCorrelationName(strCorrelation);
        // Table index first, then column index, both from zero: the third column of the second
        // table is (1, 2).
        descriptor.SetPosition(LONG(nTable), i);
        columns.Add(descriptor);
      }
    }
    return TRUE;
  } catch (IAError* pError) {
    AfxMessageBox(m_strFailureContext + pError->GetDescription(), MB_OK);
    delete pError;
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
  }
  return FALSE;
}

BOOL CSqlStatement::DescribeSelect(const CString& strSql) {
  CString normalized = strSql;
  NormalizeSqlText(normalized, TRUE);
  // Describing comes first because the fallback below needs the result columns as this object's
  // elements.
  if (!DescribeStatement(normalized, *this)) return FALSE;

  std::vector<CString> correlationNames;
  CString strSelectList;
  CColumnDescriptorArray tableColumns;
  // Analyze gets the text as the caller wrote it and appends to m_tables, which is not emptied
  // beforehand, so one object serves one statement. DescribeTables runs only if tables were found.
  if (!Analyze(strSql, m_tables, correlationNames, strSelectList) ||
      !DescribeTables(correlationNames, tableColumns)) {
    UseResultColumnNames();
    return TRUE;
  }
  ResolveColumnReferences(strSelectList, tableColumns, GetQuoteChar());
  return TRUE;
}
