// Reading an inserted row back from the server by the values that were
// written, so that the grid shows what the server stored: defaults,
// generated values and the server's conversions.
#include <memory>

#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "engine/GridDataSource.h"
#include "engine/GridRow.h"
#include "engine/GridSupport.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/ListExtCtrlAttributes.h"
#include "formmodel/GridCtrlAttributes.h"
#include "foundations/BusyIndicator.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "foundations/ParseLocaleNumber.h"
#include "engine/GridSourceView.h"

namespace {

// The view's action commands are blocked while the row is read.
class CBlockedActions {
public:
  explicit CBlockedActions(IGridSourceView* pView) : m_pView(pView) {
    // Both calls tolerate a null view. The destructor gives the commands back on whichever return
    // path ends the read.
    if (m_pView) m_pView->SetActionButtonsBusy(TRUE, FALSE);
  }
  ~CBlockedActions() {
    if (m_pView) m_pView->SetActionButtonsBusy(FALSE, FALSE);
  }
  // A copy's destructor would unblock the commands while the first object still needs them
  // blocked.
  CBlockedActions(const CBlockedActions&) = delete;
  CBlockedActions& operator=(const CBlockedActions&) = delete;

private:
  IGridSourceView* m_pView;
};

}  // namespace

// Walks GetRowAt from 0 until it yields null, passing over pRow itself, which would otherwise
// match at once.
BOOL CGridDataSource::HasIdenticalRow(const CGridRow* pRow) const {
  for (long i = 0;; ++i) {
    const CGridRow* pOther = GetRowAt(i);
    if (!pOther) return FALSE;
    if (pOther != pRow && !pOther->DiffersFrom(*pRow, FALSE)) return TRUE;
  }
}

// Builds a SELECT whose WHERE holds the written values that can be compared, then fetches
// candidates into pRow until one is accepted. TRUE means pRow holds the server's row. texts needs
// an entry for each grid column. ReadBackInsertedRows ignores the result, so failures are reported
// here or pass silently.
BOOL CGridDataSource::ReadInsertedRow(const CStringArray& texts, CGridRow* pRow) {
  if (!m_pView || !pRow || texts.GetSize() < m_nColumnCount) return FALSE;
  CBlockedActions blocked(m_pView);
  CWinApp* pApp = AfxGetApp();
  const BOOL bHostVariables = pApp && pApp->GetProfileInt("Options", "UseHostVariables", 0) != 0;
  std::unique_ptr<IAStatement> pStatement(m_pView->CreateStatement());
  if (!pStatement) return FALSE;
  CKoltResult hostVariables(bHostVariables ? pStatement->HostVariables(KoltMissingArg()) : nullptr);
  if (bHostVariables && (hostVariables.IsError() || hostVariables.IsNothing())) {
    if (hostVariables.IsError()) hostVariables.Show();
    return FALSE;
  }
  IAHostVariables variables(hostVariables.Get(), FALSE);

  const CString& strEnterNull = GridEnterNullAs();
  const CString& strDisplayNull = m_pView->GetDisplayNullText();
  const CString& strDefault = GridEnterDefaultAs();
  CString strSelect, strWhere;
  // Set once a column is left out of the WHERE: a match may then be some other row, and the fetch
  // loop has to check it.
  BOOL bPartial = FALSE;
  for (int i = 0; i < m_nColumnCount; ++i) {
    const CColumnDescriptor& d = m_columns[Descriptor(i)];
    if (i) strSelect += ",";
    strSelect += d.GetColumnName();
    const CString& v = texts[i];
    const BOOL bNull = v.str() == strEnterNull.str() || v.str() == strDisplayNull.str();
    // Bit data is held as hexadecimal text: it is not compared.
    if (IsRowIdColumn(i) || v.str() == strDefault.str() || v.IsEmpty() || (IsLobColumn(i) && !bNull) ||
        (IsBitData(Descriptor(i)) && d.GetLobKind() == -1 && !bNull)) {
      bPartial = TRUE;
      continue;
    }
    // Tests the text, not i, because leading columns may have been skipped: with A skipped, B 5
    // and C null, the result is "B=5 AND C IS NULL".
    if (!strWhere.IsEmpty()) strWhere += " AND ";
    strWhere += d.GetColumnName();
    if (bNull) {
      strWhere += " IS NULL";
      continue;
    }
    const int nBase = SqlBaseType(d.GetSqlType());
    // DB2 does not accept = on its long string types, hence LIKE.
    strWhere += nBase == SQLTYPE_LONG_VARCHAR || nBase == SQLTYPE_LONG_VARGRAPHIC ? " LIKE " : "=";
    // The value always becomes a literal of the column's type (or a host
    // variable holding one): nothing typed reaches the SQL as it stands.
    CString strValue = v;
    if (!d.IsTextType()) {
      CString strPlain;
      CString strCurrency("$");
      if (m_pAttributes) m_pAttributes->GetCurrencySymbol(strCurrency, Descriptor(i));
      if (strCurrency.IsEmpty()) strCurrency = "$";
      // If the text does not parse as a number, strValue stays as typed.
      if (ParseLocaleNumber(v, strCurrency, nullptr, nullptr, nullptr, &strPlain)) strValue = strPlain;
    }
    if (!m_pView->MakeSqlLiteral(strValue, d.GetSqlType())) return FALSE;
    if (!bHostVariables) {
      strWhere += strValue;
      continue;
    }
    // Added only for a column that also gets a "?", so variables and markers stay in the same
    // order and number.
    CKoltResult added(variables.Add());
    if (added.IsError() || added.IsNothing()) {
      if (added.IsError()) added.Show();
      return FALSE;
    }
    CVyrColumn scratch(m_pView->GetColumnHost());
    scratch.SetColumnName(d.GetColumnName());
    scratch.SetSqlType(d.GetSqlType());
    scratch.SetEditText(v);
    if (!m_pView->SetParameterValue(added.Get(), &scratch, strValue, FALSE, FALSE)) return FALSE;
    strWhere += "?";
  }
  CString strFrom;
  for (INT_PTR t = 0; t < m_tables.GetSize(); ++t) {
    if (t) strFrom += ", ";
    strFrom += m_tables[t];
  }
  CString strSql;
  strSql.Format("SELECT %s FROM %s WHERE %s", strSelect.GetString(), strFrom.GetString(), strWhere.GetString());

  CBusyIndicator busy(m_pConnection ? m_pConnection : ViewConnection(), EngineString(IDS_GRID_SEARCHING));
  pStatement->SetSqlText(strSql);
  pStatement->SetReadOnly(FALSE);
  {
    CKoltResult opened(pStatement->Open());
    if (opened.IsError()) {
      // The busy indicator ends before the message is shown.
      busy.End();
      ShowFailure(opened, m_pConnection ? m_pConnection : ViewConnection());
      return FALSE;
    }
  }
  // Each return after a successful open calls this first; the result of Close is dropped.
  auto closeCursor = [&pStatement] { CKoltResult(pStatement->Close()); };
  for (;;) {
    CKoltResult fetched(pStatement->Fetch(COleVariant(LONG(-1))));
    if (fetched.IsError()) {
      closeCursor();
      busy.End();
      ShowFailure(fetched, m_pConnection ? m_pConnection : ViewConnection());
      return FALSE;
    }
    const LONG nCode = fetched.GetCode();
    // 100 is SQL's code for no more rows: nothing matched, or each candidate was turned down
    // below.
    if (nCode == 100) {
      closeCursor();
      return FALSE;
    }
    if (nCode != 0 && nCode != 1) {
      closeCursor();
      busy.End();
      m_pView->ReportSqlError(fetched.Get());
      return FALSE;
    }
    // pRow is itself the fetch buffer, so each candidate overwrites the one turned down before it.
    pRow->Reset(m_nColumnCount);
    for (int i = 0; i < m_nColumnCount; ++i) {
      const int nDescriptor = Descriptor(i);
      CColumnDescriptor& d = m_columns.ElementAt(nDescriptor);
      if (IsLobColumn(i)) {
        // A LOB column keeps the text passed in, not the fetched value.
        pRow->SetValueText(i, texts[i]);
      } else {
        // The select list has every grid column in grid order, so i is also the result position.
        COleVariant value = pStatement->GetValue(COleVariant(LONG(i)));
        if (value.vt == VT_EMPTY || value.vt == VT_DISPATCH) pRow->SetValueText(i, strEnterNull);
        else pRow->SetValueVariant(i, value, IsBitData(nDescriptor) && d.GetLobKind() == -1);
      }
      // The width only grows: 10 becomes 14 for a longer value, and stays 10 for one of 8.
      if (d.GetMaxDataLength() < pRow->GetLength(nDescriptor)) d.SetMaxDataLength(pRow->GetLength(nDescriptor));
    }
    // With every column compared, the first match is taken. Otherwise a candidate equal to another
    // grid row counts as that row: if the grid shows (7, A) and A was inserted with a generated
    // key, (7, A) is passed over and (8, A) accepted.
    if (!bPartial || !HasIdenticalRow(pRow)) {
      closeCursor();
      return TRUE;
    }
  }
}
