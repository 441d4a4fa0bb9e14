// The package collection's members.
#include "kolt/dispatch/KoltPackages.h"

#include "kolt/KoltDispatchIds.h"
#include "kolt/dispatch/KoltPackage.h"

namespace kolt {

// Hands out a new, empty package on each Add without keeping it in the collection; the package
// takes its own reference to the connection, so it can outlive this object.
HRESULT CKoltPackages::OnAdd(CDispatchCall& c) { return c.ReturnDispatch(new CKoltPackage(m_connection.Get())); }

const CDispatchTable& CKoltPackages::Table() {
  static const CDispatchTable table = CDispatchTable::Build<CKoltPackages>({
      {KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &CKoltPackages::OnIsError},
      {KoltDispatch::Packages::Add, DISPATCH_METHOD, "Add", &CKoltPackages::OnAdd},
  });
  return table;
}

}  // namespace kolt
