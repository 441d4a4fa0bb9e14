// CKoltEnterprise: the designer's wrapper of the component's root object.
// The application creates the component by ProgID into m_dispatch and keeps
// the wrapper for the whole run. The server getters hand out new wrappers
// that the caller deletes; their failures are kept in m_error.
#pragma once

#include "foundations/KoltWrappers.h"
#include "serverops/KoltErrorInfo.h"

class CKoltServer;
class CKoltServers;

class CKoltEnterprise {
public:
  CKoltEnterprise() = default;
  CKoltEnterprise(const CKoltEnterprise&) = delete;
  CKoltEnterprise& operator=(const CKoltEnterprise&) = delete;
  virtual ~CKoltEnterprise();

  // The server collection; nothing (text in m_error) when the component
  // answers an error object or the answer cannot be tested. A failing
  // component call itself throws to the caller.
  CKoltServers* GetServers();
  // The server at a 0-based position; failures as GetServers.
  CKoltServer* GetServerAt(short n);
  // The server of that name; nothing for a name the component does not
  // know (its text in m_error). A COM-level failure of the call is
  // discarded: nothing, no text.
  CKoltServer* GetServer(LPCTSTR lpszName);
  // Whether the component loaded its server definitions: FALSE with the
  // component's text in m_error when it did not. Drops the cached server
  // collection, as the list may have changed.
  BOOL CheckStartupError();

  IAEnterprise m_dispatch;
  CKoltErrorInfo m_error;
  // A server collection the root keeps; the getters above do not fill it
  // (their results belong to the caller).
  CKoltServers* m_pServers = nullptr;
};
