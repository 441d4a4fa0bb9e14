// CVyrApp: the designer's application object. It owns what every designer
// window shares for the run: the database component's root object and one
// connection per server name, with the CURRENT SQLID chosen for the server
// applied each time a connection is asked for.
#pragma once

#include "afx/Array.h"
#include "afx/Map.h"
#include "afx/String.h"
#include "afx/WinApp.h"
#include "serverops/DesignerHost.h"
#include "win32/WinTypes.h"

class CKoltConnection;
class CKoltEnterprise;
class CKoltServer;

// The SQLID chosen for a server in this run.
struct CServerSqlId {
  CString server;
  CString sqlid;
};

class CVyrApp : public CWinApp, public IDesignerHost {
public:
  CVyrApp();
  ~CVyrApp() override;
  CVyrApp(const CVyrApp&) = delete;
  CVyrApp& operator=(const CVyrApp&) = delete;

  int ExitInstance() override;

  // The registry's connection for the server (never deleted by the
  // caller), connected when bConnect is set and with the server's SQLID
  // applied; null after a missing name or a failed connect.
  CKoltConnection* GetServerConnection(LPCTSTR lpszServer, BOOL bConnect) override;
  // Connects under the busy indicator; a refusal rolls the unit of work
  // back (the component has shown its text).
  static BOOL ConnectServer(CKoltConnection* pConnection);
  // Runs "SET CURRENT SQLID=" on the server's registry connection.
  BOOL SetCurrentSqlId(LPCTSTR lpszSqlId, CKoltServer* pServer) override;
  BOOL FindServerSqlId(LPCTSTR lpszServer, CString& strSqlId) const override;
  void SetServerSqlId(LPCTSTR lpszServer, LPCTSTR lpszSqlId) override;

  // A new root object of the component; FALSE after a message when the
  // component cannot be created.
  BOOL CreateEnterprise();
  CKoltEnterprise* GetEnterprise() const override { return m_pEnterprise; }
  // Makes the root anew while no document is open; FALSE otherwise.
  BOOL ReinitEnterprise();

  CKoltEnterprise* m_pEnterprise = nullptr;
  // Server name (exact text) -> CKoltConnection*, owned.
  CMapStringToPtr m_mapConnections{10};
  // CServerSqlId*, owned, one per server name.
  CPtrArray m_arrSqlIds;
  // Set while SetCurrentSqlId asks the registry for its connection.
  BOOL m_bSkipSqlId = FALSE;

private:
  BOOL AnyDocumentOpen();
};
