// CKoltServer: one server definition of the component. Makes the server's
// connections (through its connection collection, made on first need and
// kept) and tries a connection out.
#pragma once

#include "foundations/KoltWrappers.h"
#include "serverops/KoltErrorInfo.h"

class CKoltConnection;
class CKoltConnections;

class CKoltServer {
public:
  CKoltServer() = default;
  // Takes over the reference.
  explicit CKoltServer(LPDISPATCH lpDispatch) : m_dispatch(lpDispatch, TRUE) {}
  CKoltServer(const CKoltServer&) = delete;
  CKoltServer& operator=(const CKoltServer&) = delete;
  virtual ~CKoltServer();

  // Whether the wrapped object is an error object.
  BOOL IsError();
  // A new, unconnected connection that the caller deletes. Nothing when the
  // connection collection cannot be had (its text in m_error) or the
  // collection refuses (its text stays in the collection's error holder).
  CKoltConnection* NewConnection();
  // Connects a new connection and drops it again, under the wait cursor:
  // TRUE when the server could be reached with the connection's log-on. A
  // refused connect has shown the component's text.
  BOOL TestConnect();

  IAServer m_dispatch;
  CKoltConnections* m_pConnections = nullptr;
  CKoltErrorInfo m_error;

private:
  // The cached connection collection, asked for when there is none yet.
  CKoltConnections* EnsureConnections();
};
