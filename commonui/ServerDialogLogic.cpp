// The server dialogs' logic.
#include "commonui/ServerDialogLogic.h"

#include <algorithm>

#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "commonui/ProgramHost.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlIdentifierHelper.h"
#include "win32/Win32.h"

namespace {

// Holds the work behind the server dialogs apart from their windows: reading the database
// component's servers, moving a stored form's name between dialog and panel, and finding or
// setting a server's CURRENT SQLID. The driver map and list own the IAServer objects put in them.
// A SQLID can live in two places, the program host for this run and the user's registry for later
// runs; the Get function asks the host first, and the Apply function writes to the registry only
// on request. The host is reached through callbacks, so the SQLID logic also works without one.
constexpr DWORD kMaxSqlIdBytes = 255;

CString ServerKey(const CString& strServer) { return "SOFTWARE\\QBX\\KOLT\\Servers\\" + strServer; }

void DeleteDriver(IAServer* pServer) {
  pServer->ReleaseDispatch();
  delete pServer;
}

}  // namespace

// ---- servers ----

CString GetDefaultServer() {
  CWinApp* pApp = AfxGetApp();
  return pApp ? pApp->GetProfileString("Options", "DefaultServer", "") : CString();
}

void RememberDefaultServer(const CString& strServer) {
  if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileString("Options", "DefaultServer", strServer);
}

CServerDriverMap::~CServerDriverMap() { RemoveAll(); }

// The map holds untyped pointers and cannot delete what they point to, so each driver is deleted
// before the entries are dropped.
void CServerDriverMap::RemoveAll() {
  POSITION pos = m_servers.GetStartPosition();
  while (pos) {
    CString strName;
    void* p = nullptr;
    m_servers.GetNextAssoc(pos, strName, p);
    DeleteDriver(static_cast<IAServer*>(p));
  }
  m_servers.RemoveAll();
}

CServerDriverMap::ReadResult CServerDriverMap::Read(IAEnterprise* pRoot, CStringArray& names) {
  if (!pRoot) return kNoComponent;
  IAServers servers(pRoot->Servers(KoltMissingArg()));
  // A collection that is missing or carries an error counts as empty: the result is then kRead
  // with no names added.
  const LONG nCount = servers.m_lpDispatch && !IAError(servers.m_lpDispatch, FALSE).GetIsError() ? servers.GetCount() : 0;
  for (LONG i = 0; i < nCount; ++i) {
    auto* pServer = new IAServer(pRoot->Servers(COleVariant(i)));
    if (!pServer->m_lpDispatch || IAError(pServer->m_lpDispatch, FALSE).GetIsError()) {
      if (pServer->m_lpDispatch) AfxMessageBox(IAError(pServer->m_lpDispatch, FALSE).GetDescription(), MB_OK);
      DeleteDriver(pServer);
      // Reading stops at the first failing server; those read before it stay in the map and in
      // names.
      return kServerError;
    }
    const CString strName = pServer->GetName();
    void* pOld = nullptr;
    // On a repeated name the new driver replaces the old one, which is deleted, so a pointer got
    // earlier from Lookup is no longer valid. The name is not listed twice, nor again by a second
    // Read on the same map.
    if (m_servers.Lookup(strName, pOld)) DeleteDriver(static_cast<IAServer*>(pOld));
    else names.Add(strName);
    m_servers.SetAt(strName, pServer);
  }
  return kRead;
}

IAServer* CServerDriverMap::Lookup(const CString& strName) const {
  void* p = nullptr;
  return m_servers.Lookup(strName, p) ? static_cast<IAServer*>(p) : nullptr;
}

CServerDriverList::~CServerDriverList() {
  for (INT_PTR i = 0; i < m_servers.GetSize(); ++i) DeleteDriver(GetAt(i));
}

char ServerIdentifierQuote(IAServer* pServer) { return pServer && pServer->GetQuotesSwapped() ? '\'' : '"'; }

// ---- a form stored on a server ----

void NormalizeServerFormNames(CString& strOwner, CString& strName, char chQuote) {
  for (CString* pName : {&strOwner, &strName}) {
    // Upper-casing comes first because it needs the quotes to tell which names to leave alone;
    // after Unquote that difference is gone.
    CSqlIdentifierHelper::MakeUpperUnlessQuoted(*pName, chQuote);
    CSqlIdentifierHelper::Unquote(*pName, chQuote);
  }
}

void ProposeServerFormName(const CPanelAttributes& panel, CServerFormName& name, BOOL bProposeTableName) {
  name.strOwner = panel.GetOwner();
  name.strName = panel.GetName();
  name.strComment = panel.GetRemarks();
  name.bShare = !panel.IsRestricted();
  // The table stands in only for a panel without an owner, and then gives both owner and name, so
  // the two are not mixed from different sources.
  if (bProposeTableName && name.strOwner.IsEmpty() && panel.GetPrimaryTable()) {
    name.strOwner = panel.GetPrimaryTable()->GetOwner();
    name.strName = panel.GetPrimaryTable()->GetName();
  }
}

BOOL IsServerFormNameComplete(const CServerFormName& name) {
  return !name.strOwner.IsEmpty() && !name.strName.IsEmpty();
}

void ApplyServerFormName(CPanelAttributes& panel, const CServerFormName& name) {
  panel.SetOwner(name.strOwner);
  panel.SetName(name.strName);
  panel.SetRemarks(name.strComment);
  panel.SetRestricted(!name.bShare);
}

CPanelAttributes* ActiveFormPanel() {
  IActiveFormView* pView = ActiveFormView();
  return pView ? pView->GetPanelAttributes() : nullptr;
}

// ---- CURRENT SQLID ----

BOOL LoadStoredSqlId(const CString& strServer, CString& strSqlId) {
  // Without a name the key would be the one of all servers.
  if (strServer.IsEmpty()) return FALSE;
  HKEY hKey = nullptr;
  // On FALSE strSqlId is left as it was. TRUE means just that the server's key exists; the SQLID
  // may still come back empty.
  if (RegOpenKeyEx(HKEY_CURRENT_USER, ServerKey(strServer), 0, KEY_READ, &hKey) != ERROR_SUCCESS) return FALSE;
  strSqlId.Empty();
  // One byte larger than the size told to the query. A value longer than 255 bytes makes the query
  // fail, and the result stays empty.
  BYTE data[kMaxSqlIdBytes + 1] = {};
  DWORD cb = kMaxSqlIdBytes;
  DWORD dwType = 0;
  if (RegQueryValueEx(hKey, "SQLID", nullptr, &dwType, data, &cb) == ERROR_SUCCESS && dwType == REG_SZ) {
    // The text ends where the stored data ends (a terminator, when stored,
    // ends it earlier).
    DWORD n = std::min(cb, kMaxSqlIdBytes);
    while (n > 0 && data[n - 1] == 0) --n;
    // Five stored bytes, "ADMIN" without a terminator, give the same text as six with one.
    strSqlId = CString(reinterpret_cast<const char*>(data), int(n));
    if (strSqlId == ".") strSqlId.Empty();
  }
  RegCloseKey(hKey);
  return TRUE;
}

BOOL SaveStoredSqlId(const CString& strServer, const CString& strSqlId) {
  if (strServer.IsEmpty()) return FALSE;
  HKEY hKey = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, ServerKey(strServer), 0, KEY_WRITE, &hKey) != ERROR_SUCCESS) return FALSE;
  // An empty SQLID is stored as a single dot, which LoadStoredSqlId turns back into an empty text.
  const CString strStored = strSqlId.IsEmpty() ? CString(".") : strSqlId;
  const LONG rc = RegSetValueEx(hKey, "SQLID", 0, REG_SZ, reinterpret_cast<const BYTE*>(strStored.GetString()),
                                DWORD(strStored.GetLength()));
  RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}

void GetSqlIdOfServer(IProgramHost* pHost, const CString& strServer, CString& strSqlId, int& bRemember) {
  FindRunSqlIdFn find;
  // Without a host the function object stays empty, which the overload below tests before it
  // calls.
  if (pHost) find = [pHost](const CString& server, CString& sqlid) { return pHost->FindServerSqlId(server, sqlid); };
  GetSqlIdOfServer(find, strServer, strSqlId, bRemember);
}

void GetSqlIdOfServer(const FindRunSqlIdFn& findRunSqlId, const CString& strServer, CString& strSqlId,
                      int& bRemember) {
  // A value set during this run wins over the stored one, and the remember box is then off.
  if (findRunSqlId && findRunSqlId(strServer, strSqlId)) {
    bRemember = 0;
    return;
  }
  // Another server's value never stays shown for one without a key.
  strSqlId.Empty();
  // The result can be ignored: after the Empty above, a failed load simply leaves no SQLID, and
  // the box goes off.
  LoadStoredSqlId(strServer, strSqlId);
  bRemember = strSqlId.IsEmpty() ? 0 : 1;
}

void ApplySqlIdOfServer(IProgramHost* pHost, const CString& strServer, const CString& strSqlId, int bRemember) {
  SetRunSqlIdFn set;
  if (pHost) set = [pHost](const CString& server, const CString& sqlid) { pHost->SetServerSqlId(server, sqlid); };
  ApplySqlIdOfServer(set, strServer, strSqlId, bRemember);
}

void ApplySqlIdOfServer(const SetRunSqlIdFn& setRunSqlId, const CString& strServer, const CString& strSqlId,
                        int bRemember) {
  // Without the flag the registry keeps what it had; the value then counts for this run alone.
  if (bRemember) SaveStoredSqlId(strServer, strSqlId);
  if (setRunSqlId) setRunSqlId(strServer, strSqlId);
  RememberDefaultServer(strServer);
}
