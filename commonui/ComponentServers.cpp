// Walking the database component's servers.
#include "commonui/ComponentServers.h"

#include "afx/MsgBox.h"

BOOL ForEachComponentServer(IAEnterprise* pRoot, const std::function<BOOL(IAServer& server)>& fn) {
  if (!pRoot) return FALSE;
  IAServers servers(pRoot->Servers(KoltMissingArg()));
  if (!servers.m_lpDispatch || IAError(servers.m_lpDispatch, FALSE).GetIsError()) return FALSE;
  const LONG nCount = servers.GetCount();
  for (LONG i = 0; i < nCount; ++i) {
    IAServer server(pRoot->Servers(COleVariant(i)));
    if (!server.m_lpDispatch || IAError(server.m_lpDispatch, FALSE).GetIsError()) {
      if (server.m_lpDispatch) AfxMessageBox(IAError(server.m_lpDispatch, FALSE).GetDescription(), MB_OK);
      return FALSE;
    }
    if (!fn(server)) return FALSE;
  }
  return TRUE;
}
