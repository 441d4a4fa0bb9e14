// The parameter object's member table.
#include "kolt/dispatch/KoltParameter.h"

#include "kolt/KoltDispatchIds.h"

namespace kolt {

// Offers a parameter's value for writing only; a put goes straight to the statement, so the
// parameter object holds no copy of it.
const CDispatchTable& CKoltParameter::Table() {
  static const CDispatchTable table = CDispatchTable::Build<CKoltParameter>({
      {KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &CKoltParameter::OnIsError},
      {KoltDispatch::Parameter::Value, DISPATCH_PROPERTYPUT, "Value", &CKoltParameter::OnValue},
  });
  return table;
}

}  // namespace kolt
