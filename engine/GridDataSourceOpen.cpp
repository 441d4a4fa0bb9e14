// Opening the grid data source: on its first run after SetSql the SELECT is
// analysed (result columns, the grid's table and its key); then the
// connection is chosen, references to other controls' values are bound,
// the previous unit of work ends or the table is locked, the cursor opens,
// the related-tables graph of the grid's table is built and the first rows
// are fetched.
#include <algorithm>
#include <memory>

#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "engine/GridDataSource.h"
#include "engine/GridSupport.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/ColumnLayout.h"
#include "formmodel/GridCtrlAttributes.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "foundations/BusyIndicator.h"
#include "foundations/KoltWrappers.h"
#include "foundations/RelatedTables.h"
#include "foundations/RowIdentifier.h"
#include "foundations/SqlStatement.h"
#include "foundations/SqlText.h"
#include "foundations/SqlTypes.h"
#include "engine/GridSourceView.h"
#include "velmora/CorvelOb.h"

namespace {

// " WHERE ", " JOIN ", " NATURAL " or " INNER " outside literals.
BOOL HasRestrictingClause(const CString& strSql) {
  CString strText = strSql;
  NormalizeSqlText(strText, TRUE);
  MaskQuotedText(strText, TRUE);
  strText = " " + strText + " ";
  for (const char* psz : {" WHERE ", " JOIN ", " NATURAL ", " INNER "})
    if (strText.Find(psz) >= 0) return TRUE;
  return FALSE;
}

void ReleaseStatementObject(IAStatement*& pStatement) {
  if (!pStatement) return;
  pStatement->ReleaseDispatch();
  delete pStatement;
  pStatement = nullptr;
}

}  // namespace

BOOL CGridDataSource::Open(BOOL bFetch) {
  m_bOpen = FALSE;
  const BOOL bFetchAll = m_pAttributes && m_pAttributes->m_bFetchAll;
  if (!m_pStatement) {
    // The form's connection the server ended (with a unit it held): the
    // form's next statement logs on again, as for any action of the form's,
    // and the grid reads in the new session.
    if (IAConnection* pForm = ViewConnection();
        pForm && !pForm->GetIsConnected() && (!m_pConnection || m_pConnection == pForm)) {
      std::unique_ptr<IAStatement> pStatement(m_pView->CreateStatement());
      if (!pStatement) return FALSE;
      pStatement->ReleaseDispatch();
    }
    if (m_nColumnCount == 0) {
      // The first run of this SELECT: what it reads and from where.
      CSqlStatement statement(ViewConnection(), m_pView ? m_pView->GetServer() : nullptr);
      statement.SetConnectionUnit(m_pUnit);
      CPanelAttributes* pPanel = m_pView ? m_pView->GetPanelAttributes() : nullptr;
      if (pPanel && pPanel->GetTableCount() > 0 && !bFetchAll)
        if (CTable* pTable = pPanel->GetTableAt(0))
          if (pTable->GetColumns()) statement.SetTableDescription(pTable->GetColumns());
      // What keeps the grid from opening names the grid, ahead of the reason.
      CString strNotOpened = EngineString(IDS_GRID_NOT_OPENED);
      strNotOpened.Replace("%1", m_pGridOb ? m_pGridOb->GetCode() : CString());
      statement.SetFailureContext(strNotOpened);
      if (!statement.DescribeSelect(m_strSql)) return FALSE;
      if (statement.GetTables().empty() && !bFetchAll) {
        CString strReason = EngineString(IDS_GRID_NOT_A_SELECT);
        strReason.Replace("%1", m_strSql);
        AfxMessageBox(strNotOpened + strReason, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
      }
      m_columns.Copy(statement);
      m_tables.RemoveAll();
      for (const CString& strTable : statement.GetTables()) m_tables.Add(strTable);
      m_bRestricted = HasRestrictingClause(m_strSql);
      statement.GetTrailingClauses(m_strTrailingClauses);

      // One layout per result column: a record that has fewer (a grid that
      // was never laid out) gets plain ones headed by the column's name.
      if (m_pAttributes) {
        if (!m_pAttributes->m_pColumnLayouts) m_pAttributes->m_pColumnLayouts = std::make_unique<std::vector<CColumnLayout>>();
        auto& layouts = *m_pAttributes->m_pColumnLayouts;
        while (layouts.size() < size_t(m_columns.GetSize())) {
          CColumnLayout layout;
          layout.m_strHeading = m_columns[INT_PTR(layouts.size())].GetColumnName();
          layouts.push_back(layout);
        }
      }
      m_bHasLobColumns = FALSE;
      for (INT_PTR i = 0; i < m_columns.GetSize(); ++i) {
        const CColumnDescriptor& d = m_columns[i];
        if (IsLobSqlType(d.GetSqlType()) || d.GetLobKind() != -1) {
          m_bHasLobColumns = TRUE;
        } else if (CColumnLayout* pLayout = Layout(int(i))) {
          pLayout->m_nLobKind = 0;
          pLayout->m_bTextColumn = d.IsTextType();
          if (SqlBaseType(d.GetSqlType()) == SQLTYPE_ROWID) pLayout->m_bHex = TRUE;
        }
      }
      if (!m_pRowIdentifier && m_pView && !m_tables.IsEmpty()) {
        m_pRowIdentifier = new CRowIdentifier(RowIdentifierView());
        m_pRowIdentifier->DiscoverKey(m_tables[0], statement.GetTableDescription());
      }
    }

    // The connection: the view's, or one of the grid's own when LOB values
    // are read, so that reading them never ends the form's unit of work.
    if (!m_pConnection) {
      if (!m_bHasLobColumns) {
        m_pConnection = ViewConnection();
      } else {
        m_pConnection = m_pView ? m_pView->CreateConnection() : nullptr;
        if (!m_pConnection) return FALSE;
      }
    }
    if (m_pConnection != ViewConnection() && !m_pConnection->GetIsConnected()) {
      CBusyIndicator busy(m_pConnection, EngineString(IDS_GRID_CONNECTING));
      CKoltResult connected(m_pConnection->Connect());
      busy.End();
      if (connected.IsError()) {
        if (IsUnitOfWorkLost(connected.GetCode())) CKoltResult(m_pConnection->Rollback());
        connected.Show();
        return FALSE;
      }
    }
    if (!m_pConnection) return FALSE;

    // Before the cursor opens: a statement sent meanwhile would have the
    // engine compute every row of it first.
    if (!m_pRelatedStatement && m_pView && !m_tables.IsEmpty()) {
      m_pRelatedStatement = m_pView->CreateStatement();
      if (m_pRelatedStatement) {
        m_pRelatedTables = new CRelatedTables(ViewConnection(), m_pRelatedStatement);
        CString strMasked = m_tables[0];
        MaskQuotedText(strMasked, FALSE);
        const int nDot = strMasked.Find('.');
        if (nDot < 0) return FALSE;
        CString strOwner = m_tables[0].Left(nDot);
        CString strTable = m_tables[0].Mid(nDot + 1);
        m_pView->QuoteIdentifierIfNeeded(strOwner);
        m_pView->QuoteIdentifierIfNeeded(strTable);
        IAServer* pServer = m_pView->GetServer();
        if (!pServer || pServer->GetServerType() != 15) {
          std::unique_ptr<IAStatement> pKeys(m_pView->CreateStatement());
          std::unique_ptr<IAStatement> pReferences(m_pView->CreateStatement());
          std::unique_ptr<IAStatement> pColumns(m_pView->CreateStatement());
          const BOOL bBuilt =
              m_pRelatedTables->Build(strOwner, strTable, pKeys.get(), pReferences.get(), pColumns.get());
          for (auto* p : {pKeys.get(), pReferences.get(), pColumns.get()})
            if (p) p->ReleaseDispatch();
          // A question of the catalog that failed (a wait the user cancelled
          // above all) was told and ends the open: an empty graph would let
          // a key change skip its dependent rows, and the next open asks anew.
          if (!bBuilt) {
            delete m_pRelatedTables;
            m_pRelatedTables = nullptr;
            ReleaseStatementObject(m_pRelatedStatement);
            m_bOpen = FALSE;
            return FALSE;
          }
        }
      }
    }

    try {
      std::unique_ptr<IAStatements> pStatements(m_pConnection->GetStatementsChecked());
      m_pStatement = pStatements->AddChecked();
      if (m_nColumnCount == 0 && m_pView)
        m_pView->ResolveControlReferences(m_pGridOb, m_references, m_strSql, TRUE, FALSE);
      CString strText = m_strSql;
      NormalizeSqlText(strText, FALSE, TRUE);
      m_pStatement->SetSqlText(strText);
      // The form's text runs as the grid opens, not at the user's command:
      // it may only read. The grid's own writes are statements of their own.
      m_pStatement->SetReadsOnly(TRUE);
      if (m_references.GetSize() > 0 && m_pView && m_pView->BindParameterTexts(m_references, m_pStatement) == 0) {
        ReleaseStatementObject(m_pStatement);
        return FALSE;
      }
      m_bOpen = TRUE;
      if (!m_bTableLocked) {
        // A unit of the form's that holds no change ends here (its read
        // locks go); one holding changes lasts until its own end.
        if (!m_bHasLobColumns && m_pUnit) m_bClosedByCommit = m_pUnit->EndReading();
        // The lock goes where the writes go: on a connection of the grid's
        // own (LOB columns) it would keep Update All waiting on itself.
        LockTable(ViewConnection());
      }
      CBusyIndicator busy(m_pConnection, CString());
      CKoltResult opened(m_pStatement->Open());
      busy.End();
      if (opened.IsError()) {
        m_bOpen = FALSE;
        ShowFailure(opened, m_pConnection);
        return FALSE;
      }
      m_bClosedByCommit = FALSE;
    } catch (IAError* pError) {
      m_bOpen = FALSE;
      AfxMessageBox(pError->GetDescription(), MB_OK);
      pError->ReleaseDispatch();
      delete pError;
      ReleaseStatementObject(m_pStatement);
      return FALSE;
    } catch (CException* e) {
      m_bOpen = FALSE;
      e->ReportError();
      e->Delete();
      ReleaseStatementObject(m_pStatement);
      return FALSE;
    }
  }

  CKoltResult columns(m_pStatement->GetColumns());
  if (columns.IsError() || columns.IsNothing()) {
    m_bOpen = FALSE;
    return FALSE;
  }
  const short nColumns = IAColumns(columns.Get(), FALSE).GetCount();

  m_nColumnCount = nColumns;
  if (m_columnOrder.IsEmpty())
    for (short i = 0; i < m_nColumnCount; ++i) m_columnOrder.Add(UINT(i));
  m_bOpen = TRUE;
  if (bFetch) {
    if (bFetchAll) FetchAllRows();
    else FetchRows();
    // A unit lost while the grid was closed gives its writes back now.
    if (!m_lostWrites.empty()) PlaceLostWrites();
  }
  return TRUE;
}

BOOL CGridDataSource::TableLockHolds() {
  if (!m_nLockInForce) return FALSE;
  IAConnection* pConnection = ViewConnection();
  if (m_bTableLocked && pConnection && pConnection->GetUnitsEnded() == m_nLockUnit) return TRUE;
  m_nLockInForce = 0;
  m_bTableLocked = FALSE;
  return FALSE;
}

BOOL CGridDataSource::LockTable(IAConnection* pConnection) {
  if (GetSaveMode() != 0) return FALSE;
  const int nMode = m_pAttributes ? int(m_pAttributes->m_nLocking) : 0;
  if (nMode == 0 || !pConnection || m_tables.IsEmpty()) return FALSE;
  m_nLockInForce = nMode;
  m_bTableLocked = FALSE;
  try {
    std::unique_ptr<IAStatements> pStatements(pConnection->GetStatementsChecked());
    std::unique_ptr<IAStatement> pStatement(pStatements->AddChecked());
    CString strSql;
    strSql.Format(nMode == 1 ? "LOCK TABLE %s IN SHARE MODE" : "LOCK TABLE %s IN EXCLUSIVE MODE", m_tables[0].GetString());
    pStatement->SetSqlText(strSql);
    CKoltResult executed(pStatement->Execute());
    pStatement->ReleaseDispatch();
    if (executed.IsError()) {
      ShowFailure(executed, pConnection);
      return FALSE;
    }
    m_bTableLocked = TRUE;
    m_nLockUnit = pConnection->GetUnitsEnded();
    return TRUE;
  } catch (IAError* pError) {
    AfxMessageBox(pError->GetDescription(), MB_OK);
    pError->ReleaseDispatch();
    delete pError;
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
  }
  return FALSE;
}
