// The importer's screen row: the SRVNPNL1 row of the screen and its tables,
// joins and sort order, made into the new form's panel.
#include <memory>

#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "formexchange/ScreenCatalogText.h"
#include "formexchange/ScreenImporter.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/SortCondition.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "foundations/BusyIndicator.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "serverops/KoltCalls.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltDispatch.h"
#include "serverops/KoltStatement.h"

namespace vyr {

namespace {

CString LoadPanelText(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

// A string literal of the catalog statements: the text between apostrophes,
// an apostrophe inside doubled, so a typed name can never end the literal.
CString CatalogLiteral(const CString& strText) {
  // The inner apostrophes have to be doubled before the outer ones are added, or the delimiters
  // would be doubled too. O'NEIL becomes 'O''NEIL'.
  CString s = strText;
  s.Replace("'", "''");
  return "'" + s + "'";
}

// The catalog owner goes in front of the table names: a plain identifier
// as typed, anything else delimited so that it stays one name.
CString CatalogOwnerText(const CString& strOwner) {
  // The ".X" gives the owner a table part, so the check for table references can judge an owner
  // alone. An owner holding a quote takes the delimiting path whatever that check says: A"B
  // becomes "A""B".
  if (IsPlainTableReference(strOwner + ".X") && strOwner.Find('"') < 0) return strOwner;
  CString s = strOwner;
  s.Replace("\"", "\"\"");
  return "\"" + s + "\"";
}

}  // namespace

// Null names become empty text, and a null document or a missing connection ends the import before
// any statement runs. The standard buttons are added only when both reads succeed. On FALSE the
// document may already hold tables, joins or sorts from the steps that went through; nothing here
// takes them out again.
BOOL CScreenImporter::Import(LPCTSTR lpszServer, LPCTSTR lpszCatalogOwner, LPCTSTR lpszScreenOwner,
                             LPCTSTR lpszScreenId, CVyrDoc* pDoc) {
  m_strCatalogOwner = lpszCatalogOwner ? lpszCatalogOwner : "";
  m_strScreenOwner = lpszScreenOwner ? lpszScreenOwner : "";
  m_strScreenId = lpszScreenId ? lpszScreenId : "";
  m_pDoc = pDoc;
  IDesignerHost* pHost = DesignerHost();
  m_pConnection = pHost && pDoc ? pHost->GetServerConnection(lpszServer, TRUE) : nullptr;
  if (!m_pConnection) return FALSE;
  if (!pDoc->SelectServer() || !pDoc->GetPanelRecord().GetServerObject()) return FALSE;

  m_pConnection->m_dispatch.SetStatusText(LoadPanelText(IDS_VYR_IMPORTING_SCREEN_BUSY));
  CBusyIndicator busy(&m_pConnection->m_dispatch);
  if (!ReadPanel()) return FALSE;
  if (!ReadFields()) return FALSE;
  AddStandardButtons();
  return TRUE;
}

// Needs m_pConnection set, since it is used without a check. ReadPanel gets here only after Import
// has tested it.
void CScreenImporter::Rollback() { KoltReleaseResult(m_pConnection->m_dispatch.Rollback()); }

// Fills the three placeholders by position, so the statement text must be set first and must name
// them in this order: catalog owner, screen owner, screen ID.
BOOL CScreenImporter::SetCatalogParameters(CKoltStatement& statement) {
  // The catalog owner stands in front of a table name and is therefore written as an identifier.
  // The other two are compared with columns and bring their own apostrophes, as the statement has
  // none around its placeholders.
  const CString values[3] = {CatalogOwnerText(m_strCatalogOwner), CatalogLiteral(m_strScreenOwner),
                             CatalogLiteral(m_strScreenId)};
  for (LONG i = 0; i < 3; ++i) {
    LPDISPATCH lpParameter = statement.m_dispatch.Parameters(COleVariant(i));
    if (!lpParameter) return FALSE;
    // The object handed back may be an error instead of a parameter. The FALSE keeps this
    // temporary wrapper from releasing it, so the error path releases it by hand and the normal
    // path leaves that to IAParameter.
    if (IAError(lpParameter, FALSE).GetIsError()) {
      statement.m_error.SetFromErrorObject(lpParameter);
      lpParameter->Release();
      return FALSE;
    }
    IAParameter parameter(lpParameter);
    parameter.SetValue(values[i]);
  }
  return TRUE;
}

// Reads the one catalog row, closes the statement, and only then lets ParsePanel build the form's
// tables, joins and sorts. Each failure after the statement exists goes through the lambda, which
// rolls back; the commit comes last.
BOOL CScreenImporter::ReadPanel() {
  std::unique_ptr<CKoltStatement> pStatement(m_pConnection->NewStatement());
  if (!pStatement) {
    Rollback();
    return FALSE;
  }
  auto fail = [&] {
    Rollback();
    return FALSE;
  };
  pStatement->m_dispatch.SetSqlText(
      "Select A.TBLIDS, A.PRIMTBL, A.JOINS, A.ORDERS "
      "From &CatalogID.SRVNPNL1 A "
      "WHERE A.OWNER = &PanelOwner "
      "And A.PNLID = &PanelID ");
  if (!SetCatalogParameters(*pStatement)) return fail();
  if (!pStatement->Open()) {
    AfxMessageBox(pStatement->m_error.m_strError, MB_OK);
    return fail();
  }
  // One fetch is enough, as the WHERE clause fixes both owner and ID. Getting no row counts as a
  // failure of the import.
  std::unique_ptr<CKoltDispatch> pRow(pStatement->Fetch(-1));
  if (!pRow) {
    AfxMessageBox(pStatement->m_error.m_strError, MB_OK);
    pStatement->Close();
    return fail();
  }
  // The indexes follow the select list: 0 is TBLIDS, 1 PRIMTBL, 2 JOINS and 3 ORDERS. Changing the
  // select list means changing these too.
  const CString strTables = pRow->GetItemText(0), strPrimary = pRow->GetItemText(1),
                strJoins = pRow->GetItemText(2), strOrders = pRow->GetItemText(3);
  pRow.reset();
  // Closed before parsing, because AddTables prepares statements of its own on this connection and
  // commits after each table.
  if (!pStatement->Close()) return fail();
  if (!ParsePanel(strTables, strPrimary, strJoins, strOrders)) return fail();
  if (!m_pConnection->Commit()) return fail();
  return TRUE;
}

// Tables must come first: joins and sorts are stored as table and column numbers, looked up among
// the tables the form has by then. Only a table can make this fail; a join or sort that can't be
// resolved is left out and the import goes on.
BOOL CScreenImporter::ParsePanel(const CString& strTables, const CString& strPrimary, const CString& strJoins,
                                 const CString& strOrders) {
  // Trimming makes a column of blanks count as empty, so no list is split out of it.
  const CString strTableList = TrimmedRight(strTables);
  CStringArray tables;
  if (!strTableList.IsEmpty()) SplitText(strTableList, ",", tables);
  const CString strPrimaryTable = TrimmedRight(strPrimary);
  if (!strPrimaryTable.IsEmpty() && !AddTables(tables, strPrimaryTable)) return FALSE;

  const CString strJoinList = TrimmedRight(strJoins);
  if (!strJoinList.IsEmpty()) {
    CStringArray joins;
    SplitJoinConditions(strJoinList, joins);
    AddJoins(joins);
  }
  const CString strOrderList = TrimmedRight(strOrders);
  if (!strOrderList.IsEmpty()) {
    CStringArray items;
    SplitText(strOrderList, ",", items);
    AddSorts(items);
  }
  return TRUE;
}

// Adds the tables in list order, which fixes the table numbers that joins and sorts refer to
// later. The first bad table stops the loop with FALSE, and those added before it stay in the
// panel.
BOOL CScreenImporter::AddTables(const CStringArray& tables, const CString& strPrimary) {
  CPanelAttributes& panel = m_pDoc->GetPanelRecord();
  for (INT_PTR i = 0; i < tables.GetSize(); ++i) {
    const CString& strPiece = tables[i];
    CString strOwner, strName, strMessage;
    // The piece goes into a statement as it stands: only a table name may.
    if (!SplitTableName(strPiece, strOwner, strName) || !IsPlainTableReference(strPiece)) {
      AfxFormatString1(strMessage, IDS_VYR_IMPORT_BAD_TABLE_NAME, strPiece);
      AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
    try {
      auto pTable = std::make_unique<CTable>();
      pTable->SetOwner(strOwner);
      pTable->SetName(strName);
      std::unique_ptr<CKoltStatement> pStatement(m_pConnection->NewStatement());
      if (!pStatement) return FALSE;
      // The select is prepared but never opened: preparing shows whether the table exists and
      // supplies its columns without fetching rows.
      pStatement->m_dispatch.SetSqlText("select * from " + strPiece);
      // Two messages can follow: the server's own text if there is any, then the one naming the
      // table, since the server's text may not name it.
      if (!KoltStatusStep(pStatement->m_error, FALSE, [&] { return pStatement->m_dispatch.Prepare(); })) {
        if (!pStatement->m_error.m_strError.IsEmpty()) AfxMessageBox(pStatement->m_error.m_strError, MB_OK);
        AfxFormatString1(strMessage, IDS_VYR_IMPORT_NO_SUCH_TABLE, strPiece);
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
      }
      IAColumns* pColumns = pStatement->GetColumns();
      if (!pColumns) {
        AfxMessageBox(IDS_VYR_ERROR_OCCURRED, MB_OK | MB_ICONSTOP);
        return FALSE;
      }
      pTable->SetColumns(pColumns);
      // Up to here the smart pointer frees the table on each early return or exception. From now
      // on the panel holds the raw pointer, so it must not be freed here.
      CTable* pAdded = pTable.release();
      panel.AddTable(pAdded);
      // The whole piece must equal the primary name exactly, owner part included. The old primary
      // loses its flag first, so that two tables are not flagged at once.
      if (strPiece == strPrimary) {
        if (CTable* pOld = panel.GetPrimaryTable()) pOld->SetPrimary(FALSE);
        pAdded->SetPrimary(TRUE);
        panel.SetPrimaryTable(pAdded);
      }
      if (!m_pConnection->Commit()) return FALSE;
    } catch (CException* e) {
      CKoltErrorInfo::ShowException(e);
      return FALSE;
    }
  }
  return TRUE;
}

void CScreenImporter::AddJoins(const CStringArray& joins) {
  CObArray& list = m_pDoc->GetPanelRecord().GetJoinConditions();
  for (INT_PTR i = 0; i < joins.GetSize(); ++i) {
    CScreenColumnRef left, right;
    ParseJoinText(joins[i], left, right);
    // These starting values mean "not found" and are what the test below looks for; column 0 and
    // table 0 are valid results.
    int nLeftTable = -1, nRightTable = -1;
    WORD nLeftColumn = 0xFFFF, nRightColumn = 0xFFFF;
    m_pDoc->FindTableColumn(left.strTable, left.strColumn, nLeftTable, nLeftColumn);
    m_pDoc->FindTableColumn(right.strTable, right.strColumn, nRightTable, nRightColumn);
    // A join on a table or column the form does not have would join
    // nothing: kept, it names no column; left out, it is said so, as the
    // form's search then pairs the tables' rows without it.
    if (nLeftTable < 0 || nRightTable < 0 || nLeftColumn == 0xFFFF || nRightColumn == 0xFFFF) {
      CString strJoin = joins[i], strMessage;
      strJoin.Trim();
      AfxFormatString1(strMessage, IDS_VYR_IMPORT_JOIN_DROPPED, strJoin);
      AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    auto* pJoin = new CJoinCondition;
    pJoin->m_nLeftTable = nLeftTable;
    pJoin->m_nLeftColumn = SHORT(nLeftColumn);
    pJoin->m_nRightTable = nRightTable;
    pJoin->m_nRightColumn = SHORT(nRightColumn);
    list.Add(pJoin);
  }
}

// Takes the items in order, each being either a column position or a column name. Sort keys rank
// by their place, so the list is cut at the first unknown one: with A, X, B and no column X, only
// A is kept, since A, B would be a different order.
void CScreenImporter::AddSorts(const CStringArray& items) {
  CObArray& list = m_pDoc->GetPanelRecord().GetSortConditions();
  for (INT_PTR i = 0; i < items.GetSize(); ++i) {
    CScreenSortItem item;
    ParseSortItem(items[i], item);
    int nTable = -1;
    WORD nColumn = 0xFFFF;
    if (item.bPosition) {
      if (!ColumnAtPosition(item.nPosition, nTable, nColumn)) return;
    } else {
      m_pDoc->FindTableColumn(item.column.strTable, item.column.strColumn, nTable, nColumn);
    }
    // A column the form does not have ends the sort order here.
    if (nTable == -1 || nColumn == 0xFFFF) return;
    auto* pSort = new CSortCondition;
    pSort->m_nTable = nTable;
    pSort->m_nColumn = SHORT(nColumn);
    pSort->m_bAscending = item.bAscending ? 1 : 0;
    list.Add(pSort);
  }
}

// Counts columns across all tables in panel order, starting from 0. With tables of 3 and 5
// columns, position 4 gives table 1, column 1 (4 - 3), and position 8 is past the end and gives
// FALSE.
BOOL CScreenImporter::ColumnAtPosition(int n, int& nTable, WORD& nColumn) const {
  nTable = -1;
  nColumn = 0xFFFF;
  CPanelAttributes& panel = m_pDoc->GetPanelRecord();
  int nBefore = 0;
  // A negative position skips the loop, so the result is FALSE with both outputs left at "not
  // found".
  for (int i = 0; i < panel.GetTableCount() && n >= 0; ++i) {
    IAColumns* pColumns = panel.GetTableAt(i)->GetColumns();
    // A table without a column collection counts as having no columns and shifts nothing.
    const int nCount = pColumns ? pColumns->GetCount() : 0;
    if (n < nBefore + nCount) {
      nTable = i;
      nColumn = WORD(n - nBefore);
      return TRUE;
    }
    nBefore += nCount;
  }
  return FALSE;
}

}  // namespace vyr
