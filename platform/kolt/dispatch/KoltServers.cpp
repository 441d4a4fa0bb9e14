// The server collection's member table.
#include "kolt/dispatch/KoltServers.h"

#include "kolt/KoltDispatchIds.h"

namespace kolt {

// Builds, once on first use, the table through which the server collection answers its two
// property reads, the error test and the server count.
const CDispatchTable& CKoltServers::Table() {
  static const CDispatchTable table = CDispatchTable::Build<CKoltServers>({
      {KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &CKoltServers::OnIsError},
      {KoltDispatch::Servers::Count, DISPATCH_PROPERTYGET, "Count", &CKoltServers::OnCount},
  });
  return table;
}

}  // namespace kolt
