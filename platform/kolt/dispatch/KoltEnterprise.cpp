// The root object: definition file, servers, start-up error, configuration.
#include "kolt/dispatch/KoltEnterprise.h"

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

#include "kolt/KoltDispatchIds.h"
#include "kolt/ServerDefinition.h"
#include "kolt/dispatch/KoltDispatchSupport.h"
#include "kolt/dispatch/KoltServer.h"
#include "kolt/dispatch/KoltServers.h"
#include "kolt/dispatch/KoltWindowHooks.h"
#include "win32/FileReplaceSet.h"
#include "win32/ProcessFolder.h"
#include "win32/RegistryStore.h"
#include "win32/Win32.h"

using namespace koltdisp;

namespace kolt {

namespace {

// Keeps the servers a program starts from. Load settles which definition file counts, the one
// named in the registry or else the default, and makes one server object per definition; the
// constructor, a new path and a confirmed configuration dialog all go through it. When reading
// fails, the list stays empty and the message waits for OnStartupError. The list holds one
// reference to each server, and callers get references of their own.
const char kComponentKey[] = "SOFTWARE\\QBX\\KOLT";
const char kFileValue[] = "ServerDefinitionFile";

// A variable set to nothing counts as not set, so DataFolder moves on to its next choice.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : "";
}

// The default file, written once; an existing one is the user's to keep.
void EnsureDefaultFile(const std::string& path) {
  std::error_code ec;
  // The embedded server's data is the user's alone: its folder's
  // permissions are all the log-on it has.
  const std::filesystem::path demo = CKoltEnterprise::DemoFolder();
  // Only the parents are made here; the last folder is left to mkdir, which gives it mode 0700
  // from the start and leaves an existing one as it is. This comes before the check for the file,
  // so a missing folder is made again even where the file exists.
  std::filesystem::create_directories(demo.parent_path(), ec);
  ::mkdir(demo.c_str(), 0700);
  if (std::filesystem::exists(path, ec)) return;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string text = std::string(
                               "# Servers of the database component. One section per server; see the\n"
                               "# component's documentation for the keys.\n"
                               "\n"
                               "# The embedded demonstration server: a folder of database files.\n"
                               "[server DEMO]\n"
                               "driver   = sqlite\n"
                               "location = ") +
                           CKoltEnterprise::DemoFolder() + "\n";
  // The text takes effect only with Commit, which is reached only when Begin and Write have both
  // succeeded.
  CFileReplaceSet file;
  if (file.Begin({path}) && file.Write(0, text.data(), text.size())) file.Commit();
}

}  // namespace

CKoltEnterprise::CKoltEnterprise() {
  // A program killed while it showed large objects left their files: the
  // next program to start removes them.
  AfxRemoveEndedProcessFolders();
  Load();
}

CKoltEnterprise::~CKoltEnterprise() { ReleaseServers(); }

std::string CKoltEnterprise::DefaultDefinitionFile() { return RegConfigDirectory() + "/kolt-servers.def"; }

// The first variable set decides: ORLUND_CONFIG_DIR=/c gives /c/data even when XDG_DATA_HOME is
// set too. With none of the three, the folder lies below HOME.
std::string CKoltEnterprise::DataFolder() {
  std::string dir = Env("ORLUND_DATA_DIR");
  if (!dir.empty()) return dir;
  dir = Env("ORLUND_CONFIG_DIR");
  if (!dir.empty()) return dir + "/data";
  dir = Env("XDG_DATA_HOME");
  if (!dir.empty()) return dir + "/orlund";
  return Env("HOME") + "/.local/share/orlund";
}

std::string CKoltEnterprise::DemoFolder() { return DataFolder() + "/demo"; }

// Asks for the value twice, first for its size and then for its text. A missing key, a type other
// than REG_SZ or a failed read gives the empty string, which Load takes as a call for the default
// file.
std::string CKoltEnterprise::ConfiguredDefinitionFile() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kComponentKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::string();
  DWORD type = 0, size = 0;
  std::string value;
  if (RegQueryValueEx(key, kFileValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ && size) {
    value.resize(size);
    if (RegQueryValueEx(key, kFileValue, nullptr, &type, reinterpret_cast<LPBYTE>(value.data()), &size) !=
        ERROR_SUCCESS)
      value.clear();
    // The stored size includes the closing NUL, which must not stay in the path: ten characters
    // are stored as eleven bytes and trimmed back to ten.
    value.resize(std::min<size_t>(size, value.size()));
    while (!value.empty() && value.back() == '\0') value.pop_back();
  }
  RegCloseKey(key);
  return value;
}

// Gives up only the list's own references: a server that a caller still holds lives on outside the
// list after a reload.
void CKoltEnterprise::ReleaseServers() {
  for (CKoltServer* p : m_servers) p->Release();
  m_servers.clear();
}

void CKoltEnterprise::Load() {
  ReleaseServers();
  m_failed = false;
  m_error.clear();
  std::string configured = ConfiguredDefinitionFile();
  m_file = configured.empty() ? DefaultDefinitionFile() : configured;
  // Only the default file is written when missing; a configured path goes to the loader as it
  // stands.
  if (configured.empty()) EnsureDefaultFile(m_file);
  std::vector<kolt::ServerDefinition> definitions;
  kolt::Status st = kolt::loadServerDefinitions(m_file, definitions);
  if (st.error) {
    m_failed = true;
    m_error = st.message;
    return;
  }
  // The reference a new server starts with becomes the list's, given back in ReleaseServers.
  for (auto& d : definitions) m_servers.push_back(new CKoltServer(std::move(d)));
}

HRESULT CKoltEnterprise::OnSetDefinitionFile(CDispatchCall& c) {
  std::string path = ValueText(c);
  HKEY key = nullptr;
  LONG rc = RegCreateKeyEx(HKEY_CURRENT_USER, kComponentKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (rc == ERROR_SUCCESS) {
    // An empty path removes the value and so returns to the default file. Otherwise the size
    // includes the closing NUL, as REG_SZ data does.
    if (path.empty()) rc = RegDeleteValue(key, kFileValue);
    else rc = RegSetValueEx(key, kFileValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()), DWORD(path.size() + 1));
    RegCloseKey(key);
  }
  // Removing a value that was never there is no failure: the default file is already in force.
  if (rc != ERROR_SUCCESS && !(path.empty() && rc == ERROR_FILE_NOT_FOUND))
    return c.Raise(E_FAIL, "無法將伺服器定義檔記錄到登錄中。");
  // A file that cannot be read does not fail this call; the error shows in OnStartupError.
  Load();
  return S_OK;
}

HRESULT CKoltEnterprise::OnServers(CDispatchCall& c) {
  if (c.IsMissingOrEmpty(0)) return c.ReturnDispatch(new CKoltServers(m_servers));
  long index = -1;
  // Numbers are positions, and anything ArgIndex turns down is looked up as a name. The text "2"
  // therefore means a server named 2, not the third one.
  if (ArgIndex(c, 0, index)) {
    if (index >= 0 && size_t(index) < m_servers.size()) return c.ReturnDispatch(AddRefFor(m_servers[size_t(index)]));
    return ReturnError(c, kErrNoSuchObject, "沒有第 " + std::to_string(index) + " 個伺服器。");
  }
  std::string name = ArgText(c, 0);
  for (CKoltServer* p : m_servers)
    if (CString(p->Definition().name.c_str()).CompareNoCase(name.c_str()) == 0) return c.ReturnDispatch(AddRefFor(p));
  return ReturnError(c, kErrNoSuchObject, "伺服器 " + name + " 沒有定義在 " + m_file + " 中。");
}

// Speaks of the latest Load, so a later one that succeeds clears the error.
HRESULT CKoltEnterprise::OnStartupError(CDispatchCall& c) {
  if (!m_failed) return ReturnNothing(c);
  return ReturnError(c, kErrDefinitions, m_error);
}

HRESULT CKoltEnterprise::OnConfigure(CDispatchCall& c) {
  long parent = c.ArgI4(0, 0);
  const KoltWindowHooks& hooks = KoltGetWindowHooks();
  // Without a hook the answer is FALSE, as when the dialog is not confirmed, and the loaded
  // servers stay.
  if (!hooks.configure || !hooks.configure(parent)) return c.ReturnBool(FALSE);
  // The dialog may have named another file or changed this one.
  Load();
  return c.ReturnBool(TRUE);
}

const CDispatchTable& CKoltEnterprise::Table() {
  using Id = KoltDispatch::Enterprise;
  using E = CKoltEnterprise;
  // Built on the first call and shared from then on. ServerDefinitionFile stands twice under one
  // id, told apart by the get and put flags.
  static const CDispatchTable table = CDispatchTable::Build<E>({
      {KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &E::OnIsError},
      {Id::ServerDefinitionFile, DISPATCH_PROPERTYGET, "ServerDefinitionFile", &E::OnGetDefinitionFile},
      {Id::ServerDefinitionFile, DISPATCH_PROPERTYPUT, "ServerDefinitionFile", &E::OnSetDefinitionFile},
      {Id::Property23, DISPATCH_PROPERTYGET, "Property23", &E::OnProperty23},
      {Id::Property24, DISPATCH_PROPERTYGET, "Property24", &E::OnProperty24},
      {Id::Servers, DISPATCH_METHOD, "Servers", &E::OnServers, 1, 1},
      {Id::StartupError, DISPATCH_METHOD, "StartupError", &E::OnStartupError},
      {Id::Configure, DISPATCH_METHOD, "Configure", &E::OnConfigure, 1, 1},
  });
  return table;
}

}  // namespace kolt
