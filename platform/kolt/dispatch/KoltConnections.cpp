// The connection collection's members.
#include "kolt/dispatch/KoltConnections.h"

#include "kolt/KoltDispatchIds.h"
#include "kolt/dispatch/KoltConnection.h"

using namespace koltdisp;

namespace kolt {

// Answers a program's calls on a server's connections. The list stays with the server and is read
// afresh on each call, so count and positions follow its present state, while Table ties the
// dispatch ids to their handlers.
HRESULT CKoltConnections::OnCount(CDispatchCall& c) { return c.ReturnI2(SHORT(m_server->Connections().size())); }

HRESULT CKoltConnections::OnItem(CDispatchCall& c) {
  long index = -1;
  const auto& list = m_server->Connections();
  // Positions count from 0: with two connections, 0 and 1 are found, while 2, -1, a name or a
  // missing argument gets an error object as the call's result.
  if (c.IsMissingOrEmpty(0) || !ArgIndex(c, 0, index) || index < 0 || size_t(index) >= list.size())
    return ReturnError(c, kErrNoSuchObject, "伺服器 " + m_server->Definition().name + " 沒有這個連線。");
  return c.ReturnDispatch(AddRefFor(list[size_t(index)]));
}

HRESULT CKoltConnections::OnAdd(CDispatchCall& c) { return c.ReturnDispatch(new CKoltConnection(m_server.Get())); }

const CDispatchTable& CKoltConnections::Table() {
  using Id = KoltDispatch::Connections;
  static const CDispatchTable table = CDispatchTable::Build<CKoltConnections>({
      {KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &CKoltConnections::OnIsError},
      {Id::Count, DISPATCH_PROPERTYGET, "Count", &CKoltConnections::OnCount},
      {Id::Item, DISPATCH_METHOD, "Item", &CKoltConnections::OnItem, 1},
      {Id::Add, DISPATCH_METHOD, "Add", &CKoltConnections::OnAdd},
  });
  return table;
}

}  // namespace kolt
