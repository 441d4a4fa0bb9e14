// What the server selection, open-from-server, save-to-server and CURRENT
// SQLID dialogs of both programs do, without their windows: the servers
// offered, the default server, the stored form's owner and name, and the
// SQLID kept per server for the run and in the registry. Each program's
// dialog classes keep their templates and ids and call these.
#pragma once

#include <functional>

#include "afx/Array.h"
#include "afx/Map.h"
#include "afx/String.h"
#include "win32/WinTypes.h"

class CPanelAttributes;
class IAEnterprise;
class IAServer;
class IProgramHost;

// ---- servers ----

// The user's default server, kept in the profile ("Options",
// "DefaultServer").
CString GetDefaultServer();
void RememberDefaultServer(const CString& strServer);

// The component's servers by name, each with its driver (owned). Reading
// keeps the last driver of a name that comes twice.
class CServerDriverMap {
public:
  CServerDriverMap() = default;
  ~CServerDriverMap();
  CServerDriverMap(const CServerDriverMap&) = delete;
  CServerDriverMap& operator=(const CServerDriverMap&) = delete;

  enum ReadResult { kRead, kNoComponent, kServerError };
  // The servers of pRoot; names gets each new name in the component's
  // order. A server that comes as an error object shows its description
  // and ends the reading (kServerError); kNoComponent without a root.
  ReadResult Read(IAEnterprise* pRoot, CStringArray& names);
  IAServer* Lookup(const CString& strName) const;
  void RemoveAll();

private:
  CMapStringToPtr m_servers{10};
};

// The component's servers in its order, each with its driver (owned).
class CServerDriverList {
public:
  CServerDriverList() = default;
  ~CServerDriverList();
  CServerDriverList(const CServerDriverList&) = delete;
  CServerDriverList& operator=(const CServerDriverList&) = delete;

  void Add(IAServer* pServer) { m_servers.Add(pServer); }
  INT_PTR GetSize() const { return m_servers.GetSize(); }
  IAServer* GetAt(INT_PTR i) const { return static_cast<IAServer*>(m_servers[i]); }

private:
  CPtrArray m_servers;
};

// The server's identifier quote: the apostrophe when its quoting flag is
// set, else the double quote.
char ServerIdentifierQuote(IAServer* pServer);

// ---- a form stored on a server ----

// The longest owner or name the open-from-server dialog takes.
constexpr int kMaxServerFormNameChars = 102;

// An owner and name as typed: upper-cased unless quoted, then unquoted.
void NormalizeServerFormNames(CString& strOwner, CString& strName, char chQuote);

// What the save-to-server dialog shows and writes of a form's panel.
struct CServerFormName {
  CString strOwner;
  CString strName;
  CString strComment;
  int bShare = FALSE;
};
// The longest comment and owner a stored form takes.
constexpr int kMaxServerFormCommentChars = 254;
constexpr int kMaxServerFormOwnerChars = 100;

// The panel's values; a form never stored on a server is proposed under
// its table's name unless bProposeTableName is FALSE (the designer shows
// the panel's values as they are).
void ProposeServerFormName(const CPanelAttributes& panel, CServerFormName& name, BOOL bProposeTableName = TRUE);
// A name the form can be stored under: owner and name not empty.
BOOL IsServerFormNameComplete(const CServerFormName& name);
void ApplyServerFormName(CPanelAttributes& panel, const CServerFormName& name);
// The panel of the active form view, or null.
CPanelAttributes* ActiveFormPanel();

// ---- CURRENT SQLID ----

// The SQLID stored for a server under the component's key ("." stands for
// none and reads as empty); FALSE, strSqlId unchanged, when the server's
// key does not open or no server is named.
BOOL LoadStoredSqlId(const CString& strServer, CString& strSqlId);
// Stores the SQLID ("." for none); FALSE when the server's key does not
// exist (the component makes the keys of its servers) or no server is named.
BOOL SaveStoredSqlId(const CString& strServer, const CString& strSqlId);

// The run's SQLID list of the program a dialog runs in: each program's
// application keeps its own.
using FindRunSqlIdFn = std::function<BOOL(const CString& strServer, CString& strSqlId)>;
using SetRunSqlIdFn = std::function<void(const CString& strServer, const CString& strSqlId)>;

// The SQLID a dialog shows for a server: the run's when the host has one
// (not marked to remember), else the stored one (marked when not empty).
void GetSqlIdOfServer(IProgramHost* pHost, const CString& strServer, CString& strSqlId, int& bRemember);
void GetSqlIdOfServer(const FindRunSqlIdFn& findRunSqlId, const CString& strServer, CString& strSqlId,
                      int& bRemember);
// The SQLID chosen: stored when asked to, kept for the run, and the server
// remembered as the default.
void ApplySqlIdOfServer(IProgramHost* pHost, const CString& strServer, const CString& strSqlId, int bRemember);
void ApplySqlIdOfServer(const SetRunSqlIdFn& setRunSqlId, const CString& strServer, const CString& strSqlId,
                        int bRemember);
