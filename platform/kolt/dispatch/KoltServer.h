// A server of the definition file: its settings, its connections, the
// collection that holds a static package, and the credentials the component
// keeps for it when the user asked it to ("RememberPassword" 1 under the
// server's registry key, which the server creates).
#pragma once

#include <string>
#include <vector>

#include "kolt/dispatch/KoltCall.h"
#include "kolt/ServerDefinition.h"

namespace kolt {

class CKoltConnection;

class CKoltServer : public koltdisp::CKoltDispatchObject {
public:
  explicit CKoltServer(kolt::ServerDefinition definition);

  const kolt::ServerDefinition& Definition() const { return m_def; }

  // The live connections in the order they were made; a connection enters
  // when made and leaves when closed or destroyed.
  const std::vector<CKoltConnection*>& Connections() const { return m_connections; }
  void AddConnection(CKoltConnection* p) { m_connections.push_back(p); }
  void RemoveConnection(CKoltConnection* p);

  // "SOFTWARE\QBX\KOLT\Servers\" + name.
  static std::string RegistryKey(const std::string& name);
  bool IsPasswordRemembered() const;
  void SetPasswordRemembered(bool on);
  // Credentials kept for this run of the program when remembered.
  void Remember(const std::string& user, const std::string& password);
  bool Remembered(std::string& user, std::string& password) const;
  // The log-on a user typed when a connect asked for it and that the server
  // took: the server's other connections of this run log on with it rather
  // than ask again. In memory only.
  void KeepLogOn(const std::string& user, const std::string& password) {
    m_logOnUser = user;
    m_logOnPassword = password;
  }
  bool KeptLogOn(std::string& user, std::string& password) const {
    if (m_logOnPassword.empty()) return false;
    user = m_logOnUser;
    password = m_logOnPassword;
    return true;
  }

  static const CDispatchTable& Table();

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnName(CDispatchCall& c) { return c.ReturnString(m_def.name.c_str()); }
  HRESULT OnRdbName(CDispatchCall& c) { return c.ReturnString(m_def.rdbName.c_str()); }
  HRESULT OnProtocol(CDispatchCall& c) { return c.ReturnString(m_def.protocol.c_str()); }
  HRESULT OnHostName(CDispatchCall& c) { return c.ReturnString(m_def.hostName.c_str()); }
  HRESULT OnLongProperty6(CDispatchCall& c) { return c.ReturnI4(0); }
  HRESULT OnDecimalComma(CDispatchCall& c) { return c.ReturnI4(m_def.decimalComma ? 1 : 0); }
  HRESULT OnQuoteStyle(CDispatchCall& c) { return c.ReturnI4(m_def.quoteStyle); }
  HRESULT OnServerType(CDispatchCall& c) { return c.ReturnI2(SHORT(m_def.serverType)); }
  HRESULT OnConnections(CDispatchCall& c);
  HRESULT OnPackageCollection(CDispatchCall& c);
  HRESULT OnCatalogServer(CDispatchCall& c) { return c.ReturnString(m_def.catalogServer.c_str()); }
  HRESULT OnCatalogServerId(CDispatchCall& c) { return c.ReturnI2(SHORT(m_def.catalogId)); }
  HRESULT OnAutoCommit(CDispatchCall& c) { return c.ReturnBool(m_def.autoCommit); }

  kolt::ServerDefinition m_def;
  std::vector<CKoltConnection*> m_connections;
  bool m_remembered = false;
  std::string m_user, m_password;
  std::string m_logOnUser, m_logOnPassword;
};

}  // namespace kolt
