// The server wrapper: its connection collection, new connections and the
// connection test.
#include "serverops/KoltServer.h"

#include <memory>

#include "afx/CmdTarget.h"
#include "com/OleVariant.h"
#include "serverops/KoltCalls.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltConnections.h"

// Wraps one server object of the component and hands out connections made by its connection
// collection. The collection wrapper is kept in m_pConnections and deleted here, while a
// connection belongs to whoever asked for it.
CKoltServer::~CKoltServer() { delete m_pConnections; }

BOOL CKoltServer::IsError() { return IAError(m_dispatch.m_lpDispatch, FALSE).GetIsError(); }

CKoltConnections* CKoltServer::EnsureConnections() {
  // A null result is stored as null, so the next call asks the component again.
  if (!m_pConnections) m_pConnections = KoltWrapResult<CKoltConnections>(m_dispatch.Connections(COleVariant()), m_error);
  return m_pConnections;
}

CKoltConnection* CKoltServer::NewConnection() {
  CKoltConnections* pConnections = EnsureConnections();
  if (!pConnections) return nullptr;
  return KoltWrapResult<CKoltConnection>(pConnections->m_dispatch.Add(), pConnections->m_error);
}

BOOL CKoltServer::TestConnect() {
  CWaitCursor wait;
  std::unique_ptr<CKoltConnection> pConnection(NewConnection());
  if (!pConnection) return FALSE;
  return pConnection->Connect();
}
