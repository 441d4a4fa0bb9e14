// A server's connection collection: count, the connection at a position,
// and a new connection. Made on each request; the server keeps the list.
#pragma once

#include "kolt/dispatch/KoltCall.h"
#include "kolt/dispatch/KoltDispatchSupport.h"
#include "kolt/dispatch/KoltServer.h"

namespace kolt {

class CKoltConnections : public koltdisp::CKoltDispatchObject {
public:
  explicit CKoltConnections(CKoltServer* server) : m_server(koltdisp::CRef<CKoltServer>::Share(server)) {}

  static const CDispatchTable& Table();

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnCount(CDispatchCall& c);
  HRESULT OnItem(CDispatchCall& c);
  HRESULT OnAdd(CDispatchCall& c);

  koltdisp::CRef<CKoltServer> m_server;
};

}  // namespace kolt
