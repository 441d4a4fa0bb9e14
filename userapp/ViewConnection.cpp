// The form view's connection and statements: the connection made and
// connected on first use (credentials of the command line, the remembered
// CURRENT SQLID), the server's quote and decimal characters, identifiers
// quoted where needed, SQL errors, control values bound to parameter
// markers, the description of a bound column and the replacement values
// of a control.
#include <memory>
#include <vector>

#include "afx/MsgBox.h"
#include "afx/Time.h"
#include "commonui/CurrentSqlId.h"
#include "engine/EngineText.h"
#include "userapp/ViewEngineHost.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/SqlSource.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxAttributes.h"
#include "foundations/BusyIndicator.h"
#include "foundations/ReferBackCtrl.h"
#include "foundations/SqlIdentifierHelper.h"
#include "foundations/SqlStatement.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "commonui/LogOn.h"
#include "kolt/KoltDispatchIds.h"
#include "ui/FrameIds.h"
#include "ui/Wnd.h"
#include "userapp/MainFrame.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundView.h"

namespace {

constexpr UINT IDS_CURRENT_DATE = 33070;
constexpr UINT IDS_CURRENT_TIME = 33074;
constexpr UINT IDS_REPLACE_DEFAULT = 32791;
constexpr UINT IDS_REPLACE_LITERAL = 32821;
constexpr UINT IDS_REPLACE_NULL = 32842;
constexpr UINT IDS_REPLACE_SELECT = 32937;
constexpr UINT IDS_REPLACE_REGISTER = 33086;

// A value of the server's key under the component's servers; FALSE when
// the key or the value is missing.
BOOL ReadServerValue(const CString& strServer, const char* pszValue, DWORD& dwType, CString& strText, DWORD& dwNumber) {
  HKEY hKey = nullptr;
  CString strKey = "SOFTWARE\\QBX\\KOLT\\Servers\\" + strServer;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, strKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return FALSE;
  BYTE data[512] = {};
  DWORD cb = sizeof data - 1;
  LONG rc = RegQueryValueEx(hKey, pszValue, nullptr, &dwType, data, &cb);
  RegCloseKey(hKey);
  if (rc != ERROR_SUCCESS) return FALSE;
  if (dwType == REG_DWORD && cb == 4) dwNumber = DWORD(data[0]) | DWORD(data[1]) << 8 | DWORD(data[2]) << 16 | DWORD(data[3]) << 24;
  else strText = CString(reinterpret_cast<const char*>(data));
  return TRUE;
}

// The CURRENT SQLID the Set CURRENT SQLID dialog remembers for the server
// ("." stands for none).
CString SavedSqlId(const CString& strServer) {
  DWORD dwType = 0, dwNumber = 0;
  CString strText;
  if (!ReadServerValue(strServer, "SQLID", dwType, strText, dwNumber) || dwType != REG_SZ) return CString();
  return strText == "." ? CString() : strText;
}

// The text of an "&Var" parameter, which the statement takes as SQL: a
// literal of the reference's type (what the control gives as a literal
// already stays), NULL tests and the special registers of the defaults; a
// leading "=" (the reference's own comparison) stays in front. A value of a
// type not yet known that is no number ("12x" neither) is taken as a string.
// FALSE when the value is no value of its type.
BOOL MakeParameterText(COrlundView& view, CString& strText, short nType, BOOL bTypeKnown) {
  if (strText == "IS NULL" || strText == "NULL") return TRUE;
  const BOOL bEquals = !strText.IsEmpty() && strText[0] == '=';
  CString strValue = bEquals ? strText.Mid(1) : strText;
  strValue.Trim();
  if (strValue == "CURRENT DATE" || strValue == "CURRENT TIME" || strValue == "CURRENT TIMESTAMP" ||
      IsOneQuotedLiteral(strValue, view.GetLiteralQuote(), TRUE)) {
    strText = bEquals ? "=" + strValue : strValue;
    return TRUE;
  }
  CString strLiteral = strValue;
  if (!view.MakeSqlLiteral(strLiteral, nType) || (!IsQuotedSqlType(nType) && !HasNoStrayLetter(strValue))) {
    if (bTypeKnown) return FALSE;
    strLiteral = strValue;
    if (!view.MakeSqlLiteral(strLiteral, SQLTYPE_VARCHAR)) return FALSE;
  }
  strText = bEquals ? "=" + strLiteral : strLiteral;
  return TRUE;
}

}  // namespace

IAConnection* COrlundView::CreateConnection() {
  if (!m_pServer) return nullptr;
  CKoltResult collection(m_pServer->Connections(KoltMissingArg()));
  if (collection.IsError()) {
    collection.Show();
    return nullptr;
  }
  IAConnections connections(collection.Get(), FALSE);
  LPDISPATCH lpConnection = connections.Add();
  if (lpConnection && IAError(lpConnection, FALSE).GetIsError()) {
    CKoltResult(lpConnection).Show();
    return nullptr;
  }
  if (!lpConnection) return nullptr;
  auto* pConnection = new IAConnection(lpConnection);
  // A second connection of the form (a grid's own, for its LOB values) logs
  // on as the form's does.
  GiveCommandLineLogOn(*pConnection);
  return pConnection;
}

void COrlundView::GiveCommandLineLogOn(IAConnection& connection) {
  COrlundApp* pApp = OrlundApp();
  if (pApp && !pApp->GetCommandLineUserId().IsEmpty() && !IsPasswordRemembered()) {
    connection.SetUserId(pApp->GetCommandLineUserId());
    connection.SetPassword(pApp->GetCommandLinePassword());
  }
}

IAStatement* COrlundView::CreateStatement(IAConnection* pConnection) {
  if (!pConnection) {
    if (!m_pConnection && !(m_pConnection = CreateConnection())) return nullptr;
    pConnection = m_pConnection;
  }
  if (!pConnection->GetIsConnected()) {
    if (pConnection == m_pConnection && UnitOfWork().IsAutoCommit()) {
      // Every change was stored as it was made: only the search's cursor
      // went with the connection (the walk goes on by the rows'
      // identities), and the form connects again with nothing to tell.
      if (m_bCursorOpen) UnitOfWork().EndAfterError(CString());
    } else if (pConnection == m_pConnection && (GetPendingChangeCount() > 0 || m_bCursorOpen)) {
      // The server ended the connection under a unit of work of the form's:
      // its changes are gone and its cursor with them. The user is told
      // before the next action connects again.
      UnitOfWork().EndAfterError(EngineString(IDS_ENG_CONNECTION_LOST));
      return nullptr;
    }
    COrlundApp* pApp = OrlundApp();
    GiveCommandLineLogOn(*pConnection);
    BOOL bTyped = FALSE;
    CKoltResult connected(ConnectAskingLogOn(*pConnection, LONG(AfxHandleToLong(m_hWnd)),
                                             EngineString(IDS_ENG_CONNECTING), &bTyped));
    if (connected.IsError()) {
      if (pConnection == m_pConnection) ReportFailure(connected);
      else connected.Show();
      return nullptr;
    }
    // A new session of the form's: a new unit of work.
    if (pConnection == m_pConnection) UnitOfWork().Restart();
    if (bTyped && pApp) pApp->LearnLogOn(*pConnection);
    CBusyIndicator busy(pConnection, EngineString(IDS_ENG_CONNECTING));
    if (pConnection == m_pConnection && m_pServer) {
      const CString strServer = m_pServer->GetName();
      CString strSqlId;
      if (!pApp || !pApp->FindServerSqlId(strServer, strSqlId)) strSqlId = SavedSqlId(strServer);
      if (!strSqlId.IsEmpty() && strSqlId != "." && m_pServer->GetServerType() != 5 && !m_bSuppressSqlId)
        SetCurrentSqlId(strSqlId);
    }
    // The statement's work follows and ends the connecting: the bar says so
    // once the program waits for the user again.
    if (auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) pFrame->ShowWorkText(IDS_ENG_INITIALIZING_FORM);
    else if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_SETMESSAGESTRING, IDS_ENG_INITIALIZING_FORM, 0);
    busy.End();
  }
  CKoltResult collection(pConnection->Statements(KoltMissingArg()));
  if (collection.IsError()) {
    if (pConnection == m_pConnection) ReportFailure(collection);
    else collection.Show();
    return nullptr;
  }
  IAStatements statements(collection.Get(), FALSE);
  LPDISPATCH lpStatement = statements.Add();
  if (lpStatement && IAError(lpStatement, FALSE).GetIsError()) {
    CKoltResult added(lpStatement);
    if (pConnection == m_pConnection) ReportFailure(added);
    else added.Show();
    return nullptr;
  }
  return lpStatement ? new IAStatement(lpStatement) : nullptr;
}

char COrlundView::GetIdentifierQuote() { return m_pServer && m_pServer->GetQuotesSwapped() ? '\'' : '"'; }

char COrlundView::GetLiteralQuote() { return m_pServer && m_pServer->GetQuotesSwapped() ? '"' : '\''; }

char COrlundView::GetDecimalChar() { return m_pServer && m_pServer->GetDecimalComma() ? ',' : '.'; }

void COrlundView::QuoteIdentifierIfNeeded(CString& strName) {
  if (m_pServer && m_pServer->GetServerType() == 15) return;
  const char chQuote = GetIdentifierQuote();
  CSqlIdentifierHelper::Unquote(strName, chQuote);
  CSqlIdentifierHelper::QuoteIfNeeded(strName, chQuote);
}

CString COrlundView::QualifiedTableName(const CString& strOwner, const CString& strTable) {
  CString strQuotedOwner = strOwner, strQuotedTable = strTable;
  QuoteIdentifierIfNeeded(strQuotedOwner);
  QuoteIdentifierIfNeeded(strQuotedTable);
  return strQuotedOwner + "." + strQuotedTable;
}

CString COrlundView::CorrelationName(int nTableIndex) {
  CPanelAttributes* pPanel = GetPanelAttributes();
  return pPanel ? pPanel->GetCorrelationName(nTableIndex, GetIdentifierQuote()) : CString();
}

CString COrlundView::TableQualifier(int nTableIndex) {
  const CString strCorrelation = CorrelationName(nTableIndex);
  if (!strCorrelation.IsEmpty()) return strCorrelation;
  CPanelAttributes* pPanel = GetPanelAttributes();
  const CTable* pTable = pPanel ? pPanel->GetTableAt(nTableIndex) : nullptr;
  return pTable ? QualifiedTableName(pTable->GetOwner(), pTable->GetName()) : CString();
}

CString COrlundView::TableReference(int nTableIndex) {
  CPanelAttributes* pPanel = GetPanelAttributes();
  const CTable* pTable = pPanel ? pPanel->GetTableAt(nTableIndex) : nullptr;
  if (!pTable) return CString();
  const CString strCorrelation = CorrelationName(nTableIndex);
  const CString strName = QualifiedTableName(pTable->GetOwner(), pTable->GetName());
  return strCorrelation.IsEmpty() ? strName : strName + " " + strCorrelation;
}

BOOL COrlundView::IsPrimaryTableColumn(const CVyrColumn* pColumn) {
  CPanelAttributes* pPanel = GetPanelAttributes();
  CTable* pPrimary = pPanel ? pPanel->GetPrimaryTable() : nullptr;
  if (!pColumn || !pColumn->IsBound() || !pPrimary) return FALSE;
  return pColumn->GetTableIndex() == pPanel->FindTable(pPrimary);
}

void COrlundView::ReportSqlError(LPDISPATCH lpStatus) {
  CString strMessage;
  if (lpStatus) {
    COleVariant v = IASqlStatus(lpStatus, FALSE).GetMessageVariant();
    if (v.vt == VT_BSTR) strMessage = AfxBstrToString(v.bstrVal);
  }
  CString strText;
  strText.Format(EngineString(IDS_ENG_SQL_ERROR).GetString(), strMessage.GetString());
  AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

BOOL COrlundView::IsPasswordRemembered() {
  if (!m_pServer) return FALSE;
  DWORD dwType = 0, dwNumber = 0;
  CString strText;
  return ReadServerValue(m_pServer->GetName(), "RememberPassword", dwType, strText, dwNumber) && dwType == REG_DWORD &&
         dwNumber == 1;
}

BOOL COrlundView::SetCurrentSqlId(LPCTSTR lpszSqlId) {
  if (!m_pConnection || !m_pServer) return FALSE;
  CBusyIndicator busy(m_pConnection, CString());
  // The statement's own connect must not set an SQLID in turn.
  const BOOL bWasSuppressed = m_bSuppressSqlId;
  m_bSuppressSqlId = TRUE;
  std::unique_ptr<IAStatement> pStatement(CreateStatement(m_pConnection));
  m_bSuppressSqlId = bWasSuppressed;
  if (!pStatement) return FALSE;
  if (ExecuteSetCurrentSqlId(*m_pServer, *pStatement, lpszSqlId ? lpszSqlId : "")) return TRUE;
  return FALSE;
}

int COrlundView::BindParameterTexts(CObArray& references, IAStatement* pStatement) {
  return BindParameterTexts(references, pStatement, nullptr);
}

int COrlundView::BindParameterTexts(CObArray& references, IAStatement* pStatement, INT_PTR* pMisfit) {
  if (pMisfit) *pMisfit = -1;
  if (!pStatement || references.GetSize() == 0) return 0;
  int nResult = 2;
  for (INT_PTR i = 0; i < references.GetSize(); ++i) {
    auto* pRef = static_cast<CReferBackCtrl*>(references[i]);
    LPDISPATCH lpParameter = pStatement->Parameters(COleVariant(LONG(i)));
    if (!lpParameter || IAError(lpParameter, FALSE).GetIsError()) {
      if (lpParameter) lpParameter->Release();
      return 0;
    }
    IAParameter parameter(lpParameter);
    short nType = pRef->GetSqlType();
    CString strValue;
    pRef->GetValue(nType, strValue);
    ResolveReferenceText(strValue, GetReferencedObject(pRef), pRef->StandsAlone());
    if (strValue.IsEmpty()) {
      pRef->GetDefaultText(strValue);
      if (strValue.IsEmpty()) return 0;
      nResult = 1;
    }
    // The text goes into the statement as it stands: it must be one value.
    if (!MakeParameterText(*this, strValue, nType, pRef->IsTypeDetermined())) {
      if (pMisfit) *pMisfit = i;
      return 0;
    }
    parameter.SetValue(strValue);
  }
  return nResult;
}

INT_PTR COrlundView::BindParameterValues(CObArray& references, IAStatement* pStatement, BOOL bIndicators) {
  if (!pStatement || references.GetSize() == 0) return -1;
  CKoltResult collection(pStatement->HostVariables(KoltMissingArg()));
  if (collection.IsError() || collection.IsNothing()) return -1;
  IAHostVariables variables(collection.Get(), FALSE);
  if (variables.GetCount() == 0) {
    const INT_PTR nCount = references.GetSize() * (bIndicators ? 2 : 1);
    for (INT_PTR i = 0; i < nCount; ++i) {
      CKoltResult added(variables.Add());
      if (added.IsError()) return -1;
    }
  }
  for (INT_PTR k = 0; k < references.GetSize(); ++k) {
    auto* pRef = static_cast<CReferBackCtrl*>(references[k]);
    const LONG nAt = LONG(bIndicators ? 2 * k : k);
    CKoltResult variable(pStatement->HostVariables(COleVariant(nAt)));
    if (variable.IsError() || variable.IsNothing()) return -1;
    short nType = pRef->GetSqlType();
    CString strValue;
    pRef->GetValue(nType, strValue);
    ResolveReferenceText(strValue, GetReferencedObject(pRef), pRef->StandsAlone());
    const BOOL bNull = strValue.IsEmpty() || strValue == "IS NULL";
    if (!bNull && strValue.Left(1) == "=") strValue = strValue.Mid(1);
    CVyrColumn scratch(GetColumnHost());
    scratch.SetSqlType(nType);
    // A value that is none of its type is refused, not bound as another.
    if (!SetParameterValue(variable.Get(), &scratch, strValue, bNull, FALSE)) return k;
    if (bIndicators) {
      CKoltResult indicator(pStatement->HostVariables(COleVariant(LONG(nAt + 1))));
      if (indicator.IsError() || indicator.IsNothing()) return -1;
      CKoltResult set(IAHostVariable(indicator.Get(), FALSE)
                          .SetInteger(COleVariant(LONG(bNull ? 1 : 0)), COleVariant(LONG(KoltDispatch::kSetterMode))));
    }
  }
  return -1;
}

BOOL COrlundView::GetBoundColumnName(const CColumnBinding& binding, CString& strName, BOOL& bQuoted, BOOL& bBinary,
                                     short& nSqlType, long* pLength, BOOL bQualify) {
  strName.Empty();
  bQuoted = bBinary = FALSE;
  nSqlType = 0;
  if (pLength) *pLength = 0;
  CPanelAttributes* pPanel = GetPanelAttributes();
  CTable* pTable = pPanel ? pPanel->GetTableAt(binding.nTableIndex) : nullptr;
  if (!pTable || binding.nColumnIndex < 0 || !pTable->GetColumns()) return FALSE;
  if (binding.nColumnIndex >= pTable->GetColumns()->GetCount()) return FALSE;
  CKoltResult item(pTable->GetColumns()->Item(COleVariant(LONG(binding.nColumnIndex))));
  if (item.IsError()) {
    item.Show();
    return FALSE;
  }
  if (item.IsNothing()) return FALSE;
  IAColumn column(item.Get(), FALSE);
  if (!m_pServer || m_pServer->GetServerType() == 15) strName = column.GetName();
  else strName = column.GetQuotedName(SHORT(GetIdentifierQuote()));
  if (bQualify) strName = TableQualifier(binding.nTableIndex) + "." + strName;
  bQuoted = column.GetBoolProperty11();
  if (bQuoted && pLength) *pLength = column.GetLength();
  nSqlType = column.GetSqlType();
  const SHORT nCcsid = column.GetCcsid();
  // Only text can be bit data: a date or a number has no code page either,
  // and is never an encrypted value.
  switch (SqlBaseType(nSqlType)) {
    case SQLTYPE_DATE: case SQLTYPE_TIME: case SQLTYPE_TIMESTAMP: case SQLTYPE_FLOAT: case SQLTYPE_DECIMAL:
    case SQLTYPE_NUMERIC: case SQLTYPE_BIGINT: case SQLTYPE_INTEGER: case SQLTYPE_SMALLINT:
      bBinary = FALSE;
      break;
    default:
      bBinary = nCcsid == 0 || nCcsid == -1 || SqlBaseType(nSqlType) == SQLTYPE_ROWID;
      break;
  }
  return TRUE;
}

BOOL COrlundView::GetReplacementValue(CString& strValue, CFormCtrl* pCtrl, const CString& strEvent) {
  CCtrlAttributes* pRecord = pCtrl ? pCtrl->GetAttributes() : nullptr;
  if (!pRecord) return FALSE;
  CSqlSource* pSource = nullptr;
  for (int i = 0; i < pRecord->GetReplaceValueCount() && !pSource; ++i) {
    CSqlSource* p = pRecord->GetReplaceValue(i);
    if (p && p->IsInUse() && p->GetActionKeyword() == strEvent) pSource = p;
  }
  if (!pSource || pSource->m_strKind.IsEmpty()) return FALSE;
  const CString& strKind = pSource->m_strKind;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  if (strKind == EngineString(IDS_CURRENT_DATE)) {
    strValue.Format("%04hu-%02hu-%02hu", now.wYear, now.wMonth, now.wDay);
  } else if (strKind == EngineString(IDS_CURRENT_TIME)) {
    strValue.Format("%02hu.%02hu.%02hu", now.wHour, now.wMinute, now.wSecond);
  } else if (strKind == EngineString(IDS_REPLACE_DEFAULT)) {
    // A list's default row stands for the value of that row.
    auto* pText = dynamic_cast<CTextBoxAttributes*>(pRecord);
    CCorvelOb* pOb = pText ? GetObjectByCtrlId(int(pCtrl->GetControlID())) : nullptr;
    strValue = pOb ? ListDefaultValue(pOb, *pText) : pRecord->GetDefaultValue();
  } else if (strKind == EngineString(IDS_REPLACE_LITERAL)) {
    strValue = pSource->m_strText;
  } else if (strKind == EngineString(IDS_REPLACE_NULL)) {
    strValue = EngineHost().GetEnterNullAs();
  } else if (strKind == EngineString(IDS_REPLACE_SELECT)) {
    if (!SelectSingleValue(pSource->m_strText, strValue, pSource)) strValue.Empty();
  } else if (strKind == EngineString(IDS_REPLACE_REGISTER)) {
    CString strSql;
    strSql.Format("SELECT DISTINCT %s FROM %s", pSource->m_strText.GetString(), "KOLT.RESERVED");
    if (!SelectSingleValue(strSql, strValue, nullptr)) strValue.Empty();
  } else {
    strValue = strKind;
  }
  return TRUE;
}

BOOL COrlundView::SelectSingleValue(const CString& strSql, CString& strValue, CSqlSource* pSource) {
  std::unique_ptr<IAStatement> pStatement(CreateStatement());
  if (!pStatement) return FALSE;
  CString strText = strSql;
  if (pSource) {
    if (!pSource->m_bSubstituted) {
      ResolveControlReferences(nullptr, pSource->m_references, strText, TRUE, FALSE);
      pSource->m_bSubstituted = TRUE;
      pSource->m_strText = strText;
    } else {
      strText = pSource->m_strText;
    }
    pStatement->SetSqlText(strText);
    if (pSource->m_references.GetSize() > 0 && BindParameterTexts(pSource->m_references, pStatement.get()) != 2)
      return FALSE;
  } else {
    pStatement->SetSqlText(strText);
  }
  std::vector<CString> tables, aliases;
  CString strSelectList;
  CSqlStatement analysed(m_pConnection, m_pServer);
  analysed.SetConnectionUnit(&UnitOfWork());
  analysed.Analyze(strText, tables, aliases, strSelectList);
  // A value filled in for the user, not at the user's command: the form's
  // text may only read.
  pStatement->SetReadsOnly(TRUE);
  {
    CBusyIndicator busy(m_pConnection, CString());
    CKoltResult run(analysed.IsCall() ? pStatement->Execute() : pStatement->Open());
    if (run.IsError()) {
      busy.End();
      ReportFailure(run);
      return FALSE;
    }
    if (!run.IsNothing() && run.GetCode() < 0) {
      busy.End();
      ReportSqlError(run.Get());
      return FALSE;
    }
  }
  CKoltResult fetched(pStatement->Fetch(COleVariant(LONG(0))));
  if (fetched.IsError()) {
    CKoltResult(pStatement->Close());
    ReportFailure(fetched);
    return FALSE;
  }
  if (fetched.GetCode() != 0 && fetched.GetCode() != 1) {
    CKoltResult(pStatement->Close());
    return FALSE;
  }
  CKoltResult columns(pStatement->GetColumns());
  if (columns.IsError() || columns.IsNothing()) {
    if (columns.IsError()) columns.Show();
    CKoltResult(pStatement->Close());
    return FALSE;
  }
  CKoltResult item(IAColumns(columns.Get(), FALSE).Item(COleVariant(LONG(0))));
  if (item.IsError() || item.IsNothing()) {
    if (item.IsError()) item.Show();
    CKoltResult(pStatement->Close());
    return FALSE;
  }
  IAColumn column(item.Get(), FALSE);
  CVyrColumn scratch(GetColumnHost());
  scratch.SetColumnName(column.GetQuotedName(SHORT(GetIdentifierQuote())));
  scratch.SetSqlType(column.GetSqlType());
  scratch.SetQuoted(column.GetBoolProperty11());
  COleVariant value = pStatement->GetValue(COleVariant(LONG(0)));
  CKoltResult(pStatement->Close());
  scratch.SetValue(value, TRUE);
  strValue = scratch.GetValueText();
  return TRUE;
}
