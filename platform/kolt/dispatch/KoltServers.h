// The server collection: how many servers the definition file names.
#pragma once

#include <vector>

#include "kolt/dispatch/KoltCall.h"
#include "kolt/dispatch/KoltDispatchSupport.h"
#include "kolt/dispatch/KoltServer.h"

namespace kolt {

// Takes a shared reference to each server in the list it is built from and reports how many there
// are; the pointers are copied once, so later changes to the caller's vector do not alter the
// count.
class CKoltServers : public koltdisp::CKoltDispatchObject {
public:
  explicit CKoltServers(const std::vector<CKoltServer*>& servers) {
    for (CKoltServer* p : servers) m_servers.push_back(koltdisp::CRef<CKoltServer>::Share(p));
  }

  static const CDispatchTable& Table();

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnCount(CDispatchCall& c) { return c.ReturnI4(LONG(m_servers.size())); }

  std::vector<koltdisp::CRef<CKoltServer>> m_servers;
};

}  // namespace kolt
