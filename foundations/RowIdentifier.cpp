// Row identification: a table's columns and key, and rows found by their
// values through one parameterised SELECT.
#include "foundations/RowIdentifier.h"

#include <memory>

#include "afx/MsgBox.h"
#include "foundations/KeyCatalog.h"
#include "foundations/KoltErrors.h"
#include "foundations/NormalizeDateTime.h"
#include "foundations/SqlIdentifierHelper.h"
#include "foundations/SqlText.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"

namespace {

BOOL IsLikeType(int nSqlType) {
  const int nBase = SqlBaseType(nSqlType);
  return nBase == SQLTYPE_LONG_VARCHAR || nBase == SQLTYPE_LONG_VARGRAPHIC;
}

BOOL IsQuotedTextType(int nSqlType) {
  switch (SqlBaseType(nSqlType)) {
    case 448: case 452: case 456: case 460: case 464: case 468: case 472: case 476:
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL IsDateTimeType(int nSqlType) {
  const int nBase = SqlBaseType(nSqlType);
  return nBase == SQLTYPE_DATE || nBase == SQLTYPE_TIME || nBase == SQLTYPE_TIMESTAMP;
}

// A quote inside the text is doubled: with the single quote, it's becomes 'it''s'.
CString Quoted(const CString& text, char chQuote) {
  std::string out(1, chQuote);
  for (char ch : text.str()) {
    if (ch == chQuote) out += ch;
    out += ch;
  }
  out += chQuote;
  return CString(out);
}

// Converts the caller's value in place. The length comes from SysStringLen, which keeps text with
// embedded zero characters whole and gives 0 for a null BSTR.
CString ValueText(COleVariant& value) {
  if (value.vt != VT_BSTR) value.ChangeType(VT_BSTR);
  return CString(std::string(value.bstrVal ? value.bstrVal : "", SysStringLen(value.bstrVal)));
}

}  // namespace

// A null view is accepted: the connection is then null too, and DiscoverKey and FindRowKeys return
// FALSE at once.
CRowIdentifier::CRowIdentifier(IRowIdentifierView* pView)
    : m_pServer(pView ? pView->GetServer() : nullptr),
      m_pConnection(pView ? pView->GetConnection() : nullptr),
      m_pView(pView) {}

CRowIdentifier::~CRowIdentifier() = default;

BOOL CRowIdentifier::DiscoverKey(const CString& strTable, IAColumns* pColumns) {
  // Dots are looked for in the masked copy, so one inside a quoted name is no separator; the parts
  // are cut from strTable at the same positions. LOC.OWN.TAB has its last dot at 7 and its first
  // at 3, which gives name TAB and owner OWN.
  CString masked = strTable;
  MaskQuotedText(masked, TRUE);
  const int nLastDot = masked.ReverseFind('.');
  if (nLastDot < 0 || !m_pConnection || !m_pConnection->m_lpDispatch) return FALSE;
  CString strOwner = strTable.Left(nLastDot);
  const CString strName = strTable.Mid(nLastDot + 1);
  const int nFirstDot = masked.Left(nLastDot).Find('.');
  if (nFirstDot >= 0) strOwner = strOwner.Mid(nFirstDot + 1);

  const char chQuote = m_pServer && m_pServer->m_lpDispatch && m_pServer->GetQuoteStyle() != 0 ? '\'' : '"';
  // The name as SQL text must give it, whether the caller delimited it or
  // not (a server of type 15 takes names as they are).
  const BOOL bPlain = m_pServer && m_pServer->m_lpDispatch && m_pServer->GetServerType() == 15;
  m_strQualifiedName = bPlain ? strOwner + "." + strName : CSqlIdentifierHelper::QualifiedName(strOwner, strName, chQuote);
  // A second table's key must not follow the first one's.
  m_columns.RemoveAll();
  m_keyColumnNames.RemoveAll();
  m_nColumnCount = 0;

  try {
    std::unique_ptr<IAStatements> statements(m_pConnection->GetStatementsChecked());
    {
      // The key statement and the catalog end with this block, before the describing statement is
      // added. The catalog's answer is not tested: a table without key names is still described,
      // and a lost connection is what stops the work.
      std::unique_ptr<IAStatement> keyStatement(statements->AddChecked());
      CKeyCatalog catalog(m_pConnection, keyStatement.get());
      catalog.SetConnectionUnit(m_pView->GetConnectionUnit());
      catalog.GetPrimaryKeyColumns(strOwner, strName, m_keyColumnNames, keyStatement.get());
    }
    // A connection the catalog's questions found lost has been told of.
    if (!m_pConnection->GetIsConnected()) return FALSE;

    std::unique_ptr<IAColumns> described;
    // Without the caller's columns a SELECT is opened to read its column list; no row is fetched.
    // The list is held by described, outside this block, because pColumns still points to it in
    // the loop below.
    if (!pColumns) {
      std::unique_ptr<IAStatement> statement(statements->AddChecked());
      CString sql;
      sql.Format("SELECT %s FROM %s", "*", m_strQualifiedName.GetString());
      statement->SetSqlText(sql);
      LPDISPATCH pOpened = statement->Open();
      if (pOpened) {
        IAError result(pOpened, TRUE);
        if (result.GetIsError()) {
          if (IConnectionUnit* pUnit = m_pView->GetConnectionUnit()) pUnit->ReportFailure(result.GetDescription());
          else AfxMessageBox(result.GetDescription(), MB_OK);
          return FALSE;
        }
      }
      described.reset(statement->GetColumnsChecked());
      IAError closed(statement->Close(), TRUE);
      pColumns = described.get();
    }
    if (!pColumns) return FALSE;

    // Set before the loop, so after a failure inside it the count can be larger than the number of
    // descriptors.
    m_nColumnCount = pColumns->GetCount();
    for (int i = 0; i < m_nColumnCount; ++i) {
      LPDISPATCH pItem = pColumns->Item(COleVariant(LONG(i)));
      IAColumn column(pItem, TRUE);
      if (pItem) {
        // A second wrapper for the same pointer, made with FALSE so that column alone releases it.
        IAError item(pItem, FALSE);
        if (item.GetIsError()) {
          AfxMessageBox(item.GetDescription(), MB_OK);
          return FALSE;
        }
      }
      CColumnDescriptor descriptor;
      descriptor.SetTable(strTable);
      descriptor.FillFromColumn(pItem ? &column : nullptr, m_pServer, chQuote);
      m_columns.Add(descriptor);
    }
    return TRUE;
  } catch (IAError* pError) {
    // With reporting off nothing is shown, but the unit of work is still dealt with: by the
    // connection unit's CheckEnded or, without a unit, by a rollback.
    IConnectionUnit* pUnit = m_pView->GetConnectionUnit();
    if (pUnit && m_pView->IsErrorReportingOn()) pUnit->ReportFailure(pError->GetDescription());
    else if (m_pView->IsErrorReportingOn()) AfxMessageBox(pError->GetDescription(), MB_OK);
    delete pError;
    if (pUnit) pUnit->CheckEnded();
    else IAError rollback(m_pConnection->Rollback(), TRUE);
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
  }
  return FALSE;
}

CString CRowIdentifier::BuildCondition(const CStringArray& columns, const CWordArray& types,
                                       const CStringArray& values, CStringArray& parameterValues,
                                       CWordArray& parameterTypes) const {
  CString condition;
  const CString& strNull = m_pView->GetEnterNullAs();
  // Runs from the last value to the first and adds parameters in that same order, so they match
  // the markers. With columns A, B, C and values 1, the NULL text, 3 the condition is C=? AND B IS
  // NULL AND A=? and the parameters are 3, 1. Columns beyond the size of values take no part,
  // which lets FindRowKeys pass its extended list.
  for (INT_PTR i = values.GetSize() - 1; i >= 0; --i) {
    if (!condition.IsEmpty()) condition += " AND ";
    condition += columns[i];
    // NULL needs its own test, since = is never true for it in SQL; it takes no marker and no
    // parameter.
    if (values[i] == strNull) {
      condition += " IS NULL";
      continue;
    }
    parameterValues.Add(values[i]);
    parameterTypes.Add(types[i]);
    condition += IsLikeType(types[i]) ? " LIKE " : "=";
    condition += "? ";
  }
  return condition;
}

BOOL CRowIdentifier::FindRowKeys(CStringArray& columns, CWordArray& types, const CStringArray& values,
                                 CPtrArray& rows) {
  if (!m_pView || !m_pConnection || !m_pConnection->m_lpDispatch) return FALSE;
  const INT_PTR nGiven = values.GetSize();
  if (columns.GetSize() < nGiven || types.GetSize() < nGiven) return FALSE;

  std::unique_ptr<IAStatement> statement;
  try {
    std::unique_ptr<IAStatements> statements(m_pConnection->GetStatementsChecked());
    statement.reset(statements->AddChecked());
  } catch (IAError* pError) {
    delete pError;
    return FALSE;
  }
  LPDISPATCH pVariables = statement->HostVariables(KoltMissingArg());
  if (!pVariables) return FALSE;
  IAHostVariables variables(pVariables, TRUE);
  if (IAError(pVariables, FALSE).GetIsError()) return FALSE;

  // The given columns first, then every other described column.
  CString strSelect;
  for (INT_PTR i = 0; i < nGiven; ++i) {
    if (i > 0) strSelect += ",";
    strSelect += columns[i];
  }
  // Cuts off entries without a value, so that from here columns, types and the select list run in
  // step and types[i] is the type of result column i.
  columns.SetSize(nGiven);
  types.SetSize(nGiven);
  for (INT_PTR i = 0; i < m_columns.GetSize(); ++i) {
    const CColumnDescriptor& descriptor = m_columns[i];
    BOOL bGiven = FALSE;
    for (INT_PTR j = 0; j < nGiven && !bGiven; ++j) bGiven = columns[j] == descriptor.GetColumnName();
    if (bGiven) continue;
    columns.Add(descriptor.GetColumnName());
    types.Add(WORD(descriptor.GetSqlType()));
    if (!strSelect.IsEmpty()) strSelect += ",";
    strSelect += descriptor.GetColumnName();
  }

  CStringArray parameterValues;
  CWordArray parameterTypes;
  const CString strCondition = BuildCondition(columns, types, values, parameterValues, parameterTypes);
  // One host variable per marker, in BuildCondition's order. A value that cannot be converted ends
  // the lookup before the statement is opened.
  for (INT_PTR i = 0; i < parameterValues.GetSize(); ++i) {
    LPDISPATCH pVariable = variables.Add();
    if (!pVariable) return FALSE;
    IAHostVariable variable(pVariable, TRUE);
    if (IAError(pVariable, FALSE).GetIsError()) return FALSE;
    CVyrColumn column;
    // The odd code of an SQL type is its nullable form: 448 and 449 both become 449.
    column.SetSqlType(short(parameterTypes[i] | 1));
    if (!m_pView->SetParameterValue(variable, column, parameterValues[i])) return FALSE;
  }

  CString sql;
  sql.Format("SELECT %s FROM %s WHERE %s", strSelect.GetString(), m_strQualifiedName.GetString(),
             strCondition.GetString());
  statement->SetSqlText(sql);

  // An error object met on the way: a lost connection is rolled back, and
  // the text shown when the view wants it.
  auto report = [&](IAError& error) {
    IConnectionUnit* pUnit = m_pView->GetConnectionUnit();
    if (pUnit && m_pView->IsErrorReportingOn()) pUnit->ReportFailure(error.GetDescription());
    else if (m_pView->IsErrorReportingOn()) AfxMessageBox(error.GetDescription(), MB_OK);
    if (pUnit) pUnit->CheckEnded();
    else if (error.GetCode() == KoltDispatch::kErrConnectionLost) IAError rollback(m_pConnection->Rollback(), TRUE);
  };
  // Exceptions from Close are dropped, since the handlers below call this just before they throw 0
  // and a second exception would take its place.
  auto close = [&]() {
    try {
      IAError closed(statement->Close(), TRUE);
    } catch (CException* e) {
      e->Delete();
    }
  };

  LPDISPATCH pOpened = statement->Open();
  if (pOpened) {
    IAError result(pOpened, TRUE);
    if (result.GetIsError()) {
      report(result);
      close();
      return FALSE;
    }
  }

  try {
    std::unique_ptr<IAColumns> resultColumns(statement->GetColumnsChecked());
    const int nCount = resultColumns ? resultColumns->GetCount() : 0;
    const char chLiteral = m_pView->GetLiteralQuote();
    const CString strNull = m_pView->GetEnterNullAs();
    for (;;) {
      std::unique_ptr<IASqlStatus> status(statement->FetchNextWithMessage());
      // A fetch that failed (its error already shown) or a negative SQLCODE
      // is no end of the rows: the lookup failed.
      if (!status) {
        close();
        return FALSE;
      }
      const LONG nCode = status->GetSqlCode();
      // The end code leaves the loop, a negative code fails the lookup, and zero or another
      // positive code counts as a fetched row.
      if (nCode == KoltDispatch::kSqlCodeNoMoreRows) break;
      if (nCode < 0) {
        close();
        return FALSE;
      }
      auto* pRow = new CStringArray;
      // Handed over before it is filled: if reading a value throws, the caller still has the row
      // to delete, though it may lack its last values.
      rows.Add(pRow);
      for (int i = 0; i < nCount; ++i) {
        COleVariant value = statement->GetValueChecked(i);
        const int nType = i < types.GetSize() ? int(types[i]) : int(SQLTYPE_VARCHAR);
        // NULL goes out as the bare NULL text, so for quoted types it differs from a value that
        // reads the same and gets quotes.
        if (value.vt == VT_EMPTY || value.vt == VT_NULL) {
          pRow->Add(strNull);
          continue;
        }
        CString text = ValueText(value);
        if (IsDateTimeType(nType)) {
          // Normalises text in place; empty text skips this and is returned as two quotes. The 0
          // thrown goes to the int handler below, which closes the statement and throws it on.
          if (!text.IsEmpty() && !NormalizeDateTime(short(nType), text)) throw 0;
          pRow->Add(Quoted(text, chLiteral));
        } else if (IsQuotedTextType(nType)) {
          pRow->Add(Quoted(text, chLiteral));
        } else {
          pRow->Add(text);
        }
      }
    }
  } catch (int) {
    close();
    throw;
  } catch (IAError* pError) {
    report(*pError);
    delete pError;
    close();
    throw 0;
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    close();
    throw 0;
  }
  close();
  return TRUE;
}
