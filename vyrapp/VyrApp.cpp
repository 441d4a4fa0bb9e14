// The designer application's shared state: the component root, the
// connection registry and the CURRENT SQLID of each server for the run.
#include "vyrapp/VyrApp.h"

#include <memory>

#include "afx/MsgBox.h"
#include "commonui/CurrentSqlId.h"
#include "foundations/BusyIndicator.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltServer.h"
#include "serverops/KoltStatement.h"
#include "serverops/SqlIdDlg.h"
#include "ui/DocTemplate.h"
#include "ui/Document.h"
#include "res/vyr/resource.h"
#include "win32/LocaleData.h"

namespace {

// The server type that has no CURRENT SQLID.
constexpr SHORT kServerTypeNoSqlId = 5;

}  // namespace

CVyrApp::CVyrApp() {
  // The profile lives under Software\QBX\Quenzel whatever the title.
  m_pszAppName = "Quenzel";
  SetRegistryKey("QBX");
  m_pszAppName = nullptr;
  SetProcessLocale();
  InstallFormHost();
}

CVyrApp::~CVyrApp() {
  RemoveFormHost();
  for (INT_PTR i = 0; i < m_arrClipItems.GetSize(); ++i) {
    const BYTE nKind = i < m_arrClipKinds.GetSize() ? m_arrClipKinds[i] : 0;
    if (nKind == 1 || nKind == 2 || nKind == 3 || nKind == 4 || nKind == 6 || nKind == 8)
      delete static_cast<CObject*>(m_arrClipItems[i]);
  }
  m_arrClipItems.RemoveAll();
  m_arrClipKinds.RemoveAll();
  // ExitInstance closed the connections; a run that never reached it still
  // gives its wrappers back.
  for (POSITION pos = m_mapConnections.GetStartPosition(); pos;) {
    CString name;
    void* p = nullptr;
    m_mapConnections.GetNextAssoc(pos, name, p);
    delete static_cast<CKoltConnection*>(p);
  }
  m_mapConnections.RemoveAll();
  delete m_pEnterprise;
  m_pEnterprise = nullptr;
  for (INT_PTR i = 0; i < m_arrSqlIds.GetSize(); ++i) delete static_cast<CServerSqlId*>(m_arrSqlIds[i]);
  m_arrSqlIds.RemoveAll();
}

int CVyrApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
  CBusyIndicator::CHiddenWhileAsking hidden;
  return CWinApp::DoMessageBox(lpszPrompt, nType, nIDPrompt);
}

int CVyrApp::ExitInstance() {
  const int nCode = CWinApp::ExitInstance();
  for (POSITION pos = m_mapConnections.GetStartPosition(); pos;) {
    CString name;
    void* p = nullptr;
    m_mapConnections.GetNextAssoc(pos, name, p);
    auto* pConnection = static_cast<CKoltConnection*>(p);
    if (!pConnection) continue;
    try {
      if (LPDISPATCH lpResult = pConnection->m_dispatch.Close()) lpResult->Release();
    } catch (CException* e) {
      e->Delete();
    }
    delete pConnection;
    // The entry stays, emptied, so that the destructor does not delete it
    // again.
    m_mapConnections.SetAt(name, nullptr);
  }
  delete m_pEnterprise;
  m_pEnterprise = nullptr;
  return nCode;
}

CKoltConnection* CVyrApp::GetServerConnection(LPCTSTR lpszServer, BOOL bConnect) {
  if (!lpszServer) {
    AfxMessageBox(IDS_VYR_SELECT_SERVER);
    return nullptr;
  }
  std::unique_ptr<CKoltServer> pServer;
  CKoltConnection* pConnection = nullptr;
  void* p = nullptr;
  if (m_mapConnections.Lookup(lpszServer, p) && p) {
    pConnection = static_cast<CKoltConnection*>(p);
    // The component decides whether a connected connection has anything
    // to do; a refusal leaves the entry cached.
    if (bConnect && !ConnectServer(pConnection)) return nullptr;
    if (m_pEnterprise && !m_bSkipSqlId) pServer.reset(m_pEnterprise->GetServer(lpszServer));
  } else {
    if (!m_pEnterprise) return nullptr;
    pServer.reset(m_pEnterprise->GetServer(lpszServer));
    if (!pServer) return nullptr;
    std::unique_ptr<CKoltConnection> pNew(pServer->NewConnection());
    if (!pNew) return nullptr;
    if (bConnect && !ConnectServer(pNew.get())) {
      // The connection goes with its server object; the component keeps
      // none of it.
      pNew.reset();
      return nullptr;
    }
    pConnection = pNew.release();
    m_mapConnections.SetAt(lpszServer, pConnection);
  }
  CString strSqlId;
  if (!FindServerSqlId(lpszServer, strSqlId)) {
    // The dialog's loader, without its window.
    vyr::CSqlIdDlg dlg;
    dlg.m_strServer = lpszServer;
    dlg.LoadSqlId();
    strSqlId = dlg.m_strSqlId;
  }
  if (!strSqlId.IsEmpty() && strSqlId != "." && !m_bSkipSqlId && pServer)
    SetCurrentSqlId(strSqlId, pServer.get());
  return pConnection;
}

BOOL CVyrApp::ConnectServer(CKoltConnection* pConnection) {
  if (!pConnection) return FALSE;
  CString strText;
  strText.LoadString(IDS_VYR_CONNECTING_SERVER);
  try {
    pConnection->m_dispatch.SetStatusText(strText);
  } catch (CException* e) {
    e->Delete();
  }
  CBusyIndicator busy(&pConnection->m_dispatch);
  // The component logs on afresh when asked to connect a connected
  // connection, which would roll back the unit of work of every form on it.
  try {
    if (pConnection->m_dispatch.GetIsConnected()) return TRUE;
  } catch (CException* e) {
    e->Delete();
  }
  if (pConnection->Connect(strText)) return TRUE;
  busy.End();
  try {
    if (LPDISPATCH lpResult = pConnection->m_dispatch.Rollback()) lpResult->Release();
  } catch (CException* e) {
    e->Delete();
  }
  return FALSE;
}

BOOL CVyrApp::SetCurrentSqlId(LPCTSTR lpszSqlId, CKoltServer* pServer) {
  if (!pServer) return FALSE;
  CString strServer;
  try {
    if (pServer->m_dispatch.GetServerType() == kServerTypeNoSqlId) return FALSE;
    strServer = pServer->m_dispatch.GetName();
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  m_bSkipSqlId = TRUE;
  CKoltConnection* pConnection = GetServerConnection(strServer, TRUE);
  m_bSkipSqlId = FALSE;
  if (!pConnection) return FALSE;
  std::unique_ptr<CKoltStatement> pStatement(pConnection->NewStatement());
  if (!pStatement) {
    AfxMessageBox(pConnection->m_error.m_strError);
    return FALSE;
  }
  // The user program's own way: the value bound as typed, so that both
  // programs reach the same owner and any text (a blank, a quote, none at
  // all) is one value.
  try {
    return ExecuteSetCurrentSqlId(pServer->m_dispatch, pStatement->m_dispatch, lpszSqlId ? lpszSqlId : "");
  } catch (CException* e) {
    CKoltErrorInfo::ShowException(e);
    return FALSE;
  }
}

BOOL CVyrApp::FindServerSqlId(LPCTSTR lpszServer, CString& strSqlId) const {
  const CString strServer = lpszServer ? lpszServer : "";
  for (INT_PTR i = 0; i < m_arrSqlIds.GetSize(); ++i) {
    const auto* pRecord = static_cast<const CServerSqlId*>(m_arrSqlIds[i]);
    if (pRecord->server == strServer) {
      strSqlId = pRecord->sqlid;
      return TRUE;
    }
  }
  return FALSE;
}

void CVyrApp::SetServerSqlId(LPCTSTR lpszServer, LPCTSTR lpszSqlId) {
  const CString strServer = lpszServer ? lpszServer : "";
  for (INT_PTR i = 0; i < m_arrSqlIds.GetSize(); ++i) {
    auto* pRecord = static_cast<CServerSqlId*>(m_arrSqlIds[i]);
    if (pRecord->server == strServer) {
      pRecord->sqlid = lpszSqlId ? lpszSqlId : "";
      return;
    }
  }
  m_arrSqlIds.Add(new CServerSqlId{strServer, lpszSqlId ? lpszSqlId : ""});
}

BOOL CVyrApp::CreateEnterprise() {
  delete m_pEnterprise;
  KoltRegisterFactories();
  m_pEnterprise = new CKoltEnterprise;
  if (m_pEnterprise->m_dispatch.CreateDispatch("KOLT.Enterprise.4")) return TRUE;
  AfxMessageBox(IDS_VYR_STARTUP_FAILED);
  return FALSE;
}

BOOL CVyrApp::AnyDocumentOpen() {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    if (pTemplate && pTemplate->GetFirstDocPosition()) return TRUE;
  }
  return FALSE;
}

BOOL CVyrApp::ReinitEnterprise() {
  if (AnyDocumentOpen()) return FALSE;
  return CreateEnterprise();
}

