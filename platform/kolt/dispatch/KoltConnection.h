// A connection of a server: user ID and password, connect and disconnect,
// units of work, the busy indicator's state, the user-information dialog
// (through the window layer's hook), its statement and package collections,
// and the conversion of LOB locators and FLOAT/DECIMAL values. Owns the
// engine connection; statements hold the connection while they live, and
// Close ends it for good (their engine statements are then detached).
#pragma once

#include <memory>
#include <string>

#include "kolt/dispatch/KoltCall.h"
#include "kolt/Connection.h"
#include "kolt/dispatch/KoltDispatchSupport.h"
#include "kolt/dispatch/KoltServer.h"
#include "kolt/dispatch/KoltWindowHooks.h"

namespace kolt {

class CKoltConnection : public koltdisp::CKoltDispatchObject {
public:
  explicit CKoltConnection(CKoltServer* server);
  ~CKoltConnection() override;

  // The engine connection; nullptr once closed.
  kolt::Connection* Engine() const { return m_engine.get(); }
  CKoltServer* Server() const { return m_server.Get(); }
  bool IsClosed() const { return !m_engine; }

  static const CDispatchTable& Table();

  // One call into the engine on the connection. A wait shown meanwhile
  // lets windows paint and their handlers run: a call they make on the
  // waiting connection is refused (Refused, with its error answered by
  // ReturnRefused). The wait is taken down when the component's call that
  // began it returns (CKoltCall), this one or any other.
  class CEngineCall {
  public:
    explicit CEngineCall(CKoltConnection& connection);
    CEngineCall(const CEngineCall&) = delete;
    CEngineCall& operator=(const CEngineCall&) = delete;
    bool Refused() const { return m_bRefused; }
    // The error object of a refused call (a new reference), and the same as
    // a call's result.
    IDispatch* NewRefusedError() const;
    HRESULT ReturnRefused(CDispatchCall& c) const;

  private:
    koltdisp::CKoltCall m_call;  // calls that come through no dispatch (the cursor, the row reader)
    CKoltConnection& m_connection;
    bool m_bRefused;
  };

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnGetUserId(CDispatchCall& c) { return c.ReturnString(m_user.c_str()); }
  HRESULT OnSetUserId(CDispatchCall& c);
  HRESULT OnGetPassword(CDispatchCall& c) { return c.ReturnString(m_password.c_str()); }
  HRESULT OnSetPassword(CDispatchCall& c);
  HRESULT OnIsConnected(CDispatchCall& c);
  HRESULT OnUnitsEnded(CDispatchCall& c);
  HRESULT OnServer(CDispatchCall& c) { return c.ReturnDispatch(m_server.NewRef()); }
  HRESULT OnStatusStyle(CDispatchCall& c);
  HRESULT OnStatusWindow(CDispatchCall& c);
  HRESULT OnStatusText(CDispatchCall& c);
  HRESULT OnStatements(CDispatchCall& c);
  HRESULT OnPackages(CDispatchCall& c);
  HRESULT OnCommit(CDispatchCall& c);
  HRESULT OnRollback(CDispatchCall& c);
  HRESULT OnBeginStep(CDispatchCall& c);
  HRESULT OnEndStep(CDispatchCall& c);
  HRESULT OnConnect(CDispatchCall& c);
  HRESULT OnDisconnect(CDispatchCall& c);
  HRESULT OnClose(CDispatchCall& c);
  HRESULT OnShowStatus(CDispatchCall& c);
  HRESULT OnHideStatus(CDispatchCall& c);
  HRESULT OnUserInformation(CDispatchCall& c);
  HRESULT OnConvertValue(CDispatchCall& c);

  HRESULT ReturnClosed(CDispatchCall& c);
  void BusyChanged();
  // The engine keeps a statement waiting: the window layer shows it and
  // says whether to go on waiting.
  bool OnLockWait(const kolt::Connection::LockWait& wait);
  static void EndWaitOf(void* connection);
  // The user-information dialog over the parent window (the busy indicator
  // stands aside meanwhile); true when confirmed, the credentials then set.
  bool AskUserInformation(long parent);

  koltdisp::CRef<CKoltServer> m_server;
  std::unique_ptr<kolt::Connection> m_engine;
  std::string m_user, m_password;
  // The credentials came from the dialog: the server, once it takes them,
  // keeps them for the run's other connections.
  bool m_typed = false;
  KoltBusyState m_busy;
};

}  // namespace kolt
