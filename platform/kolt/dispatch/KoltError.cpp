// The error object's member table.
#include "kolt/dispatch/KoltError.h"

#include "kolt/KoltDispatchIds.h"

namespace kolt {

// Builds the lookup from dispatch ids to the error object's read-only members once, on the first
// call, and hands every instance the same static table.
const CDispatchTable& CKoltError::Table() {
  using Id = KoltDispatch::Error;
  static const CDispatchTable table = CDispatchTable::Build<CKoltError>({
      {Id::IsError, DISPATCH_PROPERTYGET, "IsError", &CKoltError::OnIsError},
      {Id::Code, DISPATCH_PROPERTYGET, "Code", &CKoltError::OnCode},
      {Id::Description, DISPATCH_PROPERTYGET, "Description", &CKoltError::OnDescription},
  });
  return table;
}

}  // namespace kolt
