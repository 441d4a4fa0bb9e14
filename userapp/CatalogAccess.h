// CBorrowedCatalog: a form catalog kept on another server than the form's:
// its server and connection are borrowed from the application's registry
// for one piece of catalog work and handed back. Drivers the registry held
// before stay with it, for whoever holds them.
#pragma once

#include <memory>

#include "formmodel/FormStore.h"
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

// The form catalog of a server known to the registry: the server's own
// logged-on connection, or the catalog server's borrowed for as long as
// this lives (Release hands it back earlier).
class CServerCatalog {
public:
  CServerCatalog(COrlundApp& app, const CString& strServer) {
    IAServer* pServer = app.GetServer(strServer);
    if (!pServer) return;
    CString strSeparate;
    CFormStore::CatalogOf(*pServer, strSeparate, m_nCatalogId);
    m_bSeparate = !strSeparate.IsEmpty();
    if (!m_bSeparate) {
      m_pServer = pServer;
      m_pConnection = app.GetLoggedOnConnection(strServer);
    } else {
      m_pBorrowed = std::make_unique<CBorrowedCatalog>(app, strSeparate);
      m_pServer = m_pBorrowed->m_pServer;
      m_pConnection = m_pBorrowed->m_pConnection;
    }
    if (m_pServer && m_pConnection)
      m_pStore = std::make_unique<CFormStore>(*m_pServer, *m_pConnection, m_nCatalogId, m_bSeparate);
  }
  CServerCatalog(const CServerCatalog&) = delete;
  CServerCatalog& operator=(const CServerCatalog&) = delete;

  // Null when the catalog could not be reached.
  CFormStore* Store() const { return m_pStore.get(); }
  IAConnection* Connection() const { return m_pConnection; }
  void Release() {
    m_pStore.reset();
    m_pBorrowed.reset();
  }

private:
  std::unique_ptr<CBorrowedCatalog> m_pBorrowed;
  std::unique_ptr<CFormStore> m_pStore;
  IAServer* m_pServer = nullptr;
  IAConnection* m_pConnection = nullptr;
  SHORT m_nCatalogId = 0;
  BOOL m_bSeparate = FALSE;
};
