// CBorrowedCatalog: a form catalog kept on another server than the form's:
// its server and connection are borrowed from the application's registry
// for one piece of catalog work and handed back. Drivers the registry held
// before stay with it, for whoever holds them.
#pragma once

#include "foundations/KoltWrappers.h"
#include "userapp/OrlundApp.h"

class CBorrowedCatalog {
public:
  CBorrowedCatalog(COrlundApp& app, const CString& strName) : m_app(app), m_bWasCached(app.IsServerCached(strName)) {
    m_pServer = app.GetServer(strName);
    if (m_pServer) m_pConnection = app.GetLoggedOnConnection(strName);
  }
  ~CBorrowedCatalog() {
    if (m_bWasCached) return;
    if (m_pConnection) m_app.ReleaseServerConnection(m_pConnection, TRUE);
    if (m_pServer) m_app.ReleaseServer(m_pServer, TRUE);
  }
  CBorrowedCatalog(const CBorrowedCatalog&) = delete;
  CBorrowedCatalog& operator=(const CBorrowedCatalog&) = delete;
  IAServer* m_pServer = nullptr;
  IAConnection* m_pConnection = nullptr;

private:
  COrlundApp& m_app;
  BOOL m_bWasCached;
};
