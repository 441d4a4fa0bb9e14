// The server object: settings, connections, package collections and the
// per-server registry key.
#include "kolt/dispatch/KoltServer.h"

#include <algorithm>

#include "kolt/Connection.h"
#include "kolt/KoltDispatchIds.h"
#include "kolt/dispatch/KoltConnection.h"
#include "kolt/dispatch/KoltConnections.h"
#include "kolt/dispatch/KoltDispatchSupport.h"
#include "win32/Win32.h"

using namespace koltdisp;

namespace kolt {

// Keeps one server's definition and answers dispatch calls about it through a table that maps
// member ids to handlers. The constructor makes sure the server's key exists under
// HKEY_CURRENT_USER; the password flag is later read from and written to that same key, while the
// credentials themselves stay in members of the object. The connection list holds plain pointers
// and owns no reference, so a connection must be taken out before it dies. The Connections member
// and the package collection lookup both read that list.
CKoltServer::CKoltServer(kolt::ServerDefinition definition) : m_def(std::move(definition)) {
  // The programs open this key to read and write "SQLID" and
  // "RememberPassword": it exists for every defined server.
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, RegistryKey(m_def.name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                     nullptr) == ERROR_SUCCESS)
    RegCloseKey(key);
}

// The others keep their order but move down: with three connections, removing position 0 makes the
// former position 1 answer to 0. A pointer that is not in the list changes nothing.
void CKoltServer::RemoveConnection(CKoltConnection* p) {
  m_connections.erase(std::remove(m_connections.begin(), m_connections.end(), p), m_connections.end());
}

std::string CKoltServer::RegistryKey(const std::string& name) { return "SOFTWARE\\QBX\\KOLT\\Servers\\" + name; }

bool CKoltServer::IsPasswordRemembered() const {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, RegistryKey(m_def.name).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DWORD type = 0, value = 0, size = sizeof value;
  // On input size is the room in value, 4 bytes. A longer stored value makes the call fail instead
  // of writing past it.
  LONG rc = RegQueryValueEx(key, "RememberPassword", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  // A missing value, another type or any number but 1 reads as not remembered.
  return rc == ERROR_SUCCESS && type == REG_DWORD && value == 1;
}

void CKoltServer::SetPasswordRemembered(bool on) {
  HKEY key = nullptr;
  // Creating rather than opening lets the flag be stored even if the key was deleted after the
  // constructor ran.
  if (RegCreateKeyEx(HKEY_CURRENT_USER, RegistryKey(m_def.name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                     nullptr) != ERROR_SUCCESS)
    return;
  DWORD value = on ? 1 : 0;
  RegSetValueEx(key, "RememberPassword", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

void CKoltServer::Remember(const std::string& user, const std::string& password) {
  // The flag, not the text, says that credentials are held, so an empty password can be remembered
  // too.
  m_remembered = true;
  m_user = user;
  m_password = password;
}

// On false both output strings are left as the caller passed them.
bool CKoltServer::Remembered(std::string& user, std::string& password) const {
  if (!m_remembered) return false;
  user = m_user;
  password = m_password;
  return true;
}

HRESULT CKoltServer::OnConnections(CDispatchCall& c) {
  if (c.IsMissingOrEmpty(0)) return c.ReturnDispatch(new CKoltConnections(this));
  long index = -1;
  // Positions run from 0 to size - 1: with two connections, 0 and 1 are found and 2 gets the error
  // object.
  if (!ArgIndex(c, 0, index) || index < 0 || size_t(index) >= m_connections.size())
    return ReturnError(c, kErrNoSuchObject, "伺服器 " + m_def.name + " 沒有這個連線。");
  return c.ReturnDispatch(AddRefFor(m_connections[size_t(index)]));
}

HRESULT CKoltServer::OnPackageCollection(CDispatchCall& c) {
  std::string collection = ArgText(c, 0);
  std::string token = ArgText(c, 1);
  // The catalog is asked through a connection of this server that is
  // connected; without one the default collection stands.
  for (CKoltConnection* p : m_connections) {
    kolt::Connection* engine = p->Engine();
    if (!engine || !engine->isConnected()) continue;
    std::string out;
    // A connection whose query fails is passed over and the next one is asked, each with its own
    // empty out.
    if (engine->packageCollection(collection, token, out).ok()) return c.ReturnString(out.c_str());
  }
  return c.ReturnString(collection.c_str());
}

const CDispatchTable& CKoltServer::Table() {
  using Id = KoltDispatch::Server;
  // Built on the first call and shared by every server object after that.
  static const CDispatchTable table = CDispatchTable::Build<CKoltServer>({
      {KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &CKoltServer::OnIsError},
      {Id::Name, DISPATCH_PROPERTYGET, "Name", &CKoltServer::OnName},
      {Id::RdbName, DISPATCH_PROPERTYGET, "RdbName", &CKoltServer::OnRdbName},
      {Id::Protocol, DISPATCH_PROPERTYGET, "Protocol", &CKoltServer::OnProtocol},
      {Id::HostName, DISPATCH_PROPERTYGET, "HostName", &CKoltServer::OnHostName},
      {Id::LongProperty6, DISPATCH_PROPERTYGET, "LongProperty6", &CKoltServer::OnLongProperty6},
      {Id::DecimalComma, DISPATCH_PROPERTYGET, "DecimalComma", &CKoltServer::OnDecimalComma},
      {Id::QuoteStyle, DISPATCH_PROPERTYGET, "QuoteStyle", &CKoltServer::OnQuoteStyle},
      {Id::ServerType, DISPATCH_PROPERTYGET, "ServerType", &CKoltServer::OnServerType},
      {Id::Connections, DISPATCH_METHOD, "Connections", &CKoltServer::OnConnections, 1, 1},
      {Id::PackageCollection, DISPATCH_METHOD, "PackageCollection", &CKoltServer::OnPackageCollection, 2},
      {Id::CatalogServer, DISPATCH_PROPERTYGET, "CatalogServer", &CKoltServer::OnCatalogServer},
      {Id::CatalogServerId, DISPATCH_PROPERTYGET, "CatalogServerId", &CKoltServer::OnCatalogServerId},
      {Id::AutoCommit, DISPATCH_PROPERTYGET, "AutoCommit", &CKoltServer::OnAutoCommit},
  });
  return table;
}

}  // namespace kolt
